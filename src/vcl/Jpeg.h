#pragma once
// Decoding JPEG files with libjpeg. A file that libjpeg cannot decode completely (truncated,
// garbage, a colour space it cannot turn into RGB, an image too large to hold) raises EJPEG; the
// process never ends on a bad file.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Exceptions.h"

class EJPEG : public Exception {
public:
    using Exception::Exception;
};

// The most memory one decoding holds at a time: the file's bytes, libjpeg's working memory (a
// progressive file keeps every coefficient of the picture, two bytes a sample) and the decoded
// picture. A file that would need more raises EJPEG before that memory is taken.
inline constexpr std::size_t kJpegDecodingMemory = std::size_t{192} << 20;

// Decodes the whole picture, or, when `atLeast` is given, at the smallest of the scales 1/2, 1/4
// and 1/8 that still keeps it at least that large in both directions (or as large as the picture
// itself, where that is smaller). The size of the picture itself goes to `fullSize` when given.
QImage DecodeJpeg(const std::string& bytes, QSize atLeast = {}, QSize* fullSize = nullptr);

// How many decodings this process has begun.
std::uint64_t JpegDecodingsBegun();
