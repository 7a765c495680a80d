#pragma once

// Breaking text into lines and shortening it to fit, measured with the toolkit's metrics, so
// the painter draws exactly the lines the layout placed.

#include <string>
#include <string_view>
#include <vector>

#include "platform/text_metrics.h"

namespace brellow {

// The lines of `text` wrapped to `maxWidth`: breaks after blanks and between Chinese
// characters (never before closing punctuation), a word wider than a line broken where it must
// be, explicit line feeds kept. At least one line (empty text gives one empty line).
std::vector<std::string> wrapText(std::string_view text, const FontSpec& font, double maxWidth,
                                  const TextMetrics& metrics);

// `text` on one line within `maxWidth`: unchanged when it fits, otherwise its start and its
// end joined by "…", as much of both as fits.
std::string truncateMiddle(std::string_view text, const FontSpec& font, double maxWidth,
                           const TextMetrics& metrics);

// The code points of UTF-8 text as byte ranges (a malformed byte is a code point of its own).
std::vector<std::string_view> codePoints(std::string_view text);

}  // namespace brellow
