/*
 * Holds a font's face, height, colour and style, and runs OnChange only when a setter or Assign
 * really changes something. ToQFont converts the font for Qt drawing and maps common Windows faces
 * to Linux faces with the same metrics.
 */
#include "Font.h"

#include <cmath>
#include <cstdlib>

#include "QtText.h"

namespace {
// Faces the window was designed with, and the faces with the same metrics on Linux.
const char* NativeFace(const std::string& name) {
    if (name == "Arial" || name == "MS Sans Serif" || name == "Tahoma" || name == "Helvetica") {
        return "Liberation Sans";
    }
    if (name == "Times New Roman")
        return "Liberation Serif";
    if (name == "Courier New" || name == "Courier")
        return "Liberation Mono";
    return nullptr;
}
}  // namespace

TFont::TFont() : name_("MS Sans Serif"), height_(-11), color_(clWindowText) {}

void TFont::SetName(const std::string& name) {
    if (name == name_)
        return;
    name_ = name;
    Changed();
}

void TFont::SetHeight(int height) {
    if (height == height_)
        return;
    height_ = height;
    Changed();
}

int TFont::GetSize() const {
    // Pixel height to points at 96 per inch: a height of -11 gives 11 * 72 / 96 = 8.25, which
    // rounds to 8; a positive cell height gives a negative size.
    return static_cast<int>(std::lround(-height_ * 72.0 / PixelsPerInch));
}

void TFont::SetSize(int points) {
    // 8 points stores -lround(8 * 96 / 72) = -11, a character height.
    SetHeight(-static_cast<int>(std::lround(points * PixelsPerInch / 72.0)));
}

void TFont::SetColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    if (style == style_)
        return;
    style_ = style;
    Changed();
}

void TFont::Assign(const TFont& other) {
    // Checking all four fields first keeps a copy of an identical font from raising OnChange.
    if (name_ == other.name_ && height_ == other.height_ && color_ == other.color_ &&
        style_ == other.style_) {
        return;
    }
    name_ = other.name_;
    height_ = other.height_;
    color_ = other.color_;
    style_ = other.style_;
    Changed();
}

QFont TFont::ToQFont() const {
    const char* native = NativeFace(name_);
    QFont font(ToQString(native ? native : name_));
    // Qt's pixel size has no sign, so both kinds of height give the same size here, and a height
    // of 0 becomes 1 pixel.
    font.setPixelSize(std::max(1, std::abs(height_)));
    font.setBold(style_.Bold);
    font.setItalic(style_.Italic);
    font.setUnderline(style_.Underline);
    font.setStrikeOut(style_.StrikeOut);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void TFont::Changed() {
    if (OnChange)
        OnChange();
}
