#pragma once

// Lines of text laid out once: the text truncated at its end to its box's width and shaped
// into a QStaticText, kept while it is drawn frame after frame. Shaping is the dearest part of
// drawing a title, and titles rarely change while a bar shows. An entry that a whole frame
// did not draw is dropped when the next frame begins.

#include <QFont>
#include <QStaticText>
#include <QString>
#include <cstddef>
#include <map>
#include <string>
#include <tuple>

namespace brellow::ui {

class TextLineCache {
 public:
  // `text` in `font`, truncated at its end to `width` points, ready to draw.
  const QStaticText& line(const std::string& text, const QFont& font, double width);
  // A new frame begins: the lines the last one did not draw are dropped.
  void beginFrame();
  std::size_t size() const { return entries_.size(); }

 private:
  using Key = std::tuple<std::string, QString, double>;
  struct Entry {
    QStaticText text;
    bool used = true;
  };
  std::map<Key, Entry> entries_;
};

}  // namespace brellow::ui
