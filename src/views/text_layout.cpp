#include "views/text_layout.h"

#include <algorithm>
#include <cstdint>

namespace brellow {

namespace {

std::uint32_t decode(std::string_view cp) {
  const auto lead = static_cast<unsigned char>(cp[0]);
  if (cp.size() == 1) return lead;
  std::uint32_t c = lead & (cp.size() == 2 ? 0x1F : cp.size() == 3 ? 0x0F : 0x07);
  for (std::size_t i = 1; i < cp.size(); ++i) c = (c << 6) | (cp[i] & 0x3F);
  return c;
}

bool isWide(std::uint32_t c) {
  return c >= 0x2E80;  // CJK ideographs, kana, full-width forms and punctuation
}

// Nothing breaks before these ...
bool isClosing(std::uint32_t c) {
  switch (c) {
    case '.':
    case ',':
    case ';':
    case ':':
    case '!':
    case '?':
    case ')':
    case ']':
    case '}':
    case 0x2019:
    case 0x201D:
    case 0x2026:
    case 0x3001:
    case 0x3002:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0xFF01:
    case 0xFF09:
    case 0xFF0C:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F:
      return true;
    default:
      return false;
  }
}

// ... and nothing breaks after these.
bool isOpening(std::uint32_t c) {
  switch (c) {
    case '(':
    case '[':
    case '{':
    case 0x2018:
    case 0x201C:
    case 0x300A:
    case 0x300C:
    case 0x300E:
    case 0xFF08:
      return true;
    default:
      return false;
  }
}

std::string_view trimmedRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The pieces of a paragraph between which a line may break; each keeps its trailing blanks.
std::vector<std::string_view> breakUnits(std::string_view paragraph) {
  std::vector<std::string_view> units;
  const auto cps = codePoints(paragraph);
  std::size_t start = 0;
  for (std::size_t i = 1; i < cps.size(); ++i) {
    const std::uint32_t prev = decode(cps[i - 1]), c = decode(cps[i]);
    if (c == ' ') continue;
    const bool allowed =
        (prev == ' ' || isWide(c) || isWide(prev)) && !isClosing(c) && !isOpening(prev);
    if (!allowed) continue;
    const std::size_t at = static_cast<std::size_t>(cps[i].data() - paragraph.data());
    units.push_back(paragraph.substr(start, at - start));
    start = at;
  }
  units.push_back(paragraph.substr(start));
  return units;
}

void wrapParagraph(std::string_view paragraph, const FontSpec& font, double maxWidth,
                   const TextMetrics& metrics, std::vector<std::string>& lines) {
  std::string line;
  for (std::string_view unit : breakUnits(paragraph)) {
    const std::string candidate = line + std::string(unit);
    if (metrics.width(trimmedRight(candidate), font) <= maxWidth) {
      line = candidate;
      continue;
    }
    if (!line.empty()) {
      lines.emplace_back(trimmedRight(line));
      line.clear();
    }
    // A unit wider than a whole line is broken between code points.
    for (std::string_view cp : codePoints(unit)) {
      const std::string longer = line + std::string(cp);
      if (!line.empty() && metrics.width(trimmedRight(longer), font) > maxWidth) {
        lines.emplace_back(trimmedRight(line));
        line = std::string(cp);
      } else {
        line = longer;
      }
    }
  }
  lines.emplace_back(trimmedRight(line));
}

}  // namespace

std::vector<std::string_view> codePoints(std::string_view text) {
  std::vector<std::string_view> result;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    length = std::min(length, text.size() - i);
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        length = 1;  // malformed: the lead byte alone
        break;
      }
    }
    result.push_back(text.substr(i, length));
    i += length;
  }
  return result;
}

std::vector<std::string> wrapText(std::string_view text, const FontSpec& font, double maxWidth,
                                  const TextMetrics& metrics) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    wrapParagraph(text.substr(start, end == std::string_view::npos ? end : end - start), font,
                  maxWidth, metrics, lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string truncateMiddle(std::string_view text, const FontSpec& font, double maxWidth,
                           const TextMetrics& metrics) {
  if (metrics.width(text, font) <= maxWidth) return std::string(text);
  static constexpr std::string_view kEllipsis = "…";
  const auto cps = codePoints(text);
  auto shortened = [&](std::size_t keep) {
    std::string result;
    const std::size_t head = (keep + 1) / 2, tail = keep / 2;
    for (std::size_t i = 0; i < head; ++i) result += cps[i];
    result += kEllipsis;
    for (std::size_t i = cps.size() - tail; i < cps.size(); ++i) result += cps[i];
    return result;
  };
  // The most code points kept whose shortened form fits (at least the ellipsis alone).
  std::size_t low = 0, high = cps.size();
  while (low < high) {
    const std::size_t mid = (low + high + 1) / 2;
    if (metrics.width(shortened(mid), font) <= maxWidth) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return shortened(low);
}

}  // namespace brellow
