#pragma once

// The process's single shared services, each created on first use and kept for the whole run:
// the logger, the settings store and the accessibility monitor (later: the Dock icon map, the
// window services, the caches). Services get what they need from here by constructor, so a
// test builds its own SharedServices on a virtual platform and nothing is global.

#include <memory>
#include <mutex>

#include "platform/platform.h"

namespace brellow {

class AccessibilityManager;
class DebugLogger;
class SettingsManager;

class SharedServices {
 public:
  explicit SharedServices(Platform platform);
  ~SharedServices();
  SharedServices(const SharedServices&) = delete;
  SharedServices& operator=(const SharedServices&) = delete;

  const Platform& platform() const { return platform_; }
  // Any thread.
  DebugLogger& debugLogger();
  // Main thread.
  SettingsManager& settings();
  // Main thread: first use checks the permission and starts the one-second poll.
  AccessibilityManager& accessibilityManager();

 private:
  Platform platform_;
  std::once_flag loggerOnce_;
  std::unique_ptr<DebugLogger> logger_;
  std::unique_ptr<SettingsManager> settings_;
  std::unique_ptr<AccessibilityManager> accessibility_;
};

}  // namespace brellow
