/*
 * Keeps a window's properties in a State block that the window owns jointly with whoever is
 * looking at it, and moves opacity and frame over time. Setters change the State under its mutex
 * and send the change signal after releasing it, so a listener can read the window. An animation
 * lives in an optional slot of the State together with a delayed item on the main queue that lands
 * the final value. Setting or animating a property first ends what is running in its slot, and
 * readers compute the value in between from the clock.
 */
#include "platform/sim/seams/sim_floating_window.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "base/property_animation.h"

namespace brellow {

namespace {

template <class T>
using Animation = PropertyAnimation<T>;

// A zero-length animation keeps the settled value until its queued work lands it.
template <class T>
T valueAt(const std::optional<Animation<T>>& animation, const T& settled, double now) {
  if (!animation || animation->duration <= 0) return settled;
  return animation->valueAt(now);
}

}  // namespace

// Outlives the window while someone else holds it. Queued animation work and the content's redraw
// handler hold it weakly, so they do nothing once it is gone. The mutex guards the changeable
// fields; the key window is a separate atomic shared between windows.
struct SimFloatingWindow::State {
  mutable std::mutex mutex;
  std::uint64_t id = 0;
  ScreenRect frame;
  int level = kNormalWindowLevel;
  double alpha = 1;
  bool visible = false;
  bool ignoresMouse = false;
  WindowCollectionBehavior collectionBehavior = kWindowCollectionBehaviorDefault;
  // While a slot is filled, the plain field (alpha or frame) still holds the starting value, so
  // the current one has to be read through valueAt().
  std::optional<Animation<double>> alphaAnimation;
  std::optional<Animation<ScreenRect>> frameAnimation;
  std::shared_ptr<FloatingWindowContent> content;
  int displayRequests = 0;
  std::shared_ptr<const SimChangeSignal> changes;  // may be null
  std::shared_ptr<SimKeyWindow> keyWindow;         // may be null

  bool isKey() const { return keyWindow && keyWindow->load() == id; }
  // Gives up being the key window, if it is.
  void resignKey() const {
    // A copy, because a failed exchange overwrites its first argument with the value found. If
    // window 3 resigns while 5 is key, the exchange fails, 5 stays key and this window's id is
    // untouched.
    std::uint64_t self = id;
    if (keyWindow) keyWindow->compare_exchange_strong(self, 0);
  }

  void changed() const {
    if (changes) changes->notify();
  }
};

// The id must not be 0: the shared key slot uses 0 for no key window, so such a window would count
// as key whenever none is.
std::shared_ptr<SimFloatingWindow::State> SimFloatingWindow::makeState(
    std::uint64_t id, const ScreenRect& frame, std::shared_ptr<const SimChangeSignal> changes,
    std::shared_ptr<SimKeyWindow> keyWindow) {
  auto state = std::make_shared<State>();
  state->id = id;
  state->frame = frame;
  state->changes = std::move(changes);
  state->keyWindow = std::move(keyWindow);
  return state;
}

// Reads the fields under one lock, so they belong together; the caller must not hold the mutex.
// Passing the time in lets several windows be read at the same moment.
SimFloatingWindowSnapshot SimFloatingWindow::snapshot(const State& s, double now) {
  std::lock_guard lock(s.mutex);
  return {s.id,
          valueAt(s.frameAnimation, s.frame, now),
          s.level,
          valueAt(s.alphaAnimation, s.alpha, now),
          s.visible,
          s.ignoresMouse,
          s.collectionBehavior,
          s.content,
          s.displayRequests,
          s.alphaAnimation.has_value() || s.frameAnimation.has_value(),
          s.isKey()};
}

SimFloatingWindow::SimFloatingWindow(Dispatch& dispatch, std::shared_ptr<State> state,
                                     Screens* screens)
    : dispatch_(dispatch), state_(std::move(state)), screens_(screens) {}

void SimFloatingWindow::center() {
  const auto main = screens_ ? screens_->mainScreen() : std::nullopt;
  if (!main) return;
  const ScreenRect f = frame();
  const ScreenRect& visible = main->visibleFrame;
  // The vertical offset is two thirds of the spare height. For a visible frame 900 high and a
  // window 300 high, 600 is spare: 400 lies below the window and 200 above.
  setFrame(ScreenRect(visible.minX() + (visible.width() - f.width()) / 2,
                      visible.minY() + (visible.height() - f.height()) * 2 / 3, f.width(),
                      f.height()));
}

SimFloatingWindow::~SimFloatingWindow() {
  // Comes before the lock because setContent() takes the same mutex. It also makes the content
  // forget its pointer to this window before the window is gone.
  setContent(nullptr);
  std::lock_guard lock(state_->mutex);
  if (state_->alphaAnimation) state_->alphaAnimation->item->cancel();
  if (state_->frameAnimation) state_->frameAnimation->item->cancel();
  state_->visible = false;
  state_->resignKey();
  // The state outlives this window only in snapshots; whoever draws it learns it is gone.
  if (state_->changes) state_->changes->notify();
}

void SimFloatingWindow::setContent(std::shared_ptr<FloatingWindowContent> content) {
  std::shared_ptr<FloatingWindowContent> previous;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->content == content) return;
    // The old content is kept here so that it can be told, and perhaps destroyed, after the mutex
    // is released.
    previous = std::exchange(state_->content, content);
  }
  // The contents are told outside the lock: they may ask the window about itself.
  if (previous) {
    previous->setNeedsDisplayHandler(nullptr);
    previous->windowDidChange(nullptr);
  }
  if (content) {
    // The State holds the content and the content holds this handler, so a strong pointer here
    // would form a cycle and neither would be freed.
    content->setNeedsDisplayHandler([weak = std::weak_ptr<State>(state_)] {
      if (auto s = weak.lock()) {
        {
          std::lock_guard lock(s->mutex);
          ++s->displayRequests;
        }
        s->changed();
      }
    });
    content->windowDidChange(this);
  }
  state_->changed();
}

