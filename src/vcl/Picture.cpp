#include "Picture.h"

#include <algorithm>

#include "AsciiCase.h"
#include "AtomicFile.h"
#include "Jpeg.h"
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
    const auto bytes = ReadWholeFile(path);
    if (!bytes)
        throw EFOpenError("Cannot open file \"" + fileName + "\"");
    image_ = DecodeJpeg(*bytes);
    if (OnChange)
        OnChange();
}
