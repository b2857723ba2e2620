/*
 * Opens the confirmation dialog and the tip dialog through ShowWidgetByName, as the program does,
 * and checks their looks, their answers and how they go away. Each case starts with a main window
 * from init(), which gives the dialogs a shade to belong to, and ends with the registry reset. The
 * cases find the forms' buttons and labels by object name, act on them and count the signals that
 * follow. Closed dialogs are deleted later from the event loop, so the cases that close one hold
 * it in a QPointer and poll until that is null.
 */
#include "testwindows.h"
#include "widgetsfixture.h"

#include <support/testregistry.h>
#include <widgets/dialogs/ctipwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Searches the whole form at any depth. The name must be that of a button in the form, as callers
// use the result at once.
QPushButton *button(QWidget *dialog, const char *name)
{
    auto *b = dialog->findChild<QPushButton *>(QLatin1String(name));
    Q_ASSERT(b);
    return b;
}

QLabel *label(QWidget *dialog, const char *name)
{
    auto *l = dialog->findChild<QLabel *>(QLatin1String(name));
    Q_ASSERT(l);
    return l;
}

// The cast is unchecked, so the class name passed must create the type named as the template
// argument. The text given here becomes the dialog's heading, as form() verifies.
CWarnWidget *openWarn()
{
    return static_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提示")));
}

CTipWidget *openTip()
{
    return static_cast<CTipWidget *>(
        ShowWidgetByName<CTipWidget>(QStringLiteral("CTipWidget"), QStringLiteral("提示")));
}

} // namespace

class TestWarnWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // Runs after each data row as well as each plain case. buttons() expects no shade users once
    // its dialog has gone, which holds only if nothing is left from an earlier row.
    void cleanup() { widgetstest::resetRegistry(); }

    void form();
    void lineBreaking_data();
    void lineBreaking();
    void buttons_data();
    void buttons();
    void enterAnswersAsTheRingedButton_data();
    void enterAnswersAsTheRingedButton();
    void hideButtonsLeavesOnlyShade();
    void messageFromOutsideShowsAsWritten_data();
    void messageFromOutsideShowsAsWritten();
    void centredOnMainWindow();
    void screenshot();

    void tipButtons_data();
    void tipButtons();
    void tipMessageWrapsWhenWide();
    void tipArchivedPage_data();
    void tipArchivedPage();
    void tipNoAccessPage();

private:
    // Set anew by init() for each row; centredOnMainWindow() measures from it.
    QWidget *m_main = nullptr;
};

// The name CMainWindow makes this window the registry's main window, so it must be opened before a
// dialog for the dialog to get a shade.
void TestWarnWidget::init()
{
    m_main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    // A position away from the origin keeps the centring case honest: a dialog centred without
    // regard to the window's position would land elsewhere.
    m_main->move(50, 40);
}

// A name in a confirmation is what a person wrote; only the program's own
// markup, given as such, is drawn.
void TestWarnWidget::messageFromOutsideShowsAsWritten_data()
{
    QTest::addColumn<bool>("rich");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("format");
    QTest::newRow("a name that looks like markup")
        << false << QStringLiteral("确定要删除分组<b>销售</b><img src=\"x\">？") << int(Qt::PlainText);
    QTest::newRow("the program's own line break")
        << true << QStringLiteral("确定要<br>退出？") << int(Qt::RichText);
    // The same dialog reused: a plain message after a rich one is plain again.
    QTest::newRow("plain after rich") << false << QStringLiteral("<i>周</i>") << int(Qt::PlainText);
}

void TestWarnWidget::messageFromOutsideShowsAsWritten()
{
    QFETCH(bool, rich);
    QFETCH(QString, message);
    CWarnWidget *warn = openWarn();
    // Every row starts from a rich message, so a plain one passes only if setMessage() switches
    // the label's format back.
    warn->setRichMessage(QStringLiteral("<b>before</b>"));
    if (rich)
        warn->setRichMessage(message);
    else
        warn->setMessage(message);
    QLabel *shown = label(warn, "labelMessage");
    QVERIFY(shown->isVisible());
    QTEST(int(shown->textFormat()), "format");
    QCOMPARE(shown->text().remove(QLatin1Char('\n')), message); // long lines are broken
}

