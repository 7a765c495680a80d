// The session's time: what calls cost, busy applications, and the changes that take effect
// after a lag (see the top of sim_session.h).

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/virtual_dispatch.h"
#include "platform/sim/model/sim_session.h"

namespace brellow {

// Only a pointer to the dispatch is kept, so it must outlive its use here. With a virtual
// dispatch, time is spent on its clock; with another, the calling thread really sleeps.
void SimSession::attachDispatch(Dispatch& dispatch) {
  SessionLock lock(*this);
  dispatch_ = &dispatch;
  if (auto* virtualDispatch = dynamic_cast<VirtualDispatch*>(&dispatch)) {
    spend_ = [virtualDispatch](double seconds) { virtualDispatch->spend(seconds); };
  } else {
    spend_ = [](double seconds) {
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    };
  }
  // Busy spans given before there was a clock become deadlines: 5 seconds at clock 100 gives 105.
  // This needs dispatch_ set already, since clockNow() answers 0 without it.
  const double now = clockNow();
  for (const SimBusySpec& busy : busyAtStart_) busyUntil_[busy.bundleId] = now + busy.seconds;
  busyAtStart_.clear();
}

double SimSession::clockNow() const {
  return dispatch_ ? dispatch_->clock().now() : 0;
}

// Returns true when the target stays busy past the messaging timeout. A target of 0 means no
// application, so only the plain cost is charged.
bool SimSession::chargeCall(pid_t target, double SimTiming::*cost) const {
  double seconds = 0;
  bool timedOut = false;
  {
    SessionLock lock(*this);
    if (!dispatch_) return false;
    // Without the permission the call fails before it reaches the application.
    if (cost == &SimTiming::axCallCost && !accessibilityTrusted_) return false;
    seconds = timing_.*cost;
    const Process* p = target ? liveProcess(target) : nullptr;
    if (p) {
      auto busy = busyUntil_.find(bundleOf(*p).bundleId);
      // With a cost of 0.01 and a timeout of 1, a wait of 0.4 charges 0.41, while a wait of 3
      // charges exactly 1 and times out.
      const double wait = busy == busyUntil_.end() ? 0 : busy->second - clockNow();
      if (wait >= timing_.messagingTimeout) {
        seconds = timing_.messagingTimeout;
        timedOut = true;
      } else if (wait > 0) {
        seconds += wait;
      }
    }
  }
  // Spent after the lock is released, so other threads can use the session meanwhile.
  if (seconds > 0) spend_(seconds);
  return timedOut;
}

bool SimSession::applyDueChanges() const {
  if (pending_.empty()) return false;
  auto& self = const_cast<SimSession&>(*this);
  const double now = clockNow();
  bool applied = false;
  while (!self.pending_.empty() && self.pending_.begin()->first <= now) {
    auto change = std::move(self.pending_.begin()->second);
    // Taken out before it runs, because a change may itself add to or look at the pending ones.
    self.pending_.erase(self.pending_.begin());
    change();
    applied = true;
  }
  if (applied) ++self.generation_;  // retires the window lists built before
  return applied;
}

// Without a lag or a dispatch the change runs at once, inside the caller. It touches the session's
// state directly, so callers hold the session's lock.
void SimSession::later(double lag, std::function<void()> change) {
  if (lag <= 0 || !dispatch_) {
    change();
    return;
  }
  pending_.emplace(clockNow() + lag, std::move(change));
  // Whoever waits on the main queue sees the change on time: taking the lock applies it, and
  // letting go of it tells the change handler.
  dispatch_->main().asyncAfter(lag, [this, alive = std::weak_ptr<int>(alive_)] {
    // The callback can outlast the session; the expired weak pointer then keeps it from touching
    // `this`.
    if (alive.lock()) SessionLock lock(*this);
  });
}

void SimSession::staged(std::function<void()> effect, std::function<void()> focus) {
  const double effectLag = std::max(0.0, timing_.effectLag);
  later(effectLag, std::move(effect));
  later(std::max(effectLag, timing_.focusLag), std::move(focus));
}

// Holds nest: the first one notes the main window, and overlapping ones keep that answer until the
// last is released.
void SimSession::holdFocus(pid_t pid) {
  FocusHold& hold = focusHolds_[pid];
  if (hold.holds++ == 0) hold.main = mainWindowOf(pid);
}

void SimSession::releaseFocus(pid_t pid) {
  auto it = focusHolds_.find(pid);
  if (it != focusHolds_.end() && --it->second.holds <= 0) focusHolds_.erase(it);
}

// A held answer of 0, meaning no main window, is still reported. A held window that has since
// closed gives way to the current one.
std::uint32_t SimSession::reportedMainOf(pid_t pid) const {
  auto it = focusHolds_.find(pid);
  if (it != focusHolds_.end() && (it->second.main == 0 || windows_.count(it->second.main)))
    return it->second.main;
  return mainWindowOf(pid);
}

void SimSession::hideLater(pid_t pid) {
  staged(
      [this, pid] {
        if (Process* p = liveProcess(pid)) p->hidden = true;
      },
      [this, pid] {
        // Unless it was shown again meanwhile, another application becomes frontmost.
        const Process* p = liveProcess(pid);
        if (p && p->hidden) frontmostLeaves(pid);
      });
}

void SimSession::unhideLater(pid_t pid) {
  staged(
      [this, pid] {
        if (Process* p = liveProcess(pid)) p->hidden = false;
      },
      [] {});
}

void SimSession::activateLater(pid_t pid, bool allWindows) {
  staged(
      [this, pid, allWindows] {
        holdFocus(pid);
        activateWindows(pid, allWindows);
      },
      [this, pid] {
        // Released even if the process has quit, so that each hold taken by the effect is paired.
        releaseFocus(pid);
        if (liveProcess(pid)) setFrontmost(pid);
      });
}

void SimSession::minimizeLater(std::uint32_t number, bool minimized) {
  // Read now, as the window may be gone when the stages run. The number must exist, or at()
  // throws.
  const pid_t pid = windows_.at(number).pid;
  staged(
      [this, pid, number, minimized] {
        holdFocus(pid);
        setMinimizedLocked(number, minimized);
      },
      [this, pid] { releaseFocus(pid); });
}

}  // namespace brellow
