// A settings file written on the tool's original platform holds Windows-1252; one written here
// holds UTF-8. Either shows its names as written, finds its photograph folder, and logs its
// names in UTF-8, as the rest of the log.
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QStringDecoder>

#include "MessageBoxes.h"
#include "PieceTestFixture.h"

namespace {
struct Encoding {
    const char* name;
    std::string sortName, folder, knightName;
    friend void PrintTo(const Encoding& encoding, std::ostream* out) { *out << encoding.name; }
};

class EightBitSettings : public PieceTestWindow, public ::testing::WithParamInterface<Encoding> {};

TEST_P(EightBitSettings, NamesShowAsWrittenAndTheFolderIsFound) {
    const Encoding& encoding = GetParam();
    WritePhotograph(encoding.folder + "/Wknight.jpg", WKNIGHT);
    StartWith(BandSettings() + "[Standard]\nSETNAAM=" + encoding.sortName +
              "\nIMAGESUBDIR=" + encoding.folder + "\nWKNIGHT=" + encoding.knightName + "\n");
    Form1->Show();
    BoxCloser closer;

    const auto sorts = Form1->SetSelectGroup1->Widget()->findChildren<QRadioButton*>();
    ASSERT_EQ(sorts.size(), 1);
    EXPECT_EQ(sorts[0]->text().toStdString(), "Zwart Paard é");

    Place(WKNIGHT);
    EXPECT_EQ(static_cast<QLabel*>(Form1->PieceName->Widget())->text().toStdString(), "Paard één");
    EXPECT_EQ(PhotographCode(), WKNIGHT) << "the photograph comes from the folder";
    EXPECT_TRUE(closer.Boxes().empty());
}

// The date of a Japanese locale is written in UTF-8 beside the name: the whole line must be UTF-8
// for anyone to read it.
TEST_P(EightBitSettings, TheLogLineIsUtf8UnderAUtf8Locale) {
    const struct Japanese {
        Japanese() { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }
        ~Japanese() { QLocale::setDefault(QLocale::system()); }
    } japanese;
    StartWith(BandSettings() + "[Standard]\nSETNAAM=" + GetParam().sortName + "\n");

    const std::string line = LogLines().at(0);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString read =
        utf8.decode(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
    ASSERT_FALSE(utf8.hasError()) << line;
    EXPECT_TRUE(read.endsWith(QStringLiteral(" Zwart Paard \u00E9"))) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, EightBitSettings,
    ::testing::Values(Encoding{"Windows1252", "Zwart Paard \xE9", "Photos \xE0", "Paard \xE9\xE9n"},
                      Encoding{"Utf8", "Zwart Paard \xC3\xA9", "Photos \xC3\xA0",
                               "Paard \xC3\xA9\xC3\xA9n"}),
    [](const ::testing::TestParamInfo<Encoding>& info) { return std::string(info.param.name); });
}  // namespace
