#include "Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace {
// Sides and pixel count above which a header is taken for garbage rather than a photograph.
constexpr unsigned kMaxSide = 16384;
constexpr unsigned long long kMaxPixels = 64ull * 1024 * 1024;

std::uint64_t decodingsBegun = 0;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Plain C data only: the functions that set the jump target below hold nothing else, so the jump
// back from libjpeg's error handler skips no destructor.
struct Decoder {
    jpeg_decompress_struct info;
    ErrorManager errors;
};

void NoteTooLarge(ErrorManager& errors) {
    std::snprintf(errors.message, sizeof errors.message, "image too large to decode in %zu MB",
                  kJpegDecodingMemory >> 20);
}

[[noreturn]] void FailDecoding(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    // libjpeg found its share of the memory too small for the coefficients it must keep.
    if (errors->base.msg_code == JERR_NO_BACKING_STORE)
        NoteTooLarge(*errors);
    else
        errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

[[noreturn]] void Fail(ErrorManager& errors, const char* message) {
    std::snprintf(errors.message, sizeof errors.message, "%s", message);
    std::longjmp(errors.jump, 1);
}

// Warnings (a premature end of the data, corrupt data) mean a picture that is not whole: they
// fail the decoding as errors do, instead of showing grey or garbled parts.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0)
        FailDecoding(info);
}

// The largest divisor libjpeg can decode at that keeps the picture at least `atLeast` wide and
// high, or as wide and high as it is where it is smaller; 1 when no size is asked for.
void ChooseScale(jpeg_decompress_struct* info, unsigned atLeastWidth, unsigned atLeastHeight) {
    info->scale_num = 1;
    info->scale_denom = 1;
    if (atLeastWidth != 0 && atLeastHeight != 0) {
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
    jpeg_calc_output_dimensions(info);
}

// The memory a picture of that size takes in QImage::Format_RGB888, rows padded to 4 bytes.
unsigned long long Rgb888Bytes(unsigned width, unsigned height) {
    return (3ull * width + 3) / 4 * 4 * height;
}

// Reads the header and decodes up to the first row, within `memory` bytes for libjpeg and the
// picture together. The size of the picture itself and the size it is decoded at go to the last
// two arguments.
bool StartDecoding(Decoder* decoder, const unsigned char* data, unsigned long size,
                   unsigned atLeastWidth, unsigned atLeastHeight, unsigned long long memory,
                   QSize* fullSize, QSize* outputSize) {
    jpeg_decompress_struct& info = decoder->info;
    ErrorManager& errors = decoder->errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = FailDecoding;
    errors.base.emit_message = OnMessage;
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    const unsigned fullWidth = info.image_width, fullHeight = info.image_height;
    if (fullWidth == 0 || fullHeight == 0 || fullWidth > kMaxSide || fullHeight > kMaxSide ||
        1ull * fullWidth * fullHeight > kMaxPixels) {
        Fail(errors, "unsupported image size");
    }
    info.out_color_space = JCS_RGB;
    ChooseScale(&info, atLeastWidth, atLeastHeight);
    const unsigned long long pictureBytes = Rgb888Bytes(info.output_width, info.output_height);
    if (pictureBytes >= memory) {
        NoteTooLarge(errors);
        std::longjmp(errors.jump, 1);
    }
    // What libjpeg has taken so far counts against this too.
    info.mem->max_memory_to_use = static_cast<long>(memory - pictureBytes);
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || info.output_width == 0 || info.output_height == 0)
        Fail(errors, "unsupported image");
    *fullSize = QSize(static_cast<int>(fullWidth), static_cast<int>(fullHeight));
    *outputSize = QSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    return true;
}

bool DecodeRows(Decoder* decoder, unsigned char* firstRow, std::size_t bytesPerRow) {
    jpeg_decompress_struct& info = decoder->info;
    if (setjmp(decoder->errors.jump))
        return false;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = firstRow + bytesPerRow * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

class DecoderHolder {
public:
    DecoderHolder() { std::memset(&decoder_, 0, sizeof decoder_); }
    ~DecoderHolder() { jpeg_destroy_decompress(&decoder_.info); }
    DecoderHolder(const DecoderHolder&) = delete;
    DecoderHolder& operator=(const DecoderHolder&) = delete;
    Decoder* operator->() { return &decoder_; }
    Decoder* get() { return &decoder_; }

private:
    Decoder decoder_;
};
}  // namespace

QImage DecodeJpeg(const std::string& bytes, QSize atLeast, QSize* fullSize) {
    ++decodingsBegun;
    if (bytes.empty())
        throw EJPEG("JPEG error: empty file");
    if (bytes.size() >= kJpegDecodingMemory)
        throw EJPEG("JPEG error: file too large to decode");
    DecoderHolder decoder;
    QSize full, output;
    if (!StartDecoding(decoder.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size(), static_cast<unsigned>(std::max(0, atLeast.width())),
                       static_cast<unsigned>(std::max(0, atLeast.height())),
                       kJpegDecodingMemory - bytes.size(), &full, &output)) {
        throw EJPEG(std::string("JPEG error: ") + decoder->errors.message);
    }
    QImage image(output, QImage::Format_RGB888);
    if (image.isNull())
        throw EJPEG("Not enough memory for the JPEG image");
    if (!DecodeRows(decoder.get(), image.bits(), static_cast<std::size_t>(image.bytesPerLine())))
        throw EJPEG(std::string("JPEG error: ") + decoder->errors.message);
    if (fullSize)
        *fullSize = full;
    return image;
}

std::uint64_t JpegDecodingsBegun() {
    return decodingsBegun;
}
