/*
 * Checks the CTools helpers: short-lived messages and the loading dialog first, then hashing,
 * lenient JSON parsing, text extraction and day counts. CTools keeps the current window of each
 * kind and hands it out through a getter, so a test shows something and then inspects what the
 * getter returns. Those windows outlive the call that made them, which is why cleanup matters
 * between tests. The text helpers are plain functions from input to result, mostly checked from
 * data tables.
 */
#include "testwindows.h"
#include "widgetsfixture.h"

#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cloadingwidget.h>
#include <widgets/dialogs/cstyletipwidget.h>
#include <widgets/dialogs/ctipmessage.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QWindow>
#include <QtTest>

class TestTools : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void secondToastReplacesFirst();
    void toastWithoutAutoCloseStays();
    void toastPlacement();
    void toastAt();
    void loadingDialog();
    void styleTipSizes_data();
    void styleTipSizes();
    void styleTipSlotClearedWithPage();
    void tipMessage();
    void transientWindowsStackOverTheActiveModalDialog_data();
    void transientWindowsStackOverTheActiveModalDialog();

    void md5Hex_data();
    void md5Hex();
    void parseJsonString_data();
    void parseJsonString();
    void parseNeverEvaluates();
    void textBetween_data();
    void textBetween();
    void textAfterKey_data();
    void textAfterKey();
    void daysBetween();
};

// The loading dialog is modal and stays open until closed or timed out, so one left by a failed
// test would get in the way of the next. Closing is harmless when there is none, as
// loadingDialog() checks.
void TestTools::cleanup()
{
    CTools::closeLoading();
    widgetstest::resetRegistry();
}

// At most one toast exists at a time. The QPointer turns null when the first is deleted, and it
// must do so within the second showTip() call, not later in the event loop.
void TestTools::secondToastReplacesFirst()
{
    CTools::showTip(QStringLiteral("保存成功"));
    QPointer<CTipPopWidget> first = CTools::currentTip();
    QVERIFY(first && first->isVisible());
    CTools::showTip(QStringLiteral("已复制"));
    QVERIFY(first.isNull()); // gone at once
    CTipPopWidget *second = CTools::currentTip();
    QVERIFY(second->isVisible());
    QCOMPARE(second->text(), QStringLiteral("已复制"));
    QVERIFY(second->isTimerActive());
    // Five seconds is an upper limit; the wait ends as soon as the timer hides the toast.
    QTRY_VERIFY_WITH_TIMEOUT(!second->isVisible(), 5000);
    QCOMPARE(CTools::currentTip(), second); // hidden, kept until replaced
}

// Passing false leaves the timer off, so the toast stays until something replaces it. The upload
// messages show the use: one that stays while work goes on, then one that closes by itself.
void TestTools::toastWithoutAutoCloseStays()
{
    CTools::showTipAutoClose(QStringLiteral("上传中"), false);
    CTipPopWidget *tip = CTools::currentTip();
    QVERIFY(tip->isVisible());
    QVERIFY(!tip->isTimerActive());
    CTools::showTipAutoClose(QStringLiteral("上传完成"), true);
    QVERIFY(CTools::currentTip()->isTimerActive());
}

// Walks through the three cases in order: an anchor without a main window, neither of them, and
// both. The main window has to be created last, because from then on it decides the position.
void TestTools::toastPlacement()
{
    QWidget anchor;
    anchor.setGeometry(100, 100, 400, 300);
    CTools::showTip(QStringLiteral("请输入项目名称"), false, &anchor);
    CTipPopWidget *tip = CTools::currentTip();
    // Centred on the anchor: with a height of 40 the top edge is at 100 + (300 - 40) / 2 = 230.
    // The anchor is never shown; its geometry is enough.
    QCOMPARE(tip->pos(), QPoint(100 + (400 - tip->width()) / 2, 100 + (300 - tip->height()) / 2));
    // The wide form: the label is 30 px wider than its text and 40 px high.
    QCOMPARE(tip->height(), 40);

    // Without main window or anchor it is not moved.
    CTools::showTip(QStringLiteral("x"));
    // Qt sets WA_Moved once a widget has been positioned explicitly, so its absence shows that the
    // placement was left to the window system.
    QVERIFY(!CTools::currentTip()->testAttribute(Qt::WA_Moved));

    // With a main window it centres on that, whatever the anchor.
    QWidget *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    main->move(10, 20);
    CTools::showTip(QStringLiteral("删除成功"), false, &anchor);
    tip = CTools::currentTip();
    // The main window is 800 by 600 at (10, 20), so a toast 40 px high has its top edge at 20 +
    // (600 - 40) / 2 = 300. The anchor would have given 230.
    QCOMPARE(tip->pos(), QPoint(10 + (800 - tip->width()) / 2, 20 + (600 - tip->height()) / 2));
}