std::shared_ptr<FloatingWindowContent> SimFloatingWindow::content() const {
  std::lock_guard lock(state_->mutex);
  return state_->content;
}

SimFloatingWindowSnapshot SimFloatingWindow::now() const {
  return snapshot(*state_, dispatch_.clock().now());
}

// Goes through a snapshot so that a frame in motion is reported where it is now, not where it
// started.
ScreenRect SimFloatingWindow::frame() const {
  return now().frame;
}
double SimFloatingWindow::alpha() const {
  return now().alpha;
}
int SimFloatingWindow::level() const {
  std::lock_guard lock(state_->mutex);
  return state_->level;
}
bool SimFloatingWindow::isVisible() const {
  std::lock_guard lock(state_->mutex);
  return state_->visible;
}
bool SimFloatingWindow::ignoresMouseEvents() const {
  std::lock_guard lock(state_->mutex);
  return state_->ignoresMouse;
}

WindowCollectionBehavior SimFloatingWindow::collectionBehavior() const {
  std::lock_guard lock(state_->mutex);
  return state_->collectionBehavior;
}

void SimFloatingWindow::setCollectionBehavior(WindowCollectionBehavior behavior) {
  {
    std::lock_guard lock(state_->mutex);
    state_->collectionBehavior = behavior;
  }
  state_->changed();
}

void SimFloatingWindow::setLevel(int level) {
  {
    std::lock_guard lock(state_->mutex);
    state_->level = level;
  }
  state_->changed();
}
void SimFloatingWindow::orderFront() {
  {
    std::lock_guard lock(state_->mutex);
    state_->visible = true;
  }
  state_->changed();
}
void SimFloatingWindow::makeKeyAndOrderFront() {
  {
    std::lock_guard lock(state_->mutex);
    state_->visible = true;
  }
  // Overwriting the shared id is what takes the key status from the previous window; that window
  // is not called. Without a shared slot the window is only shown.
  if (state_->keyWindow) state_->keyWindow->store(state_->id);
  state_->changed();
}
bool SimFloatingWindow::isKeyWindow() const {
  return state_->isKey();
}
void SimFloatingWindow::orderOut() {
  {
    std::lock_guard lock(state_->mutex);
    state_->visible = false;
  }
  // Clears the shared id only if it is this window's, so hiding another window leaves the key
  // window alone.
  state_->resignKey();
  state_->changed();
}
void SimFloatingWindow::setIgnoresMouseEvents(bool ignores) {
  {
    std::lock_guard lock(state_->mutex);
    state_->ignoresMouse = ignores;
  }
  state_->changed();
}

