#include "Picture.h"

#include <sys/stat.h>

#include <algorithm>

#include "AsciiCase.h"
#include "WholeFile.h"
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

std::optional<TPicture::FileVersion> TPicture::VersionOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileVersion{info.st_dev, info.st_ino, info.st_size,
                       info.st_mtim.tv_sec * 1'000'000'000ll + info.st_mtim.tv_nsec};
}

void TPicture::LoadFromFile(const std::string& fileName) {
    const std::string path = NativePath(fileName);
    const std::string extension = LowerExtension(path);
    if (extension != ".jpg" && extension != ".jpeg" && extension != ".jpe" &&
        extension != ".jfif") {
        throw EInvalidGraphic("Unknown picture file extension (" + extension + ")");
    }
    // Taken before reading: a file changed while it is read shows a newer version next time.
    const std::optional<FileVersion> version = VersionOf(path);
    if (version && version == loaded_ && largestShown_ == loadedFor_)
        return;
    const auto bytes = ReadWholeFile(path);
    if (!bytes)
        throw EFOpenError("Cannot open file \"" + fileName + "\"");
    QSize size;
    image_ = DecodeJpeg(*bytes, largestShown_, &size);
    size_ = size;
    loaded_ = version;
    loadedFor_ = largestShown_;
    if (OnChange)
        OnChange();
}
