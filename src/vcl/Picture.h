#pragma once
// The picture a TImage shows, loaded from a file.
#include <QImage>
#include <functional>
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
    // picture stays as it was.
    void LoadFromFile(const std::string& fileName);

    int GetWidth() const { return image_.width(); }
    int GetHeight() const { return image_.height(); }
    const QImage& Image() const { return image_; }

    std::function<void()> OnChange;

private:
    QImage image_;
};
