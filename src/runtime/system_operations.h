// System operations: environment references, the run directory, folders,
// the host name, and the process set-up and release around them. The
// registry has a module of its own (runtime/registry.h).
//
// Every failure is silent and gives the empty text (or the default) or 0.
#pragma once

#include <cstdint>

#include "runtime/text.h"

// A text from Windows that a caller needs whole (a path, a name): the text,
// or outsideGbk, with the text empty, when GBK cannot hold it. A result the
// caller cannot forget to look at, where a bool* could be left out.
struct WindowsText {
  Text text;
  bool outsideGbk = false;
};

// The text with its environment references expanded (ExpandEnvironmentStringsW),
// up to the first zero byte; `fallback` when Windows cannot say how much
// room that takes. An expansion GBK cannot hold is outsideGbk.
WindowsText ExpandEnvironmentText(const Text& data, TextView fallback = TextView());

// A new copy of the run directory; empty when GBK cannot hold it (or
// Windows did not give it), and then nothing may be written there.
Text GetRunDirectory();

// CreateDirectoryA of one folder level; non-zero when it was created.
std::int32_t MakeDirectory(TextView path);

// This computer's DNS host name, or the empty text (also for a name that GBK
// cannot hold).
Text GetHostName();

// Start-up: fixes the run directory from the executable's path, makes it the
// current folder, and limits run-time library loading to the system folder.
void SetUpProcess();

// Shutdown: releases the bound libraries and Windows Sockets.
void ReleaseSystemResources();

// A fresh run: no run directory, Windows Sockets taken as not started.
void ResetSystemOperations();

// The folder part of a full path (before its last backslash, which a
// double-byte character's second byte never counts as). Exposed for tests.
Text FolderOfPath(TextView fullPath);
