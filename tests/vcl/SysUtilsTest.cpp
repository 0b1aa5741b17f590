#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SysUtils.h"

namespace {
// Sets the regional settings for one test.
class Regional : public ::testing::Test {
protected:
    void Use(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

struct FloatCase {
    double value;
    int precision, digits;
    const char* expected;
};
}  // namespace

TEST_F(Regional, FloatToStrFFixed) {
    Use("en_US");
    const FloatCase cases[] = {
        // The value format: precision 3, 1 digit.
        {117.965, 3, 1, "118.0"},
        {12.34, 3, 1, "12.3"},
        {10, 3, 1, "10.0"},
        {250, 3, 1, "250.0"},
        {999.4, 3, 1, "999.0"},
        {1234.5, 3, 1, "1.23E3"},
        {1500, 3, 1, "1.5E3"},
        {1000, 3, 1, "1E3"},
        {999.5, 3, 1, "1E3"},  // rounding carries into a fourth integer digit
        {1179.65, 3, 1, "1.18E3"},
        {0.04, 3, 1, "0.0"},
        {0.05, 3, 1, "0.1"},  // a half goes up
        {-12.34, 3, 1, "-12.3"},
        {-0.04, 3, 1, "0.0"},  // no sign on a value that rounds to zero
        {0, 3, 1, "0.0"},
        {4294967295.0, 3, 1, "4.29E9"},
        // The raw format: precision 1 (counts as 2), 3 digits.
        {5.678, 1, 3, "5.700"},
        {11.5, 1, 3, "12.000"},
        {0.1234, 1, 3, "0.120"},
        {117.965, 1, 3, "1.2E002"},
        {100, 1, 3, "1E002"},
        {1500, 1, 3, "1.5E003"},
        {1179.65, 1, 3, "1.2E003"},
        // A single-precision reading, as the board's frequency is.
        {static_cast<double>(117.965f), 3, 1, "118.0"},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(FloatToStrF(c.value, ffFixed, c.precision, c.digits), c.expected)
            << c.value << " (" << c.precision << ", " << c.digits << ")";
    }
    EXPECT_EQ(FloatToStrF(std::nan(""), ffFixed, 3, 1), "NAN");
    EXPECT_EQ(FloatToStrF(-std::numeric_limits<double>::infinity(), ffFixed, 3, 1), "-INF");
}

TEST_F(Regional, FloatToStrFUsesTheRegionalDecimalSeparator) {
    Use("nl_NL");
    EXPECT_EQ(FloatToStrF(117.965, ffFixed, 3, 1), "118,0");
    EXPECT_EQ(FloatToStrF(1234.5, ffFixed, 3, 1), "1,23E3");
    EXPECT_EQ(FloatToStrF(0.1234, ffFixed, 1, 3), "0,120");
}

TEST_F(Regional, DateTimeToStrShortDateLongTimeAndMidnight) {
    Use("nl_NL");
    const TDateTime day = EncodeDate(2011, 12, 1);
    EXPECT_EQ(DateTimeToStr(day + EncodeTime(14, 5, 9, 700)), "01-12-2011 14:05:09");
    EXPECT_EQ(DateTimeToStr(day), "01-12-2011");
    EXPECT_EQ(DateTimeToStr(day + EncodeTime(0, 0, 0, 400)), "01-12-2011")
        << "midnight to the second";
    EXPECT_EQ(DateTimeToStr(day + EncodeTime(0, 0, 1, 0)), "01-12-2011 00:00:01");
    EXPECT_EQ(DateTimeToStr(day + EncodeTime(23, 59, 59, 999)), "01-12-2011 23:59:59");

    Use("en_US");
    EXPECT_EQ(DateTimeToStr(day + EncodeTime(14, 5, 9, 0)), "12/1/11 2:05:09 PM");
}

// The field of a log line whose fields are separated by commas: the zone's brackets and commas go
// with the zone, and a comma of the locale's own (its day period) is left out. The locale's order
// and words stay; its digits are written as ASCII digits and its direction marks left out.
TEST_F(Regional, DateTimeToStrByLocale) {
    const TDateTime day = EncodeDate(2011, 12, 1);
    const struct {
        const char* locale;
        const char* afternoon;
        const char* morning;
    } cases[] = {
        {"C", "1 Dec 2011 14:05:09", "1 Dec 2011 09:05:09"},
        {"en_US", "12/1/11 2:05:09 PM", "12/1/11 9:05:09 AM"},
        {"de_DE", "01.12.11 14:05:09", "01.12.11 09:05:09"},
        {"ca_ES", "1/12/11 14:05:09", "1/12/11 9:05:09"},                        // "H:mm:ss (t)"
        {"be_BY", "1.12.11 14:05:09", "1.12.11 09:05:09"},                       // "HH:mm:ss, t"
        {"sq_AL", "1.12.11 2:05:09 E PASDITES", "1.12.11 9:05:09 E PARADITES"},  // "AP, t"
        {"eu_ES", "11/12/1 14:05:09", "11/12/1 09:05:09"},                       // "(t)"
        {"zh_TW", "2011/12/1 下午2:05:09", "2011/12/1 上午9:05:09"},             // "Bh:mm:ss [t]"
        {"yue_HK", "2011/12/1 下午2:05:09", "2011/12/1 上午9:05:09"},            // "APh:mm:ss [t]"
        {"zh_Hans_HK", "1/12/11 下午2:05:09", "1/12/11 上午9:05:09"},            // "t APh:mm:ss"
        {"nn_NO", "01.12.2011 kl. 14:05:09", "01.12.2011 kl. 09:05:09"},  // "'kl'. HH:mm:ss t"
        {"bg_BG", "1.12.11 г. 14:05:09 ч.", "1.12.11 г. 9:05:09 ч."},     // "H:mm:ss 'ч'. t"
        {"sd_PK", "2011-12-01 2:05:09 منجهند شام",
         "2011-12-01 9:05:09 صبح منجهند"},  // "صبح، منجهند", Arabic-Indic digits
        // ASCII digits in place of the locale's own, no direction marks
        {"ar_SA", "1/12/2011 2:05:09 م",
         "1/12/2011 9:05:09 ص"},  // right-to-left marks after day and month
        {"fa_IR", "2011/12/1 14:05:09", "2011/12/1 9:05:09"},   // Persian digits
        {"bn_BD", "1/12/11 2:05:09 PM", "1/12/11 9:05:09 AM"},  // Bengali digits
        {"th_TH", "1/12/11 14 นาฬิกา 05 นาที 09 วินาที", "1/12/11 9 นาฬิกา 05 นาที 09 วินาที"},
        {"ja_JP", "2011/12/01 14時05分09秒", "2011/12/01 9時05分09秒"},
        {"ko_KR", "11. 12. 1. 오후 2시 5분 9초", "11. 12. 1. 오전 9시 5분 9초"},
    };
    for (const auto& c : cases) {
        Use(c.locale);
        EXPECT_EQ(DateTimeToStr(day + EncodeTime(14, 5, 9, 0)), c.afternoon) << c.locale;
        EXPECT_EQ(DateTimeToStr(day + EncodeTime(9, 5, 9, 0)), c.morning) << c.locale;
    }
}

namespace {
// The numbers a text writes in ASCII digits.
std::vector<int> NumbersIn(const QString& text) {
    std::vector<int> numbers;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) {
            ++i;
            continue;
        }
        int number = 0;
        for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
            number = number * 10 + (text[i].unicode() - '0');
        numbers.push_back(number);
    }
    return numbers;
}

bool Holds(const std::vector<int>& numbers, int number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}
}  // namespace

