/*
 * Turns clients' wish lists into a bounded number of window captures and hands each result to the
 * clients waiting for it. A wish replaces that client's queue and runs the pump, which picks
 * windows until the slots are full or nothing can start. Starting a capture moves the window from
 * the queues into the in-flight map; the worker's result comes back through the main queue, frees
 * the slot, is delivered and pumps again. The maps and counters have no lock, so they are touched
 * on the main thread only.
 */
#include "windows/thumbnail_loader.h"

#include <algorithm>
#include <set>
#include <utility>

#include "windows/window_thumbnail_service.h"

namespace brellow {

ThumbnailLoader::Client::~Client() {
  loader_.drop(id_);
}

void ThumbnailLoader::Client::want(std::vector<ThumbnailRequest> requests) {
  loader_.want(id_, std::move(requests));
}

std::size_t ThumbnailLoader::Client::pendingCount() const {
  return loader_.pendingCount(id_);
}

ThumbnailLoader::ThumbnailLoader(Dependencies deps) : deps_(deps) {}

ThumbnailLoader::~ThumbnailLoader() {
  // Closed in the body, before any member is destroyed, because the guarded work uses the maps and
  // dependencies.
  lifetime_.close();
}

std::unique_ptr<ThumbnailLoader::Client> ThumbnailLoader::makeClient(Delivery delivery) {
  // Ids are not reused, so one left over from an ended client finds nothing rather than a newer
  // client.
  const std::uint64_t id = nextClient_++;
  clients_[id].delivery = std::move(delivery);
  return std::unique_ptr<Client>(new Client(*this, id));
}

void ThumbnailLoader::want(std::uint64_t client, std::vector<ThumbnailRequest> requests) {
  const auto it = clients_.find(client);
  if (it == clients_.end()) return;
  // Each window once, at its first (most wanted) place.
  std::vector<ThumbnailRequest> queued;
  queued.reserve(requests.size());
  std::set<std::uint32_t> seen;
  // With 7, 9, 7 wished and 9 already running for this client, only 7 is queued, once.
  for (ThumbnailRequest& r : requests) {
    if (!seen.insert(r.windowId).second) continue;
    // A capture this client waits for already is on its way.
    const auto running = inFlight_.find(r.windowId);
    if (running != inFlight_.end() &&
        std::find(running->second.begin(), running->second.end(), client) != running->second.end())
      continue;
    queued.push_back(std::move(r));
  }
  it->second.queued = std::move(queued);
  it->second.lastWish = ++wishes_;
  pump();
}

void ThumbnailLoader::drop(std::uint64_t client) {
  clients_.erase(client);
  // The entry stays even with nobody waiting, since its capture still occupies a slot until it
  // finishes.
  for (auto& [windowId, waiting] : inFlight_) std::erase(waiting, client);
}

std::size_t ThumbnailLoader::pendingCount(std::uint64_t client) const {
  const auto it = clients_.find(client);
  if (it == clients_.end()) return 0;
  // No window counts twice: a wish skips those this client already waits for, and a start takes
  // them off its queue.
  std::size_t count = it->second.queued.size();
  for (const auto& [windowId, waiting] : inFlight_)
    if (std::find(waiting.begin(), waiting.end(), client) != waiting.end()) ++count;
  return count;
}

void ThumbnailLoader::pump() {
  while (inFlight_.size() < maxCapturesInFlight) {
    // The most recent wishes first; within them, the most wanted window not being captured.
    std::vector<ClientState*> order;
    for (auto& [id, state] : clients_)
      if (!state.queued.empty()) order.push_back(&state);
    std::sort(order.begin(), order.end(),
              [](const ClientState* a, const ClientState* b) { return a->lastWish > b->lastWish; });
    const ThumbnailRequest* next = nullptr;
    for (const ClientState* state : order) {
      for (const ThumbnailRequest& r : state->queued) {
        // A window running for others is passed over but stays queued until a later pump.
        if (!inFlight_.count(r.windowId)) {
          next = &r;
          break;
        }
      }
      if (next) break;
    }
    if (!next) return;
    // Copied because the start erases the queue entry that the pointer refers to.
    start(ThumbnailRequest(*next));
  }
}

void ThumbnailLoader::start(const ThumbnailRequest& request) {
  // Every client that wants the window now is handed this capture.
  std::vector<std::uint64_t>& waiting = inFlight_[request.windowId];
  for (auto& [id, state] : clients_) {
    const auto it =
        std::find_if(state.queued.begin(), state.queued.end(),
                     [&](const ThumbnailRequest& q) { return q.windowId == request.windowId; });
    if (it == state.queued.end()) continue;
    state.queued.erase(it);
    waiting.push_back(id);
  }
  WindowThumbnailService& thumbnails = deps_.thumbnails;
  DispatchQueue& main = deps_.dispatch.main();
  deps_.dispatch.global(captureQueue).async(lifetime_.guard([this, &thumbnails, &main, request] {
    // The full-size capture, if one is made, lives only inside this call.
    ImageRef thumbnail = thumbnails.makeThumbnail(request.windowId, request.windowSize);
    main.async(lifetime_.guard(
        [this, windowId = request.windowId, thumbnail = std::move(thumbnail)]() mutable {
          finished(windowId, std::move(thumbnail));
        }));
  }));
}

void ThumbnailLoader::finished(std::uint32_t windowId, ImageRef thumbnail) {
  const auto it = inFlight_.find(windowId);
  if (it == inFlight_.end()) return;
  const std::vector<std::uint64_t> waiting = std::move(it->second);
  // Erased before delivering, so a wish made inside a delivery sees the slot free and can capture
  // this window again.
  inFlight_.erase(it);
  if (thumbnail) deps_.thumbnails.storeThumbnail(windowId, thumbnail);
  // A delivery may change what its client wants, or end the client.
  for (std::uint64_t id : waiting) {
    const auto client = clients_.find(id);
    if (client == clients_.end()) continue;
    // A copy, since the delivery may destroy its client and with it the stored function.
    const Delivery delivery = client->second.delivery;
    delivery(windowId, thumbnail);
  }
  pump();
}

}  // namespace brellow
