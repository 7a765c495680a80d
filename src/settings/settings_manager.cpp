/*
 * Loads the preferences from the user-defaults domain and then keeps the stored values, the
 * notifications, the login item and the exclusion snapshots in step with later assignments. The
 * constructor fills the values silently first, subscribes the change effects second and only then
 * reads EdgeShelf's file, so loading sets off no effect. EdgeShelf's list takes a detour: it is
 * read on the calling thread, queued to the main queue and assigned there, and the change effect
 * copies it into its snapshot. The exclusion check reads just the two snapshots, never the
 * preferences themselves.
 */
#include "settings/settings_manager.h"

#include "base/json_file.h"

namespace brellow {

namespace {

constexpr std::string_view kEnableIndependentWindowControl = "enableIndependentWindowControl";
constexpr std::string_view kEnableOriginalPreview = "enableOriginalPreview";

constexpr std::string_view kLaunchAtLoginFailure = "Failed to update launch at login: ";
constexpr std::string_view kEdgeShelfReadFailure = "[Brellow] 读取 EdgeShelf 共享文件失败: ";

// The entries of a JSON array of strings; nothing for any other value.
std::optional<std::vector<std::string>> stringArray(const nlohmann::json& value) {
  // All or nothing: ["a", 1] gives nothing, not ["a"]. An empty array is a valid result, so a file
  // holding [] clears the EdgeShelf list, while a malformed one leaves the current list standing.
  if (!value.is_array()) return std::nullopt;
  std::vector<std::string> result;
  result.reserve(value.size());
  for (const auto& entry : value) {
    if (!entry.is_string()) return std::nullopt;
    result.push_back(entry.get<std::string>());
  }
  return result;
}

bool contains(const std::vector<std::string>& list, std::string_view text) {
  for (const auto& entry : list)
    if (entry == text) return true;
  return false;
}

}  // namespace

SettingsManager::SettingsManager(const Platform& platform, StandardOutput& output)
    : defaults_(platform.userDefaults),
      notifications_(platform.notifications),
      standardOutput_(output),
      loginItems_(platform.loginItems),
      distributedNotifications_(platform.distributedNotifications),
      dispatch_(platform.dispatch),
      homeFolder_(platform.homeFolder),
      localeIdentifier_(platform.localeIdentifier) {
  readInitialValues();
  subscribeChangeEffects();
  loadEdgeShelfManagedApps();
  // Brellow is almost never the active application: a held notification would reach it only
  // when the user next opens its settings, long after EdgeShelf changed its list.
  edgeShelfObserver_ = distributedNotifications_.addObserver(
      std::string(kEdgeShelfManagedAppsDidChange), [this] { handleEdgeShelfNotification(); },
      NotificationSuspension::deliverImmediately);
}

// Members are destroyed in reverse order of declaration: the EdgeShelf observer and the change
// effects go before the lifetime token and the snapshots that their handlers use.
SettingsManager::~SettingsManager() = default;

std::optional<bool> SettingsManager::storedBoolean(std::string_view key) const {
  const auto value = defaults_.object(key);
  // A stored value of another type, such as the number 1, counts as absent, so the caller's
  // default applies.
  if (!value || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

void SettingsManager::readInitialValues() {
  // Seeds the default on first launch only; a stored false has its key and is kept.
  if (!defaults_.hasKey(kShowInMenuBar)) defaults_.set(kShowInMenuBar, true);
  showInMenuBar.setSilently(defaults_.boolForKey(kShowInMenuBar));

  // The preference follows the stored value; the system is not asked whether the login item is
  // really registered.
  launchAtLogin.setSilently(defaults_.boolForKey(kLaunchAtLogin));

  // An unrecognised stored language is left alone; the locale decides.
  std::optional<AppLanguage> stored;
  if (auto text = defaults_.stringForKey(kLanguage)) stored = languageFromRawValue(*text);
  language.setSilently(stored.value_or(languageForLocale(localeIdentifier_)));

  // These two fall back to true without writing it, unlike the seeded keys around them; their keys
  // appear only once the preference is assigned.
  enableOriginalPreview.setSilently(storedBoolean(kEnableOriginalPreview).value_or(true));
  liveThumbnailsEnabled.setSilently(storedBoolean(kLiveThumbnailsEnabled).value_or(true));

  if (!defaults_.hasKey(kHoverPreviewEnabled)) defaults_.set(kHoverPreviewEnabled, true);
  hoverPreviewEnabled.setSilently(defaults_.boolForKey(kHoverPreviewEnabled));

  if (!defaults_.hasKey(kEnableIndependentWindowControl))
    defaults_.set(kEnableIndependentWindowControl, true);
  enableIndependentWindowControl.setSilently(defaults_.boolForKey(kEnableIndependentWindowControl));

  auto blacklist =
      defaults_.stringArrayForKey(kBlacklistedBundleIDs).value_or(std::vector<std::string>{});
  // Stored by hand because the effect that normally fills the snapshot is not subscribed yet. It
  // must come before the move below, which leaves the local list without its contents.
  blacklistSnapshot_.store(blacklist);
  blacklistedBundleIDs.setSilently(std::move(blacklist));
}

void SettingsManager::subscribeChangeEffects() {
  changeEffects_.push_back(launchAtLogin.subscribe([this](const bool& value) {
    defaults_.set(kLaunchAtLogin, value);
    updateLaunchAtLogin();
  }));
  changeEffects_.push_back(showInMenuBar.subscribe([this](const bool& value) {
    defaults_.set(kShowInMenuBar, value);
    post(kMenuBarIconVisibilityChanged);
  }));
  changeEffects_.push_back(language.subscribe([this](const AppLanguage& value) {
    defaults_.set(kLanguage, std::string(rawValue(value)));
    post(kLanguageChanged);
  }));
  changeEffects_.push_back(hoverPreviewEnabled.subscribe([this](const bool& value) {
    defaults_.set(kHoverPreviewEnabled, value);
    post(kHoverPreviewChanged);
  }));
  changeEffects_.push_back(enableIndependentWindowControl.subscribe(
      [this](const bool& value) { defaults_.set(kEnableIndependentWindowControl, value); }));
  changeEffects_.push_back(enableOriginalPreview.subscribe(
      [this](const bool& value) { defaults_.set(kEnableOriginalPreview, value); }));
  changeEffects_.push_back(liveThumbnailsEnabled.subscribe(
      [this](const bool& value) { defaults_.set(kLiveThumbnailsEnabled, value); }));
  changeEffects_.push_back(
      blacklistedBundleIDs.subscribe([this](const std::vector<std::string>& value) {
        defaults_.set(kBlacklistedBundleIDs, value);
        // The snapshot is replaced before the post, so whoever reacts to the notification by
        // calling shouldSkipApp gets the answer for the new list.
        blacklistSnapshot_.store(value);
        post(kBlacklistChanged);
      }));
  // Not persisted; the re-read announces a change itself.
  changeEffects_.push_back(edgeShelfManagedBundleIDs.subscribe(
      [this](const std::vector<std::string>& value) { edgeShelfSnapshot_.store(value); }));
}

void SettingsManager::updateLaunchAtLogin() {
  const bool enabled = launchAtLogin.get();
  const auto failure = enabled ? loginItems_.registerMainApp() : loginItems_.unregisterMainApp();
  // A failure is only printed: the preference and its stored value stay as the user set them.
  if (failure) standardOutput_.writeLine(std::string(kLaunchAtLoginFailure) + *failure);
}

void SettingsManager::loadEdgeShelfManagedApps() {
  auto contents = readJsonFile(homeFolder_ / kEdgeShelfManagedAppsFile);
  // A missing file empties the list without an announcement, whereas an unreadable or invalid one
  // keeps the last good list.
  switch (contents.status) {
    case JsonFileContents::Status::missing:
      queueEdgeShelfAssignment({}, false);
      return;
    case JsonFileContents::Status::unreadable:
    case JsonFileContents::Status::invalid:
      standardOutput_.writeLine(std::string(kEdgeShelfReadFailure) + contents.failure);
      return;
    case JsonFileContents::Status::loaded:
      break;
  }
  // Any other shape of document is ignored without a word.
  if (auto bundleIds = stringArray(contents.value))
    queueEdgeShelfAssignment(std::move(*bundleIds), true);
}

void SettingsManager::handleEdgeShelfNotification() {
  loadEdgeShelfManagedApps();
}

void SettingsManager::queueEdgeShelfAssignment(std::vector<std::string> bundleIds, bool announce) {
  std::weak_ptr<Lifetime> alive = lifetime_;
  // Queued even when already on the main thread, so the constructor returns before the first list
  // arrives. The lambda is mutable so that the list can be moved out of it.
  dispatch_.main().async([this, alive, bundleIds = std::move(bundleIds), announce]() mutable {
    if (alive.expired()) return;  // the store is gone; both live on the main thread
    edgeShelfManagedBundleIDs.set(std::move(bundleIds));
    if (announce) post(kBlacklistChanged);
  });
}

bool SettingsManager::shouldSkipApp(std::string_view bundleId) const {
  // Each load returns a shared pointer that keeps its list alive during the scan, even if an
  // assignment replaces it meanwhile. The two loads are separate, so one call may pair an old
  // blacklist with a new EdgeShelf list.
  return contains(*blacklistSnapshot_.load(), bundleId) ||
         contains(*edgeShelfSnapshot_.load(), bundleId);
}

std::string SettingsManager::t(std::string_view zh, std::string_view en) const {
  return std::string(chooseText(language.get(), zh, en));
}

void SettingsManager::post(std::string_view name) {
  notifications_.post(std::string(name));
}

}  // namespace brellow
