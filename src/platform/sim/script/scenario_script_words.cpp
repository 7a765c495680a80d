// The words of a script line and the numbers in them.

#include <cmath>
#include <optional>

#include "base/number_text.h"
#include "platform/sim/model/sim_timing_keys.h"
#include "platform/sim/script/scenario_script_parts.h"

namespace brellow::scenario_parsing {

// Blanks separate words, and a '#' ends the line only where a word would start: `a#b # c` gives
// just `a#b`. An empty or all-comment line gives no words.
std::vector<std::string> split(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string word;
    // Quotes count only at the start of a word, and there is no escape for a quote inside. `"a
    // b"c` gives `a b` and `c`, `""` gives an empty word, and `x="a b"` splits into `x="a` and
    // `b"`.
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) throw LineError("unterminated quoted text");
      word = std::string(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

// The caller's usage text becomes the error message, so a bad number tells the script's writer
// what the line should look like.
double number(const std::string& word, const char* usage) {
  const std::optional<double> value = parseFiniteNumber(word);
  if (!value) throw LineError(usage);
  return *value;
}

double seconds(const std::string& word, const std::string& usage) {
  const double value = number(word, usage.c_str());
  // Both ends of the range are accepted. The cast to int keeps to_string from printing the limit
  // with six decimals.
  if (value < 0 || value > kSimTimingMaximum)
    throw LineError(usage + " (seconds from 0 to " +
                    std::to_string(static_cast<int>(kSimTimingMaximum)) + ")");
  return value;
}

double screenNumber(const std::string& word, const char* usage) {
  const double value = number(word, usage);
  // Whole numbers from 0 to 1000 pass; 12.5 is refused because it truncates to 12.
  if (value < 0 || std::trunc(value) != value || value > 1'000) throw LineError(usage);
  return value;
}

void expectCount(const std::vector<std::string>& words, std::size_t count, const char* usage) {
  if (words.size() != count) throw LineError(usage);
}

// The match is exact, so `On` or `true` raises the usage error.
bool onOff(const std::string& word, const std::string& usage) {
  if (word == "on") return true;
  if (word == "off") return false;
  throw LineError(usage);
}

}  // namespace brellow::scenario_parsing
