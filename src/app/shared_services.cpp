#include "app/shared_services.h"

#include "app/accessibility_manager.h"
#include "diagnostics/debug_logger.h"
#include "dock/dock_event_monitor.h"
#include "dock/dock_icon_cache_manager.h"
#include "dock/dock_position_manager.h"
#include "dock/sky_light.h"
#include "dock/window_actions.h"
#include "dock/window_manager.h"
#include "preview/hover_event_monitor.h"
#include "preview/large_preview.h"
#include "preview/large_preview_content.h"
#include "preview/live_thumbnails.h"
#include "preview/preview_bar_content.h"
#include "preview/preview_bar_controller.h"
#include "preview/preview_bar_view_model.h"
#include "preview/preview_state_manager.h"
#include "settings/settings_manager.h"
#include "update/update_checker.h"
#include "windows/cache_manager.h"
#include "windows/screen_capture_manager.h"
#include "windows/thumbnail_loader.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {

namespace {

// What the preview's windows show: the bar's view over its model, the large preview's image.
// Both are read to a screen reader in the interface language.
PreviewBarController::BarContentFactory barContentFactory(const Platform& platform,
                                                          const SettingsManager& settings) {
  return [&platform, &settings](std::shared_ptr<PreviewBarViewModel> model) {
    return std::make_shared<PreviewBarContent>(
        std::move(model), PreviewBarContent::Dependencies{.clock = platform.dispatch.clock(),
                                                          .eventMonitors = platform.eventMonitors,
                                                          .screens = platform.screens,
                                                          .language = &settings.language});
  };
}

LargePreview::ContentFactory largePreviewContentFactory(const SettingsManager& settings) {
  return [&settings](ImageRef image, LargePreviewAlignment alignment) {
    return std::make_shared<LargePreviewContent>(std::move(image), alignment, &settings.language);
  };
}

}  // namespace

SharedServices::SharedServices(Platform platform, std::string updateInfoURL)
    : platform_(std::move(platform)),
      logger_(std::make_unique<DebugLogger>(platform_.dispatch, platform_.standardOutput,
                                            platform_.homeFolder, platform_.localeIdentifier)),
      settings_(std::make_unique<SettingsManager>(platform_, logger_->orderedOutput())),
      accessibility_(std::make_unique<AccessibilityManager>(
          platform_.dispatch, platform_.notifications, platform_.accessibility)),
      captureManager_(
          std::make_unique<ScreenCaptureManager>(platform_.dispatch, platform_.windowServer,
                                                 platform_.screens, platform_.workspace, *logger_)),
      cacheManager_(std::make_unique<CacheManager>(platform_.dispatch, platform_.userDefaults,
                                                   *logger_, platform_.homeFolder)),
      windowService_(std::make_unique<WindowThumbnailService>(
          WindowThumbnailService::Dependencies{.workspace = platform_.workspace,
                                               .accessibility = platform_.accessibility,
                                               .windowServer = platform_.windowServer,
                                               .settings = *settings_,
                                               .log = *logger_,
                                               .dispatch = platform_.dispatch,
                                               .captureManager = *captureManager_,
                                               .cache = *cacheManager_})),
      thumbnailLoader_(std::make_unique<ThumbnailLoader>(ThumbnailLoader::Dependencies{
          .dispatch = platform_.dispatch, .thumbnails = *windowService_})),
      dockIcons_(std::make_unique<DockIconCacheManager>(
          DockIconCacheManager::Dependencies{.dispatch = platform_.dispatch,
                                             .workspace = platform_.workspace,
                                             .accessibility = platform_.accessibility,
                                             .settings = *settings_})),
      dockPosition_(std::make_unique<DockPositionManager>(platform_.screens, dockIcons_.get())),
      skyLight_(std::make_unique<SkyLight>(platform_.dynamicLibraries, logger_->orderedOutput())),
      windowActions_(std::make_unique<WindowActions>(
          WindowActions::Dependencies{.dispatch = platform_.dispatch,
                                      .notifications = platform_.notifications,
                                      .workspace = platform_.workspace,
                                      .accessibility = platform_.accessibility,
                                      .windowServer = platform_.windowServer,
                                      .processManager = platform_.processManager,
                                      .skyLight = *skyLight_,
                                      .windows = *windowService_,
                                      .application = platform_.currentApplication,
                                      .log = *logger_})),
      windowManager_(std::make_unique<WindowManager>(
          WindowManager::Dependencies{.dispatch = platform_.dispatch,
                                      .workspace = platform_.workspace,
                                      .accessibility = platform_.accessibility,
                                      .windows = *windowService_,
                                      .windowActions = *windowActions_})),
      updateChecker_(std::make_unique<UpdateChecker>(
          UpdateChecker::Dependencies{.dispatch = platform_.dispatch,
                                      .webTransfer = platform_.webTransfer,
                                      .dialogs = platform_.dialogs,
                                      .workspace = platform_.workspace,
                                      .application = platform_.currentApplication,
                                      .settings = *settings_,
                                      .log = *logger_},
          updateInfoURL.empty() ? UpdateChecker::defaultUpdateInfoURL()
                                : std::move(updateInfoURL))),
      hoverMonitor_(std::make_unique<HoverEventMonitor>(
          HoverEventMonitor::Dependencies{.dispatch = platform_.dispatch,
                                          .eventTaps = platform_.eventTaps,
                                          .dockPosition = *dockPosition_,
                                          .iconMap = *dockIcons_,
                                          .windowManager = *windowManager_,
                                          .log = *logger_})),
      previewStateManager_(std::make_unique<PreviewStateManager>(PreviewStateManager::Dependencies{
          .dispatch = platform_.dispatch, .windowActions = *windowActions_, .log = *logger_})),
      largePreview_(std::make_unique<LargePreview>(
          LargePreview::Dependencies{.dispatch = platform_.dispatch,
                                     .floatingWindows = platform_.floatingWindows,
                                     .screens = platform_.screens,
                                     .captureManager = *captureManager_,
                                     .windows = *windowService_,
                                     .settings = *settings_,
                                     .log = *logger_,
                                     .stateManager = *previewStateManager_,
                                     .makeContent = largePreviewContentFactory(*settings_)})),
      liveThumbnails_(std::make_unique<LiveThumbnails>(LiveThumbnails::Dependencies{
          .dispatch = platform_.dispatch, .settings = *settings_, .loader = *thumbnailLoader_})),
      previewBarController_(
          std::make_unique<PreviewBarController>(PreviewBarController::Dependencies{
              .dispatch = platform_.dispatch,
              .notifications = platform_.notifications,
              .eventMonitors = platform_.eventMonitors,
              .floatingWindows = platform_.floatingWindows,
              .screens = platform_.screens,
              .captureManager = *captureManager_,
              .settings = *settings_,
              .dockPosition = *dockPosition_,
              .hoverMonitor = *hoverMonitor_,
              .stateManager = *previewStateManager_,
              .liveThumbnails = *liveThumbnails_,
              .log = *logger_,
              .makeViewModel = [this] { return makePreviewBarViewModel(); },
              .makeBarContent = barContentFactory(platform_, *settings_)})) {}

