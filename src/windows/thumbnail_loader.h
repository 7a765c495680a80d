#pragma once

// Thumbnails made on the workers, most wanted first, and handed back on the main queue.
//
// A client (one preview bar's model) says which windows it wants thumbnails of, most wanted
// first, and is handed each one on the main queue as soon as it is made: a fresh capture, made
// at the thumbnail's size where the system can and otherwise at full size and scaled, both off
// the main thread; kept in the thumbnail service's memory cache and written to the disk cache
// as every fresh thumbnail is. Saying again replaces what the client wanted: windows no longer
// wanted that have not started are dropped.
//
// At most `maxCapturesInFlight` windows are captured at a time, one per worker of the queue the
// captures run on, so never more full-size captures are held at once than there are workers;
// each capture is scaled on its worker and let go of before the next starts there. A window's
// capture runs once at a time: a client that wants it while it runs gets a capture started
// after it asked, and every client whose wish was pending when a capture started is handed its
// result.
//
// The captures run on the user-initiated global queue: the user-interactive one serves the
// Dock click and hover evaluations, which their taps wait for at most 10 ms.
//
// Main thread only, but for the work it sends to the workers.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/async_lifetime.h"
#include "base/dispatch.h"
#include "base/geometry.h"
#include "base/image.h"

namespace brellow {

class WindowThumbnailService;

// One window whose thumbnail is wanted, with its size in points when known (the size to
// capture it at).
struct ThumbnailRequest {
  std::uint32_t windowId = 0;
  std::optional<Size> windowSize;
  bool operator==(const ThumbnailRequest&) const = default;
};

class ThumbnailLoader {
 public:
  struct Dependencies {
    Dispatch& dispatch;
    WindowThumbnailService& thumbnails;
  };
  static constexpr std::size_t maxCapturesInFlight = 4;
  static constexpr QualityOfService captureQueue = QualityOfService::userInitiated;

  // The thumbnail made for a window, or nothing when its capture failed.
  using Delivery = std::function<void(std::uint32_t windowId, ImageRef thumbnail)>;

  // One client's wishes. Destroying it drops what it still wanted; captures already running
  // for it finish for the others, or unseen.
  class Client {
   public:
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    // Replaces what the client wants: these windows, most wanted first (a window whose capture
    // for this client runs already is not captured again).
    void want(std::vector<ThumbnailRequest> requests);
    // Windows wanted and not handed back yet (queued or being captured).
    std::size_t pendingCount() const;

   private:
    friend class ThumbnailLoader;
    Client(ThumbnailLoader& loader, std::uint64_t id) : loader_(loader), id_(id) {}
    ThumbnailLoader& loader_;
    const std::uint64_t id_;
  };

  explicit ThumbnailLoader(Dependencies deps);
  // Waits for the captures running on the workers; their results are dropped.
  ~ThumbnailLoader();
  ThumbnailLoader(const ThumbnailLoader&) = delete;
  ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

  // A new client, handed its thumbnails through `delivery` on the main queue. The loader must
  // outlive it.
  std::unique_ptr<Client> makeClient(Delivery delivery);

  // Captures running now (at most maxCapturesInFlight).
  std::size_t capturesInFlight() const { return inFlight_.size(); }

 private:
  struct ClientState {
    Delivery delivery;
    std::vector<ThumbnailRequest> queued;  // most wanted first
    std::uint64_t lastWish = 0;            // the most recent wishes are served first
  };

  void want(std::uint64_t client, std::vector<ThumbnailRequest> requests);
  void drop(std::uint64_t client);
  std::size_t pendingCount(std::uint64_t client) const;
  // Starts captures while workers are free.
  void pump();
  void start(const ThumbnailRequest& request);
  void finished(std::uint32_t windowId, ImageRef thumbnail);

  Dependencies deps_;
  std::uint64_t nextClient_ = 1;
  std::uint64_t wishes_ = 0;
  std::map<std::uint64_t, ClientState> clients_;
  // The windows being captured, with the clients waiting for each.
  std::map<std::uint32_t, std::vector<std::uint64_t>> inFlight_;
  AsyncLifetime lifetime_;
};

}  // namespace brellow
