// The main menu: the shared 500 ms click guard, the header with the user's
// name cut at its end, hiding on deactivation and after an entry, and the
// log-out: its request, the login data it leaves, and the restart only once
// the service has answered (or the wait is over).
#include "mainwindowfixture.h"

#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cmoretipwidget.h>
#include <app/mainwindow/cmorewidget.h>
#include <core/cuserdata.h>
#include <support/testregistry.h>

#include <QApplication>
#include <QLabel>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

const QString kLogout = QStringLiteral("/tw/userService/loginOut");

void release(QWidget *row)
{
    QTest::mouseRelease(row, Qt::LeftButton);
}

} // namespace

class TestMoreTipWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void headerShowsTheNameCutAtItsEnd();
    void everyEntrysIconAndTextStandInOneColumn();
    void guardIsSharedByTheGuardedEntries();
    void deactivationHidesTheMenu();
    void escapeHidesTheMenuOtherKeysDoNot();
    void arrowsWalkTheEntriesAndReturnTakesOne();
    void menuStaysAboveTheMainWindow();
    void logoutWaitsForTheServiceThenRestarts_data();
    void logoutWaitsForTheServiceThenRestarts();
    void logoutWithoutAnAnswerRestartsAfterTheWait();
    void twoLogoutPressesLogOutOnce();
    void screenshot();

private:
    QWidget *row(const char *name) { return m_menu->findChild<QWidget *>(QLatin1String(name)); }

    orvtest::LoopbackServer m_server;
    mwtest::ImRecorder m_im;
    std::unique_ptr<CMainWindow> m_window;
    CMoreTipWidget *m_menu = nullptr;
    qint64 m_now = 0;
};

void TestMoreTipWidget::init()
{
    QVERIFY(mwtest::startService(m_server));
    mwtest::logInTestUser(QStringLiteral("林晓（产品与设计中心·第二事业部负责人）"));
    m_im.install();
    m_window = std::make_unique<CMainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kHome);
    m_menu = CMoreTipWidget::instance();
    m_now = 1000000;
    m_menu->setClock([this] { return m_now; });
    m_window->onBtnSettingClicked();
    QVERIFY(m_menu->isVisible());
}

void TestMoreTipWidget::cleanup()
{
    CMoreTipWidget::destroyInstance();
    CMoreWidget::closePage();
    m_window.reset();
    mwtest::resetWindows();
}

void TestMoreTipWidget::headerShowsTheNameCutAtItsEnd()
{
    auto *name = m_menu->findChild<QLabel *>(QStringLiteral("labelName"));
    QCOMPARE(name->toolTip(), QStringLiteral("林晓（产品与设计中心·第二事业部负责人）"));
    QVERIFY(name->text().endsWith(QChar(0x2026)));
    QVERIFY(name->text().startsWith(QStringLiteral("林晓")));
}

// Every entry row: its 20 x 20 icon, then 20 px on, its text; the icons and
// the texts of all rows each in one column.
void TestMoreTipWidget::everyEntrysIconAndTextStandInOneColumn()
{
    QVERIFY(QTest::qWaitForWindowExposed(m_menu));
    const QStringList rows {QStringLiteral("zhszWidget"), QStringLiteral("xsjcWidget"),
        QStringLiteral("sybzWidget"), QStringLiteral("gywmWidget"), QStringLiteral("xmsWidget"),
        QStringLiteral("xzWidget"), QStringLiteral("tcdlWidget")};
    const auto left = [this](const QString &name) {
        auto *label = m_menu->findChild<QLabel *>(name);
        return label && label->isVisible() ? label->mapTo(m_menu, QPoint()).x() : -1;
    };
    const int icon = left(QStringLiteral("zhszWidgetIcon"));
    const int text = left(QStringLiteral("zhszWidgetText"));
    QVERIFY(icon >= 0 && text >= 0);
    QCOMPARE(text - icon, 40);
    for (const QString &rowName : rows) {
        QCOMPARE(left(rowName + QStringLiteral("Icon")), icon);
        QVERIFY2(left(rowName + QStringLiteral("Text")) == text,
            qPrintable(QStringLiteral("%1's text at %2, the others' at %3")
                           .arg(rowName)
                           .arg(left(rowName + QStringLiteral("Text")))
                           .arg(text)));
    }
    // The longest entry, beside its share button, is not cut.
    auto *download = m_menu->findChild<QLabel *>(QStringLiteral("xzWidgetText"));
    QVERIFY(download->width() >= download->fontMetrics().horizontalAdvance(download->text()));
    auto *share = m_menu->findChild<QWidget *>(QStringLiteral("shareButton"));
    QVERIFY(share->geometry().left() >= download->geometry().right());
    QVERIFY(share->mapTo(m_menu, QPoint(share->width(), 0)).x() <= m_menu->width());
}

void TestMoreTipWidget::guardIsSharedByTheGuardedEntries()
{
    CMoreTipWidget::setAboutFactory(nullptr);
    m_menu->on_aboutBtn_clicked();
    m_now += CMoreTipWidget::kClickGuardMs;
    release(row("zhszWidget"));
    // Ignored by the guard, yet the menu hides.
    QVERIFY(!CMoreWidget::isOpen());
    QVERIFY(!m_menu->isVisible());
    m_now += 1;
    m_menu->showMenu();
    release(row("zhszWidget"));
    QVERIFY(CMoreWidget::isOpen());
    QVERIFY(!m_menu->isVisible());
}

