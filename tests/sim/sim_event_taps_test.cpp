/*
 * Sends synthetic events through taps installed on a simulated session, checking which callbacks
 * run, in what order, and whether the event survives. A test installs probes through the fixture,
 * calls press() and compares the shared journal with the expected entries, so the order across
 * several taps shows in one list. Installing follows a fixed chain: permission, tap, run loop
 * source, source on the run loop, then enabling. Time comes from a virtual clock, so a callback
 * can be late without a real wait.
 */
#include "platform/sim/seams/sim_event_taps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/virtual_dispatch.h"
#include "platform/sim/control/sim_session_control.h"

namespace brellow {
namespace {

// A tap's callback that writes what it saw into a journal and answers as told.
struct Probe {
  explicit Probe(std::string n) : name(std::move(n)) {}
  std::string name;
  // Set by install() and not owned. The callback writes through it unchecked, so a probe needs a
  // journal before an event can reach it.
  std::vector<std::string>* journal = nullptr;
  bool swallow = false;
  std::function<void()> during;

  // The tap takes a plain function and a void pointer, so the probe travels as info and is cast
  // back here. A left press seen by "p" is written as "p:1".
  static CGEvent* callback(CGEventTapProxy, CGEventType type, CGEvent* event, void* info) {
    auto* self = static_cast<Probe*>(info);
    std::string entry = self->name + ":" + std::to_string(static_cast<std::uint32_t>(type));
    self->journal->push_back(entry);
    if (self->during) self->during();
    return self->swallow ? nullptr : event;
  }
};

struct TapsTest : ::testing::Test {
  VirtualDispatch dispatch;
  SimSession session;
  SimSessionControl control{session};
  SimEventTaps taps{session, dispatch};
  std::vector<std::string> journal;
  std::vector<RunLoopSourceRef> sources;

  TapsTest() { control.setAccessibilityTrusted(true); }

  // The tap gets the probe's bare address, so the probe must outlive the last delivery. The
  // default mask lets left presses through and nothing else.
  EventTapRef install(Probe& probe, CGEventTapPlacement placement, CGEventTapOptions options,
                      CGEventMask mask = eventMaskBit(CGEventType::leftMouseDown)) {
    probe.journal = &journal;
    auto tap =
        taps.tapCreate(CGEventTapLocation::hid, placement, options, mask, &Probe::callback, &probe);
    auto source = taps.createRunLoopSource(tap);
    taps.addSourceToCurrentRunLoop(source);
    // Kept in install order, so back() is the newest tap's source, which tests take off the run
    // loop and put back.
    sources.push_back(source);
    taps.tapEnable(tap, true);
    return tap;
  }
  SimEventTaps::Delivery press() { return taps.deliver({CGEventType::leftMouseDown, {10, 10}}); }
};

TEST_F(TapsTest, NoTapWithoutTheAccessibilityPermission) {
  control.setAccessibilityTrusted(false);
  Probe probe{"a"};
  EXPECT_EQ(taps.tapCreate(CGEventTapLocation::hid, CGEventTapPlacement::headInsert,
                           CGEventTapOptions::defaultTap, ~0ull, &Probe::callback, &probe),
            nullptr);
}

TEST_F(TapsTest, HeadInsertedTapsComeFirstAndAnActiveOneSwallows) {
  Probe tail{"tail"}, first{"first"}, second{"second"};
  auto t1 = install(tail, CGEventTapPlacement::tailAppend, CGEventTapOptions::defaultTap);
  auto t2 = install(first, CGEventTapPlacement::headInsert, CGEventTapOptions::listenOnly);
  // Each head insert goes before the earlier ones: tail, then first and tail, then second, first
  // and tail.
  auto t3 = install(second, CGEventTapPlacement::headInsert, CGEventTapOptions::defaultTap);
  EXPECT_TRUE(press().event);
  EXPECT_EQ(journal, (std::vector<std::string>{"second:1", "first:1", "tail:1"}));

  journal.clear();
  first.swallow = true;  // a listen-only tap cannot swallow
  second.swallow = true;
  // second sits at index 0 and returns null, so the delivery ends there and neither first nor tail
  // is called.
  auto delivery = press();
  EXPECT_FALSE(delivery.event);
  EXPECT_EQ(delivery.swallowedBy, 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"second:1"}));

