/*
 * Drives the department row, the network tip, the office file tip and the package dialog as real
 * widgets, reaching their inner parts by object name. init() shows a main window by name before
 * each test and cleanup() resets the widget registry after it. For the whole run https addresses
 * go to UrlCatcher instead of a browser, and init() empties its list so that a test counts its
 * own. Expected texts, sizes and positions are written out here, so a change to a form or its
 * wording has to be made in these tests as well.
 */
#include "testwindows.h"
#include "widgetsfixture.h"

#include <support/testregistry.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/dialogs/cnettipwidget.h>
#include <widgets/dialogs/cofficetipwidget.h>
#include <widgets/dialogs/cpackagewidget.h>
#include <widgets/showwidgetbyname.h>
#include <widgets/teams/cbmitemwidget.h>

#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// Searches the whole subtree. T may be a base of the child's class: labelName is a CElidedLabel
// and is found as a QLabel.
template <class T>
T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

} // namespace

// Catches the addresses handed to the system browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // This has to be a slot, because QDesktopServices calls it by name through the meta-object.
    void openUrl(const QUrl &url) { urls << url; }
};

class TestNoticeWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void departmentRowShowsRecord();
    void departmentRowStatus();
    void departmentPressReportsIdAndPassesOn();

    void netTipStates();
    void netTipRefreshAndPlacement();

    void officeTipModes_data();
    void officeTipModes();
    void officeTipButtons_data();
    void officeTipButtons();
    void officeTipKeepsHiddenButton();

    void packageDialogIsBareAndUnshaded();
    void screenshots();

private:
    QWidget *m_main = nullptr;
    UrlCatcher m_browser;
};

void TestNoticeWidgets::initTestCase()
{
    // Handlers are set for each scheme, so just https is diverted. The slot is given as a string:
    // renaming openUrl() would still compile and fail at run time.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "openUrl");
}