// Whatever the locale, a reader on any machine can parse the field: ASCII digits, plain blanks,
// no invisible marks, and no comma to split it.
TEST_F(Regional, DateTimeToStrInEveryLocaleIsDateBlankTimeInPlainCharacters) {
    const QDate date(2011, 12, 1);
    const TDateTime day = EncodeDate(2011, 12, 1);
    const QString zone = QDateTime(date, QTime(14, 5, 9)).timeZoneAbbreviation();
    const QString commas = QStringLiteral(",\u060C\uFF0C\u3001");
    const QString brackets = QStringLiteral("()[]{}\uFF08\uFF09");
    const std::vector<char32_t> unreadable = {0x200E, 0x200F, 0x061C, 0x00A0, 0x202F};
    const auto locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 300);
    for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        const std::string name = locale.bcp47Name().toStdString();
        const QString dateAlone = QString::fromStdString(DateTimeToStr(day));
        const QString shortDate = locale.toString(date, locale.dateFormat(QLocale::ShortFormat));
        const bool plain = std::all_of(shortDate.begin(), shortDate.end(), [](QChar c) {
            return c.unicode() < 0x80 && c != QLatin1Char(',');
        });
        if (plain) {
            EXPECT_EQ(dateAlone, shortDate) << name << ": the locale's own date where it is plain";
        }
        const std::vector<int> dateNumbers = NumbersIn(dateAlone);
        EXPECT_TRUE(Holds(dateNumbers, 1) && (Holds(dateNumbers, 2011) || Holds(dateNumbers, 11)))
            << name << ": " << dateAlone.toStdString();

        const QString field = QString::fromStdString(DateTimeToStr(day + EncodeTime(14, 5, 9, 0)));
        ASSERT_TRUE(field.startsWith(dateAlone + QLatin1Char(' '))) << name;
        const QString time = field.mid(dateAlone.size() + 1);
        EXPECT_FALSE(time.isEmpty() || time.front().isSpace() || time.back().isSpace()) << name;
        const std::vector<int> timeNumbers = NumbersIn(time);
        EXPECT_TRUE(Holds(timeNumbers, 9) && Holds(timeNumbers, 5) &&
                    (Holds(timeNumbers, 14) || Holds(timeNumbers, 2)))
            << name << ": " << time.toStdString();
        EXPECT_FALSE(time.contains(zone)) << name << ": " << time.toStdString();
        for (const char32_t c : field.toUcs4()) {
            const QChar unit(static_cast<char16_t>(c < 0x10000 ? c : 0));
            EXPECT_FALSE(commas.contains(unit) || brackets.contains(unit))
                << name << ": " << field.toStdString();
            EXPECT_EQ(std::count(unreadable.begin(), unreadable.end(), c), 0)
                << name << ": U+" << std::hex << static_cast<unsigned>(c);
            EXPECT_TRUE(QChar::category(c) != QChar::Number_DecimalDigit || (c >= '0' && c <= '9'))
                << name << ": " << field.toStdString();
        }
    }
}

TEST_F(Regional, NowIsTodayToTheSecond) {
    Use("nl_NL");
    const QDateTime before = QDateTime::currentDateTime();
    const std::string now = DateTimeToStr(Now());
    const QDateTime after = QDateTime::currentDateTime();
    // On a busy machine the readings may lie seconds apart: any second between them will do.
    std::vector<std::string> seconds;
    for (QDateTime t = before; t.toSecsSinceEpoch() <= after.toSecsSinceEpoch(); t = t.addSecs(1))
        seconds.push_back(t.toString(t.time().msecsSinceStartOfDay() < 1000 ? "dd-MM-yyyy"
                                                                            : "dd-MM-yyyy HH:mm:ss")
                              .toStdString());
    EXPECT_NE(std::find(seconds.begin(), seconds.end(), now), seconds.end()) << now;
}

TEST(IntToStr, DecimalWithSignAndNoGrouping) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToStr(1234567), "1234567");
}
