// The message balloon: nothing with the preference off; one record stays
// 4 s and fades in 2 s (20 steps); several show the bar at height 120 and
// stay; a new record during the fade restores it; long texts end in an
// ellipsis and peer texts show as plain text; a click routes by behType (a
// contact at once, a project or a task after the service's access answer,
// which is ignored while hidden); the navigation request per tCategory; and
// the placement on the available area of the tray's screen.
#include "trayfixture.h"

#include <app/mainwindow/mainwindowfixture.h>
#include <app/tray/cmsgballoonwidget.h>
#include <core/cconfigdb.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

using servicetest::headerText;

namespace {

const QString kTaskAccess = QStringLiteral("/tc/schedule/itemService/isGetIntoItem");
const QString kProjectAccess = QStringLiteral("/tc/taskService/isGetIntoTask");

// Builds a record whose ids all differ, so a value found in a request or a NavigateParam shows
// which field it came from: 3002 is belongToResId, 4000001 taskId, 5100 summaryId and 6200 itemId.
// The default behType takes the task route on a click.
BehSummaryBean activity(const QString &text, int behType = 102100001, int tCategory = 0)
{
    BehSummaryBean record;
    record.descript = text;
    record.behType = behType;
    record.tCategory = tCategory;
    record.belongToResId = 3002;
    record.taskId = 4000001;
    record.childTaskId = 0;
    record.summaryId = 5100;
    record.itemId = 6200;
    return record;
}

} // namespace