void TestNoticeWidgets::cleanupTestCase()
{
    // Taken back while m_browser is still alive, since the handler points at it and later tests in
    // the same process could open an address.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestNoticeWidgets::init()
{
    m_main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    m_main->move(40, 30);
    m_browser.urls.clear();
}

void TestNoticeWidgets::cleanup()
{
    widgetstest::resetRegistry();
}

void TestNoticeWidgets::departmentRowShowsRecord()
{
    CBmItemWidget row;
    QCOMPARE(row.size(), QSize(200, 50));
    QCOMPARE(row.maximumSize(), QSize(300, 60));
    QCOMPARE(row.focusPolicy(), Qt::NoFocus);
    QCOMPARE(child<QLabel>(&row, "label_rs")->text(), QStringLiteral("(0)"));
    DepartmentInfo info;
    info.id = 77;
    info.name = QStringLiteral("研发部");
    info.counter = 12;
    row.setDepartmentInfo(info);
    QCOMPARE(row.departmentId(), qint64(77));
    QCOMPARE(row.departmentInfo().name, QStringLiteral("研发部"));
    QCOMPARE(child<QLabel>(&row, "label_rs")->text(), QStringLiteral("(12)"));
    // The lookup by QLabel would accept a plain label too; the cast shows that the name's label is
    // the kind that elides.
    QVERIFY(qobject_cast<CElidedLabel *>(child<QLabel>(&row, "labelName")));
    row.show();
    // The comparison is retried while events run, as the name need not be in the label as soon as
    // show() returns. The count above is there at once.
    QTRY_COMPARE(child<QLabel>(&row, "labelName")->text(), QStringLiteral("研发部"));
    QCOMPARE(child<QLabel>(&row, "labelName")->toolTip(), QStringLiteral("研发部"));
}

// The status is a dynamic property of the inner widget. In both calls it follows the first
// argument, though the second has the opposite value each time. isSelected() does not follow it:
// it is true even after the status has gone back to normal.
void TestNoticeWidgets::departmentRowStatus()
{
    CBmItemWidget row;
    auto *inner = child<QWidget>(&row, "widget");
    QCOMPARE(inner->property("status").toString(), QStringLiteral("normal"));
    row.setSelected(true, false);
    QCOMPARE(inner->property("status").toString(), QStringLiteral("selected"));
    row.setSelected(false, true);
    QCOMPARE(inner->property("status").toString(), QStringLiteral("normal"));
    QVERIFY(row.isSelected()); // every department row answers true
}

void TestNoticeWidgets::departmentPressReportsIdAndPassesOn()
{
    QListWidget list;
    auto *item = new QListWidgetItem(&list);
    auto *row = new CBmItemWidget;
    DepartmentInfo info;
    info.id = 5;
    info.name = QStringLiteral("市场部");
    row->setDepartmentInfo(info);
    item->setSizeHint(QSize(200, 50));
    // The list takes ownership of the row here, so the test does not delete it.
    list.setItemWidget(item, row);
    list.resize(300, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    QSignalSpy clicked(row, &CBmItemWidget::signal_bmclicked);
    auto *inner = child<QWidget>(row, "widget");
    // The press goes to the inner widget, not to the row, so the signal and the list's reaction
    // both depend on the event travelling up from there.
    QTest::mousePress(inner, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toLongLong(), qint64(5));
    // The signal belongs to the press: the release must leave the count at 1.
    QTest::mouseRelease(inner, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    QCOMPARE(clicked.count(), 1);
    // The press went on to the list, which made the row current.
    QCOMPARE(list.currentItem(), item);
}

void TestNoticeWidgets::netTipStates()
{
    auto *tip
        = static_cast<CNetTipWidget *>(ShowWidgetByName<CNetTipWidget>(QStringLiteral("CNetTipWidget")));
    QVERIFY(tip);
    QCOMPARE(tip->size(), QSize(600, 42));
    QCOMPARE(tip->parentWidget(), CWidgetManager::instance()->shadeWidget());
    // The mask keeps the bits for the window type; Qt::Widget there means that the tip is an
    // ordinary child of the shade and not a window of its own.
    QCOMPARE(tip->windowFlags() & Qt::WindowType_Mask, Qt::Widget);
    auto *icon = child<QLabel>(tip, "labelIcon");
    auto *refresh = child<QPushButton>(tip, "btnRefresh");
    auto *message = child<QLabel>(tip, "labelMsg");

    // State 2 is the one without a network: it shows the icon and the refresh button, and a click
    // changes the button's text to the connecting one.
    tip->setNetState(2);
    QVERIFY(icon->isVisible());
    QVERIFY(refresh->isVisible());
    QCOMPARE(message->text(), QStringLiteral("无网络链接，请检查你的网络！"));
    refresh->click();
    QCOMPARE(refresh->text(), QStringLiteral("连接中..."));

    tip->setNetState(3);
    QVERIFY(!icon->isVisible());
    QVERIFY(!refresh->isVisible());
    QCOMPARE(message->text(), QStringLiteral("连接成功！"));
    // State 3 hides the button without resetting its text. The return to state 2 below is what
    // puts the refresh text back.
    QCOMPARE(refresh->text(), QStringLiteral("连接中..."));

    // A state other than 2 and 3 leaves the message as it was.
    tip->setNetState(7);
    QCOMPARE(message->text(), QStringLiteral("连接成功！"));

    tip->setNetState(2);
    QVERIFY(refresh->isVisible());
    QCOMPARE(refresh->text(), QStringLiteral("刷新"));
}

void TestNoticeWidgets::netTipRefreshAndPlacement()
{
    auto *tip
        = static_cast<CNetTipWidget *>(ShowWidgetByName<CNetTipWidget>(QStringLiteral("CNetTipWidget")));
    QWidget *shade = CWidgetManager::instance()->shadeWidget();
    QVERIFY(shade);
    tip->moveToParentCenter();
    // Despite the method's name, the tip is centred across only and sits 10 pixels above the
    // bottom edge. In a shade of 1000 x 700 that gives (200, 648).
    QCOMPARE(tip->pos(), QPoint((shade->width() - 600) / 2, shade->height() - 42 - 10));
    QPointer<CNetTipWidget> guard(tip);
    child<QPushButton>(tip, "btnClose")->click();
    QVERIFY(!tip->isVisible());

    CNetTipWidget orphan;
    orphan.move(3, 4);
    orphan.moveToParentCenter();
    // Without a parent there is nothing to centre in, and the tip stays where it was moved.
    QCOMPARE(orphan.pos(), QPoint(3, 4));
}

void TestNoticeWidgets::officeTipModes_data()
{
    QTest::addColumn<bool>("oldFormat");
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cancelShown");
    QTest::addColumn<QString>("cancelText");
    QTest::addColumn<QString>("okText");
    // Both flags together have a message of their own and leave one button to see. The hidden
    // cancel button still has its text, so that is checked too.
    QTest::newRow("old and large") << true << true
                                   << "很抱歉office文件版本过低且内容较多，在线体验不佳<br>建议你下载后编辑<"
                                      "font color = '#999999'>（我们同时提供同名文件多版本管理）</font>"
                                   << false << "取消"
                                   << "知道了";
    QTest::newRow("old")
        << true << false
        << "很抱歉office文件版本过低，不支持在线编辑（可查看）<br>office2007以上版本的文件可在线编辑<font "
           "color = '#999999'>（docx、pptx、xlsx）</font>"
        << true << "取消"
        << "在线浏览";
    // For a file that is just large the buttons trade meanings: btnCancel goes on online and btnOk
    // stops. The click rows further down rely on this.
    QTest::newRow("large") << false << true
                           << "很抱歉文件内容过多，在线操作可能比较缓慢<br>我们建议你下载到本地<font color = "
                              "'#999999'>（我们同时提供同名文件多版本管理）</font>"
                           << true << "   继续在线操作   "
                           << "   取消在线操作   ";
    QTest::newRow("neither") << false << false << "" << true << "取消"
                             << "确定";
}

void TestNoticeWidgets::officeTipModes()
{
    QFETCH(bool, oldFormat);
    QFETCH(bool, large);
    QFETCH(QString, message);
    QFETCH(bool, cancelShown);
    QFETCH(QString, cancelText);
    QFETCH(QString, okText);
    auto *tip = static_cast<COfficeTipWidget *>(
        ShowWidgetByName<COfficeTipWidget>(QStringLiteral("COfficeTipWidget")));
    QVERIFY(tip);
    QCOMPARE(tip->size(), QSize(600, 250));
    // init() and cleanup() run for each data row as well. A tip carried over from the first row
    // would still have its cancel button hidden and fail the second.
    tip->setTipMode(oldFormat, large);
    QCOMPARE(child<QLabel>(tip, "labelMessage")->text(), message);
    // isVisible() is true only if all the parents are visible as well, so this relies on the tip
    // having been shown by name.
    QCOMPARE(child<QPushButton>(tip, "btnCancel")->isVisible(), cancelShown);
    QCOMPARE(child<QPushButton>(tip, "btnCancel")->text(), cancelText);
    QCOMPARE(child<QPushButton>(tip, "btnOk")->text(), okText);
}

void TestNoticeWidgets::officeTipButtons_data()
{
    QTest::addColumn<bool>("oldFormat");
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("opens");
    // Whether an address opens depends on the mode as well as the button: btnOk opens it for an
    // old file, btnCancel for a large one.
    QTest::newRow("old: browse online") << true << false << "btnOk" << true;
    QTest::newRow("old: cancel") << true << false << "btnCancel" << false;
    QTest::newRow("large: go on online") << false << true << "btnCancel" << true;
    QTest::newRow("large: stop") << false << true << "btnOk" << false;
    QTest::newRow("old and large: understood") << true << true << "btnOk" << false;
    QTest::newRow("close") << false << true << "btnClose" << false;
}

void TestNoticeWidgets::officeTipButtons()
{
    QFETCH(bool, oldFormat);
    QFETCH(bool, large);
    QFETCH(QString, button);
    QFETCH(bool, opens);
    auto *tip = static_cast<COfficeTipWidget *>(
        ShowWidgetByName<COfficeTipWidget>(QStringLiteral("COfficeTipWidget")));
    tip->setTipMode(oldFormat, large);
    const QString address = QStringLiteral("https://office.example/edit?doc=文档&id=1");
    tip->setUrl(address);
    // The temporary from toLatin1() lives until the end of the whole statement, so the pointer is
    // valid throughout the lookup.
    child<QPushButton>(tip, button.toLatin1().constData())->click();
    // Each of the buttons tried hides the tip, whether or not it opens the address.
    QVERIFY(!tip->isVisible());
    QCOMPARE(m_browser.urls.size(), opens ? 1 : 0);
    // The size check above has already returned if the list is empty, so first() has an element.
    // Both sides are QUrl values, so the address's Chinese characters are compared as parsed and
    // not as typed.
    if (opens)
        QCOMPARE(m_browser.urls.first(), QUrl(address, QUrl::TolerantMode));
}

// The first mode hides btnCancel and the second gives btnOk its new text without showing btnCancel
// again. A fresh tip in the second mode does show it, so the result depends on the modes set
// before.
void TestNoticeWidgets::officeTipKeepsHiddenButton()
{
    auto *tip = static_cast<COfficeTipWidget *>(
        ShowWidgetByName<COfficeTipWidget>(QStringLiteral("COfficeTipWidget")));
    tip->setTipMode(true, true);
    tip->setTipMode(true, false);
    QVERIFY(!child<QPushButton>(tip, "btnCancel")->isVisible());
    QCOMPARE(child<QPushButton>(tip, "btnOk")->text(), QStringLiteral("在线浏览"));
}

void TestNoticeWidgets::packageDialogIsBareAndUnshaded()
{
    auto *dialog
        = static_cast<CPackageWidget *>(ShowWidgetByName<CPackageWidget>(QStringLiteral("CPackageWidget")));
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(400, 300));
    // No heading of its own: the client's name, not the form's.
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Lumora协作"));
    QVERIFY(dialog->findChildren<QWidget *>().isEmpty());
    QVERIFY(!dialog->layout());
    // The shade may not have been made at all, so null is accepted as well as hidden.
    QVERIFY(!CWidgetManager::instance()->shadeWidget()
        || !CWidgetManager::instance()->shadeWidget()->isVisible());
    dialog->close();
}

void TestNoticeWidgets::screenshots()
{
    auto *office = static_cast<COfficeTipWidget *>(
        ShowWidgetByName<COfficeTipWidget>(QStringLiteral("COfficeTipWidget")));
    office->setTipMode(false, true);
    // New texts post a layout request that would wait for the event loop. Sending it now gets the
    // layout done before the picture is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(office->grab().save(widgetstest::screenshotPath(QStringLiteral("cofficetipwidget"))));
    office->close();

    auto *net
        = static_cast<CNetTipWidget *>(ShowWidgetByName<CNetTipWidget>(QStringLiteral("CNetTipWidget")));
    net->setNetState(2);
    // The pictures are not compared with anything; the test checks that each one could be saved.
    QVERIFY(net->grab().save(widgetstest::screenshotPath(QStringLiteral("cnettipwidget"))));

    CBmItemWidget row;
    DepartmentInfo info;
    info.id = 1;
    info.name = QStringLiteral("产品设计部");
    info.counter = 8;
    row.setDepartmentInfo(info);
    row.setSelected(true, false);
    row.show();
    // Waiting for the name keeps the picture from being taken before the label has its text.
    QTRY_COMPARE(child<QLabel>(&row, "labelName")->text(), QStringLiteral("产品设计部"));
    QVERIFY(row.grab().save(widgetstest::screenshotPath(QStringLiteral("cbmitemwidget"))));
}

ORV_TEST_CLASS(TestNoticeWidgets);
#include "tst_noticewidgets.moc"