void TestMoreTipWidget::deactivationHidesTheMenu()
{
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(m_menu, &deactivate);
    QVERIFY(!m_menu->isVisible());
}

void TestMoreTipWidget::escapeHidesTheMenuOtherKeysDoNot()
{
    QTest::keyClick(m_menu, Qt::Key_A);
    QVERIFY(m_menu->isVisible());
    QTest::keyClick(m_menu, Qt::Key_Escape);
    QVERIFY(!m_menu->isVisible());
}

// As a menu: Down and Up walk the entries in the order they stand, the one
// walked to looks as under the pointer, Return takes it.
void TestMoreTipWidget::arrowsWalkTheEntriesAndReturnTakesOne()
{
    // The keys reach the menu's window; its one button (分享) may hold the
    // keyboard.
    m_menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_menu));
    QWidget *keyboard = QApplication::focusWidget() ? QApplication::focusWidget() : m_menu;
    QTest::keyClick(keyboard, Qt::Key_Down);
    QVERIFY(row("zhszWidget")->property("current").toBool());
    QTest::keyClick(keyboard, Qt::Key_Down);
    QVERIFY(row("xsjcWidget")->property("current").toBool());
    QVERIFY(!row("zhszWidget")->property("current").toBool());
    QTest::keyClick(keyboard, Qt::Key_Up);
    QVERIFY(row("zhszWidget")->property("current").toBool());
    QTest::keyClick(keyboard, Qt::Key_Return);
    QVERIFY(CMoreWidget::isOpen());
    QVERIFY(!m_menu->isVisible());
}

// A tool window without an owner is owned by a hidden window of the program,
// and the window manager may leave it under a main window that fills the
// screen: the menu is transient for the main window.
void TestMoreTipWidget::menuStaysAboveTheMainWindow()
{
    QVERIFY(m_menu->windowHandle());
    QCOMPARE(m_menu->windowHandle()->transientParent(), m_window->windowHandle());
}

void TestMoreTipWidget::logoutWaitsForTheServiceThenRestarts_data()
{
    QTest::addColumn<QString>("remember");
    QTest::addColumn<QString>("password");
    QTest::newRow("remembered") << "1"
                                << "pw-kept";
    QTest::newRow("not remembered") << "0"
                                    << "";
    QTest::newRow("empty flag keeps the password") << ""
                                                   << "pw-kept";
}

void TestMoreTipWidget::logoutWaitsForTheServiceThenRestarts()
{
    QFETCH(QString, remember);
    QFETCH(QString, password);
    UserData data;
    data.account = mwtest::kUserName;
    data.password = QStringLiteral("pw-kept");
    data.rememberFlag = remember;
    data.autoLoginFlag = QStringLiteral("1");
    QVERIFY(CUserData::write(data));
    m_server.route("POST", kLogout, orvtest::Answer::envelope(200, true).withDelay(150));
    QSignalSpy quits(m_menu, &CMoreTipWidget::signal_quit);

    release(row("tcdlWidget"));
    QCOMPARE(m_im.count(QStringLiteral("end")), 0);
    QVERIFY(m_server.waitForRequestsTo(kLogout));
    QTRY_COMPARE(m_im.count(QStringLiteral("end")), 1);
    QCOMPARE(m_im.calls.last(), QStringLiteral("end 1"));
    QCOMPARE(quits.size(), 1);
    const auto sent = m_server.requestsTo(kLogout);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(
        QUrl::fromPercentEncoding(sent.first().header("proxyUserToken")), QStringLiteral("tok-main-window"));

    UserData after;
    CUserData::read(after);
    QCOMPARE(after.account, mwtest::kUserName);
    QCOMPARE(after.rememberFlag, remember);
    QCOMPARE(after.autoLoginFlag, QStringLiteral("0"));
    QCOMPARE(after.password, password);
}

void TestMoreTipWidget::logoutWithoutAnAnswerRestartsAfterTheWait()
{
    m_server.route("POST", kLogout, orvtest::Answer::never());
    m_menu->setLogoutWait(50);
    release(row("tcdlWidget"));
    QTRY_COMPARE(m_im.count(QStringLiteral("end")), 1);
}

void TestMoreTipWidget::twoLogoutPressesLogOutOnce()
{
    m_server.route("POST", kLogout, orvtest::Answer::envelope(200, true).withDelay(100));
    release(row("tcdlWidget"));
    m_now += 100;
    release(row("tcdlWidget"));
    QTRY_COMPARE(m_im.count(QStringLiteral("end")), 1);
    QCOMPARE(m_server.requestsTo(kLogout).size(), 1);
}

void TestMoreTipWidget::screenshot()
{
    QVERIFY(QTest::qWaitForWindowExposed(m_menu));
    QVERIFY(m_menu->grab().save(orvtest::screenshotPath(QStringLiteral("main_menu"))));
}

ORV_TEST_CLASS(TestMoreTipWidget);

#include "tst_cmoretipwidget.moc"