// The tests call the balloon's response and timer slots themselves instead of waiting for the
// service or the 4 s stay, so these slots must stay callable while their timer is not running.
class TestMsgBalloonWidget : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy stores arguments as QVariant, so NavigateParam has to be known to the meta-type
    // system before a spy watches signal_navigate.
    void initTestCase() { qRegisterMetaType<NavigateParam>(); }

    void init()
    {
        QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
        QVERIFY(mwtest::ensureConfigRow());
        // CConfigDB is a singleton that outlives each test, and preferenceOffShowsNothing leaves
        // the preference off, so it is switched on again before every test.
        CConfigDB::instance()->setBalloonTip(true);
        m_balloon = std::make_unique<CMsgBalloonWidget>();
    }

    void cleanup() { m_balloon.reset(); }

    void preferenceOffShowsNothing()
    {
        // The balloon was built with the preference on, so this also shows that the setting in
        // force when a record arrives decides, not the one at construction.
        CConfigDB::instance()->setBalloonTip(false);
        m_balloon->onResponseRwdtRequestMessage(activity(QStringLiteral("王建国完成了任务")));
        QCOMPARE(m_balloon->queuedCount(), 0);
        QVERIFY(!m_balloon->isVisible());
    }

    void oneRecordStaysThenFades()
    {
        m_balloon->onResponseRwdtRequestMessage(activity(QStringLiteral("王建国完成了任务「接口联调」")));
        QVERIFY(m_balloon->isVisible());
        QVERIFY(!m_balloon->isBarShown());
        QCOMPARE(m_balloon->height(), int(CMsgBalloonWidget::kSingleHeight));
        QVERIFY(m_balloon->isStayRunning());
        m_balloon->onTimerStay();
        QCOMPARE(m_balloon->queuedCount(), 0);
        QVERIFY(m_balloon->isFadeRunning());
        int steps = 0;
        // Each direct call is one fade step, and the window hides on the twentieth. The bound of
        // 100 ends the loop if the balloon never hides, so the step count fails instead of the
        // test hanging.
        while (m_balloon->isVisible() && steps < 100) {
            m_balloon->onTimerClose();
            ++steps;
        }
        QCOMPARE(steps, 20);
        QVERIFY(!m_balloon->isFadeRunning());
    }

    void severalRecordsShowTheBarAndStay()
    {
        m_balloon->onResponseRwdtRequestMessage(activity(QStringLiteral("第一条")));
        m_balloon->onResponseRwdtRequestMessage(activity(QStringLiteral("第二条")));
        QCOMPARE(m_balloon->shownText(), QStringLiteral("第二条")); // newest first
        QVERIFY(m_balloon->isBarShown());
        QCOMPARE(m_balloon->height(), int(CMsgBalloonWidget::kSeveralHeight));
        QVERIFY(!m_balloon->isStayRunning());
        // The stay timer is not running here; calling its slot anyway shows that with two records
        // queued it drops neither.
        m_balloon->onTimerStay();
        QCOMPARE(m_balloon->queuedCount(), 2);

        m_balloon->findChild<QPushButton *>(QStringLiteral("btnNext"))->click();
        QCOMPARE(m_balloon->shownText(), QStringLiteral("第一条"));
        QVERIFY(!m_balloon->isBarShown());
        QVERIFY(m_balloon->isStayRunning());

        // Next left one record, so another is added to give the close-all button more than one to
        // drop. An emptied queue ends in the fade, not in a sudden hide.
        m_balloon->onResponseRwdtRequestMessage(activity(QStringLiteral("第三条")));
        m_balloon->findChild<QPushButton *>(QStringLiteral("btnCloseAll"))->click();
        QCOMPARE(m_balloon->queuedCount(), 0);
        QVERIFY(m_balloon->isFadeRunning());
    }

    void newRecordDuringTheFadeRestoresTheBalloon()
    {
        m_balloon->onResponseRwdtRequestMessage(activity(QStringLiteral("第一条")));
        // Ending the stay empties the queue, so the record that arrives later is the only one and
        // the stay timer must start for it. The two close steps first bring the opacity below 1.0,
        // which makes the restoration visible to the checks.
        m_balloon->onTimerStay();
        m_balloon->onTimerClose();
        m_balloon->onTimerClose();
        QVERIFY(m_balloon->opacity() < 1.0);
        m_balloon->onResponseRwdtRequestMessage(activity(QStringLiteral("第二条")));
        QVERIFY(!m_balloon->isFadeRunning());
        QCOMPARE(m_balloon->opacity(), 1.0);
        QVERIFY(m_balloon->isStayRunning());
    }

    void textIsElidedAndPlain()
    {
        // Eighty wide characters are more than the label can hold, which forces the ellipsis
        // (0x2026). The tags in front must survive as typed characters, because a QLabel left on
        // its default AutoText would take them for markup.
        const QString longText = QStringLiteral("<b>王建国</b>") + QString(80, QChar(0x4efb));
        m_balloon->onResponseRwdtRequestMessage(activity(longText));
        QVERIFY(m_balloon->shownText().endsWith(QChar(0x2026)));
        QVERIFY(m_balloon->shownText().startsWith(QStringLiteral("<b>")));
        QCOMPARE(m_balloon->findChild<QLabel *>(QStringLiteral("labelMessage"))->textFormat(), Qt::PlainText);
    }

    void placedOnTheAvailableAreaOfTheTrayScreen()
    {
        m_balloon->onResponseRwdtRequestMessage(activity(QStringLiteral("第一条")));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // x() + width() is used because QRect::right() is one pixel less. On an area of 1920 by
        // 1040 at the origin, a balloon w wide belongs at x = 1910 - w and y = 1040 - 100 - 19 =
        // 921.
        QCOMPARE(m_balloon->targetPosition(),
            QPoint(area.x() + area.width() - m_balloon->width() - 10, area.y() + area.height() - 100 - 19));
        // The slide ends there.
        QTRY_COMPARE(m_balloon->pos().y() <= m_balloon->targetPosition().y(), true);
    }

    void clickRoutesByBehType_data()
    {
        QTest::addColumn<int>("behType");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("contact: at once") << 103101100 << QString() << QString() << QString();
        QTest::newRow("project") << 101109001 << kProjectAccess << "taskId"
                                 << "4000001";
        QTest::newRow("task") << 102100001 << kTaskAccess << "id"
                              << "6200";
    }

    void clickRoutesByBehType()
    {
        QFETCH(int, behType);
        QFETCH(QString, path);
        QFETCH(QString, key);
        QFETCH(QString, value);
        m_balloon->onResponseRwdtRequestMessage(activity(QStringLiteral("动态"), behType));
        QSignalSpy shown(m_balloon.get(), &CMsgBalloonWidget::signal_showWindow);
        QSignalSpy navigated(m_balloon.get(), &CMsgBalloonWidget::signal_navigate);
        QTest::mouseClick(m_balloon->findChild<QLabel *>(QStringLiteral("labelMessage")), Qt::LeftButton);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(m_balloon->queuedCount(), 0); // the click also moves on
        if (path.isEmpty()) {
            QCOMPARE(navigated.count(), 1);
            const auto param = navigated.first().first().value<NavigateParam>();
            QCOMPARE(param.navId, 2);
            QCOMPARE(param.subId, 2);
            QCOMPARE(param.objectId, qint64(3002));
            return;
        }
        QCOMPARE(headerText(m_service.requestsTo(path).first(), key.toLatin1().constData()), value);
        QCOMPARE(navigated.count(), 0);
        // A refusal or another id opens nothing; the granted answer does.
        m_balloon->onResponseIsGoIntoItem(6200, 1);
        m_balloon->onResponseIsGoIntoXmItem(4000001, 2);
        m_balloon->onResponseIsGoIntoItem(999, 0);
        QCOMPARE(navigated.count(), 0);
        // The second argument 0 grants access; 1 and 2 above were refusals, and 999 was a grant
        // for an id nobody asked about. Only the slot that belongs to the request sent gets the
        // grant, so exactly one navigation follows.
        if (path == kTaskAccess)
            m_balloon->onResponseIsGoIntoItem(6200, 0);
        else
            m_balloon->onResponseIsGoIntoXmItem(4000001, 0);
        QCOMPARE(navigated.count(), 1);
        QCOMPARE(navigated.first().first().value<NavigateParam>().navId, 0);
    }

    void answerWhileHiddenOpensNothing()
    {
        m_balloon->onResponseRwdtRequestMessage(activity(QStringLiteral("动态")));
        QTest::mouseClick(m_balloon->findChild<QLabel *>(QStringLiteral("labelMessage")), Qt::LeftButton);
        // The click has emptied the queue, but its access request is still open. The close steps
        // hide the balloon before the answer comes.
        while (m_balloon->isVisible())
            m_balloon->onTimerClose();
        QSignalSpy navigated(m_balloon.get(), &CMsgBalloonWidget::signal_navigate);
        // This is the same grant that opens the page in clickRoutesByBehType; only the hidden
        // balloon makes the difference.
        m_balloon->onResponseIsGoIntoItem(6200, 0);
        QCOMPARE(navigated.count(), 0);
    }

    void navigationRequestPerCategory_data()
    {
        QTest::addColumn<int>("tCategory");
        QTest::addColumn<qint64>("childTaskId");
        QTest::addColumn<int>("navId");
        QTest::addColumn<int>("subId");
        QTest::addColumn<qint64>("objectId");
        QTest::addColumn<QList<qint64>>("payload"); // the first five slots
        QTest::newRow("project task")
            << 0 << qint64(0) << 0 << 1 << qint64(4000001) << QList<qint64> {1, 0, 5100, 6200, 0};
        QTest::newRow("sub-project task")
            << 0 << qint64(4000009) << 0 << 1 << qint64(4000009) << QList<qint64> {1, 0, 5100, 6200, 0};
        // For category 5 slot 1 holds 1, and the summary and item ids sit one slot further on, in
        // 3 and 4 instead of 2 and 3.
        QTest::newRow("company task")
            << 5 << qint64(0) << 13 << 12 << qint64(4000001) << QList<qint64> {1, 1, 0, 5100, 6200};
        QTest::newRow("other: opens no page")
            << 3 << qint64(0) << -1 << -1 << qint64(0) << QList<qint64> {0, 0, 0, 0, 0};
    }

    void navigationRequestPerCategory()
    {
        QFETCH(int, tCategory);
        QFETCH(qint64, childTaskId);
        QFETCH(int, navId);
        QFETCH(int, subId);
        QFETCH(qint64, objectId);
        QFETCH(QList<qint64>, payload);
        BehSummaryBean record = activity(QString(), 102100001, tCategory);
        record.childTaskId = childTaskId;
        const NavigateParam param = CMsgBalloonWidget::navigateParamFor(record, false);
        QCOMPARE(param.navId, navId);
        QCOMPARE(param.subId, subId);
        QCOMPARE(param.objectId, objectId);
        for (int i = 0; i < payload.size(); ++i)
            QCOMPARE(param.payload[i], payload.at(i));
    }

    void screenshot()
    {
        // Two records are queued so that the picture includes the bar, with the second text in
        // front.
        m_balloon->onResponseRwdtRequestMessage(
            activity(QStringLiteral("王建国将任务「首页改版」的截止日期改为 3月20日")));
        m_balloon->onResponseRwdtRequestMessage(
            activity(QStringLiteral("李娜在项目「移动端二期」中给你分配了任务「登录页联调」")));
        QVERIFY(QTest::qWaitForWindowExposed(m_balloon.get()));
        QVERIFY(orvtest::saveWindowShot(m_balloon.get(), QStringLiteral("tray_balloon")));
    }

private:
    servicetest::ServiceFixture m_service;
    std::unique_ptr<CMsgBalloonWidget> m_balloon;
};

ORV_TEST_CLASS(TestMsgBalloonWidget);

#include "tst_cmsgballoonwidget.moc"
