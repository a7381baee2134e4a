// Where the listener writes its log, for the verdict of a repair whose
// listener failed: the administrator reads there why it stopped.
#pragma once

#include "runtime/text.h"

// The two files the listener may log to, as Oracle names them: the ADR
// one, <ADR base>\diag\tnslsnr\<host>\<listener>\trace\<listener>.log, and
// the old one, <home>\network\log\<listener>.log, host and listener in
// lower case as Oracle writes them. The ADR base is ADR_BASE_<listener> in
// listener.ora where set, else `oracleBase` (the home's ORACLE_BASE). A
// path is empty when what it needs is unknown. Pure.
struct ListenerLogFiles {
  Text adr;
  Text old;
};
ListenerLogFiles ListenerLogCandidates(TextView listenerText, TextView listenerName, TextView oracleBase,
                                       TextView home, TextView hostName);

// The newer of the two that exist (by last-write time; the ADR one on a
// tie), or empty when neither does. Asks Windows for the two folders.
Text NewerListenerLog(const ListenerLogFiles& files);
