#pragma once

// Quartz event taps over a simulated session.
//
//  - Taps are kept in delivery order: by location (HID first), then by placement: a
//    head-inserted tap goes before the existing ones, a tail-appended one after them.
//  - tapCreate gives nullptr while the session lacks the Accessibility permission; while the
//    permission is revoked, existing taps receive nothing.
//  - A tap receives an event only while it is enabled, its source is on the run loop and its
//    mask holds the event's type. An active tap swallows an event by returning nullptr; a
//    listen-only tap's answer is ignored. A tap whose source is on the run loop stays alive
//    (the run loop holds it) until its source is removed, as on macOS.
//  - The system can disable a tap (disableBySystem): the tap stops receiving events and its
//    callback gets the matching tapDisabled type with the next event that comes by (its answer
//    ignored).
//  - A callback that runs longer than the timeout on the dispatch's clock (its calls cost time)
//    is one the system stopped waiting for: its answer is ignored (the event passes on as it
//    was), its tap is disabled and the callback gets tapDisabledByTimeout right then.
//
// deliver() is the window server's side: the scenario driver calls it on the main queue.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/dispatch.h"
#include "platform/event_taps.h"
#include "platform/sim/model/sim_session.h"

namespace brellow {

class SimEventTaps final : public EventTaps {
 public:
  SimEventTaps(SimSession& session, Dispatch& dispatch);
  ~SimEventTaps() override;
  SimEventTaps(const SimEventTaps&) = delete;
  SimEventTaps& operator=(const SimEventTaps&) = delete;

  EventTapRef tapCreate(CGEventTapLocation location, CGEventTapPlacement placement,
                        CGEventTapOptions options, CGEventMask mask, CGEventTapCallBack callback,
                        void* userInfo) override;
  void tapEnable(const EventTapRef& tap, bool enable) override;
  bool tapIsEnabled(const EventTapRef& tap) override;
  RunLoopSourceRef createRunLoopSource(const EventTapRef& tap) override;
  void addSourceToCurrentRunLoop(const RunLoopSourceRef& source) override;
  void removeSourceFromCurrentRunLoop(const RunLoopSourceRef& source) override;

  struct Delivery {
    std::optional<CGEvent> event;  // what passes on; nothing when swallowed
    int swallowedBy = -1;          // the swallowing tap's position in delivery order
  };
  // Runs one event through the taps on the calling thread (the main one).
  Delivery deliver(const CGEvent& event);

  struct TapInfo {
    CGEventTapOptions options;
    CGEventMask mask;
    bool enabled;
    bool onRunLoop;
  };
  // Every live tap, in delivery order.
  std::vector<TapInfo> taps() const;

  // Fault switches: the system disables every enabled tap, or the one at `index`.
  void disableBySystem(CGEventType reason);
  void disableTapBySystem(std::size_t index, CGEventType reason);
  // A callback running longer than this (clock seconds) gets its tap disabled by timeout.
  void setCallbackTimeout(double seconds);

  struct Tap;
  struct Registry;

 private:
  SimSession& session_;
  Dispatch& dispatch_;
  std::shared_ptr<Registry> registry_;
};

}  // namespace brellow
