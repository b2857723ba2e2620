/*
 * Drives the input widgets with simulated keys, clicks, pastes and focus moves, then compares the
 * resulting text, cursor, counter and signals. Each slot builds its own widgets; what the slots
 * share is the clipboard, so a case that pastes fills it just before. A slot whose name ends in
 * _data fills a table, and Qt Test runs the slot of the same name without that ending once per
 * row. Limits and cursor positions are counted in UTF-16 units, so a character outside the basic
 * plane takes two places, which the cases at the limits rely on.
 */
#include <support/testregistry.h>
#include <support/typing.h>
#include <widgets/inputs/climitlineedit.h>
#include <widgets/inputs/climittextedit.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/inputs/cpwdlineedit.h>
#include <widgets/inputs/csearchlineedit.h>
#include <widgets/inputs/wholecharacters.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

// Qt Test finds the cases through the meta-object, so a case has to be a private slot listed here
// to be run. Q_OBJECT in a .cpp file also needs the moc include at the end of the file.
class TestLineEdits : public QObject
{
    Q_OBJECT
private slots:
    void nameRefusesCharacters_data();
    void nameRefusesCharacters();
    void pastedBackslashIsTaken();
    void pastedRefusedCharacterRefusesAll();
    void returnEmitsEditingFinishedOnce();
    void completerOnEveryClick();
    void returnInOpenCompleterPicksEntry_data();
    void returnInOpenCompleterPicksEntry();

    void limitLineCounter();
    void limitLineMaxLength();
    void limitLineReadOnly();
    void limitTextPasteCut();
    void limitTextSetTextCut();
    void limitTextShowsMarkupAsTyped_data();
    void limitTextShowsMarkupAsTyped();
    void limitTextReadOnly();
    void limitedBoxKeepsWholeCharacters_data();
    void limitedBoxKeepsWholeCharacters();
    void limitTextKeepsWholeCharacters_data();
    void limitTextKeepsWholeCharacters();

    void searchFocusSwap();
    void searchReturn();
    void searchIconClick();
    void passwordAfterFirstFocus();
};

// Each row gives the keys and what the field must hold afterwards; an empty second text means that
// every key of the row was refused. Refusal goes key by key: of "a:b" only the colon is dropped,
// so "ab" stays. The last row guards the other side, signs that must remain typable.
void TestLineEdits::nameRefusesCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("colon between letters") << "a:b"
                                           << "ab";
    QTest::newRow("space") << " "
                           << "";
    QTest::newRow("percent") << "%"
                             << "";
    QTest::newRow("ampersand") << "&"
                               << "";
    QTest::newRow("apostrophe") << "'"
                                << "";
    QTest::newRow("caret") << "^"
                           << "";
    QTest::newRow("others") << "*?<>|/!"
                            << "";
    // One backslash once C++ has read the escape. Here it comes as a key; pastedBackslashIsTaken
    // covers the same character coming from the clipboard, with the opposite result.
    QTest::newRow("backslash key") << "\\"
                                   << "";
    QTest::newRow("allowed") << "plan-1_(a).b#2"
                             << "plan-1_(a).b#2";
}

void TestLineEdits::nameRefusesCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    CLineEdit edit;
    edit.show();
    // keyClicks sends a press and a release for each character, so the field judges them one at a
    // time.
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), shown);
}

void TestLineEdits::pastedBackslashIsTaken()
{
    // Only the key is swallowed; a pasted backslash reaches the text, so
    // code joining such a name into a local path must sanitise it.
    CLineEdit edit;
    edit.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("a\\b"));
    // paste() inserts the clipboard text without a key event, so handling that sits in the key
    // press does not see it.
    edit.paste();
    QCOMPARE(edit.text(), QStringLiteral("a\\b"));
}

// Typing loses only the refused character, but a paste is judged as one piece: the colon in "good
// name:bad" keeps out the whole text, and the empty field stays empty.
void TestLineEdits::pastedRefusedCharacterRefusesAll()
{
    CLineEdit edit;
    edit.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("good name:bad"));
    edit.paste();
    QCOMPARE(edit.text(), QString());
}

