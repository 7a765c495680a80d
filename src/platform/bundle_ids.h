#pragma once

// Bundle identifiers of the system's own applications that the logic and the session both
// know by name.

namespace brellow {

inline constexpr const char* kDockBundleId = "com.apple.dock";
inline constexpr const char* kFinderBundleId = "com.apple.finder";

}  // namespace brellow
