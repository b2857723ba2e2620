// The main window's shell: the link-state notices as a table, closing with
// the "exit" preference on, off and missing, the restart notice's answers,
// the idle notice shown once, the password restart after its pause without
// freezing the window, pictures from messages cached under names of their
// own, the tray message rows, and the title bar's file-assistant button
// opening what a library installed while the program started.
#include "mainwindowfixture.h"

#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/csysnaviitem.h>
#include <core/cconfigdb.h>
#include <core/csqldb.h>
#include <core/cwebservice.h>
#include <data/im/cmessagemanager.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cnettipwidget.h>
#include <widgets/dialogs/ctipwidget.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

int g_fileAssistantOpened = 0;

// Installed while the program initialises, as the documents library installs
// the real file assistant: before or after the main window's own file has
// initialised, whatever the linker's order.
const bool g_fileAssistantInstalled = (CMainWindow::setFileAssistantOpener([]() -> QWidget * {
    ++g_fileAssistantOpened;
    return nullptr;
}),
    true);

} // namespace

class TestMainWindowShell : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linkStateShowsItsNotice_data();
    void linkStateShowsItsNotice();
    void closeButtonFollowsTheExitPreference_data();
    void closeButtonFollowsTheExitPreference();
    void closeWithoutATrayAsks_data();
    void closeWithoutATrayAsks();
    void restartNoticeAnswers_data();
    void restartNoticeAnswers();
    void idleNoticeIsShownOnce();
    void passwordChangeRestartsAfterThePause();
    void picturesAreCachedUnderNamesOfTheirOwn();
    void fileAssistantButtonOpensWhatWasInstalledAtStart();

    void trayRowCount_data();
    void trayRowCount();
    void trayRowOfAnUnknownConversation_data();
    void trayRowOfAnUnknownConversation();
    void trayRowKeepsTheMentionMarker();
    void trayRowScreenshot();
    void aPictureThatDidNotComeSaysSo();

private:
    orvtest::LoopbackServer m_server;
    mwtest::ImRecorder m_im;
    std::unique_ptr<CMainWindow> m_window;
};

void TestMainWindowShell::init()
{
    QVERIFY(mwtest::startService(m_server));
    mwtest::logInTestUser();
    m_im.install();
    CMessageManager::instance()->resetForTesting();
    m_window = std::make_unique<CMainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kHome);
}

void TestMainWindowShell::cleanup()
{
    m_window.reset();
    CMainWindow::setTiming({});
    CMainWindow::setTrayProbe({});
    mwtest::resetWindows();
}

void TestMainWindowShell::fileAssistantButtonOpensWhatWasInstalledAtStart()
{
    QVERIFY(g_fileAssistantInstalled);
    auto *button = m_window->findChild<QPushButton *>(QStringLiteral("btnWjzs"));
    QVERIFY(button && button->isVisible());
    const int before = g_fileAssistantOpened;
    // Clicked where it stands in the window, as the window system delivers it,
    // once nothing of the start (a first-use bubble, a tip) lies over it, and
    // no modal tip takes the click: a request of an earlier case, refused
    // once its server closed, shows "链接被拒绝" modally for two seconds.
    const QPoint at = button->mapTo(m_window.get(), button->rect().center());
    QTRY_VERIFY(m_window->childAt(at) == button || button->isAncestorOf(m_window->childAt(at)));
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 5000);
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(g_fileAssistantOpened, before + 1);
}

void TestMainWindowShell::linkStateShowsItsNotice_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("window");
    QTest::newRow("lost") << 0 << "CNetTipWidget";
    QTest::newRow("back") << 200 << "CNetTipWidget";
    QTest::newRow("elsewhere") << 1 << "CTipWidget";
    QTest::newRow("any other") << 408 << "CTipWidget";
}

void TestMainWindowShell::linkStateShowsItsNotice()
{
    QFETCH(int, code);
    QFETCH(QString, window);
    m_window->setNetworkState(code);
    QTRY_VERIFY(CWidgetManager::instance()->currentPopup());
    QCOMPARE(
        QString::fromLatin1(CWidgetManager::instance()->currentPopup()->metaObject()->className()), window);
}

void TestMainWindowShell::closeButtonFollowsTheExitPreference_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("exit 0: to the tray") << "update config_table set exit=0 where id=0" << true;
    QTest::newRow("exit 1: quit") << "update config_table set exit=1 where id=0" << false;
    QTest::newRow("no row: quit") << "delete from config_table" << false;
}

void TestMainWindowShell::closeButtonFollowsTheExitPreference()
{
    QFETCH(QString, row);
    QFETCH(bool, hidden);
    // A desktop with a tray.
    CMainWindow::setTrayProbe([] { return true; });
    QVERIFY(mwtest::ensureConfigRow());
    QSqlQuery query(CSqlDB::instance()->database());
    QVERIFY(query.exec(row));
    m_window->onBtnCloseClicked();
    if (hidden) {
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_window->isHiddenToTray());
        QCOMPARE(m_im.calls.last(), QStringLiteral("session 0"));
        m_window->showMainWindow();
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->isHiddenToTray());
    } else {
        QCOMPARE(m_im.calls.last(), QStringLiteral("end 0"));
    }
}

