/*
 * Plays a user who unhides every hidden application and then unminimizes every minimized window,
 * checking each one before going on to the next. Applications come first, and a last pass looks
 * for windows still off screen. The first thing that does not come back ends the run with its
 * description in the outcome, beside the counts reached so far.
 */
#include "soak/soak_restore.h"

#include <algorithm>

#include "platform/bundle_ids.h"
#include "preview/preview_bar_on_screen.h"
#include "soak/soak_bar.h"

namespace brellow::soak {

namespace {

constexpr GlobalPoint kDesktop{720, 400};

std::string nameOf(const SimWindowState& w) {
  return "window " + std::to_string(w.number) + " \"" + w.title + "\" of " + w.bundleId;
}

std::string cardList(const std::vector<WindowInfo>& cards) {
  std::string text;
  for (const WindowInfo& c : cards) text += (text.empty() ? "" : ", ") + std::to_string(c.windowId);
  return "[" + text + "]";
}

}  // namespace

RestoreOutcome restoreEverything(SoakWorld& world) {
  RestoreOutcome outcome;
  SimSession& session = world.session;
  ScenarioDriver& driver = world.driver;
  // Long enough for the permission poll, a health check and the Dock icons' refresh.
  driver.movePointer(kDesktop);
  driver.advance(35);

  for (const SimApplicationState& app : session.runningApplications()) {
    if (!app.hidden || app.bundleId == kDockBundleId) continue;
    if (driver.clickDockItem(app.bundleId)) {
      driver.advance(0.6);
    } else {
      // This route is checked and counted like a click; the one for a minimized window below skips
      // both.
      session.unhideApplication(app.pid);  // no Dock icon: the application switcher
    }
    const auto after = session.runningApplication(app.bundleId);
    // An application that is no longer running is not a failure here.
    if (after && after->hidden) {
      outcome.failure = app.bundleId + " stays hidden after a click on its Dock icon";
      return outcome;
    }
    ++outcome.unhidden;
    driver.movePointer(kDesktop);
    driver.advance(0.5);
  }

  PreviewBarController& controller = world.services.previewBarController();
  for (const SimWindowState& w : session.windows()) {
    if (!w.minimized) continue;
    if (!driver.movePointerToDockItem(w.bundleId)) {
      session.setWindowMinimized(w.number, false);  // no Dock icon: the Window menu
      continue;
    }
    driver.advance(0.5);
    const auto cards = cardsOnScreen(controller);
    const bool listed = std::any_of(cards.begin(), cards.end(),
                                    [&](const WindowInfo& c) { return c.windowId == w.number; });
    // Scrolling is tried only when the bar lists the window, so a missing card fails at once and
    // not after many wheel turns.
    const auto point = listed ? scrollCardIntoView(world, w.number) : std::nullopt;
    if (!point) {
      outcome.failure =
          "no card for minimized " + nameOf(w) + " in view in its bar; cards " + cardList(cards);
      return outcome;
    }
    driver.click(*point);
    driver.advance(0.6);
    const auto after = session.window(w.number);
    if (after && after->minimized) {
      outcome.failure =
          nameOf(w) + " stays minimized after a click on its card (" +
          (driver.presses().empty() ? "no press" : describePress(driver.presses().back())) + ")";
      return outcome;
    }
    ++outcome.unminimized;
    // Leaves the bar before the next window, so that each hover starts from the desktop.
    driver.movePointer(kDesktop);
    driver.advance(0.5);
  }

  for (const SimWindowState& w : session.windows()) {
    // A window on another desktop may be off screen; any other one must have come back.
    if (!w.onScreen && !w.onOtherDesktop) {
      outcome.failure = nameOf(w) + " is still off screen after everything was restored";
      return outcome;
    }
  }
  return outcome;
}

}  // namespace brellow::soak
