/*
 * Drives three widgets of the document list directly, with no service behind them: a sort header,
 * a button that owns a drop-down menu, and an area that takes dropped files. Input goes in as
 * synthetic mouse and drop events or as setter calls. Results come back through signal spies,
 * through child widgets looked up by object name, and through the dynamic "status" property of the
 * header's arrows. Each test builds its own widgets, so no state passes from one to the next.
 */
#include <documents/cbuttonwidget.h>
#include <documents/ccontrolpushbutton.h>
#include <documents/cdragwidget.h>
#include <support/testregistry.h>

#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

QString arrowStatus(CButtonWidget &button, const char *name)
{
    return button.findChild<QLabel *>(QLatin1String(name))->property("status").toString();
}

void pressHeader(CButtonWidget &button)
{
    // The press alone, with no release after it, is what the header takes as a click.
    QTest::mousePress(button.findChild<QWidget *>(QStringLiteral("widget")), Qt::LeftButton);
}

} // namespace

class TestListHeader : public QObject
{
    Q_OBJECT
private slots:
    void headerClicksFlipDirectionAndRememberTheLastOne_data();
    void headerClicksFlipDirectionAndRememberTheLastOne();
    void dropdownIsMadeOnceAndTakesButtonsOnlyWhenMade();
    void dropdownClosesWhenOneOfItsButtonsIsClicked();
    void dropReportsLocalPathsInOrderAndIgnoresText();
};

void TestListHeader::headerClicksFlipDirectionAndRememberTheLastOne_data()
{
    // Actions: "c" a click, "r" a reset to -1 by the list. Expected after the
    // last action: reported ascending flags of every click, up and down arrow.
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QList<int>>("reported");
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::newRow("first click sorts ascending") << "c" << QList<int> {1} << "active"
                                                 << "normal";
    QTest::newRow("second click sorts descending") << "cc" << QList<int> {1, 0} << "normal"
                                                   << "active";
    QTest::newRow("third click ascending again") << "ccc" << QList<int> {1, 0, 1} << "active"
                                                 << "normal";
    QTest::newRow("reset shows both plain") << "ccr" << QList<int> {1, 0} << "normal"
                                            << "normal";
    // The reset itself reports nothing, and the click after it repeats the last direction instead
    // of flipping it: 1, 0, then 0 again.
    QTest::newRow("after reset the last direction comes back") << "ccrc" << QList<int> {1, 0, 0} << "normal"
                                                               << "active";
    QTest::newRow("reset before any click starts ascending") << "rc" << QList<int> {1} << "active"
                                                             << "normal";
}

void TestListHeader::headerClicksFlipDirectionAndRememberTheLastOne()
{
    QFETCH(QString, actions);
    QFETCH(QList<int>, reported);
    QFETCH(QString, up);
    QFETCH(QString, down);
    CButtonWidget button;
    button.setKey(7);
    QSignalSpy spy(&button, &CButtonWidget::signal_statechanged);
    for (QChar action : actions) {
        if (action == QLatin1Char('c'))
            pressHeader(button);
        else
            button.setSortState(-1);
    }
    QList<int> got;
    for (const QList<QVariant> &call : qAsConst(spy)) {
        QCOMPARE(call.at(0).toInt(), 7);
        got << call.at(1).toInt();
    }
    // Comparing the whole list also proves that a reset emits nothing: "ccr" must leave exactly
    // two entries.
    QCOMPARE(got, reported);
    QCOMPARE(arrowStatus(button, "label_sx"), up);
    QCOMPARE(arrowStatus(button, "label_jx"), down);
}

void TestListHeader::dropdownIsMadeOnceAndTakesButtonsOnlyWhenMade()
{
    QWidget anchor;
    // Declared after its parent, so it is destroyed first and the parent does not delete a stack
    // object.
    CControlPushButton more(&anchor);
    QVERIFY(!more.hasButtons());
    auto *early = new QPushButton(QStringLiteral("early"), &anchor);
    more.addButton(early);
    more.addSection();
    QVERIFY(!more.hasButtons());
    QVERIFY(!more.dropdownPanel());

    more.setDropdown(true, &anchor);
    QMenu *menu = more.dropdown();
    QVERIFY(menu);
    QCOMPARE(menu->parent(), &anchor);
    QCOMPARE(menu->minimumWidth(), 85);
    // A second call must keep the first menu, or buttons already added to it would be lost.
    more.setDropdown(true, &anchor);
    QCOMPARE(more.dropdown(), menu);

    // A section alone, with no button in it, is enough for hasButtons() to turn true.
    more.addSection();
    QVERIFY(more.hasButtons());
    // The early button was never connected: its click does not reach the menu.
    menu->popup(QPoint(0, 0));
    early->click();
    QVERIFY(menu->isVisible());
    menu->hide();
}

void TestListHeader::dropdownClosesWhenOneOfItsButtonsIsClicked()
{
    QWidget anchor;
    CControlPushButton more(&anchor);
    more.setDropdown(true, &anchor);
    more.setMenuWidth(120);
    QCOMPARE(more.dropdown()->maximumWidth(), 120);
    more.addSection();
    auto *move = new QPushButton(QStringLiteral("移动"));
    more.addButton(move);
    more.dropdown()->popup(QPoint(0, 0));
    QTRY_VERIFY(more.dropdown()->isVisible());
    move->click();
    // Checked without waiting: the menu must be hidden by the time click() returns.
    QVERIFY(!more.dropdown()->isVisible());
}

void TestListHeader::dropReportsLocalPathsInOrderAndIgnoresText()
{
    QTemporaryDir dir;
    // The names are deliberately not in alphabetical order, so a sorted result would fail. Nothing
    // is created on disk; only the paths matter.
    const QStringList paths {dir.filePath(QStringLiteral("b.txt")), dir.filePath(QStringLiteral("a.docx")),
        dir.filePath(QStringLiteral("文件夹"))};
    CDragWidget area;
    area.resize(200, 100);
    area.show();
    QSignalSpy dropped(&area, &CDragWidget::signal_dropFiles);
    QSignalSpy pressed(&area, &CDragWidget::signal_doubleClick);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(paths.at(0)), QUrl::fromLocalFile(paths.at(1)),
        QUrl::fromLocalFile(paths.at(2))});
    QDropEvent dropFiles(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // QWidget::event() is protected while QObject::event() is public; the cast gets past that, and
    // the virtual call still reaches the widget's own handler.
    static_cast<QObject &>(area).event(&dropFiles);
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.at(0).at(0).toStringList(), paths);

    QMimeData text;
    text.setText(QStringLiteral("只是文字"));
    QDropEvent dropText(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject &>(area).event(&dropText);
    QCOMPARE(dropped.count(), 1);

    // One single click is enough to emit signal_doubleClick.
    QTest::mouseClick(&area, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
}

// The .moc include that follows is needed because a Q_OBJECT class is declared in a .cpp file.
ORV_TEST_CLASS(TestListHeader);
#include "tst_listheader.moc"
