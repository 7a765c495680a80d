#pragma once

// Text from outside (a window's title, a bundle identifier) made safe to print on a terminal:
// a NUL, a bell or an escape sequence in a title must show as what it is, not ring, recolour
// or retitle the terminal of whoever reads the transcript.

#include <cstddef>
#include <string>
#include <string_view>

namespace brellow {

// `text` with every control character (U+0000–U+001F, U+007F and U+0080–U+009F, where some
// terminals start escape sequences too) written as JSON writes it ("\u001b"), and every byte
// that is not part of well-formed UTF-8 as "\xNN". Everything else is kept as it is.
std::string printableText(std::string_view text);

// The length of the well-formed UTF-8 character at the start of `s` (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when there is none.
std::size_t utf8CharacterLength(std::string_view s);

}  // namespace brellow