// Return and Enter each end the editing once, so the count goes to 1 and then 2. For Return the
// signal returnPressed stays silent, so code that wants to react to that key in this field has to
// connect to editingFinished.
void TestLineEdits::returnEmitsEditingFinishedOnce()
{
    QWidget window;
    auto *edit = new CLineEdit(&window);
    window.show();
    QSignalSpy finished(edit, &QLineEdit::editingFinished);
    QSignalSpy returned(edit, &QLineEdit::returnPressed);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(returned.count(), 0);
    QTest::keyClick(edit, Qt::Key_Enter);
    QCOMPARE(finished.count(), 2);

    // Hidden: Return does nothing.
    CLineEdit hidden;
    QSignalSpy hiddenFinished(&hidden, &QLineEdit::editingFinished);
    // sendEvent delivers the press directly to the widget and comes back once it is handled, so
    // the count can be read at once, without the event loop.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&hidden, &key);
    QCOMPARE(hiddenFinished.count(), 0);
}

// The list must open on the click that brings the focus and also on a click into a field that
// already has it. After setCompleterOnFocus(false) a click leaves it closed.
void TestLineEdits::completerOnEveryClick()
{
    QWidget window;
    auto *first = new QLineEdit(&window); // takes the focus when the window opens
    auto *edit = new CLineEdit(&window);
    edit->move(0, 40);
    auto *completer = new QCompleter(QStringList {QStringLiteral("设计部"), QStringLiteral("研发部")}, edit);
    edit->setCompleter(completer);
    window.show();
    // Waits for an active window, not only a visible one, because a widget gets the keyboard focus
    // only while its window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(first->hasFocus());
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(completer->popup()->isVisible());
    // Hidden by hand, so that the next check can pass only if the second click opened the list
    // anew.
    completer->popup()->hide();
    QVERIFY(edit->hasFocus());
    QTest::mouseClick(edit, Qt::LeftButton); // already focused: shows it again
    QTRY_VERIFY(completer->popup()->isVisible());
    completer->popup()->hide();

    edit->setCompleterOnFocus(false);
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(!completer->popup()->isVisible());

    edit->updateCompletionPrefix(QStringLiteral("研"));
    QCOMPARE(completer->completionPrefix(), QStringLiteral("研"));
}

void TestLineEdits::returnInOpenCompleterPicksEntry_data()
{
    QTest::addColumn<int>("key");
    // Qt gives Return and the Enter of the number pad different key codes, so a handler that knows
    // just one of them fails one of these rows.
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("enter") << int(Qt::Key_Enter);
}

// The key goes to the open list (where the user's focus is); the completer
// forwards it to the line edit first and picks the entry only when the line
// edit leaves it unaccepted.
void TestLineEdits::returnInOpenCompleterPicksEntry()
{
    QFETCH(int, key);
    QWidget window;
    auto *edit = new CLineEdit(&window);
    auto *completer = new QCompleter(QStringList {QStringLiteral("设计部"), QStringLiteral("研发部")}, edit);
    edit->setCompleter(completer);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->showCompleterPopup();
    QTRY_VERIFY(completer->popup()->isVisible());
    QSignalSpy activated(completer, QOverload<const QString &>::of(&QCompleter::activated));
    QSignalSpy finished(edit, &QLineEdit::editingFinished);
    QAbstractItemView *popup = completer->popup();
    // Row 1 is the second entry only as long as the completer filters nothing out. The field is
    // still empty here, so both entries are listed.
    popup->setCurrentIndex(completer->completionModel()->index(1, 0));
    QTest::keyClick(popup, Qt::Key(key));
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("研发部"));
    QCOMPARE(edit->text(), QStringLiteral("研发部"));
    QVERIFY(!popup->isVisible());
    // Picking an entry is not the end of the editing: a listener to editingFinished must hear
    // nothing until the next Return, pressed with the list closed.
    QCOMPARE(finished.count(), 0);

    // With the list closed Return finishes the editing as before.
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(finished.count(), 1);
}

