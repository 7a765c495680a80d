#include "base/json_file.h"

#include <cerrno>
#include <optional>

#include "base/file_io.h"
#include "base/printable_text.h"

namespace brellow {

namespace {

// The offset of the first byte that is not part of well-formed UTF-8, or nothing when all of
// it is.
std::optional<std::size_t> firstInvalidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t length = utf8CharacterLength(s.substr(i));
    if (length == 0) return i;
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
