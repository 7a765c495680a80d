/*
 * Draws the simulated desktop into an image and saves it as a PNG. Each shot checks the name,
 * makes sure of the folder, builds a new picture and paints it at the clock's current time. The
 * image cache is shared between shots, and problems come back as text in the Shot.
 */
#include "brellow_sim/desktop/desktop_camera.h"

#include <QImage>
#include <algorithm>
#include <cctype>
#include <system_error>

#include "brellow_sim/desktop/desktop_painter.h"
#include "brellow_sim/desktop/desktop_title_text.h"

namespace brellow::sim {

namespace {

// Allowing no slash and no leading dot keeps the file inside the folder. The unsigned char matters
// because isalnum() is undefined for negative values.
bool isPlainName(const std::string& name) {
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.';
  });
}

}  // namespace

DesktopCamera::DesktopCamera(SimDesktop& desktop, const Clock& clock,
                             const ui::ContentPainters& painters, const TextMetrics& metrics,
                             std::filesystem::path folder, double scale)
    : clock_(clock),
      painters_(painters),
      maker_(desktop, metrics, scale),
      folder_(std::move(folder)),
      scale_(scale) {
  // Changes the desktop's session as soon as the camera is made, not at the first shot.
  desktop.session.setTitleText(std::make_shared<DesktopTitleText>());
}

DesktopCamera::Shot DesktopCamera::take(const std::string& name) {
  if (!isPlainName(name))
    return {std::nullopt,
            "a screenshot's name is a plain file name (letters, digits, - _ .): " + name};
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  // The folder itself is tested instead of the error code, so one that already exists is fine.
  if (!std::filesystem::is_directory(folder_))
    return {std::nullopt, "cannot make the screenshot folder " + folder_.string()};
  const auto path = folder_ / (name + ".png");
  const QImage image = desktopImage(maker_.make(), painters_, clock_.now(), scale_, &images_);
  // Follows the drawing, since that is what uses the cache.
  images_.forgetUnused();
  if (!image.save(QString::fromStdString(path.string()), "PNG"))
    return {std::nullopt, "cannot write " + path.string()};
  return {path, {}};
}

}  // namespace brellow::sim
