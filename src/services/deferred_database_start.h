// The poll of 时钟2 that brings the Oracle services back after a listener
// repair: it starts the database once Windows reports it stopped, and the
// listener too when its start is still owed. Both are items of the owed
// work (services/owed_work.h); the poll runs while anything is owed.
#pragma once

// Owes the database's start once stopped, and the listener's when
// `listenerStartOwed` is true, each in place of an earlier owed start of the
// same service; 时钟2 runs (period 100).
void ArmDeferredStart(bool listenerStartOwed);

// The tick handler of 时钟2: runs the owed work (RunOwedWork).
void StartDatabaseWhenStopped();
