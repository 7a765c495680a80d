// The application delegate with the components this build ships, on the default session: the
// real preview bar controller follows the Accessibility permission, and a hover opens the bar.
#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "app/shared_services.h"
#include "platform/sim/script/scenario_driver.h"
#include "preview/preview_bar_controller.h"
#include "settings/settings_manager.h"
#include "sim/default_session.h"
#include "support/test_platform.h"

namespace brellow {
namespace {

struct StandardComponentsTest : ::testing::Test {
  StandardComponentsTest() {
    AppComponents components = standardAppComponents(services);
    components.installCrashHandlers = nullptr;  // the test process keeps its own handlers
    delegate = std::make_unique<AppDelegate>(services, std::move(components));
  }
  void launch() {
    services.start();
    delegate->applicationDidFinishLaunching();
    driver.advance(0.1);
  }
  bool barShownFor(const char* bundleId) {
    const GlobalRect icon = p.session.dockItemFrame(bundleId).value_or(GlobalRect{});
    driver.movePointer({icon.midX(), icon.midY()});
    driver.advance(0.3);
    const bool shown = controller.barWindow() && controller.barWindow()->isVisible();
    driver.movePointer({720, 300});
    driver.advance(0.5);
    return shown;
  }

  testing::TestPlatform p{testing::defaultSessionConfig()};
  SharedServices services{p.platform()};
  PreviewBarController& controller = services.previewBarController();
  ScenarioDriver driver{p.desktop, p.dispatch};
  std::unique_ptr<AppDelegate> delegate;
};

TEST_F(StandardComponentsTest, ThePreviewFollowsThePermission) {
  launch();
  ASSERT_TRUE(controller.isStarted());
  EXPECT_TRUE(barShownFor("com.apple.Safari"));

  p.control.setAccessibilityTrusted(false);
  driver.advance(1.0);
  EXPECT_FALSE(controller.isStarted());
  EXPECT_FALSE(barShownFor("com.apple.Safari"));

  p.control.setAccessibilityTrusted(true);
  driver.advance(1.0);
  EXPECT_TRUE(controller.isStarted());
  EXPECT_TRUE(barShownFor("com.apple.TextEdit"));
}

TEST_F(StandardComponentsTest, SwitchedOffAtLaunchThePreviewStaysStopped) {
  services.settings().hoverPreviewEnabled = false;
  launch();
  EXPECT_FALSE(controller.isStarted());
  EXPECT_FALSE(barShownFor("com.apple.Safari"));
  // The health check leaves a controller that declined alone.
  driver.advance(31);
  EXPECT_FALSE(controller.isStarted());
}

}  // namespace
}  // namespace brellow
