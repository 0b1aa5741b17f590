#include "QtText.h"

#include <QStringDecoder>
#include <algorithm>

namespace {
// Windows-1252 at 0x80 to 0x9F; its five unassigned bytes keep the control code of the same
// number, as Windows decodes them. 0xA0 to 0xFF are Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString FromWindows1252(std::string_view text) {
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        result += QChar(byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80]
                                                    : static_cast<char16_t>(byte));
    }
    return result;
}
}  // namespace

QString ToQString(std::string_view text) {
    // Qt's decoder is strict (no overlong forms, surrogates or code points above U+10FFFF) and,
    // stateless, takes a sequence cut short at the end as an error too.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return utf8.hasError() ? FromWindows1252(text) : decoded;
}

std::string FromQString(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string ToUtf8(std::string_view text) {
    return FromQString(ToQString(text));
}

std::string FromQString(const QString& text, const std::vector<std::string>& shown) {
    const auto original = std::find_if(shown.begin(), shown.end(), [&](const std::string& bytes) {
        return ToQString(bytes) == text;
    });
    return original != shown.end() ? *original : FromQString(text);
}