void TestMainWindowShell::closeWithoutATrayAsks_data()
{
    QTest::addColumn<QString>("answer"); // the button clicked, or "escape"
    QTest::addColumn<QString>("outcome"); // "quit", "minimised" or "nothing"
    QTest::newRow("退出 quits") << "btnOk"
                                << "quit";
    QTest::newRow("最小化 minimises") << "btnCancel"
                                      << "minimised";
    // The question warns that a hidden window cannot come back: closing it
    // is no answer, and leaves the window as it was.
    QTest::newRow("× leaves the window") << "btnClose"
                                         << "nothing";
    QTest::newRow("Escape leaves the window") << "escape"
                                              << "nothing";
}

// With "to the tray" chosen on a desktop without one, nothing could bring a
// hidden window back: the close button asks instead of hiding.
void TestMainWindowShell::closeWithoutATrayAsks()
{
    QFETCH(QString, answer);
    QFETCH(QString, outcome);
    CMainWindow::setTrayProbe([] { return false; });
    QVERIFY(mwtest::ensureConfigRow());
    QSqlQuery query(CSqlDB::instance()->database());
    QVERIFY(query.exec(QStringLiteral("update config_table set exit=0 where id=0")));
    const int calls = m_im.calls.size();
    m_window->onBtnCloseClicked();
    QPointer<CTipWidget> tip = qobject_cast<CTipWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(tip);
    QVERIFY(tip->isVisible());
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->isHiddenToTray());
    QCOMPARE(m_im.calls.size(), calls);
    if (answer == QLatin1String("escape")) {
        tip->setFocus();
        QTest::keyClick(tip, Qt::Key_Escape);
    } else {
        auto *button = tip->findChild<QPushButton *>(answer);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QTRY_VERIFY(!tip || !tip->isVisible());
    if (outcome == QLatin1String("quit")) {
        QCOMPARE(m_im.calls.last(), QStringLiteral("end 0"));
        return;
    }
    QCOMPARE(m_im.calls.size(), calls);
    QVERIFY(!m_window->isHiddenToTray());
    QCOMPARE(bool(m_window->windowState() & Qt::WindowMinimized), outcome == QLatin1String("minimised"));
}

void TestMainWindowShell::restartNoticeAnswers_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK restarts") << true;
    QTest::newRow("cancel quits") << false;
}

void TestMainWindowShell::restartNoticeAnswers()
{
    QFETCH(bool, ok);
    m_window->setNetworkState(1);
    QTRY_VERIFY(qobject_cast<CTipWidget *>(CWidgetManager::instance()->currentPopup()));
    auto *tip = qobject_cast<CTipWidget *>(CWidgetManager::instance()->currentPopup());
    if (ok)
        emit tip->signal_okclicked();
    else
        emit tip->signal_cancelclicked();
    QCOMPARE(m_im.calls.last(), ok ? QStringLiteral("end 1") : QStringLiteral("end 0"));
}

void TestMainWindowShell::idleNoticeIsShownOnce()
{
    emit CWebService::instance()->signal_restartLogin();
    emit CWebService::instance()->signal_restartLogin();
    QTRY_VERIFY(CWidgetManager::instance()->currentPopup());
    QCOMPARE(CWidgetManager::instance()->shadeUsers(), 1);
    auto *tip = qobject_cast<CTipWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(tip);
    QVERIFY(tip->findChildren<QLabel *>().size() > 0);
}

void TestMainWindowShell::passwordChangeRestartsAfterThePause()
{
    CMainWindow::Timing timing;
    timing.passwordTickMs = 5;
    timing.restartPauseMs = 50;
    CMainWindow::setTiming(timing);
    emit CWebService::instance()->signal_response_updatePassword(
        QVariant(), {{QStringLiteral("data"), false}});
    emit CWebService::instance()->signal_response_updatePassword(
        QVariant(), {{QStringLiteral("data"), true}});
    // The window keeps answering while it waits.
    QTRY_VERIFY(m_im.count(QStringLiteral("end")) == 0 && m_window->isVisible());
    QTRY_COMPARE(m_im.calls.value(m_im.calls.size() - 1), QStringLiteral("end 1"));
    QCOMPARE(m_im.count(QStringLiteral("end")), 1);
}

