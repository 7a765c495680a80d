/*
 * Keeps settings in a map in memory and mirrors them to one JSON file. Construction loads the file
 * through size, UTF-8, nesting and parse checks; a file that fails them is renamed aside and the
 * map starts empty. A change updates the map and then rewrites the whole file through a temporary
 * one, so a reader finds either the old or the new contents. The public reads and changes take the
 * mutex, and save() relies on its caller holding it.
 */
#include "platform/file_user_defaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace brellow {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int error) {
  return std::generic_category().message(error);
}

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
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      // These narrowed ranges apply the rules that depend on the second byte: E0 80 would be
      // overlong, ED A0 would start a surrogate, F0 80 would be overlong and F4 90 would lie above
      // U+10FFFF.
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    // A sequence cut off by the end of the text is reported at its lead byte, and the reads below
    // stay in range.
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
      // With a limit of 2, "[[]]" passes and "[[[" returns true at the third bracket.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// Reads at most kMaxJsonFileBytes; the failure, or nothing.
std::optional<std::string> readCapped(int fd, std::string& bytes) {
  struct stat info {};
  // Refuses an oversized regular file before reading any of it. The count in the loop covers what
  // the size can't tell, such as a pipe or a file that grows meanwhile.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uintmax_t>(info.st_size) > kMaxJsonFileBytes)
    return "the file is larger than " + std::to_string(kMaxJsonFileBytes) + " bytes";
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errnoText(errno);
    if (n == 0) return std::nullopt;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > kMaxJsonFileBytes)
      return "the file is larger than " + std::to_string(kMaxJsonFileBytes) + " bytes";
  }
}

// Writes `text` to a temporary file beside `file` and renames it over `file`. The failure, or
// nothing.
std::optional<std::string> writeAtomically(const fs::path& file, std::string_view text) {
  // The temporary file must share the target's folder, since rename cannot replace a file across
  // file systems. A bare file name has no parent path and uses the current folder.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return "cannot create " + folder.string() + ": " + ec.message();

  std::string temp = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  // mkstemp overwrites the six X's in place, so from here on temp holds the real name.
  const int fd = ::mkstemp(temp.data());  // created 0600
  if (fd < 0)
    return "cannot create a temporary file in " + folder.string() + ": " + errnoText(errno);
  // The error arrives by value, read from errno before close and unlink can change it. `open` is
  // false once close has been called, so the descriptor is never closed twice.
  auto fail = [&](int error, bool open) {
    if (open) ::close(fd);
    ::unlink(temp.c_str());
    return std::optional<std::string>(errnoText(error));
  };
  if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) return fail(errno, true);
  // write may take only part of the text; the loop drops what was written and goes on with the
  // rest.
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno, true);
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  // The contents are flushed before the rename, so that a crash cannot leave the final name on a
  // file whose data never reached the disk.
  if (::fsync(fd) != 0) return fail(errno, true);
  if (::close(fd) != 0) return fail(errno, false);
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail(errno, false);
  return std::nullopt;
}

// "<name>.corrupt", or "<name>.corrupt.N" for the first N not taken.
fs::path asideName(const fs::path& file) {
  const std::string base = file.string() + ".corrupt";
  std::error_code ec;
  fs::path candidate = base;
  // symlink_status looks at the link itself, so a dangling link also counts as taken. If
  // "a.json.corrupt" exists, "a.json.corrupt.1" is tried next.
  for (int n = 1; fs::exists(fs::symlink_status(candidate, ec)); ++n)
    candidate = base + "." + std::to_string(n);
  return candidate;
}

}  // namespace

