#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>

#include "ExtCtrls.h"
#include "FileWatch.h"
#include "Jpeg.h"
#include "JpegFiles.h"
#include "ResidentMemory.h"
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

namespace {
std::string OneColourJpeg(QRgb colour, int width = 64, int height = 48) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes.toStdString();
}

QRgb ShownCentre(TImage& image) {
    const QImage shown = image.Widget()->grab().toImage();
    return shown.pixel(shown.width() / 2, shown.height() / 2);
}
}  // namespace

// A picture is read and decoded again only when its file is another version: another file, size,
// modification time or status change time. A rewrite in place that puts the old size and
// modification time back is another version too.
TEST(Picture, AFileIsReadAndDecodedAgainOnlyWhenItChanged) {
    TempFolder folder;
    const QRgb red = qRgb(220, 20, 20), blue = qRgb(20, 20, 220), green = qRgb(20, 200, 20);
    // Three files of one size: JPEG decoding stops at the end-of-image marker.
    std::string contents[] = {OneColourJpeg(red), OneColourJpeg(blue), OneColourJpeg(green)};
    std::size_t longest = 0;
    for (const std::string& content : contents)
        longest = std::max(longest, content.size());
    for (std::string& content : contents)
        content.resize(longest, '\0');
    const std::string file = folder.Write("photo.jpg", contents[0]);
    TImage image(nullptr);
    image.SetBounds(0, 0, 80, 60);
    image.SetStretch(true);
    image.Picture()->LoadFromFile(file);
    ASSERT_TRUE(Near(ShownCentre(image), red));
    const auto time = std::filesystem::last_write_time(file);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool decoded;
        QRgb shown;
    };
    const Step steps[] = {
        {"unchanged", [] {}, false, red},
        {"rewritten in place, its size and modification time put back",
         [&] {
             folder.Write("photo.jpg", contents[1]);
             std::filesystem::last_write_time(file, time);
         },
         true, blue},
        {"a new modification time",
         [&] { std::filesystem::last_write_time(file, time + std::chrono::seconds(1)); }, true,
         blue},
        {"replaced by another file of the same size and time",
         [&] {
             const std::string other = folder.Write("other.jpg", contents[2]);
             std::filesystem::last_write_time(other, time + std::chrono::seconds(1));
             std::filesystem::rename(other, file);
         },
         true, green},
    };
    for (const Step& step : steps) {
        WaitForNextChangeTime(file);
        step.change();
        FileAccessWatch watch(file);
        const std::uint64_t decodings = JpegDecodingsBegun();
        image.Picture()->LoadFromFile(file);
        EXPECT_EQ(JpegDecodingsBegun() - decodings, step.decoded ? 1u : 0u) << step.what;
        if (!step.decoded) {
            EXPECT_EQ(watch.TakeAccesses(), 0) << step.what;
        }
        EXPECT_TRUE(Near(ShownCentre(image), step.shown)) << step.what;
    }

    std::filesystem::remove(file);
    EXPECT_THROW(image.Picture()->LoadFromFile(file), EFOpenError);
    EXPECT_TRUE(Near(ShownCentre(image), green));
}

// A file that does not decode fails again at once, the same way, neither read nor decoded until
// it changes. A truncated progressive file is costly to try: every scan comes before any row.
TEST(Picture, AFileThatDoesNotDecodeIsNotTriedAgainUntilItChanges) {
    TempFolder folder;
    const QRgb red = qRgb(220, 20, 20), blue = qRgb(20, 20, 220);
    const std::string truncated = FirstHalf(ShadedJpeg(1600, 1200, true));
    std::string replacement = OneColourJpeg(blue);
    ASSERT_LT(replacement.size(), truncated.size());
    replacement.resize(truncated.size(), '\0');
    const std::string file = folder.Write("photo.jpg", truncated);
    const auto time = std::filesystem::last_write_time(file);
    TImage image(nullptr);
    image.SetBounds(0, 0, 80, 60);
    image.SetStretch(true);
    image.Picture()->LoadFromFile(folder.Write("shown.jpg", OneColourJpeg(red)));

    const auto failure = [&] {
        try {
            image.Picture()->LoadFromFile(file);
        } catch (const EJPEG& error) {
            return error.Message();
        }
        return std::string("no EJPEG");
    };
    std::uint64_t decodings = JpegDecodingsBegun();
    const std::string first = failure();
    EXPECT_EQ(JpegDecodingsBegun() - decodings, 1u);
    ASSERT_NE(first, "no EJPEG");
    FileAccessWatch watch(file);
    for (int again = 0; again < 2; ++again) {
        decodings = JpegDecodingsBegun();
        EXPECT_EQ(failure(), first);
        EXPECT_EQ(JpegDecodingsBegun() - decodings, 0u);
        EXPECT_EQ(watch.TakeAccesses(), 0);
        EXPECT_TRUE(Near(ShownCentre(image), red));
    }

    // Rewritten in place with a picture of the same size, the old modification time put back.
    WaitForNextChangeTime(file);
    folder.Write("photo.jpg", replacement);
    std::filesystem::last_write_time(file, time);
    image.Picture()->LoadFromFile(file);
    EXPECT_TRUE(Near(ShownCentre(image), blue));
}

