#pragma once

// The Qt images of the logic's images (8-bit RGBA, straight alpha), converted once to Qt's
// premultiplied format for fast drawing and kept while the logic still holds the image: an
// entry whose image has been released is dropped at the next look-up round (forgetUnused).

#include <QImage>
#include <cstddef>
#include <memory>
#include <unordered_map>

#include "base/image.h"

namespace brellow::ui {

class QtImageCache {
 public:
  // The premultiplied Qt image of `image` (made on first use); a null image for an empty one.
  const QImage& imageFor(const ImageRef& image);
  // Drops the entries whose image nobody holds any more.
  void forgetUnused();
  // The bytes of pixels held.
  std::size_t bytes() const;
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Image> source;
    QImage image;
  };
  std::unordered_map<const Image*, Entry> entries_;
};

// The logic's image as a Qt image of the same pixels (a copy, premultiplied).
QImage toQImage(const Image& image);

}  // namespace brellow::ui
