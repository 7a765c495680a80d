#pragma once

// Borderless floating windows (the preview bar and the large preview): frame, level,
// opacity, animated opacity and frame with a completion, ordering and mouse transparency.
// What a window shows is drawn by the view layer; the seam only places it.

#include <functional>
#include <memory>

#include "base/geometry.h"

namespace brellow {

class FloatingWindow {
 public:
  virtual ~FloatingWindow() = default;
  virtual ScreenRect frame() const = 0;
  virtual void setFrame(const ScreenRect& frame) = 0;
  virtual int level() const = 0;
  virtual void setLevel(int level) = 0;
  virtual double alpha() const = 0;
  virtual void setAlpha(double alpha) = 0;
  // Animations run on the main queue; the completion runs once when they end (also when a
  // later animation of the same property replaces them).
  virtual void animateAlpha(double to, double durationSeconds,
                            std::function<void()> completion) = 0;
  virtual void animateFrame(const ScreenRect& to, double durationSeconds,
                            std::function<void()> completion) = 0;
  virtual void orderFront() = 0;
  virtual void orderOut() = 0;
  virtual bool isVisible() const = 0;
  virtual void setIgnoresMouseEvents(bool ignores) = 0;
  virtual bool ignoresMouseEvents() const = 0;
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
