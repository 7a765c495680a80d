#pragma once

// Reading an accessible tree in tests: every id once, wherever it lies.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "views/accessibility.h"

namespace brellow::testing {

inline void expectUniqueIds(const AccessibleElement& root) {
  std::set<std::string> seen;
  const auto walk = [&seen](const AccessibleElement& e, const auto& self) -> void {
    EXPECT_TRUE(seen.insert(e.id).second) << "twice: " << e.id;
    for (const AccessibleElement& child : e.children) self(child, self);
  };
  walk(root, walk);
}

}  // namespace brellow::testing
