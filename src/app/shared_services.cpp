#include "app/shared_services.h"

#include "app/accessibility_manager.h"
#include "diagnostics/debug_logger.h"
#include "settings/settings_manager.h"

namespace brellow {

SharedServices::SharedServices(Platform platform) : platform_(std::move(platform)) {}

// Destroyed in the reverse order of their dependencies: the logger goes last.
SharedServices::~SharedServices() {
  accessibility_.reset();
  settings_.reset();
  logger_.reset();
}

DebugLogger& SharedServices::debugLogger() {
  std::call_once(loggerOnce_, [this] {
    logger_ = std::make_unique<DebugLogger>(platform_.dispatch, platform_.standardOutput,
                                            platform_.homeFolder, platform_.localeIdentifier);
  });
  return *logger_;
}

SettingsManager& SharedServices::settings() {
  if (!settings_) settings_ = std::make_unique<SettingsManager>(platform_);
  return *settings_;
}

AccessibilityManager& SharedServices::accessibilityManager() {
  if (!accessibility_) {
    accessibility_ = std::make_unique<AccessibilityManager>(
        platform_.dispatch, platform_.notifications, platform_.accessibility);
  }
  return *accessibility_;
}

}  // namespace brellow
