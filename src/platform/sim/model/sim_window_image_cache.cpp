/*
 * Keeps at most one entry per window number and scale, newest first, and lets go of pictures when
 * their total passes the budget. Storing replaces the pair's entry, counts its bytes and then
 * trims from the back; an exact find of a held picture moves it to the front, which puts off its
 * release. An entry whose picture was released still answers through its weak pointer while
 * someone else owns the image. The public methods take the mutex, and trim relies on its caller
 * having it.
 */
#include "platform/sim/model/sim_window_image_cache.h"

#include <algorithm>

namespace brellow {

namespace {

std::size_t bytesOf(const ImageRef& image) {
  return image ? image->pixels.size() : 0;
}

}  // namespace

ImageRef SimWindowImageCache::find(std::uint32_t number, const SimWindowLook& look, Size size,
                                   double scale) {
  std::lock_guard lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->number != number || it->scale != scale) continue;
    // A number and scale have one entry at most, so a mismatch here ends the search.
    if (!(it->look == look) || it->size != size) return nullptr;
    ImageRef image = it->image ? it->image : it->found.lock();
    if (it->image) entries_.splice(entries_.begin(), entries_, it);
    return image;
  }
  return nullptr;
}

ImageRef SimWindowImageCache::findSameContent(std::uint32_t number, const SimWindowLook& look,
                                              Size size, double scale) {
  std::lock_guard lock(mutex_);
  for (const Entry& e : entries_)
    if (e.number == number && e.scale == scale)
      return e.size == size && sameContent(e.look, look) ? (e.image ? e.image : e.found.lock())
                                                         : nullptr;
  return nullptr;
}

void SimWindowImageCache::store(std::uint32_t number, const SimWindowLook& look, Size size,
                                double scale, ImageRef image) {
  std::lock_guard lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->number == number && it->scale == scale) {
      bytes_ -= bytesOf(it->image);
      entries_.erase(it);
      break;
    }
  }
  bytes_ += bytesOf(image);
  // Taken before the move below empties `image`.
  std::weak_ptr<const Image> found = image;
  entries_.push_front({number, look, size, scale, std::move(image), std::move(found)});
  trim();
}

void SimWindowImageCache::forget(std::uint32_t number) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& e) {
    if (e.number != number) return false;
    bytes_ -= bytesOf(e.image);
    return true;
  });
}

void SimWindowImageCache::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  bytes_ = 0;
}

std::size_t SimWindowImageCache::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

std::size_t SimWindowImageCache::size() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [](const Entry& e) { return e.image || !e.found.expired(); }));
}

void SimWindowImageCache::trim() {
  std::erase_if(entries_, [](const Entry& e) { return !e.image && e.found.expired(); });
  // From the oldest; the picture just stored stays held, however large.
  for (auto it = entries_.rbegin(); bytes_ > budget_ && it != entries_.rend(); ++it) {
    // Passes over entries already released and the front one, which store has just added. With a
    // budget of 64 MiB and pictures of 20, 30 and 30 MiB, newest first, releasing the last brings
    // 80 down to 50 and the loop stops.
    if (!it->image || std::next(it) == entries_.rend()) continue;
    bytes_ -= bytesOf(it->image);
    it->image.reset();
  }
}

}  // namespace brellow
