#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <climits>

#include "ExtCtrls.h"
#include "Jpeg.h"
#include "TempFolder.h"

namespace {
// A JPEG file: the left half red, the right half blue.
std::string TwoColourJpeg(int width = 64, int height = 48) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? qRgb(220, 20, 20) : qRgb(20, 20, 220));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes.toStdString();
}

bool Near(QRgb pixel, QRgb expected) {
    return std::abs(qRed(pixel) - qRed(expected)) < 40 &&
           std::abs(qGreen(pixel) - qGreen(expected)) < 40 &&
           std::abs(qBlue(pixel) - qBlue(expected)) < 40;
}
}  // namespace

TEST(Picture, AJpegFileIsShownStretchedToTheImage) {
    TempFolder folder;
    folder.Write("Standard/WPAWN.JPG", TwoColourJpeg());
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);

    TImage image(nullptr);
    image.SetBounds(0, 0, 200, 100);
    image.SetStretch(true);
    image.SetCenter(true);
    image.Picture()->LoadFromFile(".\\standard\\WPawn.jpg");  // found ignoring case
    ASSERT_EQ(chdir(previous), 0);

    EXPECT_EQ(image.Picture()->GetWidth(), 64);
    EXPECT_EQ(image.Picture()->GetHeight(), 48);
    const QImage shown = image.Widget()->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(200, 100));
    EXPECT_TRUE(Near(shown.pixel(5, 5), qRgb(220, 20, 20)));
    EXPECT_TRUE(Near(shown.pixel(90, 95), qRgb(220, 20, 20)));
    EXPECT_TRUE(Near(shown.pixel(110, 5), qRgb(20, 20, 220)));
    EXPECT_TRUE(Near(shown.pixel(195, 95), qRgb(20, 20, 220)));
}

TEST(Picture, BadFilesRaiseAndKeepThePictureShownBefore) {
    TempFolder folder;
    const std::string good = TwoColourJpeg();
    const std::string goodFile = folder.Write("good.jpg", good);
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"truncated.jpg", good.substr(0, good.size() / 2)},
        {"header-only.jpg", good.substr(0, 200)},
        {"garbage.jpg", std::string(5000, '\x5a')},
        {"empty.jpg", ""},
        {"not-a-jpeg.jpg", "GIF89a......"},
        // A header claiming an image far larger than any photograph.
        {"huge.jpg",
         [&] {
             std::string huge = good;
             const std::size_t frame = huge.find("\xFF\xC0");
             huge[frame + 5] = '\x7F';  // height 0x7Fxx
             huge[frame + 7] = '\x7F';  // width 0x7Fxx
             return huge;
         }()},
    };

    TImage image(nullptr);
    image.Picture()->LoadFromFile(goodFile);
    for (const Case& c : cases) {
        const std::string file = folder.Write(c.name, c.content);
        EXPECT_THROW(image.Picture()->LoadFromFile(file), EJPEG) << c.name;
        EXPECT_EQ(image.Picture()->GetWidth(), 64) << c.name;
    }
    EXPECT_THROW(image.Picture()->LoadFromFile(folder / "missing.jpg"), EFOpenError);
    EXPECT_THROW(image.Picture()->LoadFromFile(folder / "missing"), EInvalidGraphic);
    EXPECT_THROW(image.Picture()->LoadFromFile(folder.Path()), EInvalidGraphic);
    EXPECT_EQ(image.Picture()->GetWidth(), 64);
}
