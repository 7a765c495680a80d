#pragma once

// This application itself: bringing it to the front (it normally runs in the background, so a
// modal alert would otherwise open behind the frontmost application) and reading its own
// bundle's information.

#include <optional>
#include <string>

#include "base/image.h"

namespace brellow {

class CurrentApplication {
 public:
  virtual ~CurrentApplication() = default;
  // Makes this application the active one; `ignoringOtherApps` also when the user is working
  // in another one. Main thread.
  virtual void activate(bool ignoringOtherApps) = 0;
  // A text-valued key of this application's information dictionary
  // ("CFBundleShortVersionString", ...); nothing when the key is missing or not a text. Any
  // thread.
  virtual std::optional<std::string> infoDictionaryString(const std::string& key) const = 0;
  // An image of this application's bundle by name ("AppIcon", "MenuBarIcon"); nothing when the
  // bundle has none of that name. Main thread.
  virtual ImageRef imageNamed(const std::string& name) const = 0;
};

}  // namespace brellow
