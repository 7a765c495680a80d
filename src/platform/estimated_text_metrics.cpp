/*
 * Estimates a text's width by decoding its UTF-8 bytes, adding a rough advance in ems per code
 * point and scaling the sum by point size and weight. Nothing is kept between calls, so one shared
 * instance serves all callers.
 */
#include "platform/estimated_text_metrics.h"

#include <cstdint>

namespace brellow {

namespace {

// The fraction of an em a code point advances by, by rough class.
double emAdvance(std::uint32_t c) {
  if (c >= 0x2E80) return 1.0;  // CJK and full-width forms
  if (c == ' ') return 0.28;
  if (c < 0x80) {
    switch (c) {
      case 'i':
      case 'l':
      case 'I':
      case 'j':
      case '.':
      case ',':
      case ':':
      case ';':
      case '\'':
      case '|':
      case '!':
        return 0.28;
      case 'f':
      case 'r':
      case 't':
      case '(':
      case ')':
      case '[':
      case ']':
      case '/':
      case '-':
        return 0.38;
      case 'm':
      case 'w':
      case 'M':
      case 'W':
        return 0.85;
      default:
        break;
    }
    if (c >= 'A' && c <= 'Z') return 0.68;
    if (c >= '0' && c <= '9') return 0.6;
    return 0.55;
  }
  return 0.6;
}

double weightFactor(TextWeight weight) {
  switch (weight) {
    case TextWeight::regular:
      return 1.0;
    case TextWeight::medium:
      return 1.03;
    case TextWeight::semibold:
      return 1.06;
    case TextWeight::bold:
      return 1.09;
  }
  // Reached only by a value outside the enumerators, which then measures as regular.
  return 1.0;
}

}  // namespace

EstimatedTextMetrics& EstimatedTextMetrics::instance() {
  static EstimatedTextMetrics metrics;
  return metrics;
}

double EstimatedTextMetrics::width(std::string_view text, const FontSpec& font) const {
  double ems = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length and its top bits; each continuation byte adds six
    // more. E4 B8 AD starts as 4, becomes 0x138, then 0x4E2D, which counts as a full em.
    std::uint32_t c = lead;
    std::size_t length = 1;
    if (lead >= 0xF0) {
      length = 4;
      c = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xC0) {
      length = 2;
      c = lead & 0x1F;
    }
    // The second bound keeps a sequence cut off at the end of the text from reading past it.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    ems += emAdvance(c);
    i += length;
  }
  // "Hi" at 10 points, regular: (0.68 + 0.28) * 10 * 1.0 = 9.6.
  return ems * font.points * weightFactor(font.weight);
}

double EstimatedTextMetrics::lineHeight(const FontSpec& font) const {
  return font.points * 1.21;
}

}  // namespace brellow
