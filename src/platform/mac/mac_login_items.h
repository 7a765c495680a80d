#pragma once

// The application's own login item (ServiceManagement's main-application service, macOS 13).
// A registration the user has to approve in System Settings says so in words that name the
// place, whatever the system's own error text.

#include "platform/login_items.h"

namespace brellow::mac {

class MacLoginItems final : public LoginItemService {
 public:
  std::optional<std::string> registerMainApp() override;
  std::optional<std::string> unregisterMainApp() override;
};

}  // namespace brellow::mac
