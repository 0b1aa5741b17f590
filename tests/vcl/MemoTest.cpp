/*
 * Tests that a memo's Lines and its editor's text stay the same in both directions, and that a
 * read-only rich edit ignores typing and keeps each line as given, trailing blank included.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include "ComCtrls.h"
#include "Exceptions.h"
#include "StdCtrls.h"

TEST(Memo, LinesFromTheProgramAndFromTheWorkerStayTogether) {
    TMemo memo(nullptr);
    auto* editor = static_cast<QPlainTextEdit*>(memo.Widget());
    memo.Lines()->Add("old");
    // Clear removes "old", so the editor holds only the two later lines, joined by a newline.
    memo.Lines()->Clear();
    memo.Lines()->Add("PT_square 0xd: 12");
    memo.Lines()->Add("PT_freq 0xf:1.2E002");
    EXPECT_EQ(editor->toPlainText(), "PT_square 0xd: 12\nPT_freq 0xf:1.2E002");

    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, "!");
    ASSERT_EQ(memo.Lines()->GetCount(), 2);
    // The typed "!" shows up in the line read back from Lines, and Get past the last index throws
    // Exception.
    EXPECT_EQ(memo.Lines()->Get(1), "PT_freq 0xf:1.2E002!");
    EXPECT_THROW(memo.Lines()->Get(2), Exception);
}

TEST(RichEdit, ReadOnlyLinesKeepTrailingBlanks) {
    TRichEdit edit(nullptr);
    edit.SetReadOnly(true);
    edit.Lines()->Add("Instruction for Tamberlow");
    // An empty line stays a line of its own, giving two newlines in a row in the editor's text.
    edit.Lines()->Add("");
    edit.Lines()->Add("- Choose the correct COM-port. ");
    auto* editor = static_cast<QPlainTextEdit*>(edit.Widget());
    QTest::keyClicks(editor, "typed");
    EXPECT_EQ(editor->toPlainText(),
              "Instruction for Tamberlow\n\n- Choose the correct COM-port. ");
    EXPECT_EQ(edit.Lines()->GetCount(), 3);
}
