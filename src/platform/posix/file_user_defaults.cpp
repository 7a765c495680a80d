#include "platform/posix/file_user_defaults.h"

#include <utility>

#include "base/file_io.h"
#include "base/json_file.h"

namespace brellow {

namespace fs = std::filesystem;

namespace {

// "<name>.corrupt", or "<name>.corrupt.N" for the first N not taken.
fs::path asideName(const fs::path& file) {
  const std::string base = file.string() + ".corrupt";
  std::error_code ec;
  fs::path candidate = base;
  for (int n = 1; fs::exists(fs::symlink_status(candidate, ec)); ++n)
    candidate = base + "." + std::to_string(n);
  return candidate;
}

}  // namespace

FileUserDefaults::FileUserDefaults(fs::path file, StandardOutput& output)
    : file_(std::move(file)), output_(output) {
  load();
}

FileUserDefaults::~FileUserDefaults() = default;

fs::path FileUserDefaults::standardLocation(const fs::path& homeFolder) {
  return homeFolder / "Library/Preferences/com.brellow.app.json";
}

void FileUserDefaults::load() {
  auto contents = readJsonFile(file_);
  using Status = JsonFileContents::Status;
  switch (contents.status) {
    case Status::missing:
      return;
    case Status::unreadable:
      // Not corruption: the settings may be fine and readable again later.
      persistent_ = false;
      output_.writeLine("⚠️ [UserDefaults] " + file_.string() + " cannot be read (" +
                        contents.failure +
                        "); left it untouched; settings changed in this run will not be saved");
      return;
    case Status::loaded:
      if (contents.value.is_object()) {
        for (auto& [key, value] : contents.value.items()) values_.emplace(key, std::move(value));
        return;
      }
      contents.failure = "its top level is not an object";
      break;
    case Status::invalid:
      break;
  }
  // Through a symbolic link, the file it names is what is set aside; the link stays.
  int linkError = 0;
  const fs::path target = followSymlinks(file_, linkError);
  const fs::path aside = asideName(target.empty() ? file_ : target);
  std::error_code ec;
  fs::rename(target.empty() ? file_ : target, aside, ec);
  if (ec) {
    persistent_ = false;
    output_.writeLine("⚠️ [UserDefaults] " + file_.string() + " cannot be read (" +
                      contents.failure + ") nor set aside (" + ec.message() +
                      "); settings changed in this run will not be saved");
    return;
  }
  output_.writeLine("⚠️ [UserDefaults] " + file_.string() + " cannot be read (" +
                    contents.failure + "); kept it as " + aside.string() +
                    " and started with empty settings");
}

std::optional<DefaultsValue> FileUserDefaults::object(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void FileUserDefaults::set(std::string_view key, DefaultsValue value) {
  std::lock_guard lock(mutex_);
  std::optional<DefaultsValue> previous;
  if (auto it = values_.find(key); it != values_.end()) {
    previous = std::exchange(it->second, std::move(value));
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  if (save() != SaveOutcome::tooLarge) return;
  // What the file could not hold is not kept either: memory and file stay alike.
  if (previous) {
    values_.find(key)->second = std::move(*previous);
  } else {
    values_.erase(values_.find(key));
  }
  output_.writeLine("⚠️ [UserDefaults] cannot save \"" + std::string(key) + "\" in " +
                    file_.string() + ": the settings would take more than the " +
                    std::to_string(kMaxJsonFileBytes) +
                    " bytes they can be read back from; kept its previous value");
}

void FileUserDefaults::removeObject(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  save();
}

bool FileUserDefaults::isPersistent() const {
  std::lock_guard lock(mutex_);
  return persistent_;
}

std::optional<std::string> FileUserDefaults::fileText() const {
  DefaultsValue document = DefaultsValue::object();
  for (const auto& [key, value] : values_) document[key] = value;
  // Indented for people who read it; compact when only that fits. Text that is not UTF-8 is
  // written with replacement characters rather than refused.
  for (const int indent : {2, -1}) {
    std::string text = document.dump(indent, ' ', false, DefaultsValue::error_handler_t::replace);
    text += "\n";
    if (text.size() <= kMaxJsonFileBytes) return text;
  }
  return std::nullopt;
}

FileUserDefaults::SaveOutcome FileUserDefaults::save() {
  if (!persistent_) return SaveOutcome::notSaved;
  const std::optional<std::string> text = fileText();
  if (!text) return SaveOutcome::tooLarge;
  std::string failure;
  // A settings file kept elsewhere (a dotfiles folder) and linked here: the link stays and the
  // file it names is replaced, atomically in that file's folder.
  int linkError = 0;
  const fs::path target = followSymlinks(file_, linkError);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  if (linkError) {
    failure = "cannot follow its symbolic link: " + errnoText(linkError);
  } else if (fs::create_directories(folder, ec); ec) {
    failure = "cannot create " + folder.string() + ": " + ec.message();
  } else if (const int error = writeFileAtomically(target, *text, {.fsync = true})) {
    failure = errnoText(error);
  }
  // One line per run of failures, not one per change.
  if (!failure.empty() && !lastSaveFailed_)
    output_.writeLine("⚠️ [UserDefaults] cannot save " + file_.string() + ": " + failure);
  lastSaveFailed_ = !failure.empty();
  return failure.empty() ? SaveOutcome::saved : SaveOutcome::notSaved;
}

}  // namespace brellow
