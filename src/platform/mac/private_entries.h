#pragma once

// Which private entries of the system a seam resolved at run time (for `brellow --diagnose`).

#include <string>
#include <vector>

namespace brellow::mac {

struct PrivateEntry {
  std::string name;
  bool found = false;
};

}  // namespace brellow::mac
