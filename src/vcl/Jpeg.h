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

QImage DecodeJpeg(const std::string& bytes);
