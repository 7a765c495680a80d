#pragma once

// Window titles in the packaged system font, for the simulated session's window pictures: the
// session draws its windows without the toolkit and asks this for the one line of text it
// cannot draw itself, so captures and the desktop show the same title.

#include "platform/sim/model/sim_window_image.h"

namespace brellow::sim {

class DesktopTitleText final : public SimTitleText {
 public:
  // Qt draws into images on any thread; the fonts are installed on the GUI thread before.
  SimCoverageMask render(std::string_view text, double maxWidth, double scale) const override;
};

}  // namespace brellow::sim
