#pragma once

// The settings store: every user preference, persisted in the application's user-defaults
// domain, the notifications that announce changes, the login item, and the list of
// applications the system leaves alone (the user's blacklist joined with the applications the
// companion application EdgeShelf manages, which it publishes in a shared JSON file).
//
// Construction: SettingsManager(platform) takes from the Platform the user-defaults domain,
// the notification center, standard output, the login items, the distributed notification
// center, the dispatch (for its main queue), the home folder (for the companion file) and the
// locale identifier (for the first language). They must outlive the store. The application
// shell makes the one instance on the main thread at start-up and keeps it for the whole run;
// the services that need settings are handed a reference to it.
//
// Every preference is an Observable. Assigning one (setX(value), or set() on the Observable)
// runs its change effects at once, in order, on every assignment, also when the value does
// not change: store it under its key, then its notification or the login-item update. The
// effects run before the other subscribers hear of the new value, so an observer of
// "blacklistChanged" already sees the new list in shouldSkipApp. Values read at construction
// have no effects: nothing is posted and the login item is not touched.
//
// Threads: the preferences belong to the main thread (assign and read them there, and destroy
// the store there). shouldSkipApp, blacklistSnapshot and edgeShelfSnapshot may be used from
// any thread: the two exclusion lists are also kept as immutable snapshots, replaced whole on
// each assignment, so a reader on the Dock icon map's queue sees the old or the new list.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/atomic_snapshot.h"
#include "base/observable.h"
#include "platform/platform.h"
#include "settings/app_language.h"

namespace brellow {

class SettingsManager {
 public:
  // The keys of the user-defaults domain owned here.
  static constexpr std::string_view kLaunchAtLogin = "launchAtLogin";
  static constexpr std::string_view kShowInMenuBar = "showInMenuBar";
  static constexpr std::string_view kLanguage = "appLanguage";
  static constexpr std::string_view kHoverPreviewEnabled = "hoverPreviewEnabled";
  static constexpr std::string_view kBlacklistedBundleIDs = "blacklistedBundleIDs";
  static constexpr std::string_view kLiveThumbnailsEnabled = "liveThumbnailsEnabled";

  // Posted on the notification center, with no user info, after the matching assignment.
  static constexpr std::string_view kMenuBarIconVisibilityChanged = "menuBarIconVisibilityChanged";
  static constexpr std::string_view kLanguageChanged = "languageChanged";
  static constexpr std::string_view kHoverPreviewChanged = "hoverPreviewChanged";
  // Also after each successful re-read of the EdgeShelf list.
  static constexpr std::string_view kBlacklistChanged = "blacklistChanged";

  // EdgeShelf's list, under the home folder, and the distributed notification it posts after
  // rewriting it. This system only reads the file.
  static constexpr std::string_view kEdgeShelfManagedAppsFile =
      "Library/Application Support/hollet.shared/edgeshelf_managed_apps.json";
  static constexpr std::string_view kEdgeShelfManagedAppsDidChange =
      "com.hollet.EdgeShelf.managedAppsDidChange";

  explicit SettingsManager(const Platform& platform)
      : SettingsManager(platform, platform.standardOutput) {}
  // With the lines it prints going to `output` (the logger's, so they keep their place among
  // the log lines).
  SettingsManager(const Platform& platform, StandardOutput& output);
  ~SettingsManager();
  SettingsManager(const SettingsManager&) = delete;
  SettingsManager& operator=(const SettingsManager&) = delete;

  // Start the application when the user logs in (registers or unregisters the login item).
  Observable<bool> launchAtLogin;
  // Show the status item in the menu bar.
  Observable<bool> showInMenuBar;
  // The interface language.
  Observable<AppLanguage> language;
  // Show the preview bar when the pointer rests on a Dock icon.
  Observable<bool> hoverPreviewEnabled;
  // Thumbnail clicks act on the clicked window; when false they are ignored.
  Observable<bool> enableIndependentWindowControl;
  // Resting on a thumbnail shows the large preview at the window's own place.
  Observable<bool> enableOriginalPreview;
  // While the preview bar is on screen its cards follow their windows' content.
  Observable<bool> liveThumbnailsEnabled;
  // The bundle identifiers the user excluded, in the order added.
  Observable<std::vector<std::string>> blacklistedBundleIDs;
  // The bundle identifiers EdgeShelf manages, in file order; never persisted.
  Observable<std::vector<std::string>> edgeShelfManagedBundleIDs;

  void setLaunchAtLogin(bool value) { launchAtLogin.set(value); }
  void setShowInMenuBar(bool value) { showInMenuBar.set(value); }
  void setLanguage(AppLanguage value) { language.set(value); }
  void setHoverPreviewEnabled(bool value) { hoverPreviewEnabled.set(value); }
  void setEnableIndependentWindowControl(bool value) { enableIndependentWindowControl.set(value); }
  void setEnableOriginalPreview(bool value) { enableOriginalPreview.set(value); }
  void setLiveThumbnailsEnabled(bool value) { liveThumbnailsEnabled.set(value); }
  void setBlacklistedBundleIDs(std::vector<std::string> value) {
    blacklistedBundleIDs.set(std::move(value));
  }

  // Whether the system leaves the application alone: its bundle identifier is, by exact
  // case-sensitive equality, on the blacklist or on the EdgeShelf list. Any thread.
  bool shouldSkipApp(std::string_view bundleId) const;

  // The two exclusion lists as they are now, for readers on other threads.
  std::shared_ptr<const std::vector<std::string>> blacklistSnapshot() const {
    return blacklistSnapshot_.load();
  }
  std::shared_ptr<const std::vector<std::string>> edgeShelfSnapshot() const {
    return edgeShelfSnapshot_.load();
  }

  // The Chinese text when the language is Simplified Chinese, the English text otherwise.
  std::string t(std::string_view zh, std::string_view en) const;

 private:
  struct Lifetime {};

  void readInitialValues();
  // The value stored under `key` when it is a boolean; nothing when absent or of another type.
  std::optional<bool> storedBoolean(std::string_view key) const;
  void subscribeChangeEffects();
  // Re-reads EdgeShelf's file on the calling thread; the new list is assigned on the main
  // queue.
  void loadEdgeShelfManagedApps();
  void handleEdgeShelfNotification();
  void updateLaunchAtLogin();
  void queueEdgeShelfAssignment(std::vector<std::string> bundleIds, bool announce);
  void post(std::string_view name);

  UserDefaults& defaults_;
  NotificationCenter& notifications_;
  StandardOutput& standardOutput_;
  LoginItemService& loginItems_;
  DistributedNotificationCenter& distributedNotifications_;
  Dispatch& dispatch_;
  const std::filesystem::path homeFolder_;
  const std::string localeIdentifier_;

  AtomicSnapshot<std::vector<std::string>> blacklistSnapshot_;
  AtomicSnapshot<std::vector<std::string>> edgeShelfSnapshot_;

  // Work queued on the main queue checks this is still alive before touching the store.
  std::shared_ptr<Lifetime> lifetime_ = std::make_shared<Lifetime>();
  std::vector<Subscription> changeEffects_;
  Subscription edgeShelfObserver_;
};

}  // namespace brellow
