#pragma once

// Conversions between the program's UTF-8 texts and Qt's strings.

#include <QString>
#include <string>

namespace velantis::gui {

inline QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string S(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace velantis::gui
