// The cannot-open notice: the close timer as the test drives it (a plain
// notice closes when it fires, a person in charge stops it, setAutoClose
// restarts it), the contact button's navigation to the person's
// conversation, which button emits what, and the program's hook that
// the managers' refusals reach.
#include <projects/pages/projectshooks.h>
#include <widgets/datawidgets/dialogs/cgointowidget.h>

#include <data/datahooks.h>
#include <projects/csummarymanager.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Gives null for a name the notice doesn't have, and the tests click the result without a check,
// so these names must match the object names in the dialog.
QPushButton *button(CGoIntoWidget *notice, const char *name)
{
    return notice->findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

class TestGoIntoWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void timer_data();
    void timer();
    void plainNoticeClosesWhenItsTimerFires();
    void contactOpensConversationAndCloses();
    void closeButtonOnlyCloses();
    void managersReachTheNotice();
    void screenshot();

private:
    servicetest::ServiceFixture m_service;
    // Filled by the navigator set in init(), in the order of the calls. It is what the tests look
    // at instead of a real page change.
    QList<NavigateParam> m_navigations;
};

void TestGoIntoWidget::init()
{
    QVERIFY(m_service.start());
    m_navigations.clear();
    // The navigator belongs to the class, not to one notice, so it also catches navigations of
    // notices that a test doesn't create itself.
    CGoIntoWidget::setNavigator([this](const NavigateParam &param) { m_navigations << param; });
}

void TestGoIntoWidget::cleanup()
{
    // The function set in init() captures this test object. Clearing it keeps a later notice from
    // calling into an object that no longer exists.
    CGoIntoWidget::setNavigator(nullptr);
}

// Steps are words applied from left to right, separated by commas. With "owner,on" the owner first
// stops the timer and the auto-close then starts it again, so the order within the text matters.
void TestGoIntoWidget::timer_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("running");
    QTest::newRow("plain notice counts down") << QString() << true;
    QTest::newRow("a person in charge stops it") << QStringLiteral("owner") << false;
    QTest::newRow("auto-close after the owner restarts it") << QStringLiteral("owner,on") << true;
    QTest::newRow("auto-close off without an owner") << QStringLiteral("off") << false;
}

void TestGoIntoWidget::timer()
{
    QFETCH(QString, steps);
    QFETCH(bool, running);
    CGoIntoWidget notice;
    notice.setMessage(QStringLiteral("当前项目已经完结，如需操作请联系负责人重启项目！"),
        CSummaryManager::contactNoticeStyle());
    // Skipping empty parts makes the empty text mean no steps at all. Otherwise it would give one
    // empty step, which would land in the else branch below and switch the auto-close off.
    for (const QString &step : steps.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("owner"))
            notice.setOwnerId(servicetest::kUserId);
        else
            notice.setAutoClose(step == QLatin1String("on"));
    }
    QCOMPARE(notice.closeTimer()->isActive(), running);
    // Holds for stopped timers too: stopping must not alter the delay. The constant is in seconds
    // and the timer counts milliseconds.
    QCOMPARE(notice.closeTimer()->interval(), CGoIntoWidget::kCloseDelaySeconds * 1000);
    QVERIFY(notice.closeTimer()->isSingleShot());
}

void TestGoIntoWidget::plainNoticeClosesWhenItsTimerFires()
{
    CGoIntoWidget notice;
    notice.setMessage(QStringLiteral("无法访问，因为当前任务已被删除！"));
    notice.show();
    QCOMPARE(notice.buttonText(), QStringLiteral("知道了"));
    // The test fires the countdown now instead of waiting it out.
    notice.closeTimer()->setInterval(0);
    QTRY_VERIFY(!notice.isVisible());
}

