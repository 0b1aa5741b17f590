#include "Picture.h"

#include <algorithm>

#include "AsciiCase.h"
#include "Jpeg.h"
#include "WholeFile.h"
#include "WinPath.h"

namespace {
std::string LowerExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return {};
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(), AsciiLower);
    return extension;
}
}  // namespace

void TPicture::LoadFromFile(const std::string& fileName) {
    const std::string path = NativePath(fileName);
    const std::string extension = LowerExtension(path);
    if (extension != ".jpg" && extension != ".jpeg" && extension != ".jpe" &&
        extension != ".jfif") {
        throw EInvalidGraphic("Unknown picture file extension (" + extension + ")");
    }
    // Taken before reading: a file changed while it is read is read again next time.
    const std::optional<FileIdentity> file = RegularFileIdentity(path);
    std::optional<Source> source;
    if (file)
        source = Source{*file, largestShown_};
    if (source && source == loaded_)
        return;
    if (source && source == undecodable_)
        std::rethrow_exception(decodeFailure_);
    try {
        ReadAndDecode(path, fileName, file ? &*file : nullptr);
    } catch (const EJPEG&) {
        // A file that cannot be read is tried again each time; one that does not decode only
        // once it changed, since decoding a large one takes long.
        undecodable_ = source;
        decodeFailure_ = std::current_exception();
        throw;
    }
    loaded_ = source;
    if (OnChange)
        OnChange();
}

void TPicture::ReadAndDecode(const std::string& path, const std::string& fileName,
                             const FileIdentity* file) {
    if (file && static_cast<std::uint64_t>(file->size) >= kJpegDecodingMemory)
        throw EJPEG("JPEG error: file too large to decode");
    const auto bytes = ReadWholeFile(path);
    if (!bytes)
        throw EFOpenError("Cannot open file \"" + fileName + "\"");
    QSize size;
    image_ = DecodeJpeg(*bytes, largestShown_, &size);
    size_ = size;
}
