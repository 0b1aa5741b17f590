#include "Types.h"

TColor ColorToRGB(TColor color) {
    if ((color & clSystemColor) == 0) {
        return color & 0xFFFFFF;
    }
    // The classic desktop scheme, so that the window looks the same on every machine.
    switch (color & 0xFF) {
        case 5:
            return clWhite;  // window background
        case 8:
            return clBlack;  // window text
        case 15:
            return 0xF0F0F0;  // button face
        case 18:
            return clBlack;  // button text
        default:
            return 0xF0F0F0;
    }
}
