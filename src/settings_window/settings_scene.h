#pragma once

// The settings window's Qt-free half: what the window shows (SettingsModel, read from the
// services), the state of the view itself (SettingsViewState), and what the layout makes of
// both (SettingsScene: the things to draw, the controls a click can reach and every text
// shown). layoutSettingsWindow is a pure function of those, so tests read it directly.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text_metrics.h"
#include "settings/app_language.h"
#include "settings_window/settings_tab.h"
#include "views/scene.h"

namespace brellow {

// The window's size; the tab list's column width.
inline constexpr Size kSettingsWindowSize{700, 480};
inline constexpr double kSettingsSidebarWidth = 200;

// The settings a switch of the window is bound to.
enum class SettingsToggle {
  launchAtLogin,
  showInMenuBar,
  hoverPreviewEnabled,
  enableIndependentWindowControl,
  enableOriginalPreview,
  liveThumbnailsEnabled,
};
inline constexpr std::array<SettingsToggle, 6> allSettingsToggles = {
    SettingsToggle::launchAtLogin,
    SettingsToggle::showInMenuBar,
    SettingsToggle::hoverPreviewEnabled,
    SettingsToggle::enableIndependentWindowControl,
    SettingsToggle::enableOriginalPreview,
    SettingsToggle::liveThumbnailsEnabled};

// The settings key of the switch ("launchAtLogin", ...).
std::string_view rawValue(SettingsToggle toggle);
std::optional<SettingsToggle> settingsToggleFromRawValue(std::string_view text);

// What a click on a control asks for.
struct SettingsAction {
  enum class Kind {
    selectTab,
    toggle,
    grantAccessibility,
    grantScreenRecording,
    changeCacheFolder,
    openLanguageMenu,
    chooseLanguage,
    addToBlacklist,
    removeFromBlacklist,
    visitWebsite,
    checkForUpdates,
    closeWindow,
  };
  Kind kind = Kind::closeWindow;
  SettingsTab tab = SettingsTab::permissions;             // selectTab
  SettingsToggle toggle = SettingsToggle::launchAtLogin;  // toggle
  AppLanguage language = AppLanguage::english;            // chooseLanguage
  std::string bundleId{};                                 // removeFromBlacklist

  static SettingsAction of(Kind kind);
  static SettingsAction selecting(SettingsTab tab);
  static SettingsAction flipping(SettingsToggle toggle);
  static SettingsAction choosing(AppLanguage language);
  static SettingsAction removing(std::string bundleId);

  bool operator==(const SettingsAction&) const = default;
};

// The id of the accessible element of a control that does `action` ("toggle.launchAtLogin",
// "tab.general", "remove.com.apple.Safari", "close"); "#2", "#3" follow it for a second and
// third control doing the same (a list holding an application twice).
std::string accessibleId(const SettingsAction& action);

// A control of the window: where it is, what a click does, and what it says.
struct SettingsControl {
  ViewRect rect{};
  SettingsAction action{};
  std::string label{};  // the row's title, the button's text, or the symbol of a symbol button
  bool isOn = false;    // switches; the selected tab's row; the language in force
  bool isEnabled = true;
  std::string tooltip{};
};

struct SettingsScene : Scene {
  // Drawing order; where controls overlap, the later one takes the click.
  std::vector<SettingsControl> controls{};
  // What pressing each pressable element of `accessible` asks for, by the element's id: every
  // control built, those scrolled out of view too (a screen reader reaches them without
  // scrolling).
  std::vector<std::pair<std::string, SettingsAction>> accessibleActions{};
  // Every text shown, unwrapped, in reading order (rows scrolled out of view are not built).
  std::vector<std::string> texts{};
  // The detail area below the pinned header, where the tab's content scrolls.
  ViewRect contentViewport{};
  double contentHeight = 0;  // the tab's content, insets included
  double maxScrollOffset = 0;
};

// One application of a blacklist or EdgeShelf row: its display name and icon (nothing when it
// is not installed).
struct ApplicationEntry {
  std::string name{};
  ImageRef icon{};
};

class ApplicationLookup {
 public:
  virtual ~ApplicationLookup() = default;
  // Asked only for the rows that are built (those in view).
  virtual ApplicationEntry lookup(const std::string& bundleId) = 0;
};

// What the window shows, as read when the scene is built.
struct SettingsModel {
  AppLanguage language = AppLanguage::english;
  bool launchAtLogin = false;
  bool showInMenuBar = true;
  bool hoverPreviewEnabled = true;
  bool enableIndependentWindowControl = true;
  bool enableOriginalPreview = true;
  bool liveThumbnailsEnabled = true;
  const std::vector<std::string>* blacklist = nullptr;  // nothing: empty
  const std::vector<std::string>* edgeShelf = nullptr;
  // The stored blacklist is there but is not a list of texts (shown as empty).
  bool storedBlacklistUnreadable = false;
  bool accessibilityEnabled = false;
  bool screenRecordingEnabled = false;
  bool storageUsable = false;
  std::optional<std::string> cacheFolder{};
  std::string version = "1.0.0";
  ImageRef appIcon{};  // the bundle's "AppIcon"; nothing: none shown
  Appearance appearance = Appearance::light;
};

// The view's own state.
struct SettingsViewState {
  SettingsTab selectedTab = SettingsTab::permissions;
  std::optional<SettingsTab> hoveredTab{};
  double scrollOffset = 0;  // points the tab's content is scrolled up
  bool languageMenuOpen = false;
};

SettingsScene layoutSettingsWindow(const SettingsModel& model, const SettingsViewState& view,
                                   ApplicationLookup& applications, const TextMetrics& metrics);

}  // namespace brellow
