// Reading and replacing the Oracle network configuration files.
//
// Both keep no file open beyond their own call.
#pragma once

#include <cstdint>

#include "runtime/text.h"

// Bytes of the read buffer that a small file is padded to.
constexpr std::int32_t kConfigReadBufferSize = 10000;

// The largest file taken as a configuration file. Real listener.ora and
// tnsnames.ora files are a few KB; anything bigger is read no further, so
// that a huge or runaway file cannot use up the process's memory.
constexpr std::int32_t kConfigFileSizeLimit = 1024 * 1024;

// How a read ended.
enum class ConfigRead {
  Done,        // the whole file was read
  Missing,     // the file does not exist (its folder does)
  Unreadable,  // any other failure to open or read: locked, denied, no folder
  TooLarge,    // more than kConfigFileSizeLimit bytes
};

// The whole file: its bytes followed by zero bytes up to at least
// kConfigReadBufferSize bytes (a longer file gives a longer buffer, never a
// cut one). The empty buffer when the file cannot be opened or read or is
// over kConfigFileSizeLimit bytes; an existing empty file gives
// kConfigReadBufferSize zero bytes. When `fileLength` is given it receives
// the number of bytes the file holds (0 on failure), so that a zero byte in
// the file can be told from padding; `outcome` says how the read ended.
ByteBuffer ReadConfigFile(TextView path, std::int32_t* fileLength = nullptr, ConfigRead* outcome = nullptr);

// The file's bytes exactly, without padding, into `bytes`; false when
// ReadConfigFile cannot read it whole (missing, unreadable, too large).
bool ReadWholeFile(TextView path, ByteBuffer& bytes);

// Replaces the file at `path` by exactly `data`, creating it if need be.
// The data goes to a temporary file with a short unique name in the same
// folder, which takes the original's place only once it is completely
// written and flushed: by ReplaceFileA when the file exists, so that what
// Windows keeps on it (ACL, attributes, alternate streams) stays; by a
// rename when it does not. On any failure the original stays (put back
// under its own name if Windows had moved it aside; kept under the backup
// name if even that cannot be done), every other file this call named is
// removed, and the result is 0; "创建文件失败!" is shown when the
// file cannot be created or the original cannot be replaced (read-only, or
// held open by another process). 1 when the file holds the data.
std::int32_t WriteBytesFile(TextView path, const ByteBuffer& data);

// WriteBytesFile without any box: for a file whose failure the caller names
// itself.
std::int32_t WriteBytesFileQuietly(TextView path, const ByteBuffer& data);

// The prefix of the temporary files (GetTempFileNameA uses three letters).
constexpr const char* kTemporaryFilePrefix = "kor";

// True for a name that GetTempFileNameA makes with kTemporaryFilePrefix:
// "kor", one to four hexadecimal digits, ".tmp", letter case ignored
// (Windows writes the digits in capitals, Wine in small letters).
bool IsOwnTemporaryFileName(TextView name);

// Deletes the files directly in `folder` whose names IsOwnTemporaryFileName
// takes: what a write cut off by the tool's end left there. Every other file
// stays; a file that cannot be deleted stays too. True when one was deleted.
bool RemoveLeftTemporaryFiles(TextView folder);