// The given point becomes the toast's top left corner, with no centring around it.
void TestTools::toastAt()
{
    CTools::showTipAt(QStringLiteral("已复制"), false, QPoint(321, 123));
    CTipPopWidget *tip = CTools::currentTip();
    QCOMPARE(tip->pos(), QPoint(321, 123));
    QCOMPARE(tip->height(), 30); // the narrow form
    QVERIFY(!tip->isTimerActive());
}

// Like the toast, a new loading dialog deletes the one before it at once. closeLoading() deletes
// too, and clears the slot so that currentLoading() returns null.
void TestTools::loadingDialog()
{
    CTools::closeLoading(); // nothing to close: harmless
    QVERIFY(!CTools::currentLoading());
    CTools::showLoading(nullptr);
    QPointer<CLoadingWidget> first = CTools::currentLoading();
    QVERIFY(first->isVisible());
    QVERIFY(first->isModal());
    QVERIFY(first->isTimerActive());
    // The dialog has a timer of its own as a fallback. The remaining time is in milliseconds, so a
    // fresh dialog must still have more than 110 seconds left.
    QVERIFY(first->remainingTime() > 110000);
    CTools::showLoading(nullptr);
    QVERIFY(first.isNull());
    QPointer<CLoadingWidget> second = CTools::currentLoading();
    CTools::closeLoading();
    QVERIFY(second.isNull());
    QVERIFY(!CTools::currentLoading());
}

// The second row leaves the middle text empty, which changes how the third label gets its width.
void TestTools::styleTipSizes_data()
{
    QTest::addColumn<QString>("text2");
    QTest::newRow("three texts") << QStringLiteral("项目计划书");
    QTest::newRow("second empty") << QString();
}

// The tip is a child of the page, so its position is relative to the page: centred across its 600
// px and 50 px from the top. The tip's width is the sum of the three labels' minimum widths, so no
// gap lies between them.
void TestTools::styleTipSizes()
{
    QFETCH(QString, text2);
    QWidget page;
    page.resize(600, 400);
    page.show();
    CTools::showStyleTip(QStringLiteral("链接复制到剪贴板了"), &page, text2, QStringLiteral("尾"));
    CStyleTipWidget *tip = CTools::currentStyleTip();
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->parentWidget(), &page);
    auto *l1 = tip->findChild<QLabel *>(QStringLiteral("tiplabel1"));
    auto *l2 = tip->findChild<QLabel *>(QStringLiteral("tiplabel2"));
    auto *l3 = tip->findChild<QLabel *>(QStringLiteral("tiplabel3"));
    QCOMPARE(tip->height(), 44);
    QCOMPARE(tip->width(), l1->minimumWidth() + l2->minimumWidth() + l3->minimumWidth());
    // With the middle text empty, the third label must have the same minimum width as the second,
    // even though it has text of its own.
    if (text2.isEmpty())
        QCOMPARE(l3->minimumWidth(), l2->minimumWidth());
    else
        QVERIFY(l3->minimumWidth() >= 30); // its own width + 30
    QCOMPARE(tip->pos(), QPoint((600 - tip->width()) / 2, 50));
    QTRY_VERIFY_WITH_TIMEOUT(!tip->isVisible(), 5000);
}

// Unlike toasts, an older text tip is not deleted when a new one comes, so the page holds two
// children. Deleting the page deletes both, and the getter must then return null instead of a
// dangling pointer.
void TestTools::styleTipSlotClearedWithPage()
{
    auto *page = new QWidget;
    page->resize(300, 200);
    CTools::showStyleTipText(QStringLiteral("已保存"), page);
    QVERIFY(CTools::currentStyleTipText());
    CTools::showStyleTipText(QStringLiteral("再次保存"), page);
    QCOMPARE(page->findChildren<CStyleTipWidget *>().size(), 2); // the old one stays hidden
    delete page;
    QVERIFY(!CTools::currentStyleTipText());
}

