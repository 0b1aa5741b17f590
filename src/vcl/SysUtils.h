#pragma once
// Number, date and time texts in the user's regional settings (the Qt locale: LC_NUMERIC for the
// decimal separator, LC_TIME for the date and time formats).
#include <cstdint>
#include <string>

std::string IntToStr(int value);
std::string IntToStr(std::int64_t value);

enum class TFloatFormat { ffFixed };
using enum TFloatFormat;

// ffFixed: the value rounded (halves away from zero) to at most `precision` significant digits
// (2 at least, 17 at most) and at most `digits` decimals. When its integer part then has at most
// `precision` digits: those digits ("0" below 1), the decimal separator and exactly `digits`
// decimals. Otherwise scientific: the first digit, the separator and the further significant
// digits without trailing zeros (no separator when there are none), "E" and the power of ten with
// at least `digits` digits. 117.965 (3, 1) gives 118.0; 1234.5 (3, 1) gives 1.23E3; 117.965 (1, 3)
// gives 1.2E002. Not-a-number and infinities give "NAN", "INF" and "-INF".
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);

// Days since 30 December 1899, the time of day as the fraction.
struct TDateTime {
    double Val = 0;
};
inline TDateTime operator+(TDateTime a, TDateTime b) {
    return {a.Val + b.Val};
}

TDateTime Now();
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);

// The date in the short date format, a blank and the time in the long time format (to the
// second, without a time zone and what stood around it); at midnight (hours, minutes and seconds
// all 0) the date alone. The text never holds a comma: where a locale writes one it is left out.
// Digits are ASCII digits whatever the locale's own, every blank is a plain blank, and invisible
// direction marks are left out.
std::string DateTimeToStr(TDateTime value);
