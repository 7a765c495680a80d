#pragma once

// The windows' pictures drawn so far, so that a window is drawn again only when its look or
// size changes: captures at the backing scale and the desktop at its own scale take the same
// image while nothing changed. Bounded in bytes: past the bound the pictures used longest ago
// are held no longer, but found again while someone else still holds them (the desktop's
// picture on screen), so a window on screen is never drawn twice for nothing. Any thread.

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>

#include "base/geometry.h"
#include "base/image.h"
#include "platform/sim/model/sim_window_image.h"

namespace brellow {

class SimWindowImageCache {
 public:
  // Three full-screen Retina windows, or a dozen of a common size.
  static constexpr std::size_t kDefaultBudgetBytes = 64u << 20;
  explicit SimWindowImageCache(std::size_t budgetBytes = kDefaultBudgetBytes)
      : budget_(budgetBytes) {}

  // The picture of window `number` drawn from exactly this look, size and scale, if kept.
  ImageRef find(std::uint32_t number, const SimWindowLook& look, Size size, double scale);
  // The window's picture of this size and scale whose look shows the same content as `look`
  // (only its title bar may differ), if kept: what a new picture takes its content from.
  ImageRef findSameContent(std::uint32_t number, const SimWindowLook& look, Size size,
                           double scale);
  // Keeps `image`, in place of the window's older picture at this scale.
  void store(std::uint32_t number, const SimWindowLook& look, Size size, double scale,
             ImageRef image);
  // The window closed: its pictures go.
  void forget(std::uint32_t number);
  void clear();
  std::size_t bytes() const;  // of the pictures held
  std::size_t size() const;   // pictures that can be found

 private:
  struct Entry {
    std::uint32_t number;
    SimWindowLook look;
    Size size;
    double scale;
    ImageRef image;                    // nothing once past the bound
    std::weak_ptr<const Image> found;  // while anyone holds it
  };
  void trim();  // mutex_ held

  mutable std::mutex mutex_;
  const std::size_t budget_;
  std::size_t bytes_ = 0;
  std::list<Entry> entries_;  // the most recently used first
};

}  // namespace brellow