// Keys go to the inner line edit, while the counter and textChanged belong to the widget around
// it. Sixty keys give sixty signals, one for each, and "60/60".
void TestLineEdits::limitLineCounter()
{
    CLimitLineEdit edit;
    edit.show();
    QCOMPARE(edit.counterText(), QStringLiteral("0/60"));
    QCOMPARE(edit.lineEdit()->placeholderText(), QStringLiteral("请输入项目名称"));
    QSignalSpy changed(&edit, &CLimitLineEdit::textChanged);
    QTest::keyClicks(edit.lineEdit(), QString(60, QLatin1Char('x')));
    QCOMPARE(edit.counterText(), QStringLiteral("60/60"));
    QCOMPARE(changed.count(), 60);
    // The 61st character is refused: the text stays at 60 and the counter does not run past its
    // limit.
    QTest::keyClick(edit.lineEdit(), Qt::Key_Y);
    QCOMPARE(edit.text().size(), 60);
    QCOMPARE(edit.counterText(), QStringLiteral("60/60"));
}

// The counter must follow a change of the limit as well as one of the text: an empty field goes
// from "0/60" to "0/20", and five characters set before the change read "5/20". The new limit must
// also reach the inner line edit, which does the refusing.
void TestLineEdits::limitLineMaxLength()
{
    CLimitLineEdit empty;
    empty.setMaxLength(20);
    QCOMPARE(empty.counterText(), QStringLiteral("0/20"));
    CLimitLineEdit five;
    five.setText(QStringLiteral("项目名称五"));
    five.setMaxLength(20);
    QCOMPARE(five.counterText(), QStringLiteral("5/20"));
    QCOMPARE(five.lineEdit()->maxLength(), 20);
}

void TestLineEdits::limitLineReadOnly()
{
    CLimitLineEdit edit;
    edit.show();
    edit.setReadOnly(true);
    QVERIFY(edit.lineEdit()->isReadOnly());
    // The counter is found by its object name. If that is renamed in the widget, findChild gives
    // null and this line dereferences it.
    QVERIFY(!edit.findChild<QLabel *>(QStringLiteral("label_num"))->isVisible());
}

// With 498 of 500 places taken, a paste of "12345" has room for two characters: "12" stays, "345"
// is cut, and the cursor stands behind the kept part at 500.
void TestLineEdits::limitTextPasteCut()
{
    CLimitTextEdit edit;
    edit.show();
    QTextEdit *text = edit.textEdit();
    edit.setText(QString(498, QLatin1Char('a')));
    text->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QStringLiteral("12345"));
    text->paste();
    QCOMPARE(edit.toPlainText(), QString(498, QLatin1Char('a')) + QStringLiteral("12"));
    QCOMPARE(text->textCursor().position(), 500);
    QCOMPARE(edit.counterText(), QStringLiteral("500/500"));

    // Typed at the very start of the full field: the typed one goes, the
    // last one stays.
    QTextCursor start = text->textCursor();
    // textCursor() returns a copy; moving it does nothing in the field until setTextCursor hands
    // it back.
    start.setPosition(0);
    text->setTextCursor(start);
    QTest::keyClick(text, Qt::Key_Z);
    // Cutting the tail would have kept the new z and lost the final "2". Instead the text is
    // unchanged and the cursor is back at 0, as if the key had not been pressed.
    QCOMPARE(edit.toPlainText(), QString(498, QLatin1Char('a')) + QStringLiteral("12"));
    QCOMPARE(text->textCursor().position(), 0);

    // Typed in the middle: the typed characters go, the rest stays.
    text->textCursor().setPosition(10);
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(10);
    text->setTextCursor(cursor);
    QTest::keyClick(text, Qt::Key_Z);
    QCOMPARE(edit.toPlainText(), QString(498, QLatin1Char('a')) + QStringLiteral("12"));
    QCOMPARE(text->textCursor().position(), 10);
}

// Text set by code is cut like pasted text: 600 characters become 500. Raising the limit to 800
// afterwards does not bring the cut ones back, so the counter reads "500/800".
void TestLineEdits::limitTextSetTextCut()
{
    CLimitTextEdit edit;
    edit.setText(QString(600, QChar(0x5b57)));
    QCOMPARE(edit.toPlainText(), QString(500, QChar(0x5b57)));
    QCOMPARE(edit.counterText(), QStringLiteral("500/500"));
    edit.setMaxLength(800);
    QCOMPARE(edit.counterText(), QStringLiteral("500/800"));
}

