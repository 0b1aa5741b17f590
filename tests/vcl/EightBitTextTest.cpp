// 8-bit text meets Qt in one place: valid UTF-8 reads as UTF-8, anything else as Windows-1252,
// and what comes back from a control keeps the bytes it was shown from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>

#include "Forms.h"
#include "QtText.h"
#include "StdCtrls.h"

namespace {
// One text as stored bytes, and the QString it must show as.
struct TextCase {
    std::string bytes;
    QString shown;
};

// The cases cover single-byte Windows-1252 text, valid UTF-8, bytes that Windows-1252 leaves
// unassigned and that keep their own code points, and invalid UTF-8 (cut short, overlong, a
// surrogate, above the Unicode range), which reads byte by byte as Windows-1252. A four-byte UTF-8
// sequence must read as one character.
const TextCase kTexts[] = {
    {"Zwart Paard \xE9", QString::fromUtf8("Zwart Paard é")},      // Windows-1252
    {"Zwart Paard \xC3\xA9", QString::fromUtf8("Zwart Paard é")},  // UTF-8
    {"Photos \xE0", QString::fromUtf8("Photos à")},
    {"\x80\x8A\x9F", QString::fromUtf8("€ŠŸ")},
    {"\x81\x8D\x8F\x90\x9D", QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")},  // unassigned
    {"\xA0\xFF", QString::fromUtf16(u"\u00A0\u00FF")},
    {"caf\xC3", QString::fromUtf8("cafÃ")},                                 // cut short
    {"\xC0\xAF", QString::fromUtf8("À¯")},                                  // overlong
    {"\xED\xA0\x80", QString::fromUtf16(u"\u00ED\u00A0\u20AC")},            // a surrogate
    {"\xF4\x90\x80\x80", QString::fromUtf16(u"\u00F4\u0090\u20AC\u20AC")},  // above U+10FFFF
    {"\xF0\x9F\x98\x80", QString::fromUtf16(u"\U0001F600")},
    {"plain ASCII", QStringLiteral("plain ASCII")},
};
}  // namespace

TEST(EightBitText, ValidUtf8ReadsAsUtf8AndAnythingElseAsWindows1252) {
    for (const TextCase& text : kTexts) {
        EXPECT_EQ(ToQString(text.bytes), text.shown) << text.bytes;
        // FromQString is given candidate byte strings and returns the one that shows as the given
        // QString. "other" never does, so each case's own bytes must come back.
        EXPECT_EQ(FromQString(text.shown, {"other", text.bytes}), text.bytes)
            << "the bytes that were shown come back";
    }
    // The only candidate shows as different text, so the string is treated as new input from Qt
    // and encoded as UTF-8.
    EXPECT_EQ(FromQString(QString::fromUtf8("typed é"), {"typed \xE8"}), "typed \xC3\xA9")
        << "text Qt made is UTF-8";
}

TEST(EightBitText, ControlsGiveBackTheBytesTheyShow) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 400, 300);
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetBounds(10, 10, 160, 21);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetBounds(10, 50, 300, 120);
    std::vector<std::string> changes;
    combo->OnChange = [&](TObject*) { changes.push_back(combo->GetText()); };
    combo->Items()->Add("COM1");
    combo->Items()->Add("Kast \xE9");
    memo->Lines()->Add("Stuk \xE9");
    memo->Lines()->Add("x");
    form.Show();
    QApplication::setActiveWindow(form.Widget());

    combo->Widget()->setFocus();
    // The second Down reaches the item "Kast \xE9". OnChange then reports the item's original
    // single byte, not its UTF-8 form.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(static_cast<QComboBox*>(combo->Widget())->currentText(), QString::fromUtf8("Kast é"));
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), "Kast \xE9");

    auto* editor = static_cast<QPlainTextEdit*>(memo->Widget());
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    // Only the second line is typed into. The first line still matches what it showed and so keeps
    // its single Windows-1252 byte.
    QTest::keyClicks(QApplication::focusWidget(), "y");
    EXPECT_EQ(memo->Lines()->Items(), (std::vector<std::string>{"Stuk \xE9", "xy"}))
        << "a line the worker did not change keeps its bytes";
}
