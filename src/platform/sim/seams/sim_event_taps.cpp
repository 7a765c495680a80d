/*
 * Passes each event given to deliver() through an ordered list of taps, where an active tap may
 * rewrite or swallow it for those behind. The list, the run-loop sources and the timeout sit in a
 * Registry shared with the tap handles and guarded by one mutex, which deliver() releases before
 * it runs a callback. A tap starts disabled and off the run loop, so its owner has to create it,
 * add a source made from it and enable it before events arrive.
 */
#include "platform/sim/seams/sim_event_taps.h"

#include <algorithm>
#include <mutex>

namespace brellow {

struct SimEventTaps::Tap {
  CGEventTapLocation location = CGEventTapLocation::hid;
  CGEventTapOptions options = CGEventTapOptions::defaultTap;
  CGEventMask mask = 0;
  CGEventTapCallBack callback = nullptr;
  void* userInfo = nullptr;
  bool enabled = false;
  // A count, not a flag, because one tap can have several sources: with two added, removing one
  // leaves 1 and the tap still receives events.
  int sourcesOnRunLoop = 0;
  // Set when the system disables the tap and cleared by the delivery that reports it, so each
  // notice is given once.
  std::optional<CGEventType> pendingNotice;
  // deliver() walks a copy of the list, so this flag is what stops it from calling a tap whose
  // handle an earlier callback released.
  bool removed = false;
};

struct SimEventTaps::Registry {
  std::mutex mutex;
  std::vector<std::shared_ptr<Tap>> taps;  // delivery order
  std::vector<RunLoopSourceRef> runLoop;   // sources added to the main run loop
  double callbackTimeout = 1.0;
};

namespace {

using Tap = SimEventTaps::Tap;
using Registry = SimEventTaps::Registry;

// The tap handle given to callers: its last release removes the tap.
class SimEventTap final : public EventTap {
 public:
  SimEventTap(std::shared_ptr<Registry> registry, std::shared_ptr<Tap> tap)
      : registry_(std::move(registry)), tap_(std::move(tap)) {}
  // Locks the registry's mutex, which is not recursive, so the last reference to a handle must be
  // dropped while this thread does not hold it.
  ~SimEventTap() override {
    std::lock_guard lock(registry_->mutex);
    tap_->removed = true;
    std::erase(registry_->taps, tap_);
  }
  const std::shared_ptr<Tap>& tap() const { return tap_; }

 private:
  // Shared ownership lets a handle outlive the SimEventTaps that made it and still unregister
  // itself.
  std::shared_ptr<Registry> registry_;
  std::shared_ptr<Tap> tap_;
};

// A run-loop source holds its tap, as a mach port's source retains the port.
class SimRunLoopSource final : public RunLoopSource {
 public:
  explicit SimRunLoopSource(EventTapRef tap) : tap_(std::move(tap)) {}
  // The cast holds because createRunLoopSource() makes a source only from a handle that tapOf()
  // recognised.
  const std::shared_ptr<Tap>& tap() const { return static_cast<const SimEventTap&>(*tap_).tap(); }