// A stored note is shown as it was typed: markup is text, never formatting,
// so what the field hands back to the next save is the same text.
void TestLineEdits::limitTextShowsMarkupAsTyped_data()
{
    // Each row would come out changed if it were read as HTML: tags would vanish, entities would
    // be decoded, and the line break and double space of the last row would shrink to single
    // spaces.
    QTest::addColumn<QString>("text");
    QTest::newRow("bold tags") << QStringLiteral("<b>lunch</b> team");
    QTest::newRow("a whole document") << QStringLiteral("<html><body><p>x</p></body></html>");
    QTest::newRow("an entity") << QStringLiteral("a &amp; b &lt;c&gt;");
    QTest::newRow("lines") << QStringLiteral("one\ntwo  three");
}

void TestLineEdits::limitTextShowsMarkupAsTyped()
{
    QFETCH(QString, text);
    CLimitTextEdit edit;
    edit.setText(text);
    QCOMPARE(edit.toPlainText(), text);
    QCOMPARE(edit.textEdit()->document()->toPlainText(), text);
    // Formatting is held by the fragments of a block and not by the plain text, so each fragment
    // is looked at for its weight.
    for (QTextBlock block = edit.textEdit()->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Normal));
    }
    // The signs of the markup count like other characters: "<b>lunch</b> team" is 17 units long
    // and gives "17/500".
    QCOMPARE(edit.counterText(), QStringLiteral("%1/500").arg(text.size()));
}

// Read-only has to be reversible: the counter hides with it and must come back when the field can
// be edited again.
void TestLineEdits::limitTextReadOnly()
{
    CLimitTextEdit edit;
    edit.show();
    auto *counter = edit.findChild<QLabel *>(QStringLiteral("label_num"));
    edit.setReadOnly(true);
    QVERIFY(edit.textEdit()->isReadOnly());
    QVERIFY(!counter->isVisible());
    edit.setReadOnly(false);
    QVERIFY(!edit.textEdit()->isReadOnly());
    QVERIFY(counter->isVisible());
    QVERIFY(edit.textEdit()->styleSheet().contains(QStringLiteral("#dbdbdb")));
}

namespace {

// Takes two UTF-16 units, a surrogate pair. QString::size(), cursor positions and maxLength()
// count units, so one of these fills two places of a limit.
const QString kSmile = QStringLiteral("😀");
const QString kGrin = QStringLiteral("😁");
// U+20000, a Chinese character outside the basic plane.
const QString kRare = QString::fromUcs4(U"\U00020000");

// Each of these characters is one unit, so n is both the number of characters and the places they
// fill. The string holds 12; a larger n returns just those.
QString firstChinese(int n)
{
    return QStringLiteral("一二三四五六七八九十百千").left(n);
}

} // namespace