namespace {

using State = SimFloatingWindow::State;
// Pointers to members let the same two templates serve opacity and frame: one names the settled
// value, the other its animation slot.
template <class T>
using Value = T State::*;
template <class T>
using Slot = std::optional<Animation<T>> State::*;

// Ends a running animation of one property where it stands now and queues its completion.
template <class T>
void endAnimation(Dispatch& dispatch, State& s, Value<T> value, Slot<T> slot) {
  std::function<void()> completion;
  {
    std::lock_guard lock(s.mutex);
    auto& animation = s.*slot;
    if (!animation) return;
    // Without the cancel, the old item would later find the next animation in this slot and land
    // it too early.
    animation->item->cancel();
    // Freezes the value midway: a linear fade from 0 to 1 over 2 seconds, ended after 0.5, leaves
    // 0.25. This has to precede the reset, which discards the curve.
    s.*value = valueAt(animation, s.*value, dispatch.clock().now());
    completion = std::move(animation->completion);
    animation.reset();
  }
  s.changed();
  // Queued, not called here, so the earlier caller's code does not run in the middle of a setter.
  if (completion) dispatch.main().async(std::move(completion));
}

// Moves one property to `to` over the duration; it lands there, then the completion runs.
template <class T>
void startAnimation(Dispatch& dispatch, const std::shared_ptr<State>& state, Value<T> value,
                    Slot<T> slot, T to, double durationSeconds, TimingCurve curve,
                    std::function<void()> completion) {
  std::weak_ptr<State> weak = state;
  // Held until the slot is filled, so even a zero-delay item running on another thread waits and
  // finds its animation. The slot must be empty on entry, or the earlier completion would be lost.
  std::lock_guard lock(state->mutex);
  Animation<T> a{(*state).*value, to,    dispatch.clock().now(),
                 durationSeconds, curve, std::move(completion)};
  a.item = dispatch.main().asyncAfter(std::max(0.0, durationSeconds), [weak, value, slot] {
    auto s = weak.lock();
    if (!s) return;
    std::function<void()> done;
    {
      std::lock_guard lock(s->mutex);
      auto& animation = (*s).*slot;
      if (!animation) return;
      (*s).*value = animation->to;
      // Moved out before the reset so that it can run after the unlock; it may then start another
      // animation of the same property.
      done = std::move(animation->completion);
      animation.reset();
    }
    s->changed();
    if (done) done();
  });
  (*state).*slot = std::move(a);
}

}  // namespace

void SimFloatingWindow::endAlphaAnimation() {
  endAnimation(dispatch_, *state_, &State::alpha, &State::alphaAnimation);
}

void SimFloatingWindow::endFrameAnimation() {
  endAnimation(dispatch_, *state_, &State::frame, &State::frameAnimation);
}

void SimFloatingWindow::setAlpha(double alpha) {
  // Must come first: an animation left running would land later and overwrite the new value.
  endAlphaAnimation();
  {
    std::lock_guard lock(state_->mutex);
    state_->alpha = alpha;
  }
  state_->changed();
}

void SimFloatingWindow::setFrame(const ScreenRect& frame) {
  endFrameAnimation();
  {
    std::lock_guard lock(state_->mutex);
    state_->frame = frame;
  }
  state_->changed();
}

void SimFloatingWindow::animateAlpha(double to, double durationSeconds, TimingCurve curve,
                                     std::function<void()> completion) {
  // Leaves the value where the running animation had brought it, so the new one starts there
  // without a jump.
  endAlphaAnimation();
  startAnimation(dispatch_, state_, &State::alpha, &State::alphaAnimation, to, durationSeconds,
                 curve, std::move(completion));
  state_->changed();
}

void SimFloatingWindow::animateFrame(const ScreenRect& to, double durationSeconds,
                                     TimingCurve curve, std::function<void()> completion) {
  endFrameAnimation();
  startAnimation(dispatch_, state_, &State::frame, &State::frameAnimation, to, durationSeconds,
                 curve, std::move(completion));
  state_->changed();
}

}  // namespace brellow