// A decoding that would need more memory than a decoding may hold fails as a file that does not
// decode, before it takes that memory; a picture that fits the bound decodes.
TEST(Picture, APictureNeedingTooMuchMemoryIsRefusedBeforeTakingIt) {
    // Grey, 16000 x 4000 and progressive: 128 MB of coefficients, and the picture itself adds
    // 192 MB when whole but a few when stretched into a screen.
    TempFolder folder;
    const std::string file =
        folder.Write("wide.jpg", ShadedJpeg(16000, 4000, true, QImage::Format_Grayscale8));
    if (!ResetPeakResident())
        GTEST_SKIP() << "the kernel does not let the peak resident memory be reset";
    const long allowedKb = static_cast<long>(kJpegDecodingMemory >> 10);
    TImage image(nullptr);
    image.SetBounds(0, 0, 80, 60);
    for (const bool stretch : {false, true}) {
        image.SetStretch(stretch);
        const long before = ProcessStatusKb("VmRSS");
        ResetPeakResident();
        bool decoded = true;
        try {
            image.Picture()->LoadFromFile(file);
        } catch (const EJPEG&) {
            decoded = false;
        }
        const long tookKb = ProcessStatusKb("VmHWM") - before;
        EXPECT_EQ(decoded, stretch) << "stretched " << stretch;
        EXPECT_LT(tookKb, stretch ? allowedKb : allowedKb / 8) << "stretched " << stretch;
    }
}

// A stretched picture larger than the screen is decoded at a smaller scale that is still larger
// than the screen; it keeps its own size and shows as the whole picture would, stretched or not.
TEST(Picture, APictureLargerThanTheScreenIsDecodedSmallerAndShownAlike) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QSize size = screen * 4;
    const QRgb quarters[] = {qRgb(220, 20, 20), qRgb(20, 200, 20), qRgb(20, 20, 220),
                             qRgb(220, 220, 20)};
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(
                x, y, quarters[(x < size.width() / 2 ? 0 : 1) + (y < size.height() / 2 ? 0 : 2)]);
    }
    TempFolder folder;
    const std::string file = folder / "large.jpg";
    ASSERT_TRUE(picture.save(QString::fromStdString(file), "JPG", 90));

    TImage image(nullptr);
    image.SetBounds(0, 0, 300, 200);
    image.SetStretch(true);
    image.Picture()->LoadFromFile(file);
    EXPECT_EQ(image.Picture()->GetWidth(), size.width());
    EXPECT_EQ(image.Picture()->GetHeight(), size.height());
    const QSize decoded = image.Picture()->Image().size();
    EXPECT_LT(decoded.width(), size.width());
    EXPECT_GE(decoded.width(), screen.width());
    EXPECT_GE(decoded.height(), screen.height());
    QImage shown = image.Widget()->grab().toImage();
    EXPECT_TRUE(Near(shown.pixel(70, 50), quarters[0]));
    EXPECT_TRUE(Near(shown.pixel(230, 50), quarters[1]));
    EXPECT_TRUE(Near(shown.pixel(70, 150), quarters[2]));
    EXPECT_TRUE(Near(shown.pixel(230, 150), quarters[3]));

    // Unstretched and centred, the middle of the picture at its own size shows.
    image.SetStretch(false);
    image.SetCenter(true);
    shown = image.Widget()->grab().toImage();
    EXPECT_TRUE(Near(shown.pixel(140, 90), quarters[0]));
    EXPECT_TRUE(Near(shown.pixel(160, 110), quarters[3]));
    EXPECT_TRUE(Near(shown.pixel(5, 5), quarters[0]));
}
