#pragma once

// Decimal numbers written in text the program reads (scripts, command-line options), read the
// same way whatever the process's locale and on every platform's standard library.

#include <optional>
#include <string_view>

namespace brellow {

// The finite number `text` spells in full, or nothing. Accepted: an optional "-", digits with
// an optional "." (".5" and "2." too), and an optional exponent ("1e3", "2.5E-2"). Refused:
// anything else, a leading "+" or space, infinities, not-a-number, hexadecimal, and values too
// large for a double.
std::optional<double> parseFiniteNumber(std::string_view text);

}  // namespace brellow
