#pragma once

// Floating windows as Qt top-level widgets: frameless tool windows with a translucent
// background, shown without activating this application and also while it is inactive, whose
// content is drawn by its painter in a ContentWidget. Animations of the opacity and the frame
// move along their timing curve on the dispatch's clock from a timer that runs only while one
// moves. What Qt cannot express (a level other than normal and floating, the collection
// behaviour, the non-activating panel) goes to the host's native styler, when it has one; the
// settings window (the normal level) is the one window that takes the keyboard.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "base/dispatch.h"
#include "platform/floating_windows.h"
#include "ui/content_painter.h"

namespace brellow::ui {

// What a host's native styler is asked to apply to a window after Qt made or changed it.
struct NativeWindowRequest {
  QWidget* widget = nullptr;
  int level = kNormalWindowLevel;
  WindowCollectionBehavior collectionBehavior = kWindowCollectionBehaviorDefault;
  bool ignoresMouseEvents = false;
  bool takesKeyboard = false;
};
using NativeWindowStyler = std::function<void(const NativeWindowRequest&)>;

class QtFloatingWindows final : public FloatingWindows {
 public:
  // `painters` and `dispatch` outlive the windows; `styler` may be empty.
  QtFloatingWindows(Dispatch& dispatch, const ContentPainters& painters,
                    NativeWindowStyler styler = {});
  std::unique_ptr<FloatingWindow> createWindow(const ScreenRect& frame) override;

 private:
  Dispatch& dispatch_;
  const ContentPainters& painters_;
  NativeWindowStyler styler_;
};

}  // namespace brellow::ui