// The second argument shifts the message sideways from the centre of the main window. With the
// window at (100, 50) and a height of 38, the top edge is at 50 + (600 - 38) / 2 = 331, and 30 is
// added to the x position alone.
void TestTools::tipMessage()
{
    // Before the main window exists it is not moved.
    CTools::showTipMessage(QStringLiteral("提示信息一"));
    QPointer<CTipMessage> first = CTools::currentTipMessage();
    QVERIFY(!first->testAttribute(Qt::WA_Moved));
    QCOMPARE(first->height(), 38);

    QWidget *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    main->move(100, 50);
    CTools::showTipMessage(QStringLiteral("提示信息二"), 30);
    QVERIFY(first.isNull());
    CTipMessage *second = CTools::currentTipMessage();
    QCOMPARE(second->text(), QStringLiteral("提示信息二"));
    QCOMPARE(
        second->pos(), QPoint(100 + (800 - second->width()) / 2 + 30, 50 + (600 - second->height()) / 2));
    QTRY_VERIFY_WITH_TIMEOUT(!second->isVisible(), 5000);
}

// Digests are lower-case hex. The empty text has a digest as well; it is not treated as an error.
void TestTools::md5Hex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("empty") << QString() << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("digits") << QStringLiteral("123456") << QByteArray("e10adc3949ba59abbe56e057f20f883e");
    // Digested over the text's UTF-8 bytes, as the service does.
    QTest::newRow("chinese") << QStringLiteral("中文密码") << QByteArray("3d4acf94adca8562b4990599b15488de");
}

void TestTools::md5Hex()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, digest);
    // The leading :: is needed because this method has the same name as the free function and
    // hides it. Text and its UTF-8 bytes must give the same digest through both overloads.
    QCOMPARE(::md5Hex(text), digest);
    QCOMPARE(::md5Hex(text.toUtf8()), digest);
}

// Strict JSON and looser, script-like notation must give the same value, while text that is not a
// complete value gives an invalid QVariant.
void TestTools::parseJsonString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    // Shared by the three notations below. Numbers are expected as doubles, so 3 in the text is
    // 3.0 here, but the quoted "12" stays a string.
    const QVariantMap map {{QStringLiteral("msg"),
                               QVariantMap {{QStringLiteral("accId"), QStringLiteral("12")},
                                   {QStringLiteral("type"), QStringLiteral("101")}}},
        {QStringLiteral("n"), 3.0}, {QStringLiteral("ok"), true},
        {QStringLiteral("list"), QVariantList {1.0, QStringLiteral("a")}}};
    QTest::newRow("strict") << R"({"msg":{"accId":"12","type":"101"},"n":3,"ok":true,"list":[1,"a"]})"
                            << QVariant(map);
    QTest::newRow("single quotes") << R"({'msg':{'accId':'12','type':'101'},'n':3,'ok':true,'list':[1,'a']})"
                                   << QVariant(map);
    QTest::newRow("bare keys, trailing comma")
        << "{msg:{accId:'12',type:\"101\",},n:3,ok:true,list:[1,'a',],}" << QVariant(map);
    QTest::newRow("escapes") << R"({'t':'it\'s \u4e2d'})"
                             << QVariant(QVariantMap {{QStringLiteral("t"), QStringLiteral("it's 中")}});
    QTest::newRow("scalar") << "42" << QVariant(42.0);
    QTest::newRow("not json") << "<html>" << QVariant();
    // The object is never closed. A partial result would hide the damage, so the whole text is
    // rejected, as is a valid object with more text after it in the next row.
    QTest::newRow("unterminated") << "{'a':'b'" << QVariant();
    QTest::newRow("trailing junk") << "{'a':1} x" << QVariant();
}

void TestTools::parseJsonString()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    const QVariant value = CTools::parseJsonString(text);
    // Validity is compared first, so rejected text is reported as such. The last check applies to
    // rejected text too: parseJson() on the UTF-8 bytes must agree with parseJsonString().
    QCOMPARE(value.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(value, expected);
    QCOMPARE(CTools::parseJson(text.toUtf8()), value);
}

// Calls, operators and constructors are not values, so they make the text invalid. "1 + 1" must
// not yield 1 or 2, whereas script inside quotes comes back as an ordinary string.
void TestTools::parseNeverEvaluates()
{
    // Script in the text is data or an error, never run.
    QVERIFY(!CTools::parseJsonString(QStringLiteral("{a: (function(){ return 1; })()}")).isValid());
    QVERIFY(!CTools::parseJsonString(QStringLiteral("1 + 1")).isValid());
    QVERIFY(!CTools::parseJsonString(QStringLiteral("{'a': new Date()}")).isValid());
    QCOMPARE(CTools::parseJsonString(QStringLiteral("{'a': 'alert(1)'}")).toMap().value(QStringLiteral("a")),
        QVariant(QStringLiteral("alert(1)")));
    // Deep nesting is refused, not a stack overflow.
    QVERIFY(!CTools::parseJsonString(QString(100000, QLatin1Char('['))).isValid());
}

