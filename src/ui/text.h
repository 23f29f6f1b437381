#pragma once
// The one crossing between the core's code page 1250 texts and Qt's strings.

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "platform/text_file.h"

namespace fkt::ui {

QString toQt(std::string_view cp1250);
// A character that code page 1250 lacks becomes "?".
std::string fromQt(const QString& text);

// A memo's text and its lines: lines are joined with line breaks, and an empty text has no line.
QString linesToQt(const platform::Lines& lines);
platform::Lines linesFromQt(const QString& text);

}  // namespace fkt::ui
