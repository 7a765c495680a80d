#pragma once

// The script command "thumbnails [BUNDLE_ID]": captures the windows of every running
// application (or of one) afresh through the shared window service, lets the background
// writes finish and lists the files in the cache folder. What went wrong, or nothing.

#include <optional>
#include <string>

#include "app/shared_services.h"
#include "base/virtual_dispatch.h"
#include "platform/standard_output.h"

namespace brellow::sim {

std::optional<std::string> writeThumbnails(SharedServices& services, VirtualDispatch& dispatch,
                                           const std::string& bundleId, StandardOutput& out);

}  // namespace brellow::sim
