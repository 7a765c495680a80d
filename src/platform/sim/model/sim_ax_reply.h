#pragma once

// The replies of the session's accessibility tree, for the files of the session that answer it
// (sim_session_accessibility.cpp, sim_session_dock.cpp).

#include <utility>

#include "platform/accessibility.h"

namespace brellow {

inline AXCopyResult axValue(AXValue value) {
  return {AXError::success, std::move(value)};
}
inline AXCopyResult axFailure(AXError error) {
  return {error, std::nullopt};
}
inline AXCopyResult axUnsupported() {
  return axFailure(AXError::attributeUnsupported);
}

}  // namespace brellow
