#pragma once
// The picture a TImage shows, loaded from a file.
#include <QImage>
#include <QSize>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "Exceptions.h"
#include "FileIdentity.h"

class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

class TPicture {
public:
    // Loads a JPEG file (.jpg, .jpeg, .jpe, .jfif, any case); the name may be in the Windows form
    // and is looked up ignoring case (NativePath). A file that cannot be read raises EFOpenError,
    // another extension EInvalidGraphic, a file that does not decode (or would take more memory
    // than a decoding may) EJPEG. On any failure the picture stays as it was. A file is read and
    // decoded again only when it changed since (FileIdentity): the file the picture holds already
    // is not, and one that did not decode the last time fails again at once, the same way.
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
    // A file as a load found it, and the largest shown size it was decoded for.
    struct Source {
        FileIdentity file;
        QSize largestShown;
        bool operator==(const Source&) const = default;
    };
    void ReadAndDecode(const std::string& path, const std::string& fileName,
                       const FileIdentity* file);

    QImage image_;
    QSize size_;
    QSize largestShown_;
    std::optional<Source> loaded_;       // what the picture holds
    std::optional<Source> undecodable_;  // the last file that did not decode
    std::exception_ptr decodeFailure_;   // and what it raised
};
