// `brellow --diagnose`: what it gathers through the seams, here from a simulated session in
// both states a user meets (before and after granting the permissions), and its text.

#include "brellow/diagnosis.h"

#include <gtest/gtest.h>

#include "sim/default_session.h"
#include "support/test_platform.h"

namespace brellow::diagnose {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The value on the report's line for `label`; empty when there is no such line.
std::string valueOf(const std::string& text, const std::string& label) {
  const std::size_t at = text.find("  " + label + " ");
  if (at == std::string::npos) return "";
  const std::size_t start = text.find_first_not_of(' ', at + 2 + label.size());
  return text.substr(start, text.find('\n', start) - start);
}

TEST(Diagnosis, WithoutPermissionsItSaysWhatIsMissingAndWhy) {
  testing::TestPlatform p;  // the minimal session: the Dock and the Finder, no permissions
  SharedServices services(p.platform());
  const Diagnosis d = gather(services, {{"_AXUIElementGetWindow", false}}, 1);
  EXPECT_FALSE(d.accessibilityTrusted);
  EXPECT_FALSE(d.dockTapCreated);
  EXPECT_FALSE(d.hoverTapCreated);
  const std::string text = report(d);
  EXPECT_EQ(valueOf(text, "Accessibility"), "NOT granted") << text;
  EXPECT_EQ(valueOf(text, "Dock click tap"), "NOT created (needs Accessibility)");
  EXPECT_EQ(valueOf(text, "_AXUIElementGetWindow"), "MISSING");
  EXPECT_EQ(valueOf(text, "Capture"), "not tried (no other application's window on screen)");
  EXPECT_EQ(valueOf(text, "Log"), p.home.path().string() + "/Library/Logs/Brellow");
  EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 30) << "one screen";
}

TEST(Diagnosis, WithBothGrantsItCapturesAnotherApplicationsWindow) {
  SimSessionConfig config = testing::defaultSessionConfig();
  config.accessibilityGranted = true;
  config.screenRecordingGranted = true;
  testing::TestPlatform p(config);
  SharedServices services(p.platform());
  const Diagnosis d = gather(services, {}, /*ownPid=*/-1);
  EXPECT_TRUE(d.accessibilityTrusted);
  EXPECT_TRUE(d.screenRecordingGranted);
  EXPECT_TRUE(d.dockTapCreated);
  EXPECT_TRUE(d.hoverTapCreated);
  ASSERT_TRUE(d.windowListRows);
  EXPECT_GT(d.otherApplicationsWindows, 0u);
  ASSERT_TRUE(d.capture);
  ASSERT_TRUE(d.capture->pixels) << "window " << d.capture->window;
  EXPECT_GT(d.capture->pixels->first, 0);
  EXPECT_EQ(d.dockEdge, "bottom");
  // The simulated session has the private framework, so its two entries are found.
  const std::string text = report(d);
  EXPECT_EQ(valueOf(text, "_SLPSSetFrontProcessWithOptions"), "found") << text;
  EXPECT_TRUE(contains(valueOf(text, "Capture"), " pixels")) << text;
  EXPECT_EQ(valueOf(text, "Dock position"), "bottom edge, 64 points deep");
}

}  // namespace
}  // namespace brellow::diagnose
