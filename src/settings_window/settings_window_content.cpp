#include "settings_window/settings_window_content.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "diagnostics/debug_logger.h"
#include "settings/settings_manager.h"
#include "update/update_checker.h"
#include "update/update_manifest.h"
#include "windows/cache_manager.h"
#include "windows/screen_capture_manager.h"

namespace brellow {

namespace {

constexpr const char* kShortVersionKey = "CFBundleShortVersionString";
constexpr const char* kFallbackVersion = "1.0.0";
constexpr const char* kAppIconName = "AppIcon";

}  // namespace

// The applications of the list rows: names and icons from the workspace, kept only for the
// rows of the latest scene, so a long list scrolled through does not pile up icons.
class SettingsWindowContent::Applications final : public ApplicationLookup {
 public:
  explicit Applications(SettingsWindowContent& owner) : owner_(owner) {}

  ApplicationEntry lookup(const std::string& bundleId) override {
    auto it = previous_.find(bundleId);
    ApplicationEntry entry;
    if (it != previous_.end()) {
      entry = it->second;
    } else {
      entry.name = owner_.getAppName(bundleId);
      if (auto path = owner_.d_.workspace.urlForApplication(bundleId))
        entry.icon = owner_.d_.workspace.iconForFile(*path);
    }
    current_[bundleId] = entry;
    return entry;
  }
  // A new scene starts: what the last one did not use is let go.
  void beginScene() { previous_ = std::exchange(current_, {}); }
  // An application came or went: ask the workspace again.
  void forget() {
    previous_.clear();
    current_.clear();
  }

