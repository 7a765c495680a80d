#pragma once

// The in-process notifications of Dock click toggling, on the default notification centre
// with no sender:
//  - "DockIconClicked": a left press on a Dock icon was taken; user info "bundleId" (text)
//    and "action" ("toggle" for the frontmost application, "activate" for another one).
//    Posted on the Dock click evaluation's thread.
//  - "HidePreviewBarForcefully": a right or other press in the Dock band; the preview closes.
//  - "WindowDidClose": one window was closed through its close button; user info "windowId"
//    (the window number, an integer).

namespace brellow {

inline constexpr const char* kDockIconClicked = "DockIconClicked";
inline constexpr const char* kHidePreviewBarForcefully = "HidePreviewBarForcefully";
inline constexpr const char* kWindowDidClose = "WindowDidClose";

}  // namespace brellow
