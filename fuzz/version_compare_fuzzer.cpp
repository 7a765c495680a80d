// Version comparison: three version texts (the input's lines) are ordered as a strict weak
// order, whatever they hold, so an update is offered for a newer version only and never for
// one the running version equals.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "update/update_checker.h"

using namespace brellow;

namespace {

std::string_view nextLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  return line;
}

bool greater(std::string_view a, std::string_view b) {
  return UpdateChecker::isVersionGreaterThan(a, b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view a = nextLine(text);
  const std::string_view b = nextLine(text);
  const std::string_view c = text;

  FUZZ_CHECK(!greater(a, a) && !greater(b, b) && !greater(c, c));
  FUZZ_CHECK(!(greater(a, b) && greater(b, a)));
  FUZZ_CHECK(!(greater(a, b) && greater(b, c)) || greater(a, c));
  // Equal versions are interchangeable.
  if (!greater(a, b) && !greater(b, a)) {
    FUZZ_CHECK(greater(a, c) == greater(b, c));
    FUZZ_CHECK(greater(c, a) == greater(c, b));
  }
  return 0;
}
