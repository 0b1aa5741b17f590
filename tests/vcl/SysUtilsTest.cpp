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
