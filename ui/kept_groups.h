#pragma once

// Pictures of scene groups kept between frames (groups marked `keep`: the preview bar's
// thumbnail areas, each with its fill, its thumbnail through its rounded crop, its placeholder
// or close button, and its shadow). A group is drawn once into an image at device pixels and
// copied into later frames. A resting group is copied pixel for pixel: its picture is drawn at
// its own scale and at the fraction of a pixel its scale centre sits on, through the frame's
// own transform shifted by whole pixels, so the copy is the picture the frame would draw. A
// moving group (a card's hover transition, the strip scrolling) shows the picture of its
// resting scale, without shadows, through a transform over its shadows of the moment: no frame
// of the movement draws the group anew.
//
// A picture is found by everything it depends on: the group's items as they are (placed from
// its scale centre, so a group that only moved finds its picture; the images by identity, held
// by the key, so no other image can take an image's address while its picture is kept), its
// scale, the appearance, the device's pixels per point, the render hints and the pixel
// fraction. Pictures no frame drew since the last whole frame began are dropped when the next
// whole frame begins, and at most kKeptPictures are kept.

#include <QImage>
#include <QPointF>
#include <cstddef>
#include <functional>
#include <list>

#include "views/scene.h"

class QPainter;

namespace brellow::ui {

class KeptGroups {
 public:
  // A preview bar's visible cards at rest and hovered, with room.
  static constexpr std::size_t kKeptPictures = 32;

  // Draws `group` as the painter would through its transform: `drawGroup` draws a group as it
  // is (into a picture, the first time), `drawShadows` only its shadows (under a moving group's
  // picture). False, having drawn nothing, when the picture cannot stand in for the group: the
  // painter turns or skews, the painter or the group is translucent (each layer is then laid
  // over what is below by itself, which one picture cannot do).
  using DrawGroup = std::function<void(QPainter&, const SceneGroup&)>;
  bool draw(QPainter& painter, const SceneGroup& group, Appearance appearance,
            const DrawGroup& drawGroup, const DrawGroup& drawShadows);

  // A whole frame begins: the pictures no frame drew since the last one began are dropped.
  void beginFrame();
  std::size_t bytes() const;
  std::size_t size() const { return entries_.size(); }

 private:
  struct Key {
    SceneGroup group;  // placed from its scale centre, at the picture's scale
    Appearance appearance = Appearance::light;
    double deviceScale = 1;
    int hints = 0;
    int phaseX = 0, phaseY = 0;  // the scale centre's fraction of a device pixel
    bool sameButPhase(const Key& other) const;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    QImage image;
    QPointF centre;  // the scale centre in the image, device pixels
    bool used = true;
  };

  const Entry* find(const Key& key, bool anyPhase);

  std::list<Entry> entries_;  // most recently drawn first
};

}  // namespace brellow::ui
