// The adapter on a real Mac, for what needs no permission: the window list lists this test's
// own window, a distributed notification comes back to its observer, a preference survives
// the round trip through the preferences system, and the private entries are found. (The
// translation itself runs here on Apple's Core Foundation: tests/mac_translation's files.)

#include "platform/mac/mac_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "base/virtual_dispatch.h"
#include "platform/mac/mac_accessibility.h"
#include "platform/mac/mac_distributed_notifications.h"
#include "platform/mac/mac_user_defaults.h"
#include "platform/mac/mac_window_server.h"

namespace brellow::mac {
namespace {

TEST(MacWindowServer, TheListHoldsThisTestsOwnWindowWithItsTypes) {
  [NSApplication sharedApplication];
  NSWindow* window = [[NSWindow alloc] initWithContentRect:NSMakeRect(100, 100, 320, 200)
                                                 styleMask:NSWindowStyleMaskTitled
                                                   backing:NSBackingStoreBuffered
                                                     defer:NO];
  window.releasedWhenClosed = NO;
  [window orderFrontRegardless];
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.2, false);

  MacWindowServer server;
  const CFDictionaryList rows = server.copyWindowInfo(kCGWindowListOptionAll, 0);
  ASSERT_TRUE(rows);
  bool found = false;
  for (const CFDictionary& row : *rows) {
    if (cfNumber(row, kCGWindowNumber)->asInt64() != window.windowNumber) continue;
    found = true;
    EXPECT_EQ(cfNumber(row, kCGWindowOwnerPID)->asInt64(), getpid());
    EXPECT_FALSE(cfNumber(row, kCGWindowNumber)->isFloat);
    const auto bounds = cfBounds(row, kCGWindowBounds);
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->width(), 320);
    EXPECT_EQ(cfBool(row, kCGWindowIsOnscreen), true);
  }
  EXPECT_TRUE(found) << "window " << window.windowNumber << " not in the list";
  [window close];
}

// The capture at a chosen size waits for ScreenCaptureKit's answer, so on the main thread it
// gives nothing at once rather than block it.
TEST(MacWindowServer, TheSizedCaptureGivesNothingOnTheMainThread) {
  ASSERT_TRUE([NSThread isMainThread]);
  MacWindowServer server;
  EXPECT_EQ(server.captureWindowImage(1, 320, 200), nullptr);
}

TEST(MacDistributedNotifications, APostedNameReachesItsObserverOnTheMainQueue) {
  VirtualDispatch dispatch;
  MacDistributedNotifications center(dispatch);
  const std::string name = "com.brellow.tests.roundTrip." + std::to_string(getpid());
  int heard = 0;
  Subscription observer = center.addObserver(
      name, [&] { ++heard; }, NotificationSuspension::deliverImmediately);
  center.post(name);
  for (int i = 0; i < 50 && heard == 0; ++i) {
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.05, false);
    dispatch.advance(0);
  }
  EXPECT_EQ(heard, 1);
  observer.cancel();
  center.post(name);
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.2, false);
  dispatch.advance(0);
  EXPECT_EQ(heard, 1) << "a cancelled observer hears nothing";
}

TEST(MacUserDefaults, ValuesSurviveThePreferencesSystem) {
  MacUserDefaults defaults;
  const std::string key = "brellowTestValue" + std::to_string(getpid());
  const nlohmann::json value = {{"list", {"com.apple.Safari", 3, 1.5, true}},
                                {"text", "中文 🙂"}};
  defaults.set(key, value);
  EXPECT_EQ(defaults.object(key), value);
  defaults.set(key, true);
  EXPECT_TRUE(defaults.boolForKey(key));
  defaults.removeObject(key);
  EXPECT_FALSE(defaults.object(key));
}

TEST(MacPrivateEntries, TheSystemHasTheEntriesTheAdapterLooksFor) {
  // macOS 13 to 15 have all three; a later system that drops one makes its seam answer
  // "nothing" (and this test tells which).
  for (const auto& entries :
       {MacAccessibility::privateEntries(), MacWindowServer::privateEntries()})
    for (const PrivateEntry& entry : entries) EXPECT_TRUE(entry.found) << entry.name;
}

}  // namespace
}  // namespace brellow::mac
