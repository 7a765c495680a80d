#pragma once

// This application on a simulated session: its information dictionary and its bundle's images
// hold what the test or the host puts in them (at first the short version "1.0.0" and the
// bundle identifier "com.brellow.app", and no images), and every activation is recorded with
// its option. The desktop's activation handler tells the session, which brings this
// application's process to the front, and the distributed notification center.

#include <functional>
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
    std::function<void()> handler;
    {
      std::lock_guard lock(mutex_);
      activations_.push_back(ignoringOtherApps);
      handler = activationHandler_;
    }
    if (handler) handler();
  }
  // Called after each activation, without the lock (the desktop tells the session and the
  // distributed notification center). Set once, before use.
  void setActivationHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    activationHandler_ = std::move(handler);
  }
  std::optional<std::string> infoDictionaryString(const std::string& key) const override {
    std::lock_guard lock(mutex_);
    const auto it = info_.find(key);
    if (it == info_.end()) return std::nullopt;
    return it->second;
  }
  ImageRef imageNamed(const std::string& name) const override {
    std::lock_guard lock(mutex_);
    const auto it = images_.find(name);
    return it == images_.end() ? nullptr : it->second;
  }

  // Puts an image into the bundle under `name`, or takes it out when `image` is nothing.
  void setImage(const std::string& name, ImageRef image) {
    std::lock_guard lock(mutex_);
    if (image) {
      images_[name] = std::move(image);
    } else {
      images_.erase(name);
    }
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
  std::map<std::string, ImageRef> images_;  // none at first
  std::vector<bool> activations_;
  std::function<void()> activationHandler_;
};

}  // namespace brellow
