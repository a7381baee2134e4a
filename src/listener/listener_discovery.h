// Finds the Oracle TNS listener service at start-up.
#pragma once

// Probes the ImagePath of the 18 candidate listener services under
// HKEY_LOCAL_MACHINE, in their fixed order, and stops at the first that has
// a value. Every probe writes both listenerServiceName and
// listenerImagePath, so when nothing is found the name is that of the last
// candidate and the path is empty.
//
// Only when no candidate has a value, any service key under
// CurrentControlSet\Services that runs a listener program (Oracle...
// TNSListener..., ImagePath ending in \BIN\TNSLSNR, not disabled) is taken:
// automatic start first, then the default listener, then by name, whatever
// the order in which the registry lists the keys.
//
// Then settles databaseServiceName: OracleServiceORCL when its key exists
// and it is not disabled, else the one OracleService<SID> of the listener's
// home, else the only OracleService<SID> at all, else OracleServiceORCL.
// Reports nothing and cannot fail.
void DiscoverListener();
