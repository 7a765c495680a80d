#pragma once

// The private window-server framework: where it lives, its two entries as the system calls
// them, and the event record posted to make a window key. Loaded at run time through
// DynamicLibraries, so a session without it (or a machine) simply lacks it.

#include <cstdint>

#include "platform/process_manager.h"

namespace brellow {

inline constexpr const char* kSkyLightFrameworkPath =
    "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight";
inline constexpr const char* kSetFrontProcessWithOptionsSymbol = "_SLPSSetFrontProcessWithOptions";
inline constexpr const char* kPostEventRecordToSymbol = "SLPSPostEventRecordTo";

// Brings the process to the front with that window; 0 on success.
using SetFrontProcessWithOptionsFn = std::int32_t (*)(ProcessSerialNumber* psn,
                                                      std::uint32_t windowId, std::uint32_t mode);
// Posts one event record (kEventRecordSize bytes) to the process.
using PostEventRecordToFn = std::int32_t (*)(ProcessSerialNumber* psn, std::uint8_t* record);

inline constexpr std::size_t kEventRecordSize = 0xF8;  // 248 bytes
inline constexpr std::uint32_t kSetFrontProcessUserGenerated = 0x200;

}  // namespace brellow
