#pragma once

// What Qt cannot say about a floating window on a Mac: its level beyond Qt's two, its
// collection behaviour, ignoring the mouse, and the non-activating panel style that lets it
// take clicks without making this application active. Applied to the NSWindow of a Qt widget
// after Qt made it (the widget's native view is passed in, so this header needs no Qt).

#include <cstdint>

namespace brellow::mac {

struct NativeWindowStyle {
  int level = 0;
  std::uint32_t collectionBehavior = 0;
  bool ignoresMouseEvents = false;
  bool nonActivating = true;  // false for a window that takes the keyboard (the settings)
};

// `nativeView`: the widget's NSView (QWidget::winId()). Nothing happens without a window.
void applyNativeWindowStyle(void* nativeView, const NativeWindowStyle& style);

}  // namespace brellow::mac