JsonFileContents readJsonFile(const fs::path& file) {
  JsonFileContents result;
  auto fail = [&](std::string failure) {
    result.status = JsonFileContents::Status::failed;
    result.failure = std::move(failure);
    return result;
  };

  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return result;  // missing
    return fail(errnoText(errno));
  }
  std::string bytes;
  const auto readFailure = readCapped(fd, bytes);
  ::close(fd);
  if (readFailure) return fail(*readFailure);

  if (const auto offset = firstInvalidUtf8(bytes))
    return fail("the file is not valid UTF-8 (byte " + std::to_string(*offset) + ")");
  // Checked before parsing, so that no deeply nested value is ever built.
  if (nestsDeeperThan(bytes, kMaxJsonNesting))
    return fail("arrays and objects nest deeper than " + std::to_string(kMaxJsonNesting) +
                " levels");
  try {
    // An empty file is not valid JSON, so it ends up as failed rather than as empty settings.
    result.value = DefaultsValue::parse(bytes);
  } catch (const DefaultsValue::exception& e) {
    return fail(e.what());
  }
  result.status = JsonFileContents::Status::loaded;
  return result;
}

FileUserDefaults::FileUserDefaults(fs::path file, StandardOutput& output)
    : file_(std::move(file)), output_(output) {
  load();
}

fs::path FileUserDefaults::standardLocation(const fs::path& homeFolder) {
  return homeFolder / "Library/Preferences/com.brellow.app.json";
}

void FileUserDefaults::load() {
  auto contents = readJsonFile(file_);
  using Status = JsonFileContents::Status;
  // No file yet is the normal first run: the map stays empty and saving stays on.
  if (contents.status == Status::missing) return;
  if (contents.status == Status::loaded && contents.value.is_object()) {
    for (auto& [key, value] : contents.value.items()) values_.emplace(key, std::move(value));
    return;
  }
  const std::string failure =
      contents.status == Status::failed ? contents.failure : "its top level is not an object";
  const fs::path aside = asideName(file_);
  std::error_code ec;
  fs::rename(file_, aside, ec);
  if (ec) {
    // The unreadable file is still in place, and a save would replace it. Turning persistence off
    // keeps it, while settings still work in memory.
    persistent_ = false;
    output_.writeLine("⚠️ [UserDefaults] " + file_.string() + " cannot be read (" + failure +
                      ") nor set aside (" + ec.message() +
                      "); settings changed in this run will not be saved");
    return;
  }
  output_.writeLine("⚠️ [UserDefaults] " + file_.string() + " cannot be read (" + failure +
                    "); kept it as " + aside.string() + " and started with empty settings");
}

std::optional<DefaultsValue> FileUserDefaults::object(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void FileUserDefaults::set(std::string_view key, DefaultsValue value) {
  std::lock_guard lock(mutex_);
  // The map changes before the save and keeps the change if the save fails; the next successful
  // save writes it too, since the whole map goes out each time.
  values_.insert_or_assign(std::string(key), std::move(value));
  save();
}

void FileUserDefaults::removeObject(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  // Removing an absent key leaves the file untouched.
  if (it == values_.end()) return;
  values_.erase(it);
  save();
}

bool FileUserDefaults::isPersistent() const {
  std::lock_guard lock(mutex_);
  return persistent_;
}

void FileUserDefaults::save() {
  if (!persistent_) return;
  // Starting from an object makes an empty map save as {}, which load() accepts; a null would be
  // set aside as a bad file.
  DefaultsValue document = DefaultsValue::object();
  for (const auto& [key, value] : values_) document[key] = value;
  // Text that is not UTF-8 is written with replacement characters rather than refused.
  const std::string text =
      document.dump(2, ' ', false, DefaultsValue::error_handler_t::replace) + "\n";
  const auto failure = writeAtomically(file_, text);
  // One line per run of failures, not one per change.
  if (failure && !lastSaveFailed_)
    output_.writeLine("⚠️ [UserDefaults] cannot save " + file_.string() + ": " + *failure);
  // A success resets this, so the outcomes fail, fail, success, fail print two lines.
  lastSaveFailed_ = failure.has_value();
}

}  // namespace brellow
