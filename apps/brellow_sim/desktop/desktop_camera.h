#pragma once

// Pictures of the whole simulated screen as PNG files, for a script's `screenshot NAME` steps:
// the same picture and painters as the desktop's window, drawn offscreen. Main thread; needs a
// QGuiApplication (the offscreen platform will do).

#include <filesystem>
#include <optional>
#include <string>

#include "brellow_sim/desktop/desktop_picture.h"
#include "ui/content_painter.h"
#include "ui/qt_image_cache.h"

namespace brellow::sim {

class DesktopCamera {
 public:
  DesktopCamera(SimDesktop& desktop, const Clock& clock, const ui::ContentPainters& painters,
                const TextMetrics& metrics, std::filesystem::path folder, double scale);

  // Writes FOLDER/NAME.png; the path written, or what went wrong. A name is a plain file name
  // (letters, digits, '-', '_', '.'; not starting with '.'), so a script writes nowhere else.
  struct Shot {
    std::optional<std::filesystem::path> path;
    std::string error;
  };
  Shot take(const std::string& name);

 private:
  const Clock& clock_;
  const ui::ContentPainters& painters_;
  DesktopPictureMaker maker_;
  ui::QtImageCache images_;
  const std::filesystem::path folder_;
  const double scale_;
};

}  // namespace brellow::sim