 private:
  EventTapRef tap_;
};

// Gives nullptr for an empty handle or one of another implementation; callers then do nothing or
// report failure.
std::shared_ptr<Tap> tapOf(const EventTapRef& ref) {
  auto* tap = dynamic_cast<SimEventTap*>(ref.get());
  return tap ? tap->tap() : nullptr;
}

}  // namespace

SimEventTaps::SimEventTaps(SimSession& session, Dispatch& dispatch)
    : session_(session), dispatch_(dispatch), registry_(std::make_shared<Registry>()) {}

// Breaks an ownership cycle: the registry holds the sources, a source holds its tap handle, and
// the handle holds the registry. Without this, a tap left on the run loop would keep all three
// alive.
SimEventTaps::~SimEventTaps() {
  std::vector<RunLoopSourceRef> sources;
  {
    std::lock_guard lock(registry_->mutex);
    sources.swap(registry_->runLoop);
  }
  // released here, outside the lock: releasing a tap takes it
}

EventTapRef SimEventTaps::tapCreate(CGEventTapLocation location, CGEventTapPlacement placement,
                                    CGEventTapOptions options, CGEventMask mask,
                                    CGEventTapCallBack callback, void* userInfo) {
  if (!callback || !session_.accessibilityTrusted()) return nullptr;
  auto tap = std::make_shared<Tap>();
  tap->location = location;
  tap->options = options;
  tap->mask = mask;
  tap->callback = callback;
  tap->userInfo = userInfo;
  std::lock_guard lock(registry_->mutex);
  auto& taps = registry_->taps;
  // Keeps the list sorted by location. With locations 0, 1, 1, 2 in the list, a new tap at 1 goes
  // to index 1 when head-inserted (first location >= 1) and to index 3 otherwise (first location >
  // 1).
  auto position = placement == CGEventTapPlacement::headInsert
                      ? std::find_if(taps.begin(), taps.end(),
                                     [&](const auto& t) { return t->location >= location; })
                      : std::find_if(taps.begin(), taps.end(),
                                     [&](const auto& t) { return t->location > location; });
  taps.insert(position, tap);
  return std::make_shared<SimEventTap>(registry_, tap);
}

void SimEventTaps::tapEnable(const EventTapRef& ref, bool enable) {
  auto tap = tapOf(ref);
  if (!tap) return;
  std::lock_guard lock(registry_->mutex);
  tap->enabled = enable;
}

bool SimEventTaps::tapIsEnabled(const EventTapRef& ref) {
  auto tap = tapOf(ref);
  if (!tap) return false;
  std::lock_guard lock(registry_->mutex);
  return tap->enabled;
}

RunLoopSourceRef SimEventTaps::createRunLoopSource(const EventTapRef& ref) {
  if (!tapOf(ref)) return nullptr;
  return std::make_shared<SimRunLoopSource>(ref);
}

void SimEventTaps::addSourceToCurrentRunLoop(const RunLoopSourceRef& source) {
  auto* s = dynamic_cast<SimRunLoopSource*>(source.get());
  if (!s) return;
  std::lock_guard lock(registry_->mutex);
  auto& loop = registry_->runLoop;
  // Adding the same source twice counts once, so a single removal undoes it.
  if (std::find(loop.begin(), loop.end(), source) != loop.end()) return;
  loop.push_back(source);
  ++s->tap()->sourcesOnRunLoop;
}

void SimEventTaps::removeSourceFromCurrentRunLoop(const RunLoopSourceRef& source) {
  auto* s = dynamic_cast<SimRunLoopSource*>(source.get());
  if (!s) return;
  RunLoopSourceRef released;  // released outside the lock
  std::lock_guard lock(registry_->mutex);
  auto& loop = registry_->runLoop;
  auto it = std::find(loop.begin(), loop.end(), source);
  if (it == loop.end()) return;
  released = std::move(*it);
  loop.erase(it);
  --s->tap()->sourcesOnRunLoop;
}

SimEventTaps::Delivery SimEventTaps::deliver(const CGEvent& event) {
  std::vector<std::shared_ptr<Tap>> order;
  double timeout;
  {
    std::lock_guard lock(registry_->mutex);
    // Copying the shared pointers lets callbacks create or release taps during the walk: the loop
    // stays valid, a released tap's memory survives until the end, and a new tap waits for the
    // next event.
    order = registry_->taps;
    timeout = registry_->callbackTimeout;
  }
  const bool trusted = session_.accessibilityTrusted();
  CGEvent current = event;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto& tap = order[i];
    std::optional<CGEventType> notice;
    {
      std::lock_guard lock(registry_->mutex);
      if (tap->removed || tap->sourcesOnRunLoop == 0) continue;
      // A notice is taken before permission, enabled state and mask are looked at, because the tap
      // it concerns has been disabled. It replaces the event for this tap, and the event goes on
      // unchanged.
      notice = std::exchange(tap->pendingNotice, std::nullopt);
      if (!notice && (!trusted || !tap->enabled || !(tap->mask & eventMaskBit(current.type))))
        continue;
    }
    auto proxy = reinterpret_cast<CGEventTapProxy>(tap.get());
    // The callback may edit this copy in place; the edits count only if an active tap returns it
    // in time.
    CGEvent copy = current;
    if (notice) {
      copy.type = *notice;
      tap->callback(proxy, *notice, &copy, tap->userInfo);
      continue;
    }
    const double start = dispatch_.clock().now();
    CGEvent* answer = tap->callback(proxy, current.type, &copy, tap->userInfo);
    // Strictly greater: with a timeout of 1.0, a callback that takes exactly 1.0 seconds still has
    // its answer used.
    if (dispatch_.clock().now() - start > timeout) {
      // The system stopped waiting at the timeout: the event went on as it was, and the tap
      // is disabled and told so at once.
      {
        std::lock_guard lock(registry_->mutex);
        tap->enabled = false;
      }
      CGEvent notice = current;
      notice.type = CGEventType::tapDisabledByTimeout;
      tap->callback(proxy, notice.type, &notice, tap->userInfo);
      continue;
    }
    if (tap->options == CGEventTapOptions::listenOnly) continue;
    if (!answer) return {std::nullopt, static_cast<int>(i)};
    // Later taps see the rewritten event, and their masks are matched against its new type.
    current = *answer;
  }
  return {current, -1};
}

std::vector<SimEventTaps::TapInfo> SimEventTaps::taps() const {
  std::lock_guard lock(registry_->mutex);
  std::vector<TapInfo> result;
  for (const auto& t : registry_->taps)
    result.push_back({t->options, t->mask, t->enabled, t->sourcesOnRunLoop > 0});
  return result;
}

void SimEventTaps::disableBySystem(CGEventType reason) {
  std::lock_guard lock(registry_->mutex);
  for (auto& t : registry_->taps) {
    // A tap that is already disabled gets no new notice, and one still waiting to be delivered
    // keeps its reason.
    if (!t->enabled) continue;
    t->enabled = false;
    t->pendingNotice = reason;
  }
}

void SimEventTaps::disableTapBySystem(std::size_t index, CGEventType reason) {
  std::lock_guard lock(registry_->mutex);
  if (index >= registry_->taps.size()) return;
  auto& t = registry_->taps[index];
  t->enabled = false;
  t->pendingNotice = reason;
}

void SimEventTaps::setCallbackTimeout(double seconds) {
  std::lock_guard lock(registry_->mutex);
  registry_->callbackTimeout = seconds;
}

}  // namespace brellow
