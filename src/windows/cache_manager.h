#pragma once

// The thumbnail disk cache: a PNG copy of every freshly made window thumbnail, one file per
// window named by its number ("4711.png"), in a cache folder that a once-per-run cleanup keeps
// small. The folder is home/"Library/Application Support"/"com.brellow.app"/"Thumbnails", or
// the folder the user chose, kept under the user-defaults key "customCachePath".
//
// startCleanup() queues autoCleanup() on the global background queue. saveThumbnail() returns at
// once; the encoding and the write happen on the same queue. A file's modification time is its
// age: set by the write, renewed by every read, compared with the dispatch clock's wall time.
//
// Thumbnails show what was on the user's screen, so the cache keeps them to the user: a folder
// the cache creates is 0700 and every file 0600. A file is written under a temporary name and
// renamed into place, so a reader sees the old or the new thumbnail, never half of one. The
// cleanup only touches the files the cache writes ("<number>.png" and its temporary files),
// never anything else a chosen folder may hold.
//
// Threads: getCacheURL, checkStoragePermission, loadThumbnail and setCustomPath on the caller's
// thread (the main thread in this system), saveThumbnail from any thread. Writes and the
// cleanup may overlap; the file system arbitrates. Destroying the manager waits for background
// work already running and drops the work still queued.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "base/dispatch.h"
#include "base/image.h"
#include "platform/user_defaults.h"

namespace brellow {

class DebugLogger;

class CacheManager {
 public:
  // Declared as the name of a default folder; nothing reads it.
  static constexpr std::string_view defaultFolderName = "Brellow_Cache";
  // A file last modified longer ago than this is deleted by the cleanup.
  static constexpr double expirationInterval = 86'400;
  // Above this total the cleanup deletes the oldest files ...
  static constexpr std::int64_t maxCacheSize = 209'715'200;
  // ... until the folder holds at most this much.
  static constexpr std::int64_t trimmedCacheSize = 104'857'600;
  // The largest thumbnail the cache writes and reads back, in pixels: 320 × 200 points at a
  // backing scale of up to 4 (macOS screens have 1 or 2; the simulated session allows 4). A
  // file that claims more is refused before anything is decoded, so a small hostile file
  // cannot cost a large picture's memory and time.
  static constexpr int maxThumbnailPixelWidth = 320 * 4;
  static constexpr int maxThumbnailPixelHeight = 200 * 4;
  // Files larger than this are not read back: the largest thumbnail stored without any
  // compression takes about 4 MB.
  static constexpr std::size_t maxThumbnailFileSize = 8 * 1024 * 1024;

  static constexpr std::string_view customCachePathKey = "customCachePath";
  static constexpr std::string_view bundleIdentifier = "com.brellow.app";

  // All four must outlive the manager. Nothing runs until startCleanup().
  CacheManager(Dispatch& dispatch, UserDefaults& userDefaults, DebugLogger& log,
               std::filesystem::path homeFolder);
  // The once-per-run cleanup: autoCleanup() on the global background queue.
  void startCleanup();
  ~CacheManager();
  CacheManager(const CacheManager&) = delete;
  CacheManager& operator=(const CacheManager&) = delete;

  // The custom folder exactly as stored when "customCachePath" holds an absolute path, otherwise
  // the default one (a relative path is logged once and ignored); nothing when there is no
  // home folder.
  std::optional<std::filesystem::path> getCacheURL() const;
  // True when the cache folder is a folder the user may write to (its owner-write permission
  // set and writing allowed), or did not exist and could be created now (0700).
  bool checkStoragePermission() const;
  // Stores the image as "<windowId>.png", replacing an older one. Returns at once. An image
  // larger than the thumbnails the cache reads back is not stored.
  void saveThumbnail(ImageRef image, std::uint32_t windowId);
  void saveThumbnail(const Image& image, std::uint32_t windowId);
  // The stored image, or nothing. Renews the file's modification time first.
  std::optional<Image> loadThumbnail(std::uint32_t windowId) const;
  // Deletes the files older than expirationInterval, then, when the rest is more than
  // maxCacheSize, the oldest files until at most trimmedCacheSize remain. Runs on the caller's
  // thread.
  void autoCleanup() const;
  // Makes `folder` the cache folder (stored even when unusable; a relative path is refused with
  // a line and the folder stays as it was) and returns what checkStoragePermission then returns.
  bool setCustomPath(const std::filesystem::path& folder);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace brellow
