#pragma once

// The hover preview as the settings window's preview switch starts and stops it, at once.
// Empty functions: nothing to start or stop (the switch then only changes the setting).

#include <functional>

namespace brellow {

struct HoverPreviewSwitch {
  std::function<bool()> isStarted;
  std::function<void()> start;
  std::function<void()> stop;
};

}  // namespace brellow
