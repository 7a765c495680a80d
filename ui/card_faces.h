#pragma once

// The faces of the preview bar's cards kept between frames: everything a card's thumbnail area
// shows inside its scale (the fill, the thumbnail through its crop with the rounded corners,
// the placeholder symbol or the close button), with its shadow while the card rests, drawn
// once into an image at device pixels, then copied into each frame. A card at rest is copied
// pixel for pixel: its face is drawn at its own scale and at the fraction of a pixel it sits
// on, with the frame's own transform shifted by whole pixels, so the copy is the picture a
// frame would draw. A moving card (its hover transition, the strip scrolling) shows the face of
// its resting scale through a transform over its shadow of the moment, so no frame of the
// movement draws a face anew.
//
// A face is looked up by everything its picture depends on: the thumbnail itself (by identity,
// held weakly, so a new thumbnail at an old address never finds the old face), the crop, the
// area's size and corner, the colours, the symbols and their places, the shadow, the scale, the
// device's pixels per point and the pixel fraction. Faces a whole frame did not draw are dropped
// when the next whole frame begins, and at most kKeptFaces are kept.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "preview/preview_bar_scene.h"

class QPainter;

namespace brellow::ui {

class DropShadows;

inline QRectF toQt(const ViewRect& r) {
  return QRectF(r.minX(), r.minY(), r.width(), r.height());
}

// Draws a card's face in the area's own coordinates (the painter's transform already scales it
// about the area's centre): the way each frame drew it before faces were kept, and the way a
// face is drawn into its image.
void paintCardFace(QPainter& painter, const ThumbnailCardScene& card, const QImage& thumbnail);

class CardFaces {
 public:
  // At most this many faces are kept: a bar's visible cards at rest and hovered, with room.
  static constexpr std::size_t kKeptFaces = 32;

  // Draws the card's shadow (at `shadowOpacity`, from `shadows`, made for `pixelRatio`) and its
  // face through the painter's transform at the card's scale. False, having drawn nothing,
  // when that transform turns or skews (faces are kept for a plain scale and shift only) or
  // the painter is translucent (it lays each layer over the background by itself).
  bool draw(QPainter& painter, const ThumbnailCardScene& card, double shadowOpacity,
            DropShadows& shadows, double pixelRatio);
  // A whole frame begins: the faces no frame drew since the last whole frame began are dropped.
  void beginFrame();
  std::size_t bytes() const;
  std::size_t size() const { return entries_.size(); }

 private:
  // A symbol or shape of the face, placed relative to the area's top-left corner.
  struct Part {
    std::string symbol;
    double x = 0, y = 0, width = 0, height = 0, points = 0;
    quint64 colour = 0;
    bool operator==(const Part&) const = default;
  };
  struct Key {
    const Image* thumbnail = nullptr;
    PixelRect crop;
    double width = 0, height = 0, corner = 0;
    quint64 fill = 0;
    std::optional<Part> placeholder, closeCircle, closeCross;
    double shadowRadius = 0, shadowOpacity = 0;  // drawn into the face (a card at rest)
    double scale = 1;
    double deviceScale = 1;
    int hints = 0;
    // The fraction of a device pixel the area's centre sits on, in 1/kPhaseSteps.
    int phaseX = 0, phaseY = 0;
    bool sameFace(const Key& other) const;  // all but the pixel fraction
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    std::weak_ptr<const Image> thumbnail;
    QImage image;
    QPointF centre;  // the area's centre in the image, device pixels
    bool used = true;
  };

  const Entry* find(const Key& key, const ThumbnailCardScene& card, bool anyPhase);
  const Entry& make(Key key, const ThumbnailCardScene& card, QPainter& painter, QPointF centre,
                    DropShadows& shadows, double pixelRatio);

  std::list<Entry> entries_;  // most recently drawn first
};

}  // namespace brellow::ui
