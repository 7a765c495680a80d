// This application's alerts on the simulated desktop, offscreen on the virtual clock, with an
// update server on 127.0.0.1: the new-version alert is drawn as a window of the application,
// nothing happens until the user answers it, the pointer's click on "Download" opens the
// address, and the desktop says which; a script sees the alert and answers it too.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <nlohmann/json.hpp>

#include "app/app_delegate.h"
#include "base/virtual_dispatch.h"
#include "brellow_sim/desktop/desktop_toolkit.h"
#include "brellow_sim/desktop/desktop_view.h"
#include "brellow_sim/host_commands.h"
#include "brellow_sim/sim_alerts.h"
#include "brellow_sim/sim_application.h"
#include "picture_compare.h"
#include "platform/posix/captured_output.h"
#include "platform/sim/control/sim_session_control.h"
#include "sim/default_session.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"
#include "ui/qt_text_metrics.h"
#include "update/update_checker.h"

namespace brellow::sim {
namespace {

class DesktopAlertsTest : public ::testing::Test {
 protected:
  DesktopAlertsTest() {
    server.serve("/brellow/updates/version.json", R"({"version": "9.9", "download_url": ")" +
                                                      download +
                                                      R"(", "release_notes": "Faster previews."})");
    addDesktopPainters(painters);
    app.userDefaults.set(kHasLaunchedBeforeKey, true);  // no settings window at launch
    dispatch.main().async([this] { app.delegate.applicationDidFinishLaunching(); });
    dispatch.advance(0.1);
  }

  SimOptions options() {
    SimOptions o;
    o.home = home.path();
    o.updateInfoURL = server.url("/brellow/updates/version.json");
    return o;
  }
  void mouse(DesktopView& view, QEvent::Type type, GlobalPoint at, Qt::MouseButton button,
             Qt::MouseButtons buttons) {
    const QPointF local = view.widgetPoint(at);
    QMouseEvent event(type, local, view.mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
  }
  void click(DesktopView& view, GlobalPoint at) {
    mouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  // A text that begins and ends as `text` does (the middle of a long one gives way to "…").
  static bool showsText(const Scene& scene, const std::string& text) {
    return std::any_of(scene.items.begin(), scene.items.end(), [&](const SceneItem& item) {
      const auto* t = std::get_if<SceneText>(&item);
      return t && t->text.size() > 16 && text.starts_with(t->text.substr(0, 8)) &&
             text.ends_with(t->text.substr(t->text.size() - 8));
    });
  }
  static const AlertContent* alertOn(const DesktopPicture& picture) {
    for (const auto& w : picture.ownWindows)
      if (const auto* alert = dynamic_cast<const AlertContent*>(w.content.get())) return alert;
    return nullptr;
  }

  testing::TempHome home;
  testing::LocalHttpServer server;
  // Only handed to the browser, never fetched; a name that cannot resolve.
  const std::string download = "https://brellow.example/download/Brellow-9.9.dmg";
  VirtualDispatch dispatch;
  ui::QtTextMetrics metrics;
  ui::ContentPainters painters;
  SimApplication app{dispatch, testing::defaultSessionConfig(), options(), metrics};
};

TEST_F(DesktopAlertsTest, TheAlertIsDrawnThePointerAnswersItAndTheDesktopSaysWhatOpened) {
  DesktopView view{app.desktop, dispatch, painters, metrics, 0.5};
  view.show();
  bool waited = false;
  SimAlerts alerts(
      app.desktop, metrics, {.wait = [&](const std::function<bool()>& done) {
        waited = true;
        dispatch.advance(0.05);  // the desktop draws what changed
        const AlertContent* shown = alertOn(view.picture());
        ASSERT_NE(shown, nullptr) << "the alert is not on the desktop";
        EXPECT_EQ(shown->request().title, "New version found: 9.9");
        EXPECT_TRUE(testing::matchesPicture(view.grab().toImage(), "desktop-update-alert"));
        // Nothing is opened before the user answers.
        EXPECT_TRUE(SimSessionControl(app.desktop.session).openedURLs().empty());
        click(view, *alerts.buttonPoint("Download"));
        EXPECT_TRUE(done());
      }});
  dispatch.main().async([&] { app.services.updateChecker().checkForUpdates(true); });
  dispatch.advance(1);
  ASSERT_TRUE(waited);
  EXPECT_EQ(SimSessionControl(app.desktop.session).openedURLs(),
            std::vector<std::string>{download});
  EXPECT_EQ(alertOn(view.picture()), nullptr);
  EXPECT_TRUE(app.desktop.dialogs.shownAlerts().empty());

  // The desktop says which address the browser was given, for a while.
  dispatch.advance(0.05);
  EXPECT_TRUE(showsText(view.picture().menuBar, download));
  EXPECT_TRUE(testing::matchesPicture(view.grab().toImage(), "desktop-download-notice"));
  dispatch.advance(10);
  EXPECT_FALSE(showsText(view.picture().menuBar, download));
}

TEST_F(DesktopAlertsTest, AScriptSeesTheAlertOnScreenAndAnswersIt) {
  ScenarioDriver driver(app.desktop, dispatch);
  SimAlerts alerts(app.desktop, metrics, {.wait = [&driver](const std::function<bool()>& done) {
                     driver.runScriptUntil(done);
                   }});
  addHostCommands(driver, app, &dispatch, nullptr, &alerts);
  const auto script = parseScenarioScript(R"(settings show
settings tab about
settings press "Check for Updates"
wait 1
expect alert "New version found: 9.9"
expect own-windows 2
alert choose "Later"
expect own-windows 1
settings press "Check for Updates"
wait 1
alert choose "Sooner"
alert choose "Download"
alert choose "OK"
settings press "Check for Updates"
wait 1
)",
                                          "alerts.txt", hostVerbs());
  ASSERT_TRUE(script.commands) << script.error;
  CapturedOutput out;
  EXPECT_EQ(driver.run(*script.commands, out), 2) << out.text();
  EXPECT_NE(out.text().find("alerts.txt:11: the alert \"New version found: 9.9\" has no button "
                            "\"Sooner\""),
            std::string::npos)
      << out.text();
  EXPECT_NE(out.text().find("alerts.txt:13: no alert is on screen"), std::string::npos);
  // "Later" opened nothing, "Download" its address; the third alert was still up when the
  // script ended and was dismissed ("Later" again).
  EXPECT_EQ(SimSessionControl(app.desktop.session).openedURLs(),
            std::vector<std::string>{download});
  EXPECT_EQ(app.desktop.dialogs.alerts().size(), 3u);
  EXPECT_TRUE(app.desktop.dialogs.shownAlerts().empty());
}

}  // namespace
}  // namespace brellow::sim
