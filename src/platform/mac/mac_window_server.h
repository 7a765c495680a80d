#pragma once

// The window server: the window list, the private capture (resolved once from the
// window-server framework, each entry with its fallback: 0 for the connection, which no
// capture accepts, and nothing for the capture itself), the public capture and the
// screen-recording permission.

#include <vector>

#include "platform/mac/private_entries.h"
#include "platform/window_server.h"

namespace brellow::mac {

class MacWindowServer final : public WindowServer {
 public:
  CFDictionaryList copyWindowInfo(std::uint32_t option, std::uint32_t relativeToWindow) override;
  std::int32_t mainConnectionID() override;
  std::optional<std::vector<ImageRef>> hwCaptureWindowList(std::int32_t connection,
                                                           std::uint32_t windowId,
                                                           std::uint32_t options) override;
  ImageRef createWindowListImage(const GlobalRect& frame, std::uint32_t listOption,
                                 std::uint32_t windowId, std::uint32_t imageOption) override;
  ImageRef captureWindowImage(std::uint32_t windowId, int width, int height) override;
  bool preflightScreenCaptureAccess() override;
  bool requestScreenCaptureAccess() override;

  static std::vector<PrivateEntry> privateEntries();
};

}  // namespace brellow::mac
