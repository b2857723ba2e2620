/*
 * Drives the mention input through key presses and input method events, then checks its text, the
 * ids it reports and its popup. Most tests build a MentionFixture, whose three candidates are
 * picked by row through the completer's popup. Ids and text are checked side by side, because a
 * mention that leaves the text must also leave the ids. The last test leaves mentions aside and
 * checks that a CTextEdit keeps its height equal to that of its document.
 */
#include <support/testregistry.h>
#include <widgets/inputs/ctextedit.h>
#include <widgets/inputs/textedit.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QInputMethodEvent>
#include <QtTest>

namespace {

PersonBean person(qint64 id, const QString &name)
{
    PersonBean bean;
    bean.id = id;
    bean.pname = name;
    return bean;
}

// An input with three people to mention, shown and focused.
struct MentionFixture
{
    TextEdit edit;
    MentionFixture()
    {
        // Rows 0, 1 and 2 of the list carry the ids 30, 10 and 20. As this is not ascending, a
        // test can tell sorted ids from ids in list order.
        edit.setMentionCandidates({person(30, QStringLiteral("张三")), person(10, QStringLiteral("李四")),
            person(20, QStringLiteral("王五"))});
        edit.resize(300, 120);
        edit.show();
        edit.activateWindow();
        // Focus is requested after the window is shown and activated, so that the input is ready
        // for the keys that follow.
        edit.setFocus();
    }
    QAbstractItemView *popup() const { return edit.completer()->popup(); }
    void openList() { QTest::keyClick(&edit, Qt::Key_At, Qt::ShiftModifier); }
    // Opens the list and picks the row with Return.
    void mention(int row)
    {
        openList();
        // The popup shows the completer's completion model, not its source model, so the index has
        // to come from there to be valid in the popup.
        popup()->setCurrentIndex(edit.completer()->completionModel()->index(row, 0));
        // Return goes to the popup, where it picks the current row. Sent to the input it would be
        // the key that sends the message.
        QTest::keyClick(popup(), Qt::Key_Return);
    }
};

} // namespace

class TestTextEdit : public QObject
{
    Q_OBJECT
private slots:
    void shiftAtOpensListWithoutTyping();
    void noCandidatesOpensNothing();
    void pickingInsertsBlueMention();
    void inputMethodAtIsReplaced();
    void personMentionedOnce();
    void returnSends_data();
    void returnSends();
    void backspaceRemovesWholeMention();
    void messageTextWithoutMentions();
    void idsAscending();
    void otherDeletionsDropMentions_data();
    void otherDeletionsDropMentions();
    void clearAllEmptiesMap();
    void textEditFollowsContent();
};

void TestTextEdit::shiftAtOpensListWithoutTyping()
{
    MentionFixture f;
    f.openList();
    QVERIFY(f.popup()->isVisible());
    QCOMPARE(f.popup()->model()->rowCount(), 3);
    QCOMPARE(f.edit.toPlainText(), QString());
    // Escape closes the list without a pick, so neither text nor ids may change.
    QTest::keyClick(f.popup(), Qt::Key_Escape);
    QVERIFY(!f.popup()->isVisible());
    QCOMPARE(f.edit.toPlainText(), QString());
    QVERIFY(f.edit.mentionedIds().isEmpty());
}

void TestTextEdit::noCandidatesOpensNothing()
{
    // A bare TextEdit is used, as the fixture would set candidates.
    TextEdit edit;
    edit.show();
    QTest::keyClick(&edit, Qt::Key_At, Qt::ShiftModifier);
    QVERIFY(!edit.completer()->popup()->isVisible());
    QCOMPARE(edit.toPlainText(), QString());
}

