#pragma once

// The displays of a simulated session: the main screen (menu bar 25 points at the top, the
// Dock's depth taken from the visible frame at its edge unless it hides automatically) and
// any others side by side to its right. The pointer is the session's.

#include "platform/screens.h"
#include "platform/sim/model/sim_session.h"

namespace brellow {

class SimScreens final : public Screens {
 public:
  explicit SimScreens(SimSession& session) : session_(session) {}

  std::optional<ScreenInfo> mainScreen() override;
  std::vector<ScreenInfo> screens() override;
  ScreenPoint mouseLocation() override;

 private:
  SimSession& session_;
};

}  // namespace brellow
