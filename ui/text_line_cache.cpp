/*
 * Keeps shaped lines by text, font and width; line() marks entries used and beginFrame() sweeps
 * out the unmarked.
 */
#include "ui/text_line_cache.h"

#include <QFontMetricsF>
#include <QTransform>

namespace brellow::ui {

// The reference lasts until a sweep drops its entry; other insertions leave map nodes in place.
const QStaticText& TextLineCache::line(const std::string& text, const QFont& font, double width) {
  Key key{text, font.key(), width};
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    const QString elided =
        QFontMetricsF(font).elidedText(QString::fromStdString(text), Qt::ElideRight, width);
    QStaticText line(elided);
    line.setTextFormat(Qt::PlainText);
    line.setPerformanceHint(QStaticText::AggressiveCaching);
    line.prepare(QTransform(), font);
    it = entries_.emplace(std::move(key), Entry{std::move(line)}).first;
  }
  it->second.used = true;
  return it->second.text;
}

void TextLineCache::beginFrame() {
  // Sweep before clearing the marks, or every entry would go.
  std::erase_if(entries_, [](const auto& entry) { return !entry.second.used; });
  for (auto& [key, entry] : entries_) entry.used = false;
}

}  // namespace brellow::ui