void TestTextEdit::pickingInsertsBlueMention()
{
    MentionFixture f;
    QTest::keyClicks(&f.edit, QStringLiteral("hi "));
    f.mention(1);
    QVERIFY(!f.popup()->isVisible());
    // Row 1 is 李四 with id 10. The pick adds the "@" itself, as Shift+@ typed nothing, and puts a
    // space after the name.
    QCOMPARE(f.edit.toPlainText(), QStringLiteral("hi @李四 "));
    QVERIFY(f.edit.toHtml().contains(QStringLiteral("<span style=\" color:#0000ff;\">@李四</span>")));
    QCOMPARE(f.edit.mentionedIds(), QList<qint64> {10});
    // Text typed after the mention is grey again.
    QTest::keyClicks(&f.edit, QStringLiteral("x"));
    QCOMPARE(f.edit.textCursor().charFormat().foreground().color(), QColor(102, 102, 102));
}

void TestTextEdit::inputMethodAtIsReplaced()
{
    MentionFixture f;
    QInputMethodEvent commit;
    // An input method delivers "@" as committed text and not as a key press, so here the character
    // does land in the text before the list opens.
    commit.setCommitString(QStringLiteral("@"));
    QCoreApplication::sendEvent(&f.edit, &commit);
    QCOMPARE(f.edit.toPlainText(), QStringLiteral("@"));
    QVERIFY(f.popup()->isVisible());
    f.popup()->setCurrentIndex(f.edit.completer()->completionModel()->index(0, 0));
    QTest::keyClick(f.popup(), Qt::Key_Return);
    // The pick must take the place of the committed "@". Merely inserting would give "@@张三 ".
    QCOMPARE(f.edit.toPlainText(), QStringLiteral("@张三 "));
    QCOMPARE(f.edit.mentionedIds(), QList<qint64> {30});
}

void TestTextEdit::personMentionedOnce()
{
    MentionFixture f;
    f.mention(2);
    // Picking the same person again must leave both the text and the ids as they were.
    f.mention(2);
    QCOMPARE(f.edit.toPlainText(), QStringLiteral("@王五 "));
    QCOMPARE(f.edit.mentionedIds(), QList<qint64> {20});
}

void TestTextEdit::returnSends_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // Enter on the numeric keypad arrives with KeypadModifier, so a check for no modifiers at all
    // would miss it.
    QTest::newRow("enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("shift+return") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    QTest::newRow("ctrl+return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
}

void TestTextEdit::returnSends()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    MentionFixture f;
    // The spy is in place before any typing, so a signal sent by an ordinary character would also
    // push the count above one.
    QSignalSpy sent(&f.edit, &TextEdit::signal_inputfinished);
    QTest::keyClicks(&f.edit, QStringLiteral("done"));
    QTest::keyClick(&f.edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(sent.count(), 1);
    // Unchanged text shows that the key added no line break and that the input does not clear
    // itself on sending.
    QCOMPARE(f.edit.toPlainText(), QStringLiteral("done"));
}

void TestTextEdit::backspaceRemovesWholeMention()
{
    MentionFixture f;
    QTest::keyClicks(&f.edit, QStringLiteral("ok "));
    f.mention(0);
    // The first Backspace takes only the space after the mention. The next one stands right behind
    // the name and takes all of "@张三" at once, together with its id.
    QTest::keyClick(&f.edit, Qt::Key_Backspace);
    QCOMPARE(f.edit.toPlainText(), QStringLiteral("ok @张三"));
    QCOMPARE(f.edit.mentionedIds(), QList<qint64> {30});
    QTest::keyClick(&f.edit, Qt::Key_Backspace);
    QCOMPARE(f.edit.toPlainText(), QStringLiteral("ok "));
    QVERIFY(f.edit.mentionedIds().isEmpty());
    // Typing goes on where the mention stood.
    QTest::keyClicks(&f.edit, QStringLiteral("z"));
    QCOMPARE(f.edit.toPlainText(), QStringLiteral("ok z"));
}

void TestTextEdit::messageTextWithoutMentions()
{
    MentionFixture f;
    f.mention(0);
    QTest::keyClicks(&f.edit, QStringLiteral("please check"));
    // The leading space is the one the pick put after the mention. Only the mention itself is left
    // out.
    QCOMPARE(f.edit.messageText(), QStringLiteral(" please check"));
}

