#pragma once

// Borderless floating windows of this application (the preview bar, the large preview, the
// settings window): where a window is (frame, level, opacity, animated opacity and frame with
// a completion, ordering, mouse transparency, which Spaces it appears on), whether it takes
// the keyboard, what it shows, and the pointer input it takes.
//
// What a window shows is its content: an object of the view layer's Qt-free half that holds
// every decision and number, and that a painter of the toolkit draws. Pointer input reaches
// the content through one entry, handlePointer, whoever produced it: the toolkit's widget for
// a person at the screen, the simulated session for scripts and tests.

#include <cstdint>
#include <functional>
#include <memory>

#include "base/geometry.h"
#include "base/timing_curve.h"

namespace brellow {

class FloatingWindow;

// How a window takes part in Spaces, full-screen applications and window cycling: the
// window system's own bits, so a host passes them through.
using WindowCollectionBehavior = std::uint32_t;
inline constexpr WindowCollectionBehavior kWindowCollectionBehaviorDefault = 0;
// Shown on every Space, the current one included.
inline constexpr WindowCollectionBehavior kWindowCollectionBehaviorCanJoinAllSpaces = 1u << 0;
// Comes and goes with the Space it is shown on; not shown in Mission Control.
inline constexpr WindowCollectionBehavior kWindowCollectionBehaviorTransient = 1u << 3;
// Stays put while Mission Control moves the other windows aside.
inline constexpr WindowCollectionBehavior kWindowCollectionBehaviorStationary = 1u << 4;
// Left out of the Cmd-` window cycle.
inline constexpr WindowCollectionBehavior kWindowCollectionBehaviorIgnoresCycle = 1u << 6;
// May be shown over another application's full-screen window.
inline constexpr WindowCollectionBehavior kWindowCollectionBehaviorFullScreenAuxiliary = 1u << 8;

// One piece of pointer input over a window, in the content's coordinates (points from the
// content's top-left corner, y down).
struct PointerEvent {
  enum class Kind { entered, exited, moved, pressed, released, scrolled };
  // The middle button is the third; `other` stands for the fourth and later (back, forward).
  enum class Button { left, right, middle, other };

  Kind kind = Kind::moved;
  ViewPoint location;
  Button button = Button::left;  // pressed, released
  double scrollDeltaX = 0;       // scrolled: lines; negative moves towards later content
  double scrollDeltaY = 0;       // scrolled: lines; positive scrolls up
};

// What a floating window shows. Main thread only.
class FloatingWindowContent {
 public:
  virtual ~FloatingWindowContent() = default;

  // Pointer input: entered when the pointer comes over the window, moved while it moves
  // there, exited when it leaves (or the window goes away under it), pressed and released for
  // buttons, scrolled for the wheel (after the application's local monitors let it through).
  virtual void handlePointer(const PointerEvent& event) = 0;
  // The content has been placed in `window`, or taken out of it (nullptr).
  virtual void windowDidChange(FloatingWindow* window) { (void)window; }

  // Asks the window to draw the content again; a content calls it when what it shows changed.
  void setNeedsDisplay() const {
    if (needsDisplay_) needsDisplay_();
  }
  // Installed by the window that shows the content (nothing when none does).
  void setNeedsDisplayHandler(std::function<void()> handler) { needsDisplay_ = std::move(handler); }

 private:
  std::function<void()> needsDisplay_;
};

class FloatingWindow {
 public:
  virtual ~FloatingWindow() = default;
  virtual ScreenRect frame() const = 0;
  virtual void setFrame(const ScreenRect& frame) = 0;
  virtual int level() const = 0;
  virtual void setLevel(int level) = 0;
  virtual double alpha() const = 0;
  virtual void setAlpha(double alpha) = 0;
  // Animations run on the main queue along their timing curve; the completion runs once when
  // they end (also when a later animation of the same property replaces them), as a task of
  // its own on the main queue: never inside the call that starts or replaces the animation.
  virtual void animateAlpha(double to, double durationSeconds, TimingCurve curve,
                            std::function<void()> completion) = 0;
  virtual void animateFrame(const ScreenRect& to, double durationSeconds, TimingCurve curve,
                            std::function<void()> completion) = 0;
  virtual void orderFront() = 0;
  // Makes it the key window, the one of this application's windows that takes the keyboard
  // while the application is active (the window the user types in), and orders it front.
  // orderFront() alone leaves the key window as it was: the preview windows never take the
  // keyboard.
  virtual void makeKeyAndOrderFront() = 0;
  // Whether it is this application's key window.
  virtual bool isKeyWindow() const = 0;
  // Centres the window on the main screen the platform's way: centred horizontally, somewhat
  // above centre vertically. A host without screens leaves the window where it is.
  virtual void center() {}
  virtual void orderOut() = 0;
  virtual bool isVisible() const = 0;
  // A window that ignores the mouse lets every press and movement through to what lies below.
  virtual void setIgnoresMouseEvents(bool ignores) = 0;
  virtual bool ignoresMouseEvents() const = 0;
  virtual WindowCollectionBehavior collectionBehavior() const = 0;
  virtual void setCollectionBehavior(WindowCollectionBehavior behavior) = 0;
  // Replaces what the window shows (nullptr: nothing). The window keeps the content alive
  // while it shows it and tells it when it is placed and removed.
  virtual void setContent(std::shared_ptr<FloatingWindowContent> content) = 0;
  virtual std::shared_ptr<FloatingWindowContent> content() const = 0;
};

class FloatingWindows {
 public:
  virtual ~FloatingWindows() = default;
  virtual std::unique_ptr<FloatingWindow> createWindow(const ScreenRect& frame) = 0;
};

// Window levels used by the system.
inline constexpr int kNormalWindowLevel = 0;
inline constexpr int kFloatingWindowLevel = 3;
inline constexpr int kPopUpMenuWindowLevel = 101;

}  // namespace brellow
