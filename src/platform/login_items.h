#pragma once

// The application's own login item (the main-application service of the platform).

#include <optional>
#include <string>

namespace brellow {

class LoginItemService {
 public:
  virtual ~LoginItemService() = default;
  // Each returns nothing on success, or a description of the failure.
  virtual std::optional<std::string> registerMainApp() = 0;
  virtual std::optional<std::string> unregisterMainApp() = 0;
};

}  // namespace brellow
