#pragma once

// Conversions between the program's UTF-8 texts and Qt's strings, and texts a label can wrap.

#include <QString>
#include <string>

namespace velantis::gui {

inline QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string S(const QString& text) { return text.toUtf8().toStdString(); }

// `text` with a zero-width space in every run of more than 30 characters that a label cannot
// break a line in (a long file name without a space), so that a word-wrapped label never grows as
// wide as the run: a window or a box stays as wide as the screen lets it be. The space goes only
// between characters: never inside a character outside the Basic Multilingual Plane (a surrogate
// pair) nor before a mark that belongs to the letter before it.
inline QString BreakableText(const QString& text) {
  constexpr int kLongestRun = 30;
  const QChar zero_width_space(0x200B);
  QString out;
  out.reserve(text.size());
  int run = 0;
  for (const QChar c : text) {
    const bool breaks = c.isSpace() || c == '/' || c == '\\' || c == '-' || c == zero_width_space;
    if (!breaks && run >= kLongestRun && !c.isLowSurrogate() && !c.isMark()) {
      out += zero_width_space;
      run = 0;
    }
    out += c;
    run = breaks ? 0 : run + 1;
  }
  return out;
}

}  // namespace velantis::gui
