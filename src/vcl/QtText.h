#pragma once
// Between the layer's 8-bit texts and colours and Qt's.
#include <QColor>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "Types.h"

// The one rule for 8-bit text (settings, registry, file names, captions): bytes that are valid
// UTF-8 read as UTF-8, any other bytes as Windows-1252, the text of files written on the tool's
// original platform.
QString ToQString(std::string_view text);

// Text that Qt made (typed, formatted) as UTF-8 bytes.
std::string FromQString(const QString& text);

// 8-bit text, read by the one rule above, as UTF-8 bytes: for files that are UTF-8 throughout.
std::string ToUtf8(std::string_view text);

// Text back from a control that shows 8-bit texts: the bytes of the first of `shown` that reads as
// `text`, so that what the tool writes back keeps the bytes it read; else UTF-8.
std::string FromQString(const QString& text, const std::vector<std::string>& shown);

inline QColor ToQColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}
