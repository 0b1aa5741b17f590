#pragma once
// The picture a TImage shows, loaded from a file.
#include <sys/types.h>
#include <QImage>
#include <QSize>
#include <functional>
#include <optional>
#include <string>

#include "Exceptions.h"

class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

class TPicture {
public:
    // Loads a JPEG file (.jpg, .jpeg, .jpe, .jfif, any case); the name may be in the Windows form
    // and is looked up ignoring case (NativePath). A file that cannot be read raises EFOpenError,
    // another extension EInvalidGraphic, a file that does not decode EJPEG. On any failure the
    // picture stays as it was. The file the picture holds already, unchanged since (the same
    // file, size and modification time), is not decoded again.
    void LoadFromFile(const std::string& fileName);

    // The picture is never shown larger than this (stretched into an area on a screen), so a
    // larger one may be decoded at a reduced scale that is still at least this large. An empty
    // size asks for whole pictures. It applies from the next load on.
    void SetLargestShownSize(QSize size) { largestShown_ = size; }

    // The size of the picture itself; Image() may hold it at a reduced scale.
    int GetWidth() const { return size_.width(); }
    int GetHeight() const { return size_.height(); }
    const QImage& Image() const { return image_; }

    std::function<void()> OnChange;

private:
    // What identifies the contents of a file without reading it.
    struct FileVersion {
        dev_t device;
        ino_t inode;
        off_t size;
        long long modifiedNs;
        bool operator==(const FileVersion&) const = default;
    };
    static std::optional<FileVersion> VersionOf(const std::string& path);

    QImage image_;
    QSize size_;
    QSize largestShown_;
    std::optional<FileVersion> loaded_;  // the file the picture holds
    QSize loadedFor_;                    // the largest shown size it was decoded for
};