// A box limited to 10 units, with what it held before (cursor at `at`,
// -1 for the end) and what was typed, pasted or set in: it keeps every whole
// character that fits and never half of one, and its own validator still
// has its say.
void TestLineEdits::limitedBoxKeepsWholeCharacters_data()
{
    // The column own picks the validator the box already has: empty for none, "number" or "name".
    // The column how says which way the input comes in, and whatever is neither "typed" nor
    // "pasted" is set with setText.
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("cursor");

    const QString nine = firstChinese(9);
    QTest::newRow("Chinese typed below the limit")
        << ""
        << "" << -1 << "typed" << firstChinese(4) << firstChinese(4) << 4;
    QTest::newRow("Chinese typed up to the limit")
        << ""
        << "" << -1 << "typed" << firstChinese(10) << firstChinese(10) << 10;
    QTest::newRow("Chinese typed past the limit")
        << ""
        << "" << -1 << "typed" << firstChinese(12) << firstChinese(10) << 10;
    QTest::newRow("emoji typed into the last two places")
        << "" << firstChinese(8) << -1 << "typed" << kSmile << firstChinese(8) + kSmile << 10;
    QTest::newRow("emoji typed with one place left") << "" << nine << -1 << "typed" << kSmile << nine << 9;
    QTest::newRow("rare character typed with one place left")
        << "" << nine << -1 << "typed" << kRare << nine << 9;
    QTest::newRow("emoji typed into a full box")
        << "" << firstChinese(10) << -1 << "typed" << kSmile << firstChinese(10) << 10;
    // Seven places plus the first emoji make nine. The second would need places ten and eleven, so
    // it is dropped whole and the tenth place stays free.
    QTest::newRow("two emoji typed with three places left")
        << "" << firstChinese(7) << -1 << "typed" << kSmile + kGrin << firstChinese(7) + kSmile << 9;
    // The cursor must stay at 4, where the emoji was refused, and not jump to the end.
    QTest::newRow("emoji typed in the middle with one place left")
        << "" << nine << 4 << "typed" << kSmile << nine << 4;
    // 0xD83D is the first half of a surrogate pair and 0xDE00, in the next row, a second half.
    // Neither is a character alone, so both are refused although there is plenty of room.
    QTest::newRow("lone first half typed") << ""
                                           << "" << -1 << "typed" << QString(QChar(0xD83D)) << "" << 0;
    QTest::newRow("lone second half typed") << ""
                                            << "ab" << -1 << "typed" << QString(QChar(0xDE00)) << "ab" << 2;

    QTest::newRow("Chinese pasted past the limit")
        << ""
        << "" << -1 << "pasted" << firstChinese(12) << firstChinese(10) << 10;
    // Nine characters and an emoji are 11 units. A plain cut at 10 would keep the first half of
    // the emoji, so the cut has to step back to 9.
    QTest::newRow("Chinese and an emoji pasted across the limit")
        << ""
        << "" << -1 << "pasted" << nine + kSmile << nine << 9;
    QTest::newRow("two emoji pasted with three places left")
        << "" << firstChinese(7) << -1 << "pasted" << kSmile + kGrin << firstChinese(7) + kSmile << 9;
    QTest::newRow("two emoji pasted with four places left")
        << "" << firstChinese(6) << -1 << "pasted" << kSmile + kGrin << firstChinese(6) + kSmile + kGrin
        << 10;
    QTest::newRow("emoji pasted into a full box")
        << "" << firstChinese(10) << -1 << "pasted" << kSmile << firstChinese(10) << 10;
    QTest::newRow("emoji pasted in the middle with one place left")
        << "" << nine << 4 << "pasted" << kSmile << nine << 4;
    // There is room for all of it, so only the lone half is taken out; the letters on either side
    // of it go in before "xy" and the cursor ends behind them, at 2.
    QTest::newRow("lone half pasted amid text before other text")
        << ""
        << "xy" << 0 << "pasted" << QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") << "abxy" << 2;
    QTest::newRow("text set past the limit halving an emoji")
        << ""
        << "" << -1 << "set" << nine + kSmile << nine << 9;

    QTest::newRow("number box refuses letters") << "number"
                                                << "" << -1 << "typed"
                                                << "12a3"
                                                << "123" << 3;
    // Three units fit, so nothing is cut and the validator sees the digit together with the emoji.
    // It refuses the paste as a whole, digit included.
    QTest::newRow("number box refuses an emoji")
        << "number"
        << "" << -1 << "pasted" << QStringLiteral("1") + kSmile << "" << 0;
    // Nine digits and an emoji are 11 units, so the emoji is cut away first and the validator
    // judges only "123456789", which is within its range. Judged before the cut, the paste would
    // be refused.
    QTest::newRow("number box keeps the digits before half an emoji")
        << "number"
        << "" << -1 << "pasted" << QStringLiteral("123456789") + kSmile << "123456789" << 9;
    // One, two, one and one unit make five, which fits; the colon alone is why nothing is taken.
    QTest::newRow("name rule refuses a colon beside an emoji")
        << "name"
        << "" << -1 << "pasted" << QStringLiteral("一") + kSmile + QStringLiteral(":二") << "" << 0;
    QTest::newRow("name rule keeps an emoji that fits")
        << "name"
        << "" << -1 << "pasted" << QStringLiteral("一") + kSmile << QStringLiteral("一") + kSmile << 3;
}

