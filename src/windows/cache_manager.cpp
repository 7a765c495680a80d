#include "windows/cache_manager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/file_io.h"
#include "base/system_calls.h"
#include "diagnostics/debug_logger.h"
#include "windows/png_codec.h"

namespace brellow {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// One set of limits serves both saving and decoding, so the cache does not write an image whose
// dimensions it would refuse to read.
constexpr PngDecodeLimits kThumbnailLimits{CacheManager::maxThumbnailPixelWidth,
                                           CacheManager::maxThumbnailPixelHeight};

std::int64_t nanosecondsSinceEpoch(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

timespec toTimespec(std::int64_t ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / kNanosecondsPerSecond);
  ts.tv_nsec = static_cast<long>(ns % kNanosecondsPerSecond);
  // Division truncates towards zero, but tv_nsec must lie in 0 to 999,999,999. For -1 ns the
  // fields start as 0 and -1 and become -1 s and 999,999,999 ns.
  if (ts.tv_nsec < 0) ts.tv_nsec += kNanosecondsPerSecond, --ts.tv_sec;
  return ts;
}

std::string fileNameFor(std::uint32_t windowId) {
  return std::to_string(windowId) + ".png";
}

bool isDecimal(std::string_view s) {
  // all_of is true for an empty range, so empty text needs its own test.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "4711.png", or a temporary file of a write in progress (or interrupted): ".4711.png.XXXXXX".
bool isCacheFileName(std::string_view name) {
  constexpr std::string_view kExtension = ".png";
  // The strict comparison keeps a bare ".png", which has no number, from matching.
  if (name.size() > kExtension.size() && name.ends_with(kExtension))
    return isDecimal(name.substr(0, name.size() - kExtension.size()));
  if (!name.starts_with('.')) return false;
  // In ".4711.png.Ab12Cd" the search finds index 5, and the four characters from index 1 are the
  // number. The suffix itself is not checked.
  const std::size_t dot = name.find(".png.", 1);
  return dot != std::string_view::npos && isDecimal(name.substr(1, dot - 1));
}

// The folder without a trailing separator, so that its last component is the folder itself.
std::filesystem::path normalizedFolder(const std::filesystem::path& folder) {
  std::filesystem::path p = folder.lexically_normal();
  // "/a/Thumbnails/" has an empty last component, so its parent path "/a/Thumbnails" is taken. The
  // root is left as it is.
  if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
  return p;
}

// Creates the folder 0700, with any missing parents (those with default permissions).
// Returns 0, or the error.
int createFolder(const std::filesystem::path& folder) {
  const std::filesystem::path p = normalizedFolder(folder);
  std::error_code ignored;
  // Only the parents are made here, so that mkdir creates the last component with mode 0700 from
  // the start. An error can be ignored because mkdir then fails too and reports it.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ignored);
  // An existing folder fails with EEXIST and returns here, so its permissions are not changed.
  if (::mkdir(p.c_str(), 0700) != 0) return errno;
  ::chmod(p.c_str(), 0700);  // whatever the process's umask
  return 0;
}

bool somethingExistsAt(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

struct Listed {
  std::string name;
  std::int64_t modified = 0;  // ns since the epoch
  std::int64_t size = 0;
};

// Owns the directory stream, so trim closes it also when it leaves by an exception. The stream is
// null when opening failed, which the user of get() must check.
class Directory {
 public:
  explicit Directory(const std::filesystem::path& path) : dir_(::opendir(path.c_str())) {}
  ~Directory() {
    if (dir_) ::closedir(dir_);
  }
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

// A failure that ends the cleanup.
struct CleanupError {
  std::string description;
};

std::string describeFor(const std::string& name, int error) {
  return name + ": " + errnoText(error);
}

}  // namespace

struct CacheManager::State {
  State(Dispatch& d, UserDefaults& u, DebugLogger& l, std::filesystem::path h)
      : dispatch(d), userDefaults(u), log(l), homeFolder(std::move(h)) {}

  Dispatch& dispatch;
  UserDefaults& userDefaults;
  DebugLogger& log;
  const std::filesystem::path homeFolder;

  // Background work runs only while the manager lives, and its destructor waits for work that
  // already started.
  std::mutex mutex;
  std::condition_variable idle;
  // `alive` and `running` are read and written only with the mutex held.
  bool alive = true;
  int running = 0;

  template <class Work>
  static void runIfAlive(const std::weak_ptr<State>& weak, Work&& work) {
    // Declared before the locks, so it is destroyed after them. The manager may be gone as soon as
    // the count reaches zero, and this reference then keeps the mutex valid while it is unlocked.
    const std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    {
      // The test and the increment share one lock: either the destructor sees this job counted and
      // waits, or the job sees `alive` false and does nothing.
      std::lock_guard lock(state->mutex);
      if (!state->alive) return;
      ++state->running;
    }
    // Runs without the mutex, so jobs may overlap and a slow write does not block others from
    // starting.
    work(*state);
    std::lock_guard lock(state->mutex);
    if (--state->running == 0) state->idle.notify_all();
  }

  std::optional<std::filesystem::path> cacheFolder() {
    if (auto custom = userDefaults.stringForKey(customCachePathKey); custom && !custom->empty()) {
      if (std::filesystem::path(*custom).is_absolute()) return std::filesystem::path(*custom);
      // A relative path would put the thumbnails under whatever the working folder is.
      if (!warnedOfRelativePath.exchange(true))
        log.log("⚠️ Cache path \"" + *custom +
                "\" is not an absolute path; the default cache folder is used");
    }
    if (homeFolder.empty()) return std::nullopt;
    return homeFolder / "Library" / "Application Support" / bundleIdentifier / "Thumbnails";
  }

  std::atomic<bool> warnedOfRelativePath = false;

  std::int64_t nowNanoseconds() const { return nanosecondsSinceEpoch(dispatch.clock().wallNow()); }

  void write(const Image& image, std::uint32_t windowId, const std::filesystem::path& folder) {
    const std::vector<std::uint8_t> png = encodePng(image);
    if (png.empty()) return;
    const std::string name = fileNameFor(windowId);
    // ".4711.png.XXXXXX" while it is written, which the cleanup knows as the cache's own.
    if (const int error = writeFileAtomically(folder / name, png))
      log.log("⚠️ Failed to save cache for window " + std::to_string(windowId) + ": " +
              describeFor(name, error));
  }

  void cleanup() {
    const auto folder = cacheFolder();
    if (!folder || !somethingExistsAt(*folder)) return;
    try {
      trim(*folder);
    } catch (const CleanupError& e) {
      log.log("⚠️ Cache cleanup error: " + e.description);
    }
  }

  void trim(const std::filesystem::path& folder) {
    const Directory dir(folder);
    if (!dir.get()) throw CleanupError{describeFor(folder.filename().string(), errno)};
    const int dirFd = ::dirfd(dir.get());

    std::vector<std::string> names;
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(dir.get());
      if (!entry) {
        if (errno != 0) throw CleanupError{describeFor(folder.filename().string(), errno)};
        break;
      }
      if (isCacheFileName(entry->d_name)) names.emplace_back(entry->d_name);
    }

    const std::int64_t now = nowNanoseconds();
    const std::int64_t expiry =
        static_cast<std::int64_t>(expirationInterval) * kNanosecondsPerSecond;
    std::vector<Listed> kept;
    kept.reserve(names.size());
    std::int64_t total = 0;
    for (std::string& name : names) {
      struct stat st {};
      if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        throw CleanupError{describeFor(name, errno)};
      if (!S_ISREG(st.st_mode)) continue;  // not a file the cache wrote
      const std::int64_t modified = modificationNanoseconds(st);
      if (now - modified > expiry) {
        remove(dirFd, name);
      } else {
        total += st.st_size;
        kept.push_back({std::move(name), modified, st.st_size});
      }
    }

    if (total <= maxCacheSize) return;
    log.log("🧹 Cache size (" + std::to_string(total / 1'048'576) +
            "MB) exceeds limit, deep cleaning...");
    std::sort(kept.begin(), kept.end(),
              [](const Listed& a, const Listed& b) { return a.modified < b.modified; });
    for (const Listed& entry : kept) {
      if (total <= trimmedCacheSize) break;
      remove(dirFd, entry.name);
      total -= entry.size;
    }
  }

  static void remove(int dirFd, const std::string& name) {
    // One failed deletion ends the whole cleanup; files already removed stay removed.
    if (::unlinkat(dirFd, name.c_str(), 0) != 0) throw CleanupError{describeFor(name, errno)};
  }
};

CacheManager::CacheManager(Dispatch& dispatch, UserDefaults& userDefaults, DebugLogger& log,
                           std::filesystem::path homeFolder)
    : state_(std::make_shared<State>(dispatch, userDefaults, log, std::move(homeFolder))) {}

void CacheManager::startCleanup() {
  // The closure holds neither `this` nor a strong reference, so a queued cleanup does not prolong
  // the manager's life.
  std::weak_ptr<State> weak = state_;
  state_->dispatch.global(QualityOfService::background).async([weak] {
    State::runIfAlive(weak, [](State& state) { state.cleanup(); });
  });
}

CacheManager::~CacheManager() {
  // Once `alive` is false, queued jobs return without working. The wait releases the mutex so that
  // running jobs can finish; they use the dispatcher, defaults and log by reference, which need
  // only outlive the manager.
  std::unique_lock lock(state_->mutex);
  state_->alive = false;
  state_->idle.wait(lock, [this] { return state_->running == 0; });
}

std::optional<std::filesystem::path> CacheManager::getCacheURL() const {
  return state_->cacheFolder();
}

bool CacheManager::checkStoragePermission() const {
  const auto folder = getCacheURL();
  if (!folder) return false;
  struct stat st {};
  if (::stat(folder->c_str(), &st) == 0) {
    // The owner-write bit as well as access(): a folder made read-only counts as such also for
    // a process running with administrator rights, which access() lets write anywhere.
    return S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) != 0 &&
           ::access(folder->c_str(), W_OK) == 0;
  }
  return createFolder(*folder) == 0;
}

void CacheManager::saveThumbnail(const Image& image, std::uint32_t windowId) {
  // The caller's image may be gone before the background job runs, so the job gets its own copy.
  saveThumbnail(std::make_shared<const Image>(image), windowId);
}

void CacheManager::saveThumbnail(ImageRef image, std::uint32_t windowId) {
  const auto folder = getCacheURL();
  // 1280 × 800 pixels is still accepted; one pixel more in either direction is silently not
  // stored.
  if (!folder || !image || image->width > kThumbnailLimits.maxWidth ||
      image->height > kThumbnailLimits.maxHeight)
    return;
  if (!somethingExistsAt(*folder)) createFolder(*folder);  // a failure shows in the write
  std::weak_ptr<State> weak = state_;
  state_->dispatch.global(QualityOfService::background)
      .async([weak, image = std::move(image), windowId, folder = *folder] {
        State::runIfAlive(weak, [&](State& state) { state.write(*image, windowId, folder); });
      });
}

std::optional<Image> CacheManager::loadThumbnail(std::uint32_t windowId) const {
  const auto folder = getCacheURL();
  if (!folder) return std::nullopt;
  const std::filesystem::path file = *folder / fileNameFor(windowId);
  struct stat st {};
  // Anything but a regular file is turned away before its time is touched.
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;

  // A thumbnail in use counts as fresh for the cleanup; a failure here is of no consequence.
  const timespec times[2] = {{0, UTIME_OMIT}, toTimespec(state_->nowNanoseconds())};
  ::utimensat(AT_FDCWD, file.c_str(), times, 0);

  const FileContents contents = readRegularFile(file, maxThumbnailFileSize);
  if (contents.status != FileContents::Status::read) return std::nullopt;
  return decodePng(std::span(reinterpret_cast<const std::uint8_t*>(contents.bytes.data()),
                             contents.bytes.size()),
                   kThumbnailLimits);
}

void CacheManager::autoCleanup() const {
  // Needs no runIfAlive: the caller is using the manager, so it must be alive for the whole call.
  state_->cleanup();
}

bool CacheManager::setCustomPath(const std::filesystem::path& folder) {
  if (!folder.is_absolute()) {
    state_->log.log("❌ Cache path refused, not an absolute path: " + folder.string());
    return checkStoragePermission();
  }
  state_->userDefaults.set(customCachePathKey, folder.string());
  state_->log.log("📂 Cache path changed to: " + folder.string());
  return checkStoragePermission();
}

}  // namespace brellow
