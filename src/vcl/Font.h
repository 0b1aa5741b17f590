#pragma once
// Face, size, style and colour of text; shared by controls and canvases.
#include <QFont>
#include <functional>
#include <string>

#include "Types.h"

struct TFontStyles {
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    bool operator==(const TFontStyles&) const = default;
};

class TFont : public TObject {
public:
    static constexpr int PixelsPerInch = 96;

    TFont();

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name);
    // Negative: character height in pixels, without the internal leading; positive: cell height.
    int GetHeight() const { return height_; }
    void SetHeight(int height);
    // Points, at PixelsPerInch.
    int GetSize() const;
    void SetSize(int points);
    TColor GetColor() const { return color_; }
    void SetColor(TColor color);
    TFontStyles GetStyle() const { return style_; }
    void SetStyle(TFontStyles style);

    // Copies face, height, colour and style; runs OnChange once when anything differs.
    void Assign(const TFont& other);

    // The Qt font for drawing; Windows face names resolve to the installed metric-compatible faces.
    QFont ToQFont() const;

    std::function<void()> OnChange;

private:
    void Changed();

    std::string name_;
    int height_;
    TColor color_;
    TFontStyles style_;
};
