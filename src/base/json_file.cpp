#include "base/json_file.h"

#include <cerrno>
#include <optional>

#include "base/file_io.h"

namespace brellow {

namespace {

// The offset of the first byte that is not part of well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF), or nothing when all of it is.
std::optional<std::size_t> firstInvalidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range allowed for the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    if (s.size() - i < length) return i;
    const auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < low || second > high) return i;
    for (std::size_t k = 2; k < length; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if (next < 0x80 || next > 0xBF) return i;
    }
    i += length;
  }
  return std::nullopt;
}

// Whether arrays and objects open more than `limit` levels deep, looking only at brackets
// outside strings. Malformed text is left for the parser to reject.
bool nestsDeeperThan(std::string_view s, int limit) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (const char c : s) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

JsonFileContents invalid(std::string failure) {
  JsonFileContents result;
  result.status = JsonFileContents::Status::invalid;
  result.failure = std::move(failure);
  return result;
}

}  // namespace

JsonFileContents parseJsonText(std::string_view text) {
  if (text.size() > kMaxJsonFileBytes)
    return invalid("larger than " + std::to_string(kMaxJsonFileBytes) + " bytes");
  if (const auto offset = firstInvalidUtf8(text))
    return invalid("not valid UTF-8 (byte " + std::to_string(*offset) + ")");
  if (nestsDeeperThan(text, kMaxJsonNesting))
    return invalid("arrays and objects nest deeper than " + std::to_string(kMaxJsonNesting) +
                   " levels");
  JsonFileContents result;
  try {
    // Every failure of the library, not only syntax: a number out of range ("1e999") is
    // well-formed JSON that the library refuses with an exception of another kind.
    result.value = nlohmann::json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    return invalid(e.what());
  }
  result.status = JsonFileContents::Status::loaded;
  return result;
}

JsonFileContents readJsonFile(const std::filesystem::path& file) {
  FileContents contents = readRegularFile(file, kMaxJsonFileBytes);
  switch (contents.status) {
    case FileContents::Status::missing:
      return {};
    case FileContents::Status::failed: {
      // A file over the cap was there to read: its contents are what is wrong with it.
      if (contents.error == EFBIG) return invalid(std::move(contents.failure));
      JsonFileContents result;
      result.status = JsonFileContents::Status::unreadable;
      result.error = contents.error;
      result.failure = std::move(contents.failure);
      return result;
    }
    case FileContents::Status::read:
      break;
  }
  return parseJsonText(contents.bytes);
}

}  // namespace brellow
