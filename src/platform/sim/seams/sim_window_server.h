#pragma once

// The window server over a simulated session: the window list as dictionaries (with the
// session's key faults), private and public captures of synthetic window images at the main
// screen's backing scale, and the screen-recording permission (requests are counted; only
// the session's switch grants it).

#include "platform/sim/model/sim_session.h"
#include "platform/window_server.h"

namespace brellow {

class SimWindowServer final : public WindowServer {
 public:
  explicit SimWindowServer(SimSession& session) : session_(session) {}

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

 private:
  SimSession& session_;
};

}  // namespace brellow
