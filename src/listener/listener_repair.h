// The listener repair: the click handler of 按钮5.
#pragma once

// After the user has confirmed: reads listener.ora and tnsnames.ora of the
// listener found at start-up, backs both up into "Oracle配置备份" beside the
// executable (a numbered folder per repair, and the latest copies; see
// BackUpConfigFiles), puts this computer's host name in place of the old
// host that listener.ora names (host_choice.h: a host name, a repair cut
// short, or an address this computer no longer has, judged by its adapters'
// addresses, asked once per repair) in the HOST values and comments of
// both, writes back the files that change (tnsnames.ora first, listener.ora,
// which names the old host, last), and restarts the
// listener; the database service is stopped and started again by the poll
// of 时钟2. A start is owed only after a stop that was taken (StopTaken): a
// service that refused its stop, or was not sent one, runs on untouched. A
// listener left running, by a refusal or by the user's Cancel in the
// question about its dependents, is named in a box that says which.
// When neither file has anything to replace, nothing is written and the
// user is asked whether to restart the two services all the same.
//
// An address judged stale rests on the network of the moment: before the
// backup the user is asked, naming the address and this computer's own;
// only a real OK in that question (Cancel is its default) goes on, and
// otherwise nothing is written and no service is touched.
//
// The tnsnames.ora of the computer's other Oracle homes (other_tnsnames.h)
// that name the old host are backed up into subfolders of the repair's
// numbered folder and rewritten before listener.ora; one that fails stops
// nothing. The repair's last box, caption 提示, names the files so changed
// and those left as they were, whichever way the repair ends.
//
// Only a real OK in its question goes on: a box that could not be shown is
// no consent. Nothing is written and no service is touched when the files
// cannot be found or read, when one is over 1 MiB or not a text file (holds
// a zero byte), or when the host name cannot be had; one message says which
// and names the path. A tnsnames.ora that does not exist is the exception:
// listener.ora alone is then backed up and repaired, and the user is told.
//
// Two tools never repair at once: after the first OK the repair takes the
// hold (services/repair_hold.h) and keeps it to the end of its restart;
// while another tool holds it, the repair says so and touches nothing.
// What a repair ended midway left of the tool's temporary files, in the
// configuration folder and the backup folder, goes once this one's backup
// is made.
//
// A backup that fails is reported, and then the repair goes on only on a
// real OK in the question that follows (Cancel is its default button):
// otherwise nothing is written and no service is touched, and what an
// earlier repair still owes stays owed.
void RepairListener();
