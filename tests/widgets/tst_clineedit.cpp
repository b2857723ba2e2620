#include <support/testregistry.h>
#include <widgets/inputs/climitlineedit.h>
#include <widgets/inputs/climittextedit.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/inputs/cpwdlineedit.h>
#include <widgets/inputs/csearchlineedit.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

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

    void searchFocusSwap();
    void searchReturn();
    void searchIconClick();
    void passwordAfterFirstFocus();
};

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
    edit.paste();
    QCOMPARE(edit.text(), QStringLiteral("a\\b"));
}

void TestLineEdits::pastedRefusedCharacterRefusesAll()
{
    CLineEdit edit;
    edit.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("good name:bad"));
    edit.paste();
    QCOMPARE(edit.text(), QString());
}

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
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&hidden, &key);
    QCOMPARE(hiddenFinished.count(), 0);
}

void TestLineEdits::completerOnEveryClick()
{
    QWidget window;
    auto *first = new QLineEdit(&window); // takes the focus when the window opens
    auto *edit = new CLineEdit(&window);
    edit->move(0, 40);
    auto *completer = new QCompleter(QStringList {QStringLiteral("设计部"), QStringLiteral("研发部")}, edit);
    edit->setCompleter(completer);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(first->hasFocus());
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(completer->popup()->isVisible());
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
    popup->setCurrentIndex(completer->completionModel()->index(1, 0));
    QTest::keyClick(popup, Qt::Key(key));
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("研发部"));
    QCOMPARE(edit->text(), QStringLiteral("研发部"));
    QVERIFY(!popup->isVisible());
    QCOMPARE(finished.count(), 0);

    // With the list closed Return finishes the editing as before.
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(finished.count(), 1);
}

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
    QTest::keyClick(edit.lineEdit(), Qt::Key_Y);
    QCOMPARE(edit.text().size(), 60);
    QCOMPARE(edit.counterText(), QStringLiteral("60/60"));
}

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
    QVERIFY(!edit.findChild<QLabel *>(QStringLiteral("label_num"))->isVisible());
}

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
    start.setPosition(0);
    text->setTextCursor(start);
    QTest::keyClick(text, Qt::Key_Z);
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
    for (QTextBlock block = edit.textEdit()->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Normal));
    }
    QCOMPARE(edit.counterText(), QStringLiteral("%1/500").arg(text.size()));
}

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
    QCOMPARE(searched.count(), 3);
}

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
