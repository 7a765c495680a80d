// The system's services as this application meets them on the simulated session: distributed
// notifications held while it is inactive, a screen-recording grant that waits for a relaunch,
// a login item that needs approval, activations the system declines.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/virtual_dispatch.h"
#include "default_session.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/seams/sim_desktop.h"

namespace brellow {
namespace {

using testing::defaultSessionConfig;

// Members are built in declaration order and lean on one another: the desktop is given the
// dispatch, session names the one inside the desktop, and control drives that same session.
// Reordering them would use objects not yet built.
struct ServicesTest : ::testing::Test {
  VirtualDispatch dispatch;
  SimDesktop desktop{dispatch, defaultSessionConfig()};
  SimSession& session = desktop.session;
  SimSessionControl control{session};

  pid_t pidOf(std::string_view bundleId) { return session.runningApplication(bundleId)->pid; }
};

constexpr const char* kChanged = "com.example.changed";

TEST_F(ServicesTest, NotificationsAreHeldWhileThisApplicationIsInactive) {
  // The three numbers count observer calls, reset between the phases. In the coalesced row three
  // posts give 0 calls while inactive, activation then gives 1 for all three, and a post after
  // Notes comes up gives 0 again. In the other rows each post is delivered as it comes, so
  // activation has nothing left to release.
  struct Case {
    const char* name;
    bool rule;
    NotificationSuspension suspension;
    int whileInactive;        // deliveries of three posts while inactive
    int onActivation;         // when it then becomes active
    int afterAnotherComesUp;  // one more post once another application is activated
  } cases[] = {
      {"coalesced", true, NotificationSuspension::coalesce, 0, 1, 0},
      {"immediate", true, NotificationSuspension::deliverImmediately, 3, 0, 1},
      {"rule off", false, NotificationSuspension::coalesce, 3, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row has its own queue and desktop, so a post still held at the end of one row cannot
    // reach the next.
    VirtualDispatch d;
    SimDesktop desk(d, defaultSessionConfig());
    SimSessionControl deskControl{desk.session};
    SimMacBehaviour rules = deskControl.macBehaviour();
    rules.notificationsHeldWhileInactive = c.rule;
    deskControl.setMacBehaviour(rules);
    int calls = 0;
    Subscription observer = desk.distributed.addObserver(
        kChanged, [&] { ++calls; }, c.suspension);
    // Registered beside the first observer to show that posts are matched by name; a call to it
    // fails the test.
    Subscription other = desk.distributed.addObserver(
        "com.example.other", [] { ADD_FAILURE() << "another name"; }, c.suspension);

    for (int i = 0; i < 3; ++i) desk.distributed.post(kChanged);
    d.runUntilIdle();
    EXPECT_EQ(calls, c.whileInactive);

    calls = 0;
    desk.currentApplication.activate(true);
    d.runUntilIdle();
    EXPECT_TRUE(deskControl.selfActive());
    EXPECT_EQ(calls, c.onActivation);
    desk.distributed.post(kChanged);  // active: delivered at once whatever was asked
    d.runUntilIdle();
    EXPECT_EQ(calls, c.onActivation + 1);

    calls = 0;
    // Activating Notes makes this application inactive before the queue is run, so the post below
    // falls under the row's suspension once more.
    ASSERT_TRUE(desk.session.activateApplication(
        desk.session.runningApplication("com.apple.Notes")->pid, 0));
    EXPECT_FALSE(deskControl.selfActive());
    desk.distributed.post(kChanged);
    d.runUntilIdle();
    EXPECT_EQ(calls, c.afterAnotherComesUp);
  }
}

TEST_F(ServicesTest, AHeldNotificationDiesWithItsCenterAndItsObserver) {
  int calls = 0;
  {
    // The subscription ends with the inner scope, after the queue has run with the post held. The
    // held name outlasts it, and activation then clears the name without calling the observer.
    Subscription observer = desktop.distributed.addObserver(
        kChanged, [&] { ++calls; }, NotificationSuspension::coalesce);
    desktop.distributed.post(kChanged);
    dispatch.runUntilIdle();
  }
  EXPECT_EQ(desktop.distributed.heldNames(), std::vector<std::string>{kChanged});
  desktop.currentApplication.activate(true);
  dispatch.runUntilIdle();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(desktop.distributed.heldNames().empty());
}

TEST_F(ServicesTest, AScreenRecordingGrantMayWaitForARelaunchARevocationNever) {
  struct Case {
    const char* name;
    bool rule;
    bool grantedAtStart;
    bool setTo;
    bool seenAtOnce;
  } cases[] = {
      {"grant under the rule", true, false, true, false},
      {"grant, rule off", false, false, true, true},
      {"revocation under the rule", true, true, false, false},
      {"revocation, rule off", false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The starting grant goes into the configuration before the desktop is built, so it is in
    // force from the start and does not itself wait for a relaunch.
    SimSessionConfig config = defaultSessionConfig();
    config.screenRecordingGranted = c.grantedAtStart;
    config.macOS.screenRecordingNeedsRelaunch = c.rule;
    VirtualDispatch d;
    SimDesktop desk(d, config);
    SimSessionControl deskControl{desk.session};
    const std::uint32_t apple = desk.session.findWindow("com.apple.Safari", "Apple")->number;
    // Asks in three ways that must agree: the preflight, an actual capture of the window, and the
    // access request. The answer is what the running process may do, which can differ from the
    // setting until a relaunch.
    auto sees = [&] {
      const bool preflight = desk.windowServer.preflightScreenCaptureAccess();
      const bool captures =
          desk.session.capturePrivate(SimSession::kConnectionId, apple, 2).has_value();
      EXPECT_EQ(preflight, captures);
      EXPECT_EQ(desk.windowServer.requestScreenCaptureAccess(), preflight);
      return preflight;
    };
    ASSERT_EQ(sees(), c.grantedAtStart);

    deskControl.setScreenRecordingGranted(c.setTo);
    EXPECT_EQ(deskControl.screenRecordingSetting(), c.setTo);
    // A change not seen at once leaves access just where both the old and the new value allow it.
    // A waiting grant gives false && true, so no access yet; a revocation gives true && false, so
    // access ends without a relaunch.
    EXPECT_EQ(sees(), c.seenAtOnce ? c.setTo : c.grantedAtStart && c.setTo);
    deskControl.relaunchSelf();
    EXPECT_EQ(sees(), c.setTo);
  }
}

TEST_F(ServicesTest, SwitchingTheRuleOffShowsAWaitingGrant) {
  control.setScreenRecordingGranted(false);
  SimMacBehaviour rules = control.macBehaviour();
  rules.screenRecordingNeedsRelaunch = true;
  control.setMacBehaviour(rules);
  control.setScreenRecordingGranted(true);
  EXPECT_FALSE(session.screenRecordingGranted());
  // rules still holds the values written above, so this write changes one flag, and the waiting
  // grant takes effect with no relaunch.
  rules.screenRecordingNeedsRelaunch = false;
  control.setMacBehaviour(rules);
  EXPECT_TRUE(session.screenRecordingGranted());
}

TEST_F(ServicesTest, ALoginItemThatNeedsApprovalIsNotRegisteredButCanBeRemoved) {
  SimLoginItems& items = desktop.loginItems;
  items.setNeedsApproval(true);
  // These calls return an error or nothing: std::nullopt is success. Removal succeeds even though
  // the refused registration left the item unregistered.
  EXPECT_EQ(items.registerMainApp(), kLoginItemNeedsApproval);
  EXPECT_FALSE(items.isRegistered());
  EXPECT_EQ(items.unregisterMainApp(), std::nullopt);

  items.setNeedsApproval(false);  // the user approved it in System Settings
  EXPECT_EQ(items.registerMainApp(), std::nullopt);
  EXPECT_TRUE(items.isRegistered());

  SimSessionConfig config = defaultSessionConfig();
  config.faults.loginItemNeedsApproval = true;
  VirtualDispatch d;
  SimDesktop fromFile(d, config);
  EXPECT_EQ(fromFile.loginItems.registerMainApp(), kLoginItemNeedsApproval);
}

TEST_F(ServicesTest, ADeclinedActivationChangesNothingButTheDockStillActivates) {
  const pid_t notes = pidOf("com.apple.Notes");
  const auto frontBefore = session.frontmostPid();
  ASSERT_TRUE(session.runningApplication("com.apple.Notes")->hidden);
  ASSERT_TRUE(control.setActivationDeclined("com.apple.Notes", true));
  EXPECT_TRUE(session.activationDeclined("com.apple.Notes"));
  // A false answer must leave both the front application and the hidden state as they were; the
  // open further down then succeeds with the decline still set.
  EXPECT_FALSE(desktop.workspace.runningApplication(notes)->activate(kActivateIgnoringOtherApps));
  EXPECT_EQ(session.frontmostPid(), frontBefore);
  EXPECT_TRUE(session.runningApplication("com.apple.Notes")->hidden);

  // The Dock and the workspace act for the user; the system does not decline them.
  EXPECT_EQ(
      session.openApplication(session.runningApplication("com.apple.Notes")->bundlePath, true),
      notes);
  EXPECT_EQ(session.frontmostPid(), notes);

  EXPECT_FALSE(control.setActivationDeclined("com.example.None", true));
  ASSERT_TRUE(control.setActivationDeclined("com.apple.Notes", false));
  EXPECT_TRUE(desktop.workspace.runningApplication(notes)->activate(0));
}

// The platform shows alerts and panels on the main thread only: one asked for elsewhere is
// counted, so a test of what asks for them can tell.
TEST(SimDialogsThreads, RequestsOffTheMainThreadAreCounted) {
  const auto main = std::this_thread::get_id();
  SimDialogs dialogs([main] { return std::this_thread::get_id() == main; });
  dialogs.runAlert(AlertRequest{});
  dialogs.runOpenPanel({});
  EXPECT_EQ(dialogs.requestsOffTheMainThread(), 0);
  // Joining before the counts are read keeps the other thread from racing with them. One alert and
  // one panel from there make 2; the alerts list has both alerts, so a request from the wrong
  // thread is recorded as well as counted.
  std::thread([&] {
    dialogs.runAlert(AlertRequest{});
    dialogs.runOpenPanel({});
  }).join();
  EXPECT_EQ(dialogs.requestsOffTheMainThread(), 2);
  EXPECT_EQ(dialogs.alerts().size(), 2u);
}

}  // namespace
}  // namespace brellow
