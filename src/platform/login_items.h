#pragma once

// The application's own login item (the main-application service of the platform).

#include <optional>
#include <string>

namespace brellow {

// The description a registration gives when the user has switched the item off in System
// Settings → General → Login Items: it stays off until they approve it there (on macOS the
// service's status then reads "requires approval").
inline constexpr const char* kLoginItemNeedsApproval =
    "the login item needs approval in System Settings → General → Login Items";

class LoginItemService {
 public:
  virtual ~LoginItemService() = default;
  // Each returns nothing on success, or a description of the failure.
  virtual std::optional<std::string> registerMainApp() = 0;
  virtual std::optional<std::string> unregisterMainApp() = 0;
};

}  // namespace brellow
