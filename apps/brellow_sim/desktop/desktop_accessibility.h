#pragma once

// What a screen reader reads of the simulated desktop: this application's own parts of it, as
// on a Mac, where the other applications are read by their own interfaces (here they are only
// pictures): the menu bar's status items and the menu one of them opened, then this
// application's windows, front to back, each read through its content's tree. Rectangles are
// the desktop widget's (the picture's global points, from its top-left corner, times the
// scale), ids say whose element it is ("statusItem.1", "menu.item.2", "window.3/card.101").
// Decided without Qt; the desktop's widget hands it to Qt's accessibility. Main thread.

#include <string_view>

#include "brellow_sim/desktop/desktop_picture.h"
#include "platform/sim/seams/sim_desktop.h"
#include "views/accessibility.h"

namespace brellow::sim {

AccessibleElement desktopAccessibility(const DesktopPicture& picture, SimDesktop& desktop,
                                       double now, double scale);

// Presses the element `id` as a click would: a status item is clicked, a menu's entry chosen,
// a window's element pressed through its content. False when there is no such element.
bool pressDesktopAccessible(const DesktopPicture& picture, SimDesktop& desktop,
                            std::string_view id);

}  // namespace brellow::sim
