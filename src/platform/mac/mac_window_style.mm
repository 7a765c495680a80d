#include "platform/mac/mac_window_style.h"

#include "platform/mac/mac_guard.h"
#include "platform/mac/mac_system.h"

namespace brellow::mac {

void applyNativeWindowStyle(void* nativeView, const NativeWindowStyle& style) {
  if (!nativeView) return;
  guarded([&] {
    NSWindow* window = ((__bridge NSView*)nativeView).window;
    if (!window) return;
    window.level = style.level;
    // The seam's bits are NSWindowCollectionBehavior's.
    window.collectionBehavior = static_cast<NSWindowCollectionBehavior>(style.collectionBehavior);
    window.ignoresMouseEvents = style.ignoresMouseEvents;
    // An agent application is nearly never active: its windows must not hide when it is not.
    window.hidesOnDeactivate = NO;
    if ([window isKindOfClass:[NSPanel class]]) {  // Qt makes its tool windows panels
      if (style.nonActivating)
        window.styleMask |= NSWindowStyleMaskNonactivatingPanel;
      else
        window.styleMask &= ~static_cast<NSWindowStyleMask>(NSWindowStyleMaskNonactivatingPanel);
    }
  });
}

}  // namespace brellow::mac