void TestLineEdits::limitedBoxKeepsWholeCharacters()
{
    QFETCH(QString, own);
    QFETCH(QString, before);
    QFETCH(int, at);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, kept);
    QFETCH(int, cursor);

    QLineEdit box;
    // The limit and the validator are in place before keepWholeCharacters is called, as on a box
    // that already has rules of its own, which must go on working.
    box.setMaxLength(10);
    if (own == QLatin1String("number"))
        box.setValidator(new QIntValidator(0, 999999999, &box));
    else if (own == QLatin1String("name"))
        box.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^:]*")), &box));
    keepWholeCharacters(&box);
    keepWholeCharacters(&box); // a second call changes nothing
    box.show();
    box.setText(before);
    // Makes sure that the starting text was taken unchanged, so that a later difference comes from
    // the input.
    QCOMPARE(box.text(), before);
    box.setCursorPosition(at < 0 ? before.size() : at);

    if (how == QLatin1String("typed")) {
        orvtest::typeText(&box, input);
    } else if (how == QLatin1String("pasted")) {
        QGuiApplication::clipboard()->setText(input);
        box.paste();
    } else {
        box.setText(input);
    }
    QCOMPARE(box.text(), kept);
    // Also guards the table: a row that by mistake expects half a character would pass the
    // comparison above but fails here.
    QVERIFY(!orvtest::holdsHalfCharacter(box.text()));
    QCOMPARE(box.cursorPosition(), cursor);
}

// The description field cuts what was just typed or pasted past its 500
// units without leaving half a character, also when a long text is set.
void TestLineEdits::limitTextKeepsWholeCharacters_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("cursor");

    const QString a499(499, QLatin1Char('a'));
    const QString a498(498, QLatin1Char('a'));
    const QString a497(497, QLatin1Char('a'));
    QTest::newRow("emoji pasted into the last two places") << a498 << -1 << kSmile << a498 + kSmile << 500;
    QTest::newRow("emoji pasted with one place left") << a499 << -1 << kSmile << a499 << 499;
    QTest::newRow("rare character pasted with one place left") << a499 << -1 << kRare << a499 << 499;
    // 497 and 2 make 499; the second emoji would end at 501, so one place stays free.
    QTest::newRow("two emoji pasted with three places left")
        << a497 << -1 << kSmile + kSmile << a497 + kSmile << 499;
    QTest::newRow("emoji pasted in the middle with one place left") << a499 << 10 << kSmile << a499 << 10;
    // Nothing is pasted in this row: setText alone has to bring 501 units down to 499. The cursor
    // has not been moved by then, so 0 is expected.
    QTest::newRow("text set past the limit halving an emoji")
        << a499 + kSmile << -1 << QString() << a499 << 0;
}

void TestLineEdits::limitTextKeepsWholeCharacters()
{
    QFETCH(QString, before);
    QFETCH(int, at);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(int, cursor);

    CLimitTextEdit edit;
    edit.show();
    QTextEdit *text = edit.textEdit();
    edit.setText(before);
    // Skipping this part for an empty paste leaves the cursor where setText put it, which the last
    // row of the table checks.
    if (!pasted.isEmpty()) {
        QTextCursor place = text->textCursor();
        place.setPosition(at < 0 ? before.size() : at);
        text->setTextCursor(place);
        QGuiApplication::clipboard()->setText(pasted);
        text->paste();
    }
    QCOMPARE(edit.toPlainText(), kept);
    QVERIFY(!orvtest::holdsHalfCharacter(edit.toPlainText()));
    QCOMPARE(text->textCursor().position(), cursor);
    QCOMPARE(edit.counterText(), QStringLiteral("%1/500").arg(kept.size()));
}