  journal.clear();
  // Now first is reached and returns null, yet tail still gets the press: this step shows that a
  // listen-only answer is dropped.
  second.swallow = false;
  EXPECT_TRUE(press().event);
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(TapsTest, ATapDeliversOnlyWhenEnabledOnTheRunLoopAndInItsMask) {
  // Each delivery before the empty-journal check breaks one condition (mask, enabled, run loop)
  // while the other two hold, so no condition can hide behind another.
  Probe probe{"p"};
  auto tap = install(probe, CGEventTapPlacement::headInsert, CGEventTapOptions::defaultTap);
  taps.deliver({CGEventType::mouseMoved, {1, 1}});  // not in the mask
  taps.tapEnable(tap, false);
  press();
  taps.tapEnable(tap, true);
  taps.removeSourceFromCurrentRunLoop(sources.back());
  press();
  EXPECT_TRUE(journal.empty());
  taps.addSourceToCurrentRunLoop(sources.back());
  press();
  EXPECT_EQ(journal, (std::vector<std::string>{"p:1"}));
}

TEST_F(TapsTest, TheRunLoopKeepsATapAliveUntilItsSourceIsRemoved) {
  Probe probe{"p"};
  auto tap = install(probe, CGEventTapPlacement::headInsert, CGEventTapOptions::defaultTap);
  tap.reset();
  EXPECT_EQ(taps.taps().size(), 1u);
  taps.removeSourceFromCurrentRunLoop(sources.back());
  // The fixture's own reference to the source has to go too before the tap list is checked.
  sources.clear();
  EXPECT_TRUE(taps.taps().empty());
}

struct NoticeCase {
  CGEventType reason;
  const char* name;
};
void PrintTo(const NoticeCase& c, std::ostream* os) {
  *os << c.name;
}

class TapNoticeTest : public TapsTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(TapNoticeTest, ADisabledTapHearsWhyWithTheNextEvent) {
  Probe probe{"p"};
  auto tap = install(probe, CGEventTapPlacement::headInsert, CGEventTapOptions::defaultTap);
  taps.disableBySystem(GetParam().reason);
  EXPECT_FALSE(taps.tapIsEnabled(tap));
  probe.swallow = true;  // ignored for the notice
  // The notice takes the place of the press in the callback, and the null answer to it does not
  // stop the press.
  EXPECT_TRUE(press().event);
  press();  // disabled: nothing more
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "p:" + std::to_string(static_cast<std::uint32_t>(GetParam().reason))}));
  // swallow is still set, so once enabled again the tap gets real presses and its answer counts.
  taps.tapEnable(tap, true);
  EXPECT_FALSE(press().event);
}

INSTANTIATE_TEST_SUITE_P(Reasons, TapNoticeTest,
                         ::testing::Values(NoticeCase{CGEventType::tapDisabledByTimeout, "Timeout"},
                                           NoticeCase{CGEventType::tapDisabledByUserInput,
                                                      "UserInput"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TapsTest, ALateCallbackIsDisabledAndToldAtOnceAndItsAnswerIgnored) {
  // The callback below spends 0.6 on the virtual clock, just past this bound.
  taps.setCallbackTimeout(0.5);
  Probe probe{"slow"};
  probe.swallow = true;
  // The callback waits for work that never comes: the virtual clock moves by the bound.
  auto semaphore = dispatch.makeSemaphore(0);
  probe.during = [&] {
    probe.during = nullptr;
    (void)semaphore->waitFor(0.6);
  };
  auto tap = install(probe, CGEventTapPlacement::headInsert, CGEventTapOptions::defaultTap);
  EXPECT_TRUE(press().event);  // the system stopped waiting: the press went on
  EXPECT_FALSE(taps.tapIsEnabled(tap));
  // Both entries come from one press: the notice follows within the same delivery, not with the
  // next event as it does after disableBySystem().
  EXPECT_EQ(journal, (std::vector<std::string>{"slow:1", "slow:" + std::to_string(0xFFFFFFFEu)}));
  press();  // disabled: nothing more
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(TapsTest, RevokingThePermissionSilencesTaps) {
  Probe probe{"p"};
  auto tap = install(probe, CGEventTapPlacement::headInsert, CGEventTapOptions::defaultTap);
  // The tap was created and enabled while the permission held, so the permission must count at
  // delivery too, not just at creation.
  control.setAccessibilityTrusted(false);
  press();
  EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace brellow