 private:
  SettingsWindowContent& owner_;
  std::map<std::string, ApplicationEntry, std::less<>> previous_, current_;
};

SettingsWindowContent::SettingsWindowContent(Dependencies dependencies)
    : d_(std::move(dependencies)), applications_(std::make_unique<Applications>(*this)) {
  SettingsManager& s = d_.settings;
  auto redraw = [this](const auto&) { invalidate(); };
  subscriptions_.push_back(s.launchAtLogin.subscribe(redraw));
  subscriptions_.push_back(s.showInMenuBar.subscribe(redraw));
  subscriptions_.push_back(s.language.subscribe(redraw));
  subscriptions_.push_back(s.hoverPreviewEnabled.subscribe(redraw));
  subscriptions_.push_back(s.enableIndependentWindowControl.subscribe(redraw));
  subscriptions_.push_back(s.enableOriginalPreview.subscribe(redraw));
  subscriptions_.push_back(s.liveThumbnailsEnabled.subscribe(redraw));
  subscriptions_.push_back(s.blacklistedBundleIDs.subscribe([this](const auto&) {
    checkStoredBlacklist();
    invalidate();
  }));
  subscriptions_.push_back(s.edgeShelfManagedBundleIDs.subscribe(redraw));
  subscriptions_.push_back(d_.accessibilityEnabled.subscribe(redraw));
  checkStoredBlacklist();
  refresh();
}

SettingsWindowContent::~SettingsWindowContent() = default;

std::string SettingsWindowContent::t(std::string_view zh, std::string_view en) const {
  return d_.settings.t(zh, en);
}

void SettingsWindowContent::invalidate() {
  scene_.reset();
  setNeedsDisplay();
}

void SettingsWindowContent::refresh() {
  applications_->forget();
  invalidate();
}

void SettingsWindowContent::setAppearance(Appearance appearance) {
  appearance_ = appearance;
  invalidate();
}

void SettingsWindowContent::checkStoredBlacklist() {
  const auto stored = d_.userDefaults.object(SettingsManager::kBlacklistedBundleIDs);
  const bool unreadable =
      stored && !d_.userDefaults.stringArrayForKey(SettingsManager::kBlacklistedBundleIDs);
  if (unreadable && !storedBlacklistUnreadable_) {
    // The store shows such a list as empty; its contents go to the log so nothing is lost
    // when the user changes the list and it is written anew.
    std::string value = stored->dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    if (value.size() > kLoggedValueLimit) value = value.substr(0, kLoggedValueLimit) + "… (cut)";
    d_.log.log(
        "⚠️ [Settings] The stored \"blacklistedBundleIDs\" is not a list of texts; the "
        "blacklist shows empty until it is changed. Stored value: " +
        value);
  }
  storedBlacklistUnreadable_ = unreadable;
}

SettingsModel SettingsWindowContent::readModel() const {
  const SettingsManager& s = d_.settings;
  SettingsModel model;
  model.language = s.language;
  model.launchAtLogin = s.launchAtLogin;
  model.showInMenuBar = s.showInMenuBar;
  model.hoverPreviewEnabled = s.hoverPreviewEnabled;
  model.enableIndependentWindowControl = s.enableIndependentWindowControl;
  model.enableOriginalPreview = s.enableOriginalPreview;
  model.liveThumbnailsEnabled = s.liveThumbnailsEnabled;
  model.blacklist = &s.blacklistedBundleIDs.get();
  model.edgeShelf = &s.edgeShelfManagedBundleIDs.get();
  model.storedBlacklistUnreadable = storedBlacklistUnreadable_;
  model.accessibilityEnabled = d_.accessibilityEnabled.get();
  if (view_.selectedTab == SettingsTab::permissions) {
    // Read each time the tab is drawn: a grant made outside the window shows up here.
    screenRecordingEnabled_ = d_.captureManager.hasScreenCapturePermission();
    storageUsable_ = d_.cacheManager.checkStoragePermission();
  }
  model.screenRecordingEnabled = screenRecordingEnabled_;
  model.storageUsable = storageUsable_;
  if (auto folder = d_.cacheManager.getCacheURL()) model.cacheFolder = folder->string();
  model.version = d_.application.infoDictionaryString(kShortVersionKey).value_or(kFallbackVersion);
  model.appIcon = d_.application.imageNamed(kAppIconName);
  model.appearance = appearance_;
  return model;
}

const SettingsScene& SettingsWindowContent::scene() const {
  if (!scene_) {
    const SettingsModel model = readModel();
    applications_->beginScene();
    scene_ = layoutSettingsWindow(model, view_, *applications_, d_.textMetrics);
    view_.scrollOffset = std::clamp(view_.scrollOffset, 0.0, scene_->maxScrollOffset);
  }
  return *scene_;
}

std::string SettingsWindowContent::getAppName(const std::string& bundleId) {
  const auto path = d_.workspace.urlForApplication(bundleId);
  if (!path) return bundleId;
  if (auto name = d_.workspace.bundleInfoString(*path, "CFBundleDisplayName")) return *name;
  if (auto name = d_.workspace.bundleInfoString(*path, "CFBundleName")) return *name;
  return bundleId;
}

// ---- Pointer input.

const SettingsControl* SettingsWindowContent::controlAt(ViewPoint location) const {
  const auto& controls = scene().controls;
  for (auto it = controls.rbegin(); it != controls.rend(); ++it)
    if (it->rect.contains(location)) return &*it;
  return nullptr;
}

void SettingsWindowContent::dragWindow(ViewPoint location) {
  if (!window_ || !drag_) return;
  const ScreenRect frame = window_->frame();
  const ScreenPoint pointer{frame.minX() + location.x, frame.maxY() - location.y};
  const auto& [startPointer, startOrigin] = *drag_;
  window_->setFrame(ScreenRect(startOrigin.x + pointer.x - startPointer.x,
                               startOrigin.y + pointer.y - startPointer.y, frame.width(),
                               frame.height()));
}

void SettingsWindowContent::handlePointer(const PointerEvent& event) {
  using Kind = PointerEvent::Kind;
  switch (event.kind) {
    case Kind::entered:
      refresh();  // a permission may have changed while the pointer was elsewhere
      [[fallthrough]];
    case Kind::moved: {
      if (drag_) {
        dragWindow(event.location);
        return;
      }
      const SettingsControl* control = controlAt(event.location);
      std::optional<SettingsTab> hovered;
      if (control && control->action.kind == SettingsAction::Kind::selectTab)
        hovered = control->action.tab;
      if (hovered != view_.hoveredTab) {
        view_.hoveredTab = hovered;
        invalidate();
      }
      return;
    }
    case Kind::exited:
      if (view_.hoveredTab) {
        view_.hoveredTab.reset();
        invalidate();
      }
      return;
    case Kind::pressed: {
      if (event.button != PointerEvent::Button::left) return;
      const SettingsControl* control = controlAt(event.location);
      if (view_.languageMenuOpen &&
          (!control || control->action.kind != SettingsAction::Kind::chooseLanguage)) {
        view_.languageMenuOpen = false;  // a press outside the open menu only closes it
        invalidate();
        return;
      }
      if (control) {
        if (control->isEnabled) pressed_ = control->action;
        return;
      }
      // The background: the window follows the pointer until the button comes up.
      if (window_) {
        const ScreenRect frame = window_->frame();
        drag_.emplace(ScreenPoint{frame.minX() + event.location.x, frame.maxY() - event.location.y},
                      frame.origin);
      }
      return;
    }
    case Kind::released: {
      if (event.button != PointerEvent::Button::left) return;
      drag_.reset();
      const auto pressed = std::exchange(pressed_, std::nullopt);
      const SettingsControl* control = controlAt(event.location);
      // A click is a press and a release on the same control.
      if (pressed && control && control->action == *pressed && control->isEnabled)
        perform(*pressed);
      return;
    }
    case Kind::scrolled: {
      const SettingsScene& current = scene();
      if (!current.contentViewport.contains(event.location)) return;
      const double offset =
          std::clamp(view_.scrollOffset - event.scrollDeltaY * kPointsPerScrollLine, 0.0,
                     current.maxScrollOffset);
      if (offset != view_.scrollOffset) {
        view_.scrollOffset = offset;
        invalidate();
      }
      return;
    }
  }
}

// ---- Accessibility.

AccessibleElement SettingsWindowContent::accessibility(Size /*size*/, double /*now*/) const {
  return scene().accessible;
}

bool SettingsWindowContent::pressAccessible(std::string_view id) {
  const SettingsScene& current = scene();
  const AccessibleElement* element = findAccessible(current.accessible, id);
  if (!element || !element->isPressable || !element->isEnabled) return false;
  const auto& actions = current.accessibleActions;
  const auto it = std::find_if(actions.begin(), actions.end(),
                               [id](const auto& entry) { return entry.first == id; });
  if (it == actions.end()) return false;
  const SettingsAction action = it->second;  // performing lays the scene out again
  using Kind = SettingsAction::Kind;
  if (action.kind != Kind::chooseLanguage && action.kind != Kind::openLanguageMenu)
    view_.languageMenuOpen = false;
  perform(action);
  return true;
}

// ---- Actions.

void SettingsWindowContent::perform(const SettingsAction& action) {
  using Kind = SettingsAction::Kind;
  switch (action.kind) {
    case Kind::selectTab:
      view_.selectedTab = action.tab;
      view_.scrollOffset = 0;
      view_.languageMenuOpen = false;
      break;
    case Kind::toggle:
      toggle(action.toggle);
      break;
    case Kind::grantAccessibility:
      if (d_.promptForAccessibility) d_.promptForAccessibility();
      break;
    case Kind::grantScreenRecording:
      d_.captureManager.requestPermission();
      break;
    case Kind::changeCacheFolder:
      chooseCacheFolder();
      break;
    case Kind::openLanguageMenu:
      view_.languageMenuOpen = !view_.languageMenuOpen;
      break;
    case Kind::chooseLanguage:
      view_.languageMenuOpen = false;
      d_.settings.setLanguage(action.language);
      break;
    case Kind::addToBlacklist:
      showAppPicker();
      break;
    case Kind::removeFromBlacklist: {
      std::vector<std::string> list = d_.settings.blacklistedBundleIDs.get();
      std::erase(list, action.bundleId);  // every entry equal to it, in one assignment
      d_.settings.setBlacklistedBundleIDs(std::move(list));
      break;
    }
    case Kind::visitWebsite:
      if (isWebAddress(d_.productWebPage)) d_.workspace.openURL(d_.productWebPage);
      break;
    case Kind::checkForUpdates:
      d_.updateChecker.checkForUpdates(true);
      break;
    case Kind::closeWindow:
      // Closing only hides the window; the same one shows again next time.
      if (window_) window_->orderOut();
      break;
  }
  invalidate();
}

void SettingsWindowContent::toggle(SettingsToggle which) {
  SettingsManager& s = d_.settings;
  switch (which) {
    case SettingsToggle::launchAtLogin:
      s.setLaunchAtLogin(!s.launchAtLogin.get());
      break;
    case SettingsToggle::showInMenuBar:
      s.setShowInMenuBar(!s.showInMenuBar.get());
      break;
    case SettingsToggle::hoverPreviewEnabled: {
      const bool enabled = !s.hoverPreviewEnabled.get();
      s.setHoverPreviewEnabled(enabled);
      // The preview starts or stops at once, not when the window closes.
      HoverPreviewSwitch* preview = d_.hoverPreview;
      const bool started = preview && preview->isStarted();
      if (enabled && !started && preview) preview->start();
      if (!enabled && started) preview->stop();
      break;
    }
    case SettingsToggle::enableIndependentWindowControl:
      s.setEnableIndependentWindowControl(!s.enableIndependentWindowControl.get());
      break;
    case SettingsToggle::enableOriginalPreview:
      // Fixed while independent control is off; a script cannot change it either.
      if (s.enableIndependentWindowControl.get())
        s.setEnableOriginalPreview(!s.enableOriginalPreview.get());
      break;
    case SettingsToggle::liveThumbnailsEnabled:
      s.setLiveThumbnailsEnabled(!s.liveThumbnailsEnabled.get());
      break;
  }
}

void SettingsWindowContent::showAppPicker() {
  const auto paths = d_.dialogs.runOpenPanel(
      {.message = t("请选择要加入黑名单的应用", "Select applications to blacklist"),
       .canChooseFiles = true,
       .canChooseDirectories = false,
       .allowsMultipleSelection = true,
       .directory = "/Applications",
       .allowedContentTypes = {"com.apple.application", "public.unix-executable"}});
  for (const std::string& path : paths) {
    // A bare executable has no bundle identifier: skipped.
    const auto bundleId = d_.workspace.bundleIdentifierAtPath(path);
    if (!bundleId) continue;
    const auto& current = d_.settings.blacklistedBundleIDs.get();
    if (std::find(current.begin(), current.end(), *bundleId) != current.end()) continue;
    std::vector<std::string> list = current;
    list.push_back(*bundleId);
    d_.settings.setBlacklistedBundleIDs(std::move(list));  // one assignment per application
  }
}

void SettingsWindowContent::chooseCacheFolder() {
  const auto paths = d_.dialogs.runOpenPanel(
      {.message = t("请选择存放缩略图缓存的文件夹", "Select a folder for thumbnail cache"),
       .canChooseFiles = false,
       .canChooseDirectories = true,
       .allowsMultipleSelection = false});
  if (paths.empty() || paths.front().empty()) return;  // cancelled
  if (!d_.cacheManager.setCustomPath(paths.front())) {
    d_.log.log("⚠️ [Settings] The chosen cache folder cannot be written to: " + paths.front() +
               "; previews are not cached until it can be or another folder is chosen");
  }
}

}  // namespace brellow
