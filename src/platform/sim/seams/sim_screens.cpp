/*
 * Reads the session's screens afresh on each call; the first one serves as the main screen.
 */
#include "platform/sim/seams/sim_screens.h"

namespace brellow {

std::optional<ScreenInfo> SimScreens::mainScreen() {
  auto all = session_.screens();
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::vector<ScreenInfo> SimScreens::screens() {
  return session_.screens();
}

ScreenPoint SimScreens::mouseLocation() {
  auto all = session_.screens();
  // The first screen's height is the conversion height, or 0 without screens.
  const double height = all.empty() ? 0 : all.front().frame.height();
  return toScreenSpace(session_.pointer(), height);
}

}  // namespace brellow