void TestWarnWidget::form()
{
    CWarnWidget *warn = openWarn();
    QCOMPARE(warn->size(), QSize(600, 250));
    // Shown, it carries its heading as its window's title, not its form's name.
    QCOMPARE(warn->windowTitle(), QStringLiteral("提示"));
    QCOMPARE(label(warn, "label")->text(), QStringLiteral("提示"));
    QCOMPARE(label(warn, "labelMessage")->text(), QStringLiteral("你所选文件(夹)将被删除，是否确认？"));
    QVERIFY(button(warn, "btnOk")->isVisible());
    QVERIFY(button(warn, "btnCancel")->isVisible());
    // The middle button stays hidden until showMiddleButton() is called.
    QVERIFY(!button(warn, "btnMiddle")->isVisible());
    QVERIFY(warn->isWindow());
    QCOMPARE(warn->windowModality(), Qt::ApplicationModal);
    QVERIFY(warn->windowFlags() & Qt::FramelessWindowHint);
    // The dialog is a window of its own and yet a child of the shade, unlike the tip dialog, which
    // is drawn inside it.
    QCOMPARE(warn->parentWidget(), CWidgetManager::instance()->shadeWidget());
}

// A line holds at most 28 characters: 40 become 28 and 12, and 70 become 28, 28 and 14. Exactly 28
// stay on one line, with no empty line after them.
void TestWarnWidget::lineBreaking_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("20 chars") << 20 << QList<int> {20};
    QTest::newRow("28 chars") << 28 << QList<int> {28};
    QTest::newRow("40 chars") << 40 << QList<int> {28, 12};
    QTest::newRow("70 chars") << 70 << QList<int> {28, 28, 14};
}

void TestWarnWidget::lineBreaking()
{
    QFETCH(int, length);
    QFETCH(QList<int>, lines);
    CWarnWidget *warn = openWarn();
    // One character repeated without spaces offers no word boundary, so the pieces show the length
    // limit alone.
    warn->setMessage(QString(length, QChar(0x6587)));
    const QStringList shown = label(warn, "labelMessage")->text().split(QLatin1Char('\n'));
    QList<int> sizes;
    for (const QString &line : shown)
        sizes << line.size();
    QCOMPARE(sizes, lines);
}

void TestWarnWidget::buttons_data()
{
    QTest::addColumn<QByteArray>("buttonName");
    QTest::addColumn<QList<qint64>>("params");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("ok") << QByteArray("btnOk") << QList<qint64> {} << QByteArray("ok");
    // With parameters set, OK sends only the signal that carries them. The second value does not
    // fit in 32 bits, so a narrowing on the way would show.
    QTest::newRow("ok with params") << QByteArray("btnOk") << QList<qint64> {7, 12345678901}
                                    << QByteArray("params");
    QTest::newRow("cancel") << QByteArray("btnCancel") << QList<qint64> {} << QByteArray("cancel");
    QTest::newRow("middle") << QByteArray("btnMiddle") << QList<qint64> {} << QByteArray("middle");
    // The cross gives no answer at all, even when parameters are set.
    QTest::newRow("close") << QByteArray("btnClose") << QList<qint64> {1} << QByteArray("");
}

void TestWarnWidget::buttons()
{
    QFETCH(QByteArray, buttonName);
    QFETCH(QList<qint64>, params);
    QFETCH(QByteArray, expected);
    // The dialog is deleted during the case; the QPointer turns null then, where a plain pointer
    // would dangle.
    QPointer<CWarnWidget> warn = openWarn();
    warn->setParams(params);
    // Shown in every row, so that the row for the middle button has something to click.
    warn->showMiddleButton(QStringLiteral("稍后"));
    QSignalSpy ok(warn.data(), &CWarnWidget::signal_okclicked);
    QSignalSpy withParams(warn.data(), &CWarnWidget::signal_okclicked_params);
    QSignalSpy cancel(warn.data(), &CWarnWidget::signal_cancel);
    QSignalSpy middle(warn.data(), &CWarnWidget::signal_middleclicked);
    // Taken before the click, because afterwards the registry may no longer hand the shade out.
    QPointer<QWidget> shade = CWidgetManager::instance()->shadeWidget();

    QTest::mouseClick(button(warn, buttonName.constData()), Qt::LeftButton);

    QCOMPARE(ok.count(), expected == "ok" ? 1 : 0);
    QCOMPARE(withParams.count(), expected == "params" ? 1 : 0);
    if (expected == "params")
        QCOMPARE(withParams.at(0).at(0).value<QList<qint64>>(), params);
    QCOMPARE(cancel.count(), expected == "cancel" ? 1 : 0);
    QCOMPARE(middle.count(), expected == "middle" ? 1 : 0);
    // Every button closes the dialog; the registry deletes it and, as it
    // was the only one, the shade with it.
    QVERIFY(!warn->isVisible());
    // Hiding is immediate but deletion is deferred, so visibility is checked at once and the
    // deletion is polled for.
    QTRY_VERIFY(warn.isNull());
    QTRY_VERIFY(shade.isNull());
    QCOMPARE(CWidgetManager::instance()->shadeUsers(), 0);
}

