#pragma once

// Window focusing through the private window-server framework: brings a process to the
// front with one window and posts the two event records that make that window key. The
// framework is opened lazily, on first use; while it cannot be opened every call tries again
// and prints the failure line again. Main thread only.

#include <array>
#include <cstdint>

#include "platform/dynamic_libraries.h"
#include "platform/standard_output.h"
#include "platform/window_server_private.h"

namespace brellow {

using EventRecord = std::array<std::uint8_t, kEventRecordSize>;

class SkyLight {
 public:
  SkyLight(DynamicLibraries& libraries, StandardOutput& standardOutput)
      : libraries_(libraries), standardOutput_(standardOutput) {}

  // The framework's status, or -1 when the entry is not available.
  std::int32_t setFrontProcessWithOptions(ProcessSerialNumber& psn, std::uint32_t windowId,
                                          std::uint32_t mode);
  // Posts the two records (kind 0x01, then 0x02) for the window; statuses are ignored.
  void makeKeyWindow(ProcessSerialNumber& psn, std::uint32_t windowId);
  void loadPostEventRecordFunction();

  // The record that makes `windowId` key: all zero but its length, kind, a 16-byte 0xFF mark,
  // 0x10 at 0x3A and the window number, least significant byte first, at 0x3C.
  static EventRecord makeKeyWindowRecord(std::uint32_t windowId, std::uint8_t kind);

 private:
  bool openFramework();

  DynamicLibraries& libraries_;
  StandardOutput& standardOutput_;
  void* handle_ = nullptr;
  SetFrontProcessWithOptionsFn setFrontProcess_ = nullptr;
  PostEventRecordToFn postEventRecord_ = nullptr;
};

}  // namespace brellow
