#pragma once

// This application on a simulated session: its information dictionary holds what the test or
// the host puts in it (at first the short version "1.0.0" and the bundle identifier
// "com.brellow.app"), and every activation is recorded with its option.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/current_application.h"

namespace brellow {

class SimCurrentApplication final : public CurrentApplication {
 public:
  static constexpr const char* shortVersionKey = "CFBundleShortVersionString";
  static constexpr const char* bundleIdentifierKey = "CFBundleIdentifier";

  SimCurrentApplication()
      : info_{{shortVersionKey, "1.0.0"}, {bundleIdentifierKey, "com.brellow.app"}} {}

  void activate(bool ignoringOtherApps) override {
    std::lock_guard lock(mutex_);
    activations_.push_back(ignoringOtherApps);
  }
  std::optional<std::string> infoDictionaryString(const std::string& key) const override {
    std::lock_guard lock(mutex_);
    const auto it = info_.find(key);
    if (it == info_.end()) return std::nullopt;
    return it->second;
  }

  // Sets a key, or removes it when `value` is nothing.
  void setInfoDictionaryString(const std::string& key, std::optional<std::string> value) {
    std::lock_guard lock(mutex_);
    if (value) {
      info_[key] = std::move(*value);
    } else {
      info_.erase(key);
    }
  }
  // The `ignoringOtherApps` option of every activation, in order.
  std::vector<bool> activations() const {
    std::lock_guard lock(mutex_);
    return activations_;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> info_;
  std::vector<bool> activations_;
};

}  // namespace brellow