// Without the focus the field shows its icon and a left margin of 28; with the focus the button
// replaces the icon, the left margin falls to 10 and the right one is 28. The field and its button
// count as one place for the focus, so moving between them must not swap the look back.
void TestLineEdits::searchFocusSwap()
{
    QWidget window;
    auto *other = new QLineEdit(&window); // takes the focus when the window opens
    auto *search = new CSearchLineEdit(&window);
    search->setFixedWidth(200);
    search->move(0, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(other->hasFocus());
    search->setFocusSwap(true);
    QSignalSpy focusOut(search, &CSearchLineEdit::signal_focusout);
    QCOMPARE(search->textMargins().left(), 28);
    QVERIFY(search->iconLabel()->isVisible());

    search->setFocus();
    QTRY_VERIFY(search->hasFocus());
    QVERIFY(search->searchButton()->isVisible());
    QVERIFY(!search->iconLabel()->isVisible());
    QCOMPARE(search->textMargins().left(), 10);
    QCOMPARE(search->textMargins().right(), 28);

    // Tab to the search button keeps the look and reports nothing.
    search->searchButton()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(search->searchButton()->hasFocus());
    QVERIFY(search->searchButton()->isVisible());
    QCOMPARE(focusOut.count(), 0);

    // Elsewhere from the button: icon back, one focus-out.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QVERIFY(search->iconLabel()->isVisible());
    QVERIFY(!search->searchButton()->isVisible());
    QCOMPARE(search->textMargins().left(), 28);
    QCOMPARE(focusOut.count(), 1);
}

// An empty field searches too, with an empty text. The backslash key is swallowed here as well, so
// "plan\" is searched as "plan".
void TestLineEdits::searchReturn()
{
    CSearchLineEdit search;
    search.show();
    QSignalSpy searched(&search, &CSearchLineEdit::signal_search);
    QTest::keyClick(&search, Qt::Key_Return);
    QCOMPARE(searched.count(), 1);
    QCOMPARE(searched.at(0).at(0).toString(), QString());
    QTest::keyClicks(&search, QStringLiteral("plan\\"));
    QCOMPARE(search.text(), QStringLiteral("plan"));
    QTest::keyClick(&search, Qt::Key_Enter);
    QCOMPARE(searched.at(1).at(0).toString(), QStringLiteral("plan"));

    search.setSearchMode(false);
    QVERIFY(search.searchButton()->isVisible());
    QCOMPARE(search.textMargins().left(), 10);
    QTest::mouseClick(search.searchButton(), Qt::LeftButton);
    // The third search comes from the button, after one by Return and one by Enter.
    QCOMPARE(searched.count(), 3);
}

// A click on the icon searches only while setSearchCursor is on, which also gives the icon its
// hand cursor. Switched off again, the same click leaves the count at 1.
void TestLineEdits::searchIconClick()
{
    CSearchLineEdit search;
    search.show();
    search.setText(QStringLiteral("客户"));
    QSignalSpy searched(&search, &CSearchLineEdit::signal_search);
    QTest::mouseClick(search.iconLabel(), Qt::LeftButton);
    QCOMPARE(searched.count(), 0);
    search.setSearchCursor(true);
    QCOMPARE(search.iconLabel()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(search.iconLabel(), Qt::LeftButton);
    QCOMPARE(searched.count(), 1);
    QCOMPARE(searched.at(0).at(0).toString(), QStringLiteral("客户"));
    search.setSearchCursor(false);
    QTest::mouseClick(search.iconLabel(), Qt::LeftButton);
    QCOMPARE(searched.count(), 1);
}

// The field first shows a hint as its real text, in readable letters. The first focus clears the
// hint and turns on the password mode; a later focus must clear nothing, or a password already
// typed would be lost.
void TestLineEdits::passwordAfterFirstFocus()
{
    QWidget window;
    auto *other = new QLineEdit(&window); // takes the focus when the window opens
    auto *pwd = new CPwdLineEdit(&window);
    pwd->setText(QStringLiteral("请输入密码"));
    pwd->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(pwd->echoMode(), QLineEdit::Normal);
    pwd->setFocus();
    QTRY_VERIFY(pwd->hasFocus());
    QCOMPARE(pwd->text(), QString());
    QCOMPARE(pwd->echoMode(), QLineEdit::Password);
    QTest::keyClicks(pwd, QStringLiteral("secret"));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    pwd->setFocus();
    QTRY_VERIFY(pwd->hasFocus());
    QCOMPARE(pwd->text(), QStringLiteral("secret"));
}

ORV_TEST_CLASS(TestLineEdits);
#include "tst_clineedit.moc"