void TestTextEdit::idsAscending()
{
    MentionFixture f;
    f.mention(0);
    f.mention(2);
    f.mention(1);
    // The people were picked in the order 30, 20, 10, so the result follows neither the picks nor
    // the candidate list.
    QCOMPARE(f.edit.mentionedIds(), (QList<qint64> {10, 20, 30}));
}

void TestTextEdit::otherDeletionsDropMentions_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cut") << "cut";
    QTest::newRow("delete key") << "delete";
    QTest::newRow("typed over") << "type";
    QTest::newRow("backspace on selection") << "backspace";
}

void TestTextEdit::otherDeletionsDropMentions()
{
    QFETCH(QString, how);
    MentionFixture f;
    QTest::keyClicks(&f.edit, QStringLiteral("a "));
    f.mention(0); // 张三, id 30
    QTest::keyClicks(&f.edit, QStringLiteral("b "));
    f.mention(1); // 李四, id 10
    QCOMPARE(f.edit.mentionedIds(), (QList<qint64> {10, 30}));

    // Select "@张三" and part of what follows: positions 2 to 6.
    QTextCursor cursor = f.edit.textCursor();
    // The text is "a @张三 b @李四 ", where 2 is the "@", 5 the space after the name and 6 the "b".
    // The first call moves the anchor as well, and KeepAnchor then leaves it at 2 while the
    // position goes on to 6.
    cursor.setPosition(2);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection takes effect in the input only once it is set
    // back.
    f.edit.setTextCursor(cursor);
    if (how == QLatin1String("cut"))
        f.edit.cut();
    else if (how == QLatin1String("delete"))
        QTest::keyClick(&f.edit, Qt::Key_Delete);
    else if (how == QLatin1String("type"))
        QTest::keyClicks(&f.edit, QStringLiteral("q"));
    else
        QTest::keyClick(&f.edit, Qt::Key_Backspace);

    QVERIFY(!f.edit.toPlainText().contains(QStringLiteral("张三")));
    QCOMPARE(f.edit.mentionedIds(), QList<qint64> {10});
    QVERIFY(f.edit.toPlainText().contains(QStringLiteral("@李四")));
}

void TestTextEdit::clearAllEmptiesMap()
{
    MentionFixture f;
    f.mention(0);
    // Id 99 is not among the candidates: a mention can also be added from outside the list, and
    // clearAll must drop both kinds.
    f.edit.addMention(99, QStringLiteral("外部"));
    QCOMPARE(f.edit.mentionedIds(), (QList<qint64> {30, 99}));
    f.edit.clearAll();
    QCOMPARE(f.edit.toPlainText(), QString());
    QVERIFY(f.edit.mentionedIds().isEmpty());
}

void TestTextEdit::textEditFollowsContent()
{
    CTextEdit edit;
    edit.resize(200, 50);
    edit.show();
    edit.setPlainText(QStringLiteral("one"));
    const int oneLine = edit.maximumHeight();
    // Equal minimum and maximum fix the height, so a layout can neither stretch nor squeeze the
    // input.
    QCOMPARE(edit.minimumHeight(), oneLine);
    QCOMPARE(oneLine, int(edit.document()->size().height()));
    edit.setPlainText(QStringLiteral("one\ntwo\nthree"));
    QVERIFY(edit.maximumHeight() > oneLine);
    QCOMPARE(edit.maximumHeight(), int(edit.document()->size().height()));
    edit.setPlainText(QStringLiteral("one"));
    // The height must shrink again too, not just grow with the longest text seen.
    QCOMPARE(edit.maximumHeight(), oneLine);
    edit.clear();
    // An empty document still holds one empty line, so clearing keeps the height of a single line.
    QCOMPARE(edit.maximumHeight(), oneLine);
}

ORV_TEST_CLASS(TestTextEdit);
#include "tst_textedit.moc"
