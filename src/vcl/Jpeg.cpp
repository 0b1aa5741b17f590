#include "Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {
// Sides and pixel count above which a header is taken for garbage rather than a photograph.
constexpr unsigned kMaxSide = 16384;
constexpr unsigned long long kMaxPixels = 64ull * 1024 * 1024;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void FailDecoding(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (a premature end of the data, corrupt data) mean a picture that is not whole: they
// fail the decoding as errors do, instead of showing grey or garbled parts.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0)
        FailDecoding(info);
}

struct Decoded {
    unsigned char* pixels;  // RGB rows, malloc'd; the caller frees them
    unsigned width;
    unsigned height;
    unsigned fullWidth;  // of the picture itself, before any scaling
    unsigned fullHeight;
};

// The largest divisor libjpeg can decode at that keeps the picture at least `atLeast` wide and
// high, or as wide and high as it is where it is smaller; 1 when no size is asked for.
void ChooseScale(jpeg_decompress_struct* info, unsigned atLeastWidth, unsigned atLeastHeight) {
    info->scale_num = 1;
    info->scale_denom = 1;
    if (atLeastWidth == 0 || atLeastHeight == 0)
        return;
    const unsigned neededWidth = std::min(atLeastWidth, info->image_width);
    const unsigned neededHeight = std::min(atLeastHeight, info->image_height);
    for (unsigned denominator : {8u, 4u, 2u}) {
        info->scale_denom = denominator;
        jpeg_calc_output_dimensions(info);
        if (info->output_width >= neededWidth && info->output_height >= neededHeight)
            return;
    }
    info->scale_denom = 1;
}

[[noreturn]] void FailUnsupported(ErrorManager& errors, unsigned width, unsigned height) {
    std::snprintf(errors.message, sizeof errors.message, "Unsupported JPEG image (%ux%u)", width,
                  height);
    std::longjmp(errors.jump, 1);
}

// Only plain C data lives in this frame, so the jump back from libjpeg's error handler skips no
// destructor.
bool DecodeRgb(const unsigned char* data, unsigned long size, unsigned atLeastWidth,
               unsigned atLeastHeight, Decoded* out, char* message) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    unsigned char* volatile pixels = nullptr;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = FailDecoding;
    errors.base.emit_message = OnMessage;
    if (setjmp(errors.jump)) {
        std::strcpy(message, errors.message);
        std::free(pixels);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    const unsigned fullWidth = info.image_width, fullHeight = info.image_height;
    if (fullWidth == 0 || fullHeight == 0 || fullWidth > kMaxSide || fullHeight > kMaxSide ||
        1ull * fullWidth * fullHeight > kMaxPixels) {
        FailUnsupported(errors, fullWidth, fullHeight);
    }
    info.out_color_space = JCS_RGB;
    ChooseScale(&info, atLeastWidth, atLeastHeight);
    jpeg_start_decompress(&info);
    const unsigned width = info.output_width, height = info.output_height;
    if (info.output_components != 3 || width == 0 || height == 0)
        FailUnsupported(errors, width, height);
    pixels = static_cast<unsigned char*>(std::malloc(3ull * width * height));
    if (!pixels) {
        std::strcpy(errors.message, "Not enough memory for the JPEG image");
        std::longjmp(errors.jump, 1);
    }
    while (info.output_scanline < height) {
        JSAMPROW row = pixels + 3ull * width * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    *out = {pixels, width, height, fullWidth, fullHeight};
    return true;
}
}  // namespace

QImage DecodeJpeg(const std::string& bytes, QSize atLeast, QSize* fullSize) {
    if (bytes.empty())
        throw EJPEG("JPEG error: empty file");
    Decoded decoded{};
    char message[JMSG_LENGTH_MAX] = "";
    const unsigned atLeastWidth = static_cast<unsigned>(std::max(0, atLeast.width()));
    const unsigned atLeastHeight = static_cast<unsigned>(std::max(0, atLeast.height()));
    if (!DecodeRgb(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), atLeastWidth,
                   atLeastHeight, &decoded, message)) {
        throw EJPEG(std::string("JPEG error: ") + message);
    }
    QImage image(static_cast<int>(decoded.width), static_cast<int>(decoded.height),
                 QImage::Format_RGB888);
    if (image.isNull()) {
        std::free(decoded.pixels);
        throw EJPEG("Not enough memory for the JPEG image");
    }
    const std::size_t rowBytes = 3ull * decoded.width;
    for (unsigned y = 0; y < decoded.height; ++y)
        std::memcpy(image.scanLine(static_cast<int>(y)), decoded.pixels + rowBytes * y, rowBytes);
    std::free(decoded.pixels);
    if (fullSize)
        *fullSize =
            QSize(static_cast<int>(decoded.fullWidth), static_cast<int>(decoded.fullHeight));
    return image;
}
