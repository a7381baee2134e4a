// What config_backup.cpp shows its fuzz target only: how a numbered
// backup folder is named and read back.
#pragma once

#include <cstdint>

#include "listener/config_backup.h"
#include "platform/platform.h"
#include "runtime/text.h"

// The sequence numbers of the numbered folders: 0 to kLargestNumber, or
// kNoNumber for a name that has none.
constexpr std::int32_t kNoNumber = -1;
constexpr std::int32_t kLargestNumber = 999999999;

// The number a name in the backup folder starts with (four to nine digits,
// then a blank), or kNoNumber. Only the start counts: a numbered folder the
// administrator has renamed after its date keeps its place.
std::int32_t SequenceNumberOf(TextView name);

// The name of a numbered folder: "0003 2026-12-12 163045". Sorted by name,
// as Explorer shows them, the folders stand in the order of their numbers.
Text NumberedFolderName(std::int32_t number, const CalendarTime& time);
