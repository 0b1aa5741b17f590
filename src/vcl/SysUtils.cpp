#include "SysUtils.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QtText.h"

std::string IntToStr(int value) {
    return std::to_string(value);
}

std::string IntToStr(std::int64_t value) {
    return std::to_string(value);
}

namespace {
// The decimal digits of a non-negative value and its decimal exponent: value = 0.digits x 10^exp.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

DecimalDigits ToDecimal(double magnitude) {
    if (magnitude == 0)
        return {};
    char text[40];
    std::snprintf(text, sizeof text, "%.16e", magnitude);  // d.dddddddddddddddde+XX, 17 digits
    DecimalDigits decimal;
    decimal.digits = std::string(1, text[0]) + std::string(text + 2, 16);
    decimal.exponent = std::atoi(std::strchr(text, 'e') + 1) + 1;
    return decimal;
}

// Keeps `count` digits, rounding half away from zero; may carry into a new leading digit.
void RoundTo(DecimalDigits& decimal, int count) {
    if (count < 0 || decimal.digits.empty()) {
        decimal = {};
        return;
    }
    if (static_cast<std::size_t>(count) >= decimal.digits.size())
        return;
    const bool up = decimal.digits[static_cast<std::size_t>(count)] >= '5';
    decimal.digits.resize(static_cast<std::size_t>(count));
    if (up) {
        int i = count - 1;
        while (i >= 0 && decimal.digits[static_cast<std::size_t>(i)] == '9')
            decimal.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++decimal.digits[static_cast<std::size_t>(i)];
        } else {
            decimal.digits.insert(decimal.digits.begin(), '1');
            ++decimal.exponent;
        }
    }
    while (!decimal.digits.empty() && decimal.digits.back() == '0')
        decimal.digits.pop_back();
    if (decimal.digits.empty())
        decimal = {};
}

std::string DecimalSeparator() {
    return FromQString(QLocale().decimalPoint());
}

// The digit at position `index` (0 = the first significant digit), 0 beyond the end.
char DigitAt(const DecimalDigits& decimal, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < decimal.digits.size()
               ? decimal.digits[static_cast<std::size_t>(index)]
               : '0';
}
}  // namespace

std::string FloatToStrF(double value, TFloatFormat, int precision, int digits) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    precision = std::clamp(precision, 2, 17);
    digits = std::clamp(digits, 0, 18);

    DecimalDigits decimal = ToDecimal(std::fabs(value));
    RoundTo(decimal, std::min(precision, decimal.exponent + digits));
    const std::string sign = value < 0 && !decimal.digits.empty() ? "-" : "";
    const std::string separator = DecimalSeparator();

    if (decimal.exponent > precision) {
        std::string text = sign + decimal.digits.substr(0, 1);
        if (decimal.digits.size() > 1)
            text += separator + decimal.digits.substr(1);
        std::string power = std::to_string(decimal.exponent - 1);
        if (static_cast<int>(power.size()) < digits)
            power.insert(0, static_cast<std::size_t>(digits) - power.size(), '0');
        return text + "E" + power;
    }
    std::string text = sign;
    if (decimal.exponent <= 0) {
        text += '0';
    } else {
        for (int i = 0; i < decimal.exponent; ++i)
            text += DigitAt(decimal, i);
    }
    if (digits > 0) {
        text += separator;
        for (int i = 0; i < digits; ++i)
            text += DigitAt(decimal, decimal.exponent + i);
    }
    return text;
}

namespace {
const QDate kDayZero(1899, 12, 30);
constexpr double kMillisecondsPerDay = 86400000.0;

QDateTime ToQDateTime(TDateTime value) {
    double days = std::floor(value.Val);
    long long milliseconds = std::llround((value.Val - days) * kMillisecondsPerDay);
    if (milliseconds >= static_cast<long long>(kMillisecondsPerDay)) {
        milliseconds -= static_cast<long long>(kMillisecondsPerDay);
        days += 1;
    }
    return QDateTime(kDayZero.addDays(static_cast<qint64>(days)),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds)));
}

// The long time format without the time zone, which the time of a log line does not carry.
QString LongTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    return result.trimmed();
}
}  // namespace

TDateTime Now() {
    const QDateTime now = QDateTime::currentDateTime();
    return {static_cast<double>(kDayZero.daysTo(now.date())) +
            now.time().msecsSinceStartOfDay() / kMillisecondsPerDay};
}

TDateTime EncodeDate(int year, int month, int day) {
    return {static_cast<double>(kDayZero.daysTo(QDate(year, month, day)))};
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    return {QTime(hour, minute, second, millisecond).msecsSinceStartOfDay() / kMillisecondsPerDay};
}

std::string DateTimeToStr(TDateTime value) {
    const QLocale locale;
    const QDateTime moment = ToQDateTime(value);
    const QString date = locale.toString(moment.date(), locale.dateFormat(QLocale::ShortFormat));
    const QTime time = moment.time();
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return FromQString(date);
    return FromQString(date + QLatin1Char(' ') + locale.toString(time, LongTimeFormat(locale)));
}
