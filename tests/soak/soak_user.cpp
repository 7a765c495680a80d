/*
 * Plays a random user of the simulated desktop. Each call of next() ends the faults that are due,
 * draws one action by weight, carries it out through the driver, the session or the settings
 * window, and returns a step saying what was done and which windows may have opened or closed.
 * Faults are timed episodes: fault() breaks something and stores the callback that mends it, which
 * next() runs when it is due and endAllFaults() runs at once. An action that finds nothing to act
 * on falls back to another one. The random draws share one generator, so adding, removing or
 * reordering a draw changes the later steps of a seed.
 */
#include "soak/soak_user.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/bundle_ids.h"
#include "preview/preview_bar_on_screen.h"
#include "settings/settings_manager.h"
#include "settings_window/settings_window_content.h"
#include "soak/soak_bar.h"

namespace brellow::soak {

namespace {

// The pattern must hold exactly one conversion, for a double; the result is cut at 63 characters.
std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string inQuotes(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

SoakUser::SoakUser(SoakWorld& world, std::uint64_t seed) : world_(world), random_(seed) {}

double SoakUser::uniform(double low, double high) {
  // Made by hand from the generator's bits, so every standard library gives the same steps.
  const double unit = static_cast<double>(random_() >> 11) * 0x1.0p-53;
  // Shifting a 64-bit draw right by 11 leaves 53 bits, as many as a double holds exactly, so unit
  // runs from 0 to just under 1. For the range -20 to 20, a unit of 0.75 gives 10.
  return low + (high - low) * unit;
}

// Gives 0 to n - 1. For n = 0 it returns 0 without drawing, which is not a valid index, so callers
// check for an empty list first.
std::size_t SoakUser::below(std::size_t n) {
  return n ? random_() % n : 0;
}

std::vector<pid_t> SoakUser::userApplications() const {
  std::vector<pid_t> pids;
  // Not this application: an accessory one, out of the user's reach but for its own windows.
  const auto self = world_.session.selfPid();
  for (const SimApplicationState& a : world_.session.runningApplications()) {
    if (a.bundleId != kDockBundleId && a.pid != self) pids.push_back(a.pid);
  }
  return pids;
}

// Leaves out items without a bundle identifier, such as separators, because the callers need an
// application to click or blacklist.
std::vector<std::string> SoakUser::dockApplications() const {
  std::vector<std::string> ids;
  for (const SimDockItemState& item : world_.session.dockItems()) {
    if (!item.bundleId.empty()) ids.push_back(item.bundleId);
  }
  return ids;
}

// Falls back to the number when the process is gone, so it still gives a text if the application
// quit in the meantime.
std::string SoakUser::nameOf(pid_t pid) const {
  const auto p = world_.session.process(pid);
  return p ? p->bundleId : "pid " + std::to_string(pid);
}

// Keeps a fault from being started twice. With two episodes of one name, the end of the first
// would mend the fault while the second was still meant to last.
bool SoakUser::episodeRunning(const std::string& name) const {
  return std::any_of(episodes_.begin(), episodes_.end(),
                     [&](const Episode& e) { return e.name == name; });
}

// The time is the earliest end, not an exact one: the callback waits for the next call of next()
// or endAllFaults(). A fault of 2 s followed by a rest of 600 s lasts through the whole rest.
void SoakUser::startEpisode(const std::string& name, double seconds, std::function<void()> end) {
  episodes_.push_back({world_.dispatch.now() + seconds, name, std::move(end)});
}

std::string SoakUser::endDueEpisodes() {
  std::string ended;
  for (auto it = episodes_.begin(); it != episodes_.end();) {
    if (it->endsAt <= world_.dispatch.now()) {
      // The callback must not start an episode itself, since adding to the list here could
      // invalidate the iterator.
      it->end();
      ended += (ended.empty() ? "" : ", ") + it->name;
      it = episodes_.erase(it);
    } else {
      ++it;
    }
  }
  return ended;
}

// Leaves the application in a state where everything can be brought back, and returns the names of
// the ended faults for the step's text.
std::string SoakUser::endAllFaults() {
  std::string ended;
  for (Episode& e : episodes_) {
    e.end();
    ended += (ended.empty() ? "" : ", ") + e.name;
  }
  // Cleared so that the next endDueEpisodes() does not run the same callbacks again.
  episodes_.clear();
  // The settings window's switches: the preview on, card clicks acting on their window.
  flip(SettingsToggle::hoverPreviewEnabled, true);
  flip(SettingsToggle::enableIndependentWindowControl, true);
  world_.services.settings().setBlacklistedBundleIDs({});
  // Comes after the two flips, which may have opened the window. If it is not showing,
  // settingsWindow() opens it first, so it ends up closed either way.
  if (const auto window = settingsWindow()) {
    window->perform(SettingsAction::of(SettingsAction::Kind::closeWindow));
  }
  // Lets the queued work finish, so the caller starts from the settled state.
  world_.driver.settle();
  return ended;
}

SoakStep SoakUser::next() {
  // Due faults end before the action is drawn, so the action already meets the mended system.
  // Their names go in front of the step's text and so into the digest.
  const std::string ended = endDueEpisodes();
  struct Action {
    double weight;
    SoakStep (SoakUser::*act)();
  };
  // The weights are relative and add up to 95.5, so a hover along the Dock comes about once in
  // four steps and a long rest about once in 190. A changed weight or order gives other steps for
  // the same seed.
  static constexpr Action actions[] = {
      {24, &SoakUser::hoverAlongDock},
      {12, &SoakUser::enterBar},
      {5, &SoakUser::clickCardBody},
      {2, &SoakUser::clickCardClose},
      {4, &SoakUser::scrollBar},
      {9, &SoakUser::clickDockItem},
      {6, &SoakUser::leave},
      {10, &SoakUser::shortRest},
      {0.5, &SoakUser::longRest},
      {2.5, &SoakUser::changeSetting},
      {2, &SoakUser::launchApplication},
      {1.5, &SoakUser::quitApplication},
      {4, &SoakUser::hideUnhideOrSwitch},
      {3, &SoakUser::openWindow},
      {3, &SoakUser::closeWindow},
      {3, &SoakUser::minimizeWindow},
      {4, &SoakUser::fault},
  };
  double total = 0;
  for (const Action& a : actions) total += a.weight;
  double roll = uniform(0, total);
  const Action* chosen = &actions[0];
  // Walks down the table, taking each weight off the roll until it falls inside one. A roll of 40
  // becomes 16 after the first row and 4 after the second, which is below 5, so the third row is
  // chosen. As chosen is set before the test, the last row is taken if rounding leaves a
  // remainder.
  for (const Action& a : actions) {
    chosen = &a;
    if (roll < a.weight) break;
    roll -= a.weight;
  }
  SoakStep step = (this->*chosen->act)();
  if (!ended.empty()) step.text = "(ends " + ended + ") " + step.text;
  return step;
}

SoakStep SoakUser::clickCardBody() {
  return clickCard(false);
}
SoakStep SoakUser::clickCardClose() {
  return clickCard(true);
}
SoakStep SoakUser::shortRest() {
  return rest(0.05, 20);
}
// From one to fifteen simulated minutes without input, long enough for several short faults to
// fall due together at the next step.
SoakStep SoakUser::longRest() {
  return rest(60, 900);
}

SoakStep SoakUser::hoverAlongDock() {
  // A copy, so the items stay valid even if the Dock changes while time passes below.
  const auto items = world_.session.dockItems();
  if (items.empty()) return rest(0.5, 3);
  ScenarioDriver& driver = world_.driver;
  // From above the Dock (or where the pointer is) along a few icons, now and then leaving
  // across the band, and resting on the last one.
  const int moves = 2 + static_cast<int>(below(7));
  std::string path;
  for (int i = 0; i < moves; ++i) {
    const SimDockItemState& item = items[below(items.size())];
    // Up to 20 points off the icon's centre on both axes, so the pointer does not hit the same
    // spot each time.
    GlobalPoint target{item.frame.midX() + uniform(-20, 20), item.frame.midY() + uniform(-20, 20)};
    if (chance(0.1)) target.y -= uniform(60, 300);  // across the band, up and out
    const GlobalPoint from = world_.session.pointer();
    const int substeps = 1 + static_cast<int>(below(4));
    // Moves in a straight line with time passing at each point, so the application sees the
    // pointer on its way. With 4 substeps, f is 0.25, 0.5, 0.75 and 1, the last being the target
    // itself.
    for (int s = 1; s <= substeps; ++s) {
      const double f = static_cast<double>(s) / substeps;
      driver.movePointer({from.x + (target.x - from.x) * f, from.y + (target.y - from.y) * f});
      driver.advance(uniform(0.005, 0.06));
    }
    // Names the item aimed at, even when the target was moved up and away from it.
    path += (path.empty() ? "" : " → ") +
            (item.bundleId.empty() ? item.path.empty() ? "separator" : "Downloads" : item.bundleId);
  }
  driver.advance(uniform(0.05, 0.8));
  return {"hover along the Dock: " + path};
}

// Pairs each card's window with a point where the card can be hit. Cards without such a point are
// left out, so the callers never aim at one that is out of view.
std::vector<std::pair<std::uint32_t, GlobalPoint>> SoakUser::cardsInView() {
  std::vector<std::pair<std::uint32_t, GlobalPoint>> shown;
  for (const WindowInfo& card : cardsOnScreen(world_.services.previewBarController())) {
    if (const auto point = visibleCardPoint(world_, card.windowId)) {
      shown.emplace_back(card.windowId, *point);
    }
  }
  return shown;
}

SoakStep SoakUser::enterBar() {
  const auto cards = cardsInView();
  // With no cards to enter, a hover is what may bring the bar up for a later step.
  if (cards.empty()) return hoverAlongDock();
  const auto& [windowId, point] = pick(cards);
  const GlobalPoint from = world_.session.pointer();
  const int substeps = 2 + static_cast<int>(below(4));
  for (int s = 1; s <= substeps; ++s) {
    const double f = static_cast<double>(s) / substeps;
    world_.driver.movePointer({from.x + (point.x - from.x) * f, from.y + (point.y - from.y) * f});
    world_.driver.advance(uniform(0.01, 0.08));
  }
  // Kept in a variable because the text must name the same duration; a second draw would give
  // another.
  const double restFor = uniform(0.05, 1.5);
  world_.driver.advance(restFor);
  return {"up into the bar onto card " + std::to_string(windowId) + ", rest " +
          format("%.2f s", restFor)};
}

SoakStep SoakUser::clickCard(bool closeButton) {
  const auto cards = cardsInView();
  if (cards.empty()) return hoverAlongDock();
  const auto [windowId, point] = pick(cards);
  // Looked up before the click, which may close the window. The window can also be gone already
  // while its card is still showing.
  const auto window = world_.session.window(windowId);
  const std::string owner = window ? window->bundleId : "a closed window";
  if (!closeButton) {
    world_.driver.click(point);
    world_.driver.advance(uniform(0.05, 0.6));
    // Declares no closed window, so one that disappears after a click on a card's body is reported
    // as lost.
    return {"click card " + std::to_string(windowId) + " of " + owner};
  }
  world_.driver.movePointer(point);
  world_.driver.advance(0.2);  // the close button shows on the hovered card
  // Read after the hover, since the button's place depends on what the bar shows by then.
  const auto content = barContentOnScreen(world_.services.previewBarController());
  const auto button = content ? content->closeButtonPoint(windowId) : std::nullopt;
  // Nothing was clicked here, so the step does not excuse a closed window.
  if (!button) return {"no close button on card " + std::to_string(windowId)};
  world_.driver.click(*button);
  world_.driver.advance(uniform(0.05, 0.6));
  return SoakStep("close card " + std::to_string(windowId) + " of " + owner).closes(windowId);
}

SoakStep SoakUser::scrollBar() {
  PreviewBarController& controller = world_.services.previewBarController();
  // Tested first because the code below needs the bar's window.
  if (cardsOnScreen(controller).empty()) return hoverAlongDock();
  const ScreenRect bar = controller.barWindow()->frame();
  const auto screen = world_.desktop.screens.mainScreen();
  // The bar's frame is in screen space while the pointer moves in global space, so the point is
  // converted with the main screen's height. The pointer stays 10 points inside the bar's left and
  // right ends.
  world_.driver.movePointer(
      toGlobalSpace(ScreenPoint{bar.minX() + uniform(10, bar.width() - 10), bar.midY()},
                    screen ? screen->frame.height() : 0));
  // Rounded to whole units. Half of the scrolls are purely vertical; the rest also get a sideways
  // part.
  const double dy = std::round(uniform(-6, 6));
  const double dx = chance(0.5) ? std::round(uniform(-6, 6)) : 0;
  world_.driver.scroll(dy, dx);
  world_.driver.advance(uniform(0.02, 0.4));
  return {"scroll the bar by " + format("%.0f", dy) + "/" + format("%.0f", dx)};
}

SoakStep SoakUser::clickDockItem() {
  const auto ids = dockApplications();
  if (ids.empty()) return rest(0.5, 3);
  const std::string& id = pick(ids);
  const bool right = chance(0.05);
  world_.driver.clickDockItem(id, right ? MouseButton::right : MouseButton::left);
  world_.driver.advance(uniform(0.05, 1.0));
  // The process is looked up only after the click and the wait, because an application launched by
  // the click had no pid before.
  SoakStep step{(right ? "right-click " : "click ") + id + "'s Dock icon"};
  // A click on an application that runs without windows may reopen one; one that does not run
  // launches it.
  if (const auto app = world_.session.runningApplication(id))
    step.mayOpenWindowsOf.insert(app->pid);
  return step;
}

SoakStep SoakUser::leave() {
  // One time in five the pointer goes to the strip along the top edge, otherwise to somewhere in
  // the area below it.
  const GlobalPoint to = chance(0.2) ? GlobalPoint{uniform(0, 1440), uniform(0, 24)}
                                     : GlobalPoint{uniform(0, 1440), uniform(30, 760)};
  world_.driver.movePointer(to);
  world_.driver.advance(uniform(0.05, 0.6));
  // The click lands on whatever lies at that point, which may be a window rather than the desktop.
  if (chance(0.3)) {
    world_.driver.click(to);
    world_.driver.advance(0.1);
    return {"click the desktop at " + format("%.0f", to.x) + "," + format("%.0f", to.y)};
  }
  return {"leave to " + format("%.0f", to.x) + "," + format("%.0f", to.y)};
}

// Only lets time pass; the pointer stays where the last step left it. Other actions use it as
// their fallback when they have no target.
SoakStep SoakUser::rest(double low, double high) {
  const double seconds = uniform(low, high);
  world_.driver.advance(seconds);
  return {"rest " + format("%.2f s", seconds)};
}

// Returns the settings window's content, opening the window if needed, or null if it still does
// not show. A window that exists but is hidden counts as not showing.
std::shared_ptr<SettingsWindowContent> SoakUser::settingsWindow() {
  auto find = [this]() -> std::shared_ptr<SettingsWindowContent> {
    for (const SimFloatingWindowSnapshot& w : world_.desktop.floatingWindows.windows()) {
      if (auto content = std::dynamic_pointer_cast<SettingsWindowContent>(w.content)) {
        return w.visible ? content : nullptr;
      }
    }
    return nullptr;
  };
  if (auto shown = find()) return shown;
  // Opening the running application again shows its settings window.
  world_.delegate.applicationShouldHandleReopen(false);
  // The window may appear only once the queued work has run, so the second search comes after it.
  world_.driver.settle();
  return find();
}

// The settings action toggles rather than sets, so the current value is read first; otherwise a
// switch that is already right would be turned the wrong way. Only the two switches that
// endAllFaults() needs are read here. Nothing changes if the settings window cannot be opened.
void SoakUser::flip(SettingsToggle toggle, bool wanted) {
  const SettingsManager& s = world_.services.settings();
  const bool now = toggle == SettingsToggle::hoverPreviewEnabled ? s.hoverPreviewEnabled.get()
                   : toggle == SettingsToggle::enableIndependentWindowControl
                       ? s.enableIndependentWindowControl.get()
                       : !wanted;
  if (now == wanted) return;
  if (const auto window = settingsWindow()) window->perform(SettingsAction::flipping(toggle));
}

SoakStep SoakUser::changeSetting() {
  SettingsManager& settings = world_.services.settings();
  const auto window = settingsWindow();
  if (!window) return {"the settings window does not open"};
  // The settings window's own switches and pickers, as a click on them does.
  static constexpr SettingsToggle toggles[] = {
      SettingsToggle::hoverPreviewEnabled, SettingsToggle::enableIndependentWindowControl,
      SettingsToggle::enableOriginalPreview, SettingsToggle::launchAtLogin,
      SettingsToggle::showInMenuBar, SettingsToggle::liveThumbnailsEnabled};
  SoakStep step{""};
  // Two draws in five flip a switch; the language, the blacklist and closing the window get one
  // each. Only the last closes the window, so the steps that follow may run with it still open.
  switch (below(5)) {
    case 0:
    case 1: {
      const SettingsToggle toggle = toggles[below(std::size(toggles))];
      window->perform(SettingsAction::flipping(toggle));
      step.text = "flip the settings switch " + std::string(rawValue(toggle));
      break;
    }
    case 2: {
      const AppLanguage language = settings.language.get() == AppLanguage::english
                                       ? AppLanguage::simplifiedChinese
                                       : AppLanguage::english;
      // The menu is opened before the choice, in the order a user would do it.
      window->perform(SettingsAction::of(SettingsAction::Kind::openLanguageMenu));
      window->perform(SettingsAction::choosing(language));
      step.text = "choose the language " + std::string(rawValue(language));
      break;
    }
    case 3: {
      // The application picker adds what the user chose; a remove button takes one out.
      auto list = settings.blacklistedBundleIDs.get();
      const auto ids = dockApplications();
      if (ids.empty()) return rest(0.1, 1);
      const std::string id = pick(ids);
      if (std::find(list.begin(), list.end(), id) == list.end()) {
        list.push_back(id);
        settings.setBlacklistedBundleIDs(list);
        step.text = "blacklist " + id;
      } else {
        window->perform(SettingsAction::removing(id));
        step.text = "take " + id + " off the blacklist";
      }
      break;
    }
    default:
      window->perform(SettingsAction::of(SettingsAction::Kind::closeWindow));
      step.text = "close the settings window";
      break;
  }
  world_.driver.advance(uniform(0.1, 0.5));
  return step;
}

SoakStep SoakUser::launchApplication() {
  std::vector<std::string> stopped;
  for (const SimApplicationState& a : world_.session.installedApplications()) {
    // The Dock is left out because only the "Dock restart" fault stops and starts it.
    if (!a.running && a.bundleId != kDockBundleId) stopped.push_back(a.bundleId);
  }
  // With everything running there is nothing to launch, so an application is quit instead;
  // quitApplication() does the reverse.
  if (stopped.empty()) return quitApplication();
  const std::string& id = pick(stopped);
  const auto pid = world_.session.launchApplication(id);
  world_.driver.advance(uniform(0.1, 1));
  SoakStep step{"launch " + id};
  // A launch that gave no pid excuses no new windows.
  if (pid) step.mayOpenWindowsOf.insert(*pid);
  return step;
}

SoakStep SoakUser::quitApplication() {
  std::vector<pid_t> quittable;
  for (pid_t pid : userApplications()) {
    // Finder is never quit by this user.
    if (nameOf(pid) != kFinderBundleId) quittable.push_back(pid);
  }
  if (quittable.empty()) return launchApplication();
  const pid_t pid = pick(quittable);
  // Taken before the application ends, as nameOf() could give only the pid afterwards.
  const std::string name = nameOf(pid);
  world_.session.terminateApplication(pid);
  world_.driver.advance(uniform(0.05, 0.5));
  // Marks the whole application, so the loss of any of its windows is expected.
  return SoakStep("quit " + name).quits(pid);
}

// Picks without looking at the current state, so it may hide an application that is already
// hidden. No step from here allows a window to open or close.
SoakStep SoakUser::hideUnhideOrSwitch() {
  const auto pids = userApplications();
  if (pids.empty()) return rest(0.1, 1);
  const pid_t pid = pick(pids);
  const std::string name = nameOf(pid);
  std::string what;
  switch (below(3)) {
    case 0:
      world_.session.hideApplication(pid);
      what = "hide ";
      break;
    case 1:
      world_.session.unhideApplication(pid);
      what = "unhide ";
      break;
    default:
      world_.session.activateApplication(pid, 0);
      what = "switch to ";
      break;
  }
  world_.driver.advance(uniform(0.05, 0.5));
  return {what + name};
}

SoakStep SoakUser::openWindow() {
  const auto pids = userApplications();
  if (pids.empty()) return rest(0.1, 1);
  const pid_t pid = pick(pids);
  SimWindowSpec opened;
  // The counter gives each window its own title, so the steps can be told apart in the log.
  opened.title = "Soak " + std::to_string(++windowsOpened_);
  opened.frame =
      GlobalRect{uniform(0, 900), uniform(25, 500), uniform(200, 1000), uniform(150, 700)};
  // One window in ten comes without a minimize button.
  opened.hasMinimizeButton = !chance(0.1);
  const auto number = world_.session.openWindow(pid, opened);
  world_.driver.advance(uniform(0.05, 0.5));
  SoakStep step{nameOf(pid) + " opens window " + inQuotes(opened.title) +
                (number ? " (" + std::to_string(*number) + ")" : " (refused)")};
  step.mayOpenWindowsOf.insert(pid);
  return step;
}

SoakStep SoakUser::closeWindow() {
  const auto windows = world_.session.windows();
  if (windows.empty()) return openWindow();
  // Refers into the local list, so the number and the owner can still be read once the window is
  // closed.
  const SimWindowState& w = pick(windows);
  world_.session.closeWindow(w.number);
  world_.driver.advance(uniform(0.05, 0.5));
  return SoakStep(w.bundleId + " closes window " + std::to_string(w.number)).closes(w.number);
}

SoakStep SoakUser::minimizeWindow() {
  const auto windows = world_.session.windows();
  if (windows.empty()) return openWindow();
  const SimWindowState& w = pick(windows);
  // One action serves both directions: a minimized window comes back and any other is put away.
  // The list was taken before the change, so the text below tests the old state and names what was
  // done.
  world_.session.setWindowMinimized(w.number, !w.minimized);
  world_.driver.advance(uniform(0.05, 0.5));
  return {(w.minimized ? "unminimize " : "minimize ") + std::to_string(w.number) + " of " +
          w.bundleId};
}

SoakStep SoakUser::fault() {
  // The callbacks below run after this method has returned. They may capture this reference
  // because it stands for the world's own control, not for a local object.
  SimSessionControl& control = world_.control;
  // A draw of 8 matches no case and ends in the rest at the bottom, as does a fault whose episode
  // is still running.
  switch (below(9)) {
    case 0:
      if (episodeRunning("Dock restart")) break;
      control.setDockRunning(false);
      startEpisode("Dock restart", uniform(0.5, 5), [&control] { control.setDockRunning(true); });
      return {"the Dock quits"};
    case 1:
      if (episodeRunning("no accessibility")) break;
      control.setAccessibilityTrusted(false);
      startEpisode("no accessibility", uniform(2, 90),
                   [&control] { control.setAccessibilityTrusted(true); });
      // Gives the application a moment without the permission before the next step. The other
      // episodes start without any time passing.
      world_.driver.advance(0.1);
      return {"Accessibility revoked"};
    case 2:
      if (episodeRunning("no screen recording")) break;
      control.setScreenRecordingGranted(false);
      // The user turns it on again and, as System Settings asks, quits and reopens Brellow: the
      // soak keeps its services running, so of the relaunch only the permission it sees is
      // modelled (the rest is what a fresh start does, which the soak does not repeat).
      startEpisode("no screen recording", uniform(5, 120), [&control] {
        control.setScreenRecordingGranted(true);
        control.relaunchSelf();
      });
      return {"screen recording revoked"};
    case 3: {
      if (episodeRunning("capture failing")) break;
      const bool all = chance(0.5);
      const bool publicToo = chance(0.3);
      // Half the time there is no capture at a chosen size either (a Mac before macOS 14).
      const bool noSized = chance(0.5);
      // The private capture fails in each of these episodes, for all or for some; the other two
      // failures are drawn independently. The callback resets all three, whichever were set.
      control.setPrivateCaptureFailure(
          all, all ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{0x2});
      control.setPublicCaptureFails(publicToo);
      control.setSizedCaptureUnavailable(noSized);
      startEpisode("capture failing", uniform(5, 300), [&control] {
        control.setPrivateCaptureFailure(false);
        control.setPublicCaptureFails(false);
        control.setSizedCaptureUnavailable(false);
      });
      return {std::string("captures fail (private ") + (all ? "all" : "some") +
              (publicToo ? ", public too" : "") + (noSized ? ", none at a chosen size)" : ")")};
    }
    case 4:
      if (episodeRunning("no window list")) break;
      control.setWindowListAvailable(false);
      startEpisode("no window list", uniform(1, 30),
                   [&control] { control.setWindowListAvailable(true); });
      return {"the window list fails"};
    case 5:
      if (episodeRunning("no framework")) break;
      control.setFrameworkAvailable(false);
      startEpisode("no framework", uniform(5, 120),
                   [&control] { control.setFrameworkAvailable(true); });
      return {"the private framework is missing"};
    case 6: {
      // One read fault at a time, because the callback clears all of them at once.
      if (episodeRunning("read fault")) break;
      const auto pids = userApplications();
      if (pids.empty()) break;
      static const char* const attributes[] = {"AXWindows", "AXFocusedWindow", "AXMain",
                                               "AXMinimized", "AXTitle"};
      const std::string attribute = attributes[below(std::size(attributes))];
      const std::string id = nameOf(pick(pids));
      control.addReadFault({id, std::nullopt, attribute, AXError::cannotComplete});
      startEpisode("read fault", uniform(2, 60), [&control] { control.clearReadFaults(); });
      return {id + "'s " + attribute + " cannot be read"};
    }
    case 7: {
      // No episode is started, so nothing here turns the taps on again; that is left to the
      // application.
      const bool timeout = chance(0.5);
      world_.desktop.eventTaps.disableBySystem(timeout ? CGEventType::tapDisabledByTimeout
                                                       : CGEventType::tapDisabledByUserInput);
      return {std::string("the system disables the taps by ") +
              (timeout ? "timeout" : "user input")};
    }
    default:
      break;
  }
  return rest(0.1, 5);
}

}  // namespace brellow::soak
