/*
 * Keeps one premultiplied Qt copy per image, keyed by address and checked through a weak pointer,
 * so the cache does not keep the source image alive.
 */
#include "ui/qt_image_cache.h"

namespace brellow::ui {

QImage toQImage(const Image& image) {
  if (image.isEmpty() || image.pixels.size() < image.bytesPerRow() * image.height) return {};
  // The view only borrows the pixels; the conversion below allocates its own, so the result may
  // outlive `image`.
  const QImage view(image.pixels.data(), image.width, image.height,
                    static_cast<qsizetype>(image.bytesPerRow()), QImage::Format_RGBA8888);
  return view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The returned reference points into the map and holds until its entry is erased, here or in
// forgetUnused.
const QImage& QtImageCache::imageFor(const ImageRef& image) {
  static const QImage none;
  if (!image) return none;
  auto it = entries_.find(image.get());
  // The same address may come back for a new image once the old one is gone.
  if (it != entries_.end() && it->second.source.lock() != image) {
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end())
    it = entries_.emplace(image.get(), Entry{image, toQImage(*image)}).first;
  return it->second.image;
}

void QtImageCache::forgetUnused() {
  std::erase_if(entries_, [](const auto& entry) { return entry.second.source.expired(); });
}

std::size_t QtImageCache::bytes() const {
  std::size_t total = 0;
  for (const auto& [key, entry] : entries_)
    total += static_cast<std::size_t>(entry.image.sizeInBytes());
  return total;
}

}  // namespace brellow::ui
