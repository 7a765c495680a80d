#pragma once

// One window of an application, as the window service lists it: the window server's number,
// name, owner and frame joined with the accessibility handles through which other services
// minimize, raise, focus or close it. Copies share the element handles.

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "base/geometry.h"
#include "base/image.h"
#include "platform/accessibility.h"

namespace brellow {

struct WindowInfo {
  std::uint32_t id = 0;  // always equal to windowId
  std::uint32_t windowId = 0;
  std::string title;
  pid_t ownerPID = 0;
  std::string ownerName;
  GlobalRect bounds;  // window-server frame, global coordinates
  bool isMinimized = false;
  bool isActive = false;
  ImageRef thumbnail;
  AXUIElementRef axElement;     // the window's element, or an application element standing in
  AXUIElementRef appAxElement;  // the owning application's element
  AXUIElementRef closeButton;   // absent when the window has none or was not paired
};

}  // namespace brellow
