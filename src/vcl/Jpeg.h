#pragma once
// Decoding JPEG files with libjpeg. A file that libjpeg cannot decode completely (truncated,
// garbage, a colour space it cannot turn into RGB, an image too large to hold) raises EJPEG; the
// process never ends on a bad file.
#include <QImage>
#include <string>

#include "Exceptions.h"

class EJPEG : public Exception {
public:
    using Exception::Exception;
};

// Decodes the whole picture, or, when `atLeast` is given, at the smallest of the scales 1/2, 1/4
// and 1/8 that still keeps it at least that large in both directions (or as large as the picture
// itself, where that is smaller). The size of the picture itself goes to `fullSize` when given.
QImage DecodeJpeg(const std::string& bytes, QSize atLeast = {}, QSize* fullSize = nullptr);