void TestGoIntoWidget::contactOpensConversationAndCloses()
{
    CGoIntoWidget notice;
    notice.setMessage(QStringLiteral("当前项目已经中止，如需操作请联系负责人重启项目！"),
        CSummaryManager::contactNoticeStyle());
    notice.setOwnerId(1500);
    notice.show();
    QCOMPARE(notice.buttonText(), QStringLiteral("联系负责人"));
    // Both signals are watched, because closing by contact and closing by the close button look
    // the same on screen and differ in which one is emitted.
    QSignalSpy clicked(&notice, &CGoIntoWidget::signal_clicked);
    QSignalSpy closed(&notice, &CGoIntoWidget::signal_close);
    button(&notice, "Btn_Create")->click();
    // The navigation happens within the click itself, so no waiting is needed. The count also
    // guards the first() below, which needs a list that isn't empty.
    QCOMPARE(m_navigations.size(), 1);
    const NavigateParam &param = m_navigations.first();
    QCOMPARE(param.navId, 12);
    QCOMPARE(param.subId, 0);
    QCOMPARE(param.objectId, qint64(1500));
    QCOMPARE(param.payload[0], qint64(1));
    QCOMPARE(param.payload[1], qint64(0));
    QCOMPARE(clicked.size(), 1);
    // The notice goes away without signal_close, which is left to the close button.
    QCOMPARE(closed.size(), 0);
    QVERIFY(!notice.isVisible());
    // The person's record was not known: it is asked for.
    QCOMPARE(m_service.requestsTo(QStringLiteral("/tw/itOrgManagerService/findOrgPersonBean")).size(), 1);
}

void TestGoIntoWidget::closeButtonOnlyCloses()
{
    CGoIntoWidget notice;
    notice.setMessage(QStringLiteral("无法访问，因为您已被移出当前项目！"));
    notice.show();
    QSignalSpy clicked(&notice, &CGoIntoWidget::signal_clicked);
    QSignalSpy closed(&notice, &CGoIntoWidget::signal_close);
    button(&notice, "btnClose")->click();
    QCOMPARE(closed.size(), 1);
    QCOMPARE(clicked.size(), 0);
    QVERIFY(!notice.isVisible());
    // The plain button closes without a navigation.
    CGoIntoWidget plain;
    plain.show();
    button(&plain, "Btn_Create")->click();
    // Covers both notices of this test, since the list is cleared in init() and not between them.
    QVERIFY(m_navigations.isEmpty());
    QVERIFY(!plain.isVisible());
}

void TestGoIntoWidget::managersReachTheNotice()
{
    // Connects the hook to the notice. The call below then goes through datahooks, the same way a
    // manager would, and doesn't touch the widget class directly.
    projectshooks::install();
    datahooks::showProjectNotice(QStringLiteral("当前项目已经完结，如需操作请联系负责人重启项目！"),
        CSummaryManager::contactNoticeStyle(), 1500);
    // This notice was created by the hook and not by the test, so it is fetched as the current
    // popup and watched through a guarded pointer.
    QPointer<CGoIntoWidget> notice
        = qobject_cast<CGoIntoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(notice);
    QCOMPARE(notice->message(), QStringLiteral("当前项目已经完结，如需操作请联系负责人重启项目！"));
    QCOMPARE(notice->ownerId(), qint64(1500));
    // Owner 1500 is a person in charge, so the countdown is stopped and the notice stays until the
    // test closes it.
    QVERIFY(!notice->closeTimer()->isActive());
    notice->close();
    // The deletion follows the close through the event loop, so it is waited for. It shows that
    // notices opened this way don't pile up.
    QTRY_VERIFY(!notice);
}

void TestGoIntoWidget::screenshot()
{
    CGoIntoWidget notice;
    notice.setMessage(QStringLiteral("当前项目已经完结，如需操作请联系负责人重启项目！"),
        CSummaryManager::contactNoticeStyle());
    // With an owner the timer is stopped, so the notice can't close by itself while the picture is
    // taken.
    notice.setOwnerId(1500);
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    QVERIFY(orvtest::saveWindowShot(&notice, QStringLiteral("projects_cgointowidget")));
}

ORV_TEST_CLASS(TestGoIntoWidget, "net");

#include "tst_cgointowidget.moc"