// What Enter does is what the dialog shows: the control with the keyboard wears
// a ring, and Enter answers as that control. The keyboard starts on the
// title bar's cross (Enter closes without an answer, harmless whatever the
// caller made its buttons mean); Tab moves it and the ring together.
void TestWarnWidget::enterAnswersAsTheRingedButton_data()
{
    QTest::addColumn<bool>("hideCancel");
    QTest::addColumn<bool>("middle");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QByteArray>("ringed");
    QTest::addColumn<QByteArray>("expected");
    // As opened the keyboard is on the answer asked for: Enter gives it, as
    // on every desktop, never closing the question unanswered.
    QTest::newRow("as opened: 确定") << false << false << 0 << QByteArray("btnOk") << QByteArray("ok");
    // The Tab order runs from OK to the cross, then to Cancel and back to OK, so three steps come
    // full circle.
    QTest::newRow("Tab to the cross") << false << false << 1 << QByteArray("btnClose") << QByteArray("");
    QTest::newRow("Tab on to 取消") << false << false << 2 << QByteArray("btnCancel") << QByteArray("cancel");
    QTest::newRow("Tab round to 确定") << false << false << 3 << QByteArray("btnOk") << QByteArray("ok");
    // Once shown, the middle button follows Cancel: OK, cross, Cancel, middle. The three steps
    // that came round to OK above now end on it.
    QTest::newRow("Tab to the middle button")
        << false << true << 3 << QByteArray("btnMiddle") << QByteArray("middle");
    QTest::newRow("a notice as opened: its one button")
        << true << false << 0 << QByteArray("btnOk") << QByteArray("ok");
    QTest::newRow("a notice: Tab to the cross")
        << true << false << 1 << QByteArray("btnClose") << QByteArray("");
    QTest::newRow("cancel hidden, a middle button: 确定 as opened")
        << true << true << 0 << QByteArray("btnOk") << QByteArray("ok");
}