// The end marker is looked for after the begin marker, and the result is trimmed. A missing marker
// gives an empty string.
void TestTools::textBetween_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");
    QTest::newRow("markers") << "a[b]c" << 0 << "["
                             << "]"
                             << "b";
    // The closing bracket at index 1 comes before the opening one at index 3, so it does not count
    // as the end.
    QTest::newRow("no end after begin") << "a]b[c" << 0 << "["
                                        << "]"
                                        << "";
    QTest::newRow("no begin") << "abc" << 0 << "["
                              << "]"
                              << "";
    // Empty markers mean from the start position to the end of the text. Starting at index 1
    // leaves "b  c  "; trimming removes the outer spaces and keeps the inner two.
    QTest::newRow("both empty") << "ab  c  " << 1 << ""
                                << ""
                                << "b  c";
    QTest::newRow("trimmed") << "x= value ;" << 0 << "="
                             << ";"
                             << "value";
    // Starting at index 1 passes the first bracket at 0, so the next one is at 3 and the result is
    // "b".
    QTest::newRow("from skips first") << "[a][b]" << 1 << "["
                                      << "]"
                                      << "b";
}

void TestTools::textBetween()
{
    QFETCH(QString, source);
    QFETCH(int, from);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    QCOMPARE(CTools::textBetween(source, from, begin, end), expected);
}

// The lookup is strict about layout: between the key and the begin marker there is room for
// exactly a colon and a space.
void TestTools::textAfterKey_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    // key "id" at 0: the begin marker must stand at 0 + 2 + 2.
    QTest::newRow("right place") << R"(id: "42", x: "1")"
                                 << "42";
    // The extra space moves the quote to index 5 instead of 4, so nothing is found.
    QTest::newRow("one space more") << R"(id:  "42",)"
                                    << "";
    QTest::newRow("no end marker") << R"(id: "42)"
                                   << "";
}

// Begin and end marker are both a quote here, so the search for the end has to start past the
// opening quote; otherwise "42" would come out empty.
void TestTools::textAfterKey()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(
        CTools::textAfterKey(source, QStringLiteral("id"), 0, QStringLiteral("\""), QStringLiteral("\"")),
        expected);
}

// Counts from the second date to the first, so the result is negative when the first is earlier.
// The last line crosses February 2020, which has 29 days in a leap year.
void TestTools::daysBetween()
{
    QCOMPARE(CTools::daysBetween(QDate(2019, 3, 2), QDate(2019, 3, 1)), 1);
    QCOMPARE(CTools::daysBetween(QDate(2019, 3, 1), QDate(2019, 3, 2)), -1);
    QCOMPARE(CTools::daysBetween(QDate(2020, 3, 1), QDate(2020, 2, 1)), 29);
}

void TestTools::transientWindowsStackOverTheActiveModalDialog_data()
{
    QTest::addColumn<int>("kind"); // 0 toast, 1 loading dialog, 2 tip message
    QTest::newRow("toast") << 0;
    QTest::newRow("loading dialog") << 1;
    QTest::newRow("tip message") << 2;
}

// A window shown while a modal dialog is active must become that dialog's transient child, or the
// window manager may put it underneath, where the user would not see it.
void TestTools::transientWindowsStackOverTheActiveModalDialog()
{
    QFETCH(int, kind);
    // A modal dialog of its own, as the password dialog is on a plain X
    // server: the window manager keeps it above every window not its own.
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The dialog has to be the active modal widget before the message is shown, because that is
    // the dialog the new window is expected to attach to.
    QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);
    QWidget *shown = nullptr;
    if (kind == 0) {
        CTools::showTip(QStringLiteral("原密码错误"));
        shown = CTools::currentTip();
    } else if (kind == 1) {
        CTools::showLoading(nullptr);
        shown = CTools::currentLoading();
    } else {
        CTools::showTipMessage(QStringLiteral("无法访问，因为当前任务组已被删除！"));
        shown = CTools::currentTipMessage();
    }
    QVERIFY(shown && shown->isVisible());
    // A widget has no window handle until its native window exists, so this is checked before the
    // handle is used to read the transient parent.
    QVERIFY(shown->windowHandle());
    QCOMPARE(shown->windowHandle()->transientParent(), dialog.windowHandle());
    // Closes the loading dialog while the modal dialog it is attached to still exists; for the
    // other two kinds the call does nothing.
    CTools::closeLoading();
}

ORV_TEST_CLASS(TestTools);
#include "tst_ctools.moc"