// Defaulted here and not in the header, because destroying a unique_ptr needs the complete type,
// and the header only forward-declares the services.
SharedServices::~SharedServices() = default;

void SharedServices::start() {
  if (started_) return;
  // A plain bool is enough because start() is confined to the main thread. It is set before the
  // work begins, so an exception from a step below would leave the services marked as started and
  // a later call would not retry.
  started_ = true;
  // The logger starts ahead of the cache manager, which was built with it; keep it first when
  // adding a service that logs.
  logger_->start();
  dockIcons_->startAutoUpdate();
  cacheManager_->startCleanup();
}

std::shared_ptr<PreviewBarViewModel> SharedServices::makePreviewBarViewModel() {
  return PreviewBarViewModel::make(
      PreviewBarViewModel::Dependencies{.dispatch = platform_.dispatch,
                                        .notifications = platform_.notifications,
                                        .windows = *windowService_,
                                        .thumbnailLoader = *thumbnailLoader_,
                                        .windowActions = *windowActions_,
                                        .settings = *settings_,
                                        .dockPosition = *dockPosition_,
                                        .log = *logger_,
                                        .stateManager = *previewStateManager_});
}

// Each call builds a separate monitor and passes ownership to the caller. It is wired to the same
// logger, icon map, Dock position and window manager as the preview bar controller, so both work
// from one set of Dock data. Those services belong to this object, so the monitor must be
// destroyed before it.
std::unique_ptr<DockEventMonitor> SharedServices::makeDockEventMonitor() {
  return std::make_unique<DockEventMonitor>(
      DockEventMonitor::Dependencies{.dispatch = platform_.dispatch,
                                     .notifications = platform_.notifications,
                                     .eventTaps = platform_.eventTaps,
                                     .workspace = platform_.workspace,
                                     .windowServer = platform_.windowServer,
                                     .log = *logger_,
                                     .iconMap = *dockIcons_,
                                     .dockPosition = *dockPosition_,
                                     .windowManager = *windowManager_});
}

}  // namespace brellow
