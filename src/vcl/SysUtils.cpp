#include "SysUtils.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// A date-time format cut into Qt's units: a quoted literal, a run of one format letter, or one
// other character.
struct FormatToken {
    QString text;
    bool field = false;
};

std::vector<FormatToken> Tokenize(const QString& format) {
    std::vector<FormatToken> tokens;
    for (qsizetype i = 0; i < format.size();) {
        qsizetype end = i + 1;
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            while (end < format.size() && format[end] != QLatin1Char('\''))
                ++end;
            end = std::min(end + 1, format.size());
        } else if (c.isLetter() && c.unicode() < 0x80) {
            while (end < format.size() && format[end] == c)
                ++end;
        }
        tokens.push_back({format.mid(i, end - i), c.isLetter() && c.unicode() < 0x80});
        i = end;
    }
    return tokens;
}

bool IsComma(QChar c) {
    return c == QLatin1Char(',') || c == QChar(0x060C) || c == QChar(0xFF0C) || c == QChar(0x3001);
}

// What stands around a time zone in a format: blanks, brackets and commas.
bool SurroundsTimeZone(const FormatToken& token) {
    static const QString brackets = QStringLiteral("()[]{}\uFF08\uFF09");
    if (token.field || token.text.size() != 1)
        return false;
    const QChar c = token.text[0];
    return c.isSpace() || brackets.contains(c) || IsComma(c);
}

// The long time format without the time zone and what stands around it, which the time of a log
// line does not carry. The day period of some locales ('B'), which Qt would print as a letter, is
// written as the AM/PM marker.
QString LongTimeFormat(const QLocale& locale) {
    std::vector<FormatToken> tokens = Tokenize(locale.timeFormat(QLocale::LongFormat));
    const auto isZone = [](const FormatToken& token) {
        return token.field && token.text[0] == QLatin1Char('t');
    };
    for (auto zone = std::find_if(tokens.begin(), tokens.end(), isZone); zone != tokens.end();
         zone = std::find_if(tokens.begin(), tokens.end(), isZone)) {
        auto first = zone, last = zone + 1;
        while (first != tokens.begin() && SurroundsTimeZone(*(first - 1)))
            --first;
        while (last != tokens.end() && SurroundsTimeZone(*last))
            ++last;
        const bool between = first != tokens.begin() && last != tokens.end();
        first = tokens.erase(first, last);
        if (between)
            tokens.insert(first, {QStringLiteral(" ")});
    }
    QString result;
    for (const FormatToken& token : tokens)
        result +=
            token.field && token.text[0] == QLatin1Char('B') ? QStringLiteral("AP") : token.text;
    return result.trimmed();
}

// The log's fields are separated by commas: a comma that a locale writes in its date or time
// (in its day period, say) is left out, with one blank where it stood between two words.
QString WithoutCommas(const QString& text) {
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsComma(text[i])) {
            result += text[i];
            continue;
        }
        const bool blankBefore = result.isEmpty() || result.back().isSpace();
        const bool blankAfter = i + 1 == text.size() || text[i + 1].isSpace();
        if (blankBefore && blankAfter)
            ++i;
        else if (!blankBefore && !blankAfter)
            result += QLatin1Char(' ');
    }
    return result.trimmed();
}

bool IsDirectionMark(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The log is read by people and spreadsheets on any machine: the locale's own digits become
// ASCII digits, its no-break and narrow spaces plain blanks, its invisible direction marks are
// left out, and so are its commas.
QString ForAnyReader(const QString& text) {
    QString result;
    for (const char32_t c : text.toUcs4()) {
        if (IsDirectionMark(c))
            continue;
        if (QChar::category(c) == QChar::Separator_Space)
            result += QLatin1Char(' ');
        else if (QChar::category(c) == QChar::Number_DecimalDigit)
            result += QLatin1Char(static_cast<char>('0' + QChar::digitValue(c)));
        else
            result += QString::fromUcs4(&c, 1);
    }
    return WithoutCommas(result);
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
    const QString date =
        ForAnyReader(locale.toString(moment.date(), locale.dateFormat(QLocale::ShortFormat)));
    const QTime time = moment.time();
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return FromQString(date);
    return FromQString(date + QLatin1Char(' ') +
                       ForAnyReader(locale.toString(time, LongTimeFormat(locale))));
}
