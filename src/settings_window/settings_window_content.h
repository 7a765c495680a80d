#pragma once

// What the settings window shows and does: the content of its floating window. It reads the
// settings store, the Accessibility permission, the screen-capture permission and the cache
// folder; lays the window out (layoutSettingsWindow) whenever something it shows changed; and
// turns pointer input into the tab switch, the switches, the buttons, the folder and
// application choosers (through the Dialogs seam) and the blacklist's additions and removals.
// A script reaches it by screen point through the simulated session, a person through the
// toolkit's widget; both come in by handlePointer.
//
// Every setting is assigned on the store at once (the store saves and announces it); the
// window saves nothing itself. The screen-capture permission and the cache folder's state are
// read again whenever the scene is rebuilt with the Permissions tab in front (when the window
// is shown, the pointer comes over it, or anything it shows changes).
//
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/observable.h"
#include "platform/current_application.h"
#include "platform/dialogs.h"
#include "platform/floating_windows.h"
#include "platform/user_defaults.h"
#include "platform/workspace.h"
#include "settings/hover_preview_switch.h"
#include "settings_window/settings_scene.h"
#include "views/accessibility.h"

namespace brellow {

class CacheManager;
class DebugLogger;
class ScreenCaptureManager;
class SettingsManager;
class UpdateChecker;

class SettingsWindowContent final : public FloatingWindowContent, public AccessibleContent {
 public:
  // Points the content scrolls per line of the wheel.
  static constexpr double kPointsPerScrollLine = 10;
  // The stored value of an unreadable blacklist is logged up to this many bytes.
  static constexpr std::size_t kLoggedValueLimit = 16 * 1024;

  // All references must outlive the content.
  struct Dependencies {
    SettingsManager& settings;
    const Observable<bool>& accessibilityEnabled;
    std::function<void()> promptForAccessibility;  // the system's permission prompt
    ScreenCaptureManager& captureManager;
    CacheManager& cacheManager;
    UpdateChecker& updateChecker;
    Dialogs& dialogs;
    Workspace& workspace;
    CurrentApplication& application;
    UserDefaults& userDefaults;
    DebugLogger& log;
    const TextMetrics& textMetrics;
    HoverPreviewSwitch* hoverPreview;  // nothing: the switch only changes the setting
    std::string productWebPage;        // "Visit Website"
  };

  explicit SettingsWindowContent(Dependencies dependencies);
  ~SettingsWindowContent() override;
  SettingsWindowContent(const SettingsWindowContent&) = delete;
  SettingsWindowContent& operator=(const SettingsWindowContent&) = delete;

  void handlePointer(const PointerEvent& event) override;
  void windowDidChange(FloatingWindow* window) override { window_ = window; }

  // The window as it looks now (laid out again when something it shows changed).
  const SettingsScene& scene() const;
  const SettingsViewState& viewState() const { return view_; }
  // Reads the permissions and the cache folder again: the window is being shown.
  void refresh();
  // What a click on a control does; also the road of a script that names the control.
  void perform(const SettingsAction& action);
  // The scene's accessible tree; pressing an element performs its control's action (an open
  // language menu closes first unless the element is in it or opens it).
  AccessibleElement accessibility(Size size, double now) const override;
  bool pressAccessible(std::string_view id) override;
  void setAppearance(Appearance appearance);

  // The display name of an installed application (CFBundleDisplayName, else CFBundleName), or
  // the bundle identifier itself.
  std::string getAppName(const std::string& bundleId);

 private:
  class Applications;

  void invalidate();
  SettingsModel readModel() const;
  void toggle(SettingsToggle toggle);
  void showAppPicker();
  void chooseCacheFolder();
  void checkStoredBlacklist();
  std::string t(std::string_view zh, std::string_view en) const;
  const SettingsControl* controlAt(ViewPoint location) const;
  void dragWindow(ViewPoint location);

  Dependencies d_;
  std::unique_ptr<Applications> applications_;
  FloatingWindow* window_ = nullptr;
  // Laid out lazily when drawn or asked: what the layout reads or clamps is kept here.
  mutable SettingsViewState view_;
  Appearance appearance_ = Appearance::light;
  mutable std::optional<SettingsScene> scene_;  // nothing: to be laid out again
  bool storedBlacklistUnreadable_ = false;
  mutable bool screenRecordingEnabled_ = false;
  mutable bool storageUsable_ = false;
  std::optional<SettingsAction> pressed_;
  // A drag of the window by its background: where the pointer and the window started (screen).
  std::optional<std::pair<ScreenPoint, ScreenPoint>> drag_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace brellow