void TestWarnWidget::enterAnswersAsTheRingedButton()
{
    QFETCH(bool, hideCancel);
    QFETCH(bool, middle);
    QFETCH(int, tabs);
    QFETCH(QByteArray, ringed);
    QFETCH(QByteArray, expected);
    QPointer<CWarnWidget> warn = openWarn();
    if (middle)
        warn->showMiddleButton(QStringLiteral("稍后"));
    if (hideCancel) {
        // A notice has nothing to refuse: Cancel is hidden and OK carries the acknowledging text.
        warn->setButtonText(QStringLiteral("知道了"), QStringLiteral("知道了"));
        warn->hideCancelButton();
    }
    // A window of its own over the shade: at a desktop the window manager
    // activates it; here the test does.
    warn->activateWindow();
    QTRY_VERIFY(warn->isActiveWindow());
    // The focus widget is asked for again at each step, since the previous Tab has moved it.
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QPushButton *keyed = button(warn, ringed.constData());
    QCOMPARE(QApplication::focusWidget(), keyed);

    // The ring: the button looks otherwise once the keyboard leaves it.
    const QImage withRing = keyed->grab().toImage();
    // The focus goes to some button other than the one under test: the cross when OK is ringed,
    // otherwise OK.
    button(warn, ringed == "btnOk" ? "btnClose" : "btnOk")->setFocus();
    QVERIFY(keyed->grab().toImage() != withRing);
    // The focus must come back before Return is sent, or the button borrowed for the comparison
    // would answer.
    keyed->setFocus();

    QSignalSpy ok(warn.data(), &CWarnWidget::signal_okclicked);
    QSignalSpy cancel(warn.data(), &CWarnWidget::signal_cancel);
    QSignalSpy later(warn.data(), &CWarnWidget::signal_middleclicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(ok.count(), expected == "ok" ? 1 : 0);
    QCOMPARE(cancel.count(), expected == "cancel" ? 1 : 0);
    QCOMPARE(later.count(), expected == "middle" ? 1 : 0);
    // The dialog goes in each row, including those on the cross, where the three counts stay at
    // zero.
    QTRY_VERIFY(warn.isNull());
}

void TestWarnWidget::hideButtonsLeavesOnlyShade()
{
    QPointer<CWarnWidget> warn = openWarn();
    warn->hideButtons();
    for (const char *name : {"btnOk", "btnCancel", "btnClose", "btnMiddle"})
        QVERIFY2(!button(warn, name)->isVisible(), name);
    // With the buttons gone, a press on the dark area still closes the dialog. The point (2, 2) is
    // in the shade's corner, clear of the dialog in its middle.
    auto *dark = CWidgetManager::instance()->shadeWidget()->findChild<QWidget *>(QStringLiteral("widget"));
    QTest::mouseClick(dark, Qt::LeftButton, {}, QPoint(2, 2));
    QTRY_VERIFY(warn.isNull());
}

// The main window is 800 by 600. A 600 by 250 dialog therefore starts 100 right of and 175 below
// its origin; narrowed to 380 it starts at 210 and 175. The origin is taken in global coordinates
// because the dialog is a window, whose position is global too.
void TestWarnWidget::centredOnMainWindow()
{
    CWarnWidget *warn = openWarn();
    const QPoint origin = m_main->mapToGlobal(QPoint(0, 0));
    QCOMPARE(warn->pos(), origin + QPoint((800 - 600) / 2, (600 - 250) / 2));
    warn->setFixedWidth(380);
    // A change of width keeps the left edge where it was, so the dialog has to be centred again
    // explicitly.
    warn->moveToParentCenter();
    QCOMPARE(warn->pos(), origin + QPoint((800 - 380) / 2, (600 - 250) / 2));
}

// Saves a picture of each dialog to the path screenshotPath() gives, and checks the size of the
// confirmation and one pixel of its body.
void TestWarnWidget::screenshot()
{
    CWarnWidget *warn = openWarn();
    warn->setMessage(QStringLiteral("确定要删除文件“项目计划书.docx”吗？删除后可在回收站中找回。"));
    warn->setButtonText(QStringLiteral("删除"), QStringLiteral("取消"));
    QCoreApplication::sendPostedEvents(); // let the layout follow the new texts
    const QImage image = warn->grab().toImage();
    const QString path = widgetstest::screenshotPath(QStringLiteral("cwarnwidget"));
    QVERIFY(image.save(path));
    // The body is white inside the shadow band, the title bar text is drawn.
    QCOMPARE(image.pixelColor(300, 150).rgb(), QColor(Qt::white).rgb());
    QVERIFY(image.size() == QSize(600, 250));

    CTipWidget *tip = openTip();
    tip->setMessage(QStringLiteral("确定 需求文档 修改完成，提交项目管理员:  张三  进行审核？"));
    QCoreApplication::sendPostedEvents();
    QVERIFY(tip->grab().save(widgetstest::screenshotPath(QStringLiteral("ctipwidget"))));
}

void TestWarnWidget::tipButtons_data()
{
    QTest::addColumn<QByteArray>("buttonName");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("closes");
    QTest::newRow("ok") << QByteArray("btnOk") << QByteArray("ok") << true;
    QTest::newRow("cancel") << QByteArray("btnCancel") << QByteArray("cancel") << true;
    // The tip's cross counts as a cancel, unlike the confirmation's cross, which sends no signal.
    QTest::newRow("close") << QByteArray("btnClose") << QByteArray("cancel") << true;
    QTest::newRow("min") << QByteArray("minBtn") << QByteArray("min") << true;
}

void TestWarnWidget::tipButtons()
{
    QFETCH(QByteArray, buttonName);
    QFETCH(QByteArray, expected);
    QFETCH(bool, closes);
    QPointer<CTipWidget> tip = openTip();
    QVERIFY(!tip->isWindow()); // drawn inside the shade
    QCOMPARE(tip->parentWidget(), CWidgetManager::instance()->shadeWidget());
    QVERIFY(!button(tip, "minBtn")->isVisible());
    // The minimise button is hidden as opened, so it is shown before the click for the row that
    // needs it.
    tip->showMinButton();
    QSignalSpy ok(tip.data(), &CTipWidget::signal_okclicked);
    QSignalSpy cancel(tip.data(), &CTipWidget::signal_cancelclicked);
    QSignalSpy min(tip.data(), &CTipWidget::signal_minClicked);
    QTest::mouseClick(button(tip, buttonName.constData()), Qt::LeftButton);
    QCOMPARE(ok.count(), expected == "ok" ? 1 : 0);
    QCOMPARE(cancel.count(), expected == "cancel" ? 1 : 0);
    QCOMPARE(min.count(), expected == "min" ? 1 : 0);
    if (closes)
        QTRY_VERIFY(tip.isNull());
}

// Wrapping is decided by the width of the text in the label's own font, so the test measures with
// that font instead of counting characters. It tries one text under 400 pixels and one of at least
// 450, and leaves the exact limit between them open.
void TestWarnWidget::tipMessageWrapsWhenWide()
{
    CTipWidget *tip = openTip();
    QLabel *text = label(tip, "labelTip");
    const QFontMetrics metrics(text->font());
    QString shortText = QStringLiteral("确定提交审核？");
    QVERIFY(metrics.horizontalAdvance(shortText) < 400);
    tip->setMessage(shortText);
    QVERIFY(!text->wordWrap());

    QString longText;
    // Appends the phrase until the text is at least 450 wide, however wide the font makes one
    // phrase.
    while (metrics.horizontalAdvance(longText) < 450)
        longText += QStringLiteral("所选文件中包含已过期文件");
    tip->setMessage(longText);
    QVERIFY(text->wordWrap());
}

void TestWarnWidget::tipArchivedPage_data()
{
    QTest::addColumn<bool>("canRestart");
    QTest::addColumn<QString>("hint");
    QTest::newRow("can restart") << true << QStringLiteral("如需操作请重启项目");
    QTest::newRow("cannot restart") << false << QStringLiteral("如需操作请联系管理员重启项目");
}

// The flag decides the hint on page 1 and is handed back by the restart signal. The button
// therefore reports in both rows, and the receiver tells from the argument whether this user may
// restart the project.
void TestWarnWidget::tipArchivedPage()
{
    QFETCH(bool, canRestart);
    QFETCH(QString, hint);
    QPointer<CTipWidget> tip = openTip();
    tip->showArchivedPage(canRestart);
    QCOMPARE(tip->findChild<QStackedWidget *>()->currentIndex(), 1);
    QCOMPARE(label(tip, "labelTip_2")->text(), hint);
    QSignalSpy restart(tip.data(), &CTipWidget::signal_reStartProject);
    QTest::mouseClick(button(tip, "pushButton"), Qt::LeftButton);
    QCOMPARE(restart.count(), 1);
    QCOMPARE(restart.at(0).at(0).toBool(), canRestart);
    QVERIFY(tip->isVisible()); // the page's owner decides
}

// Page 2 works like the archived page: its button only sends a signal, and the dialog stays open
// until something else closes it.
void TestWarnWidget::tipNoAccessPage()
{
    CTipWidget *tip = openTip();
    tip->showNoAccessPage();
    QCOMPARE(tip->findChild<QStackedWidget *>()->currentIndex(), 2);
    QSignalSpy find(tip, &CTipWidget::signal_findManager);
    QTest::mouseClick(button(tip, "pushButton_2"), Qt::LeftButton);
    QCOMPARE(find.count(), 1);
    QVERIFY(tip->isVisible());
}

ORV_TEST_CLASS(TestWarnWidget);
#include "tst_cwarnwidget.moc"
