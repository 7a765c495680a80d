#pragma once

// One borderless floating window of the simulated session. Frame, level, opacity, ordering,
// the key window, mouse transparency, collection behaviour and content are plain state; animations
// run on the main queue of the dispatch: the value moves along its timing curve on the dispatch's
// clock and lands on the target after the duration, then the completion runs. A later animation of
// the same property (or setting it directly) ends the earlier one: its completion still runs, once.
// Destroying the window drops its pending animations with their completions.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "base/dispatch.h"
#include "platform/floating_windows.h"
#include "platform/screens.h"
#include "platform/sim/seams/sim_change_signal.h"

namespace brellow {

// Which of one session's floating windows is the key window: its id, 0 for none. Shared by the
// windows, so that making one key takes the keyboard from the other.
using SimKeyWindow = std::atomic<std::uint64_t>;

struct SimFloatingWindowSnapshot {
  std::uint64_t id = 0;  // this window's number among the session's floating windows, from 1
  ScreenRect frame;
  int level = kNormalWindowLevel;
  double alpha = 1;
  bool visible = false;
  bool ignoresMouseEvents = false;
  WindowCollectionBehavior collectionBehavior = kWindowCollectionBehaviorDefault;
  std::shared_ptr<FloatingWindowContent> content;
  int displayRequests = 0;  // how often its contents asked to be drawn again
  bool animating = false;   // its opacity or frame is moving now
  bool key = false;  // the key window: the keyboard goes to it while the application is active
};

class SimFloatingWindow final : public FloatingWindow {
 public:
  struct State;

  // `screens`: what center() centres on (nullptr: no screens; the window stays put).
  SimFloatingWindow(Dispatch& dispatch, std::shared_ptr<State> state, Screens* screens = nullptr);
  ~SimFloatingWindow() override;
  // `keyWindow`: shared by the windows of one session (nullptr: the window cannot be key).
  static std::shared_ptr<State> makeState(std::uint64_t id, const ScreenRect& frame,
                                          std::shared_ptr<const SimChangeSignal> changes,
                                          std::shared_ptr<SimKeyWindow> keyWindow = nullptr);
  static SimFloatingWindowSnapshot snapshot(const State& state, double now);

  ScreenRect frame() const override;
  void setFrame(const ScreenRect& frame) override;
  int level() const override;
  void setLevel(int level) override;
  double alpha() const override;
  void setAlpha(double alpha) override;
  void animateAlpha(double to, double durationSeconds, TimingCurve curve,
                    std::function<void()> completion) override;
  void animateFrame(const ScreenRect& to, double durationSeconds, TimingCurve curve,
                    std::function<void()> completion) override;
  void orderFront() override;
  // Visible and the key window; the previous key window resigns. Ordering the key window out
  // (or destroying it) leaves the application without one.
  void makeKeyAndOrderFront() override;
  bool isKeyWindow() const override;
  // Centred horizontally on the main screen's visible frame, with half as much room above the
  // window as below it.
  void center() override;
  void orderOut() override;
  bool isVisible() const override;
  void setIgnoresMouseEvents(bool ignores) override;
  bool ignoresMouseEvents() const override;
  WindowCollectionBehavior collectionBehavior() const override;
  void setCollectionBehavior(WindowCollectionBehavior behavior) override;
  void setContent(std::shared_ptr<FloatingWindowContent> content) override;
  std::shared_ptr<FloatingWindowContent> content() const override;

 private:
  SimFloatingWindowSnapshot now() const;
  void endAlphaAnimation();  // queues the completion of a running one
  void endFrameAnimation();

  Dispatch& dispatch_;
  std::shared_ptr<State> state_;
  Screens* screens_;
};

}  // namespace brellow
