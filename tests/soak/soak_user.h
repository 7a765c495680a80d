#pragma once

// The soak's user: a seeded generator of what a person and the system do to the desktop.
// Pointer paths along and across the Dock and up into the bar, rests, card clicks and
// closes, scrolls, Dock clicks, settings and language changes, applications and windows
// opening, closing, hiding and quitting; and the system's faults in episodes that start and
// end on their own: Dock restarts, permission flips, capture and read failures, taps the
// system disables. The same seed gives the same steps on the virtual clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "settings_window/settings_scene.h"
#include "soak/soak_step.h"
#include "soak/soak_world.h"

namespace brellow {
class SettingsWindowContent;
}

namespace brellow::soak {

class SoakUser {
 public:
  SoakUser(SoakWorld& world, std::uint64_t seed);

  // Does one thing (ending faults whose time has come first) and says what.
  SoakStep next();
  // Ends every fault now, grants both permissions and switches the preview and card clicks on
  // with an empty blacklist: the state a user restores windows from.
  std::string endAllFaults();

 private:
  struct Episode {
    double endsAt;
    std::string name;
    std::function<void()> end;
  };

  double uniform(double low, double high);
  std::size_t below(std::size_t n);
  bool chance(double p) { return uniform(0, 1) < p; }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[below(items.size())];
  }

  std::vector<pid_t> userApplications() const;  // running, not the Dock
  std::vector<std::string> dockApplications() const;
  std::string endDueEpisodes();
  bool episodeRunning(const std::string& name) const;
  void startEpisode(const std::string& name, double seconds, std::function<void()> end);
  std::string nameOf(pid_t pid) const;
  // The bar's cards the user can see, with their middles.
  std::vector<std::pair<std::uint32_t, GlobalPoint>> cardsInView();
  // The settings window on screen, opened when it is not; nothing when it cannot be.
  std::shared_ptr<SettingsWindowContent> settingsWindow();
  // Flips the settings window's switch unless it already says `wanted`.
  void flip(SettingsToggle toggle, bool wanted);

  // The actions; each returns its step.
  SoakStep hoverAlongDock();
  SoakStep enterBar();
  SoakStep clickCard(bool closeButton);
  SoakStep clickCardBody();
  SoakStep clickCardClose();
  SoakStep shortRest();
  SoakStep longRest();
  SoakStep scrollBar();
  SoakStep clickDockItem();
  SoakStep leave();
  SoakStep rest(double low, double high);
  SoakStep changeSetting();
  SoakStep launchApplication();
  SoakStep quitApplication();
  SoakStep hideUnhideOrSwitch();
  SoakStep openWindow();
  SoakStep closeWindow();
  SoakStep minimizeWindow();
  SoakStep fault();

  SoakWorld& world_;
  std::mt19937_64 random_;
  std::vector<Episode> episodes_;
  int windowsOpened_ = 0;
};

}  // namespace brellow::soak
