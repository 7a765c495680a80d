#pragma once

// This application: its activation (AppKit) and its bundle's values (Core Foundation's main
// bundle, any thread) and images.

#include "platform/current_application.h"

namespace brellow::mac {

class MacCurrentApplication final : public CurrentApplication {
 public:
  void activate(bool ignoringOtherApps) override;
  std::optional<std::string> infoDictionaryString(const std::string& key) const override;
  ImageRef imageNamed(const std::string& name) const override;
};

}  // namespace brellow::mac
