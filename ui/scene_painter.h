#pragma once

// Draws a Scene (views/scene.h), whichever view made it: the rounded rectangles with their
// shadows, lines of text, symbols, images, gradients, materials, clipping and groups its
// Qt-free half computed. What it knows is the toolkit's: the palette's colours as Qt's
// (views/palette.h), the packaged fonts, and what it keeps between frames (images converted
// for Qt, blurred shadows, shaped lines of text).

#include <QColor>
#include <QFont>
#include <QImage>
#include <cstddef>

#include "ui/drop_shadows.h"
#include "ui/kept_groups.h"
#include "ui/qt_image_cache.h"
#include "ui/text_line_cache.h"
#include "views/palette.h"
#include "views/scene.h"

class QPainter;

namespace brellow::ui {

QColor toQColor(const Colour& colour);
// The packaged system font for a font of the layout.
QFont fontFor(const FontSpec& font);

class ScenePainter {
 public:
  // `keepGroups`: the pictures of groups marked `keep` are kept between frames (kept_groups.h);
  // without it every group is drawn anew in every frame.
  explicit ScenePainter(bool keepGroups = true) : keepGroups_(keepGroups) {}

  // Draws a scene as it is (the painter's transform maps the scene's points to pixels). With a
  // clip on the painter, a group that does not reach into it is skipped: a frame that redraws
  // only what moves.
  void paint(QPainter& painter, const Scene& scene);

  // The bytes of converted images, shadows and kept pictures held between frames.
  std::size_t cacheBytes() const { return images_.bytes() + shadows_.bytes() + kept_.bytes(); }
  std::size_t keptPictures() const { return kept_.size(); }

 private:
  bool keepGroups_;
  KeptGroups kept_;
  QtImageCache images_;
  DropShadows shadows_;
  TextLineCache texts_;
};

// A scene drawn once, keeping nothing but the Qt forms of its images in `images` (nothing:
// each image is converted as it is drawn).
void paintScene(QPainter& painter, const Scene& scene, QtImageCache* images = nullptr);

// The scene drawn into a transparent image at a device pixel ratio.
QImage scenePicture(const Scene& scene, double scale);

}  // namespace brellow::ui