void TestMainWindowShell::picturesAreCachedUnderNamesOfTheirOwn()
{
    emit CWebService::instance()->signal_lookPicture(QByteArray("first picture"));
    QTRY_COMPARE(m_im.count(QStringLiteral("preview ")), 1);
    emit CWebService::instance()->signal_lookPicture(QByteArray("second picture"));
    QTRY_COMPARE(m_im.count(QStringLiteral("preview ")), 2);
    QStringList paths;
    for (const QString &call : m_im.calls)
        if (call.startsWith(QStringLiteral("preview ")))
            paths << call.mid(8);
    QVERIFY(paths[0] != paths[1]);
    QFile first(paths[0]);
    QFile second(paths[1]);
    QVERIFY(first.open(QIODevice::ReadOnly));
    QVERIFY(second.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), QByteArray("first picture"));
    QCOMPARE(second.readAll(), QByteArray("second picture"));
}

// The viewer's fetch failed: a person reads why nothing opens, and no
// picture is shown.
void TestMainWindowShell::aPictureThatDidNotComeSaysSo()
{
    // The window's own start-up requests, answered late on a busy machine,
    // bring tips of their own (this fixture's service answers every path
    // with an empty list): the case counts the viewer's tip among them.
    QTRY_COMPARE(CWebService::instance()->repliesInFlight(), 0);
    QCoreApplication::sendPostedEvents();
    orvtest::ShownTips tips;
    const int previews = m_im.count(QStringLiteral("preview "));
    emit CWebService::instance()->signal_lookPicture(QByteArray());
    QTRY_COMPARE(tips.texts.count(QStringLiteral("图片加载失败，请稍后重试")), 1);
    QCOMPARE(m_im.count(QStringLiteral("preview ")), previews);
    // Nothing of this case stays over the next case's window.
    CTools::currentTip()->close();
}

void TestMainWindowShell::trayRowCount_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("count");
    QTest::newRow("zero") << QList<int> {0} << false << 0;
    QTest::newRow("negative") << QList<int> {-3} << false << 0;
    QTest::newRow("five") << QList<int> {5} << true << 5;
    QTest::newRow("150 after 99") << QList<int> {99, 150} << true << 99;
}

void TestMainWindowShell::trayRowCount()
{
    QFETCH(QList<int>, counts);
    QFETCH(bool, shown);
    QFETCH(int, count);
    CSysNaviItem row;
    for (int n : counts)
        row.setCount(n);
    QLabel *label = row.findChild<QLabel *>(QStringLiteral("countLabel"));
    QCOMPARE(!label->isHidden(), shown);
    if (shown)
        QCOMPARE(row.count(), count);
}

void TestMainWindowShell::trayRowOfAnUnknownConversation_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("title");
    QTest::newRow("project") << 1 << "未知项目";
    QTest::newRow("group") << 10 << "未知讨论组";
    QTest::newRow("company") << 12 << "未知公司";
    QTest::newRow("other") << 4 << "未知项目";
}

void TestMainWindowShell::trayRowOfAnUnknownConversation()
{
    QFETCH(int, type);
    QFETCH(QString, title);
    CSysNaviItem row;
    row.setConversation(type, 123456, 1);
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("titleLabel"))->toolTip(), title);
    QCOMPARE(row.objectId(), qint64(0));
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("contentLabel"))->text(), QStringLiteral("有新的聊天"));
    QCOMPARE(row.count(), 1);
}

void TestMainWindowShell::trayRowKeepsTheMentionMarker()
{
    HostChatMessage message;
    message.sessionType = 1;
    message.messageType = 0;
    message.mentioned = 1;
    message.senderId = "3002";
    message.sessionId = "88001";
    message.content = "王工: @林晓 请看一下排期";
    message.teamCategory = 4;
    message.teamTaskId = 501;
    CMessageManager::instance()->onNewMessage(message);
    const auto entries = CMessageManager::instance()->messages(10);
    QVERIFY(!entries.isEmpty());
    const qint64 key = entries.firstKey();

    CSysNaviItem row;
    row.setConversation(10, key, 1);
    QVERIFY(row.isMentioned());
    QVERIFY(!row.findChild<QLabel *>(QStringLiteral("atLabel"))->isHidden());
    CMessageManager::instance()->clearMessage(10, key);
    row.setConversation(10, key, 2);
    QVERIFY(!row.findChild<QLabel *>(QStringLiteral("atLabel"))->isHidden());
    QCOMPARE(row.count(), 2);
}

void TestMainWindowShell::trayRowScreenshot()
{
    QWidget list;
    auto *layout = new QVBoxLayout(&list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *first = new CSysNaviItem;
    first->setConversation(1, 42, 3);
    auto *second = new CSysNaviItem;
    second->setData(QPixmap(QStringLiteral(":/style/blue/systray/Group chat.png")),
        QStringLiteral("产品讨论组（第二季度路线图与发布计划）"), QStringLiteral("有新的聊天"), 150);
    second->setCount(12);
    auto *third = new CSysNaviItem;
    third->setConversation(12, 7, 1);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(third);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(list.grab().save(orvtest::screenshotPath(QStringLiteral("tray_rows"))));
}

ORV_TEST_CLASS(TestMainWindowShell);

#include "tst_cmainwindowshell.moc"
