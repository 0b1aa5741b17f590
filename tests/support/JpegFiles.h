#pragma once
// JPEG files made at run time.
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <string>

// A smooth shading of `width` x `height` pixels, as a camera would give it. A progressive file
// carries the picture in several scans, so its decoder holds every coefficient of the picture.
inline std::string ShadedJpeg(int width, int height, bool progressive,
                              QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
            row[i] = static_cast<uchar>((i / 7 + y / 5) % 200);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPG");
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        return {};
    return bytes.toStdString();
}

// The first half of a file: as one cut off while it was copied.
inline std::string FirstHalf(const std::string& bytes) {
    return bytes.substr(0, bytes.size() / 2);
}
