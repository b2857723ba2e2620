// One row of the home page's task list against the loopback service: the due
// badge and urgency stripe under a fixed today, the status icon (the user's
// right, the request, the tip after the answer) and opening the task once per
// press and answer.
#include "homefixture.h"

#include <app/home/cwdrwitemwidget.h>
#include <app/mainpages/taskinfoopener.h>
#include <core/formathelpers.h>
#include <core/records/organisationrecords.h>
#include <data/organisation/cusermanager.h>
#include <projects/csummarymanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/calendarhelpers.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QHelpEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QToolTip>
#include <QtTest>

using servicetest::ServiceFixture;

namespace {

// The expected badge texts below are worked out from this date: a day offset of 1 gives 3月11日截止
// and -1 gives 3月9日截止.
const QDate kToday(2026, 3, 10);
const QString kUpdatePath = QStringLiteral("/tc/schedule/itemService/update");
const QString kOpenCheckPath = QStringLiteral("/tc/schedule/itemService/isGetIntoItem");
constexpr qint64 kTaskId = 4110777;
constexpr qint64 kGroupId = 4200777;

// Gives an empty string when no tip is up, so a missing tip shows as a failed comparison and not
// as a null dereference.
QString currentTip()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

// `hour`: the hour of the end day at the service's zone, where the service keeps a task's dates.
ScheduleItemBean task(qint64 manager, int status, const QDate &end = QDate(), int grade = 1, int hour = 18)
{
    ScheduleItemBean bean;
    bean.id = kTaskId;
    bean.title = QStringLiteral("整理需求文档并提交评审");
    bean.status = status;
    bean.manager = manager;
    bean.managerName = QStringLiteral("王建国");
    bean.taskId = 4000777;
    bean.resourceId = kGroupId;
    bean.emergencyGrade = grade;
    // An invalid `end`, the default, leaves the bean's endDate unset; that is how the cases
    // without a badge are made.
    if (end.isValid())
        bean.endDate = serviceDayStart(end).addSecs(hour * 3600).toLocalTime(); // as read from a reply
    return bean;
}

// Builds the answer to an update request, carrying the same id as task(), so that the row can take
// over `status` from it. The manager here is the signed-in user whatever the row was filled with.
QByteArray taskReply(int status)
{
    const QVariantMap item {{"id", kTaskId}, {"title", QStringLiteral("整理需求文档并提交评审")},
        {"status", status}, {"resourceId", kGroupId}, {"taskId", 4000777}, {"manager", servicetest::kUserId}};
    return ServiceFixture::json(QVariantMap {{"itemBean", item}});
}

// The tool tip the row shows with the pointer resting in the middle of a part.
QString toolTipOver(CWdRwItemWidget &row, const QRect &part)
{
    QToolTip::hideText();
    // A help event needs the point both in the row's own coordinates and on the screen. It is sent
    // directly, so the row has handled it by the time the tip is read.
    QHelpEvent help(QEvent::ToolTip, part.center(), row.mapToGlobal(part.center()));
    QCoreApplication::sendEvent(&row, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each of its data rows, so
// every row starts with its own service start, the fixed today and an empty m_opened.
class TestWdRwItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dueBadgeUnderAFixedToday_data();
    void dueBadgeUnderAFixedToday();
    void finishedTasksAreGreyAndStruckThrough_data();
    void finishedTasksAreGreyAndStruckThrough();
    void urgencyStripe_data();
    void urgencyStripe();
    void statusIconAsksAndTipsAfterTheAnswer_data();
    void statusIconAsksAndTipsAfterTheAnswer();
    void opensOncePerPressAndAnswer();
    void nameOnlyFromTheManagersRecord();
    void screenshot();

private:
    ServiceFixture m_service;
    // Task ids handed to the opener that init() installs, in order of opening; repeated ids stay
    // in the list, which is what shows a task opened twice.
    QList<qint64> m_opened;
};

void TestWdRwItemWidget::init()
{
    QVERIFY(m_service.start());
    calendar::setToday(kToday);
    m_opened.clear();
    // Stands in for the real opening of a task: it notes the id and returns no widget, so a press
    // that opens a task leaves only an entry in m_opened.
    taskinfo::setOpener([this](const QString &, int, qint64, qint64, qint64 taskId) -> QWidget * {
        m_opened << taskId;
        return nullptr;
    });
}

void TestWdRwItemWidget::cleanup()
{
    // The opener captures this object, so it must not stay installed beyond the test; the invalid
    // date set next likewise takes back the fixed today.
    taskinfo::setOpener(nullptr);
    calendar::setToday(QDate());
}

void TestWdRwItemWidget::dueBadgeUnderAFixedToday_data()
{
    QTest::addColumn<int>("days"); // end date from today; 99: none
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("look"); // empty: no badge
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("hour"); // of the end day, at the service's zone
    QTest::newRow("today") << 0 << 0 << "normal"
                           << "3月10日截止" << 18;
    // The day's first and last hour at the service's zone fall on other days in most zones:
    // the badge still names the day the service keeps.
    QTest::newRow("today, its first hour") << 0 << 0 << "normal"
                                           << "3月10日截止" << 0;
    QTest::newRow("today, its last hour") << 0 << 0 << "normal"
                                          << "3月10日截止" << 23;
    QTest::newRow("tomorrow") << 1 << 0 << "normal"
                              << "3月11日截止" << 18;
    QTest::newRow("yesterday, open") << -1 << 0 << "outTime"
                                     << "当前任务已超出截止时间" << 18;
    QTest::newRow("yesterday, its last hour, open") << -1 << 0 << "outTime"
                                                    << "当前任务已超出截止时间" << 23;
    // Being finished goes before being overdue: the end date lies in the past, yet the look is
    // "finished" and the tip names the date instead of the overdue warning.
    QTest::newRow("yesterday, finished") << -1 << 1 << "finished"
                                         << "3月9日截止" << 18;
    QTest::newRow("no end date") << 99 << 0 << ""
                                 << "" << 18;
}

void TestWdRwItemWidget::dueBadgeUnderAFixedToday()
{
    QFETCH(int, days);
    QFETCH(int, status);
    QFETCH(QString, look);
    QFETCH(QString, tip);
    QFETCH(int, hour);
    CWdRwItemWidget row;
    // 99 is turned into an invalid date before any day arithmetic, so it never means 99 days
    // ahead.
    row.setTaskInfo(task(2001, status, days == 99 ? QDate() : kToday.addDays(days), 1, hour));
    QCOMPARE(row.shown().badgeShown, !look.isEmpty());
    if (look.isEmpty())
        return;
    QCOMPARE(row.shown().badgeStatus, look);
    QCOMPARE(toolTipOver(row, row.places().badge), tip);
    // The text on the badge names the end day even when the task is overdue, where the tip carries
    // the warning instead: with -1 days the badge reads 3月9日截止.
    QCOMPARE(row.shown().badgeText,
        QStringLiteral("%1月%2日截止").arg(kToday.addDays(days).month()).arg(kToday.addDays(days).day()));
}

void TestWdRwItemWidget::finishedTasksAreGreyAndStruckThrough_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("struck");
    QTest::addColumn<QString>("colour");
    QTest::newRow("open") << 0 << false << QStringLiteral("#666666");
    QTest::newRow("finished") << 1 << true << QStringLiteral("#999999");
    // Status 2 must look the same as status 1, so a row that tested only for 1 would fail here.
    QTest::newRow("other finished state") << 2 << true << QStringLiteral("#999999");
}

void TestWdRwItemWidget::finishedTasksAreGreyAndStruckThrough()
{
    QFETCH(int, status);
    QFETCH(bool, struck);
    QFETCH(QString, colour);
    CWdRwItemWidget row;
    row.setTaskInfo(task(2001, status));
    QCOMPARE(toolTipOver(row, row.places().title), QStringLiteral("整理需求文档并提交评审"));
    // The title as drawn: struck through or not, and its colour.
    const auto titleColour
        = [&row] { return taskrow::titleColour(taskrow::Shape::HomeRow, row.shown().struck, row.hover()); };
    QCOMPARE(row.shown().struck, struck);
    QCOMPARE(titleColour(), QColor(colour));
    QCOMPARE(row.isFinished(), struck);
    // A row filled again with a task of the other state takes that look.
    row.setTaskInfo(task(2001, struck ? 0 : 1));
    // The lambda reads the row anew at each call, so it gives the colour after the refill. For
    // status 2 the refill uses status 0: the strike goes and the colour turns from #999999 to
    // #666666.
    QCOMPARE(row.shown().struck, !struck);
    QCOMPARE(titleColour(), QColor(struck ? "#666666" : "#999999"));
}

void TestWdRwItemWidget::urgencyStripe_data()
{
    QTest::addColumn<int>("grade");
    QTest::addColumn<QString>("look");
    QTest::newRow("idle") << 0 << "normal";
    QTest::newRow("normal") << 1 << "general";
    QTest::newRow("urgent") << 2 << "exigence";
    QTest::newRow("unknown grade keeps the stripe") << 7 << "exigence";
}

void TestWdRwItemWidget::urgencyStripe()
{
    QFETCH(int, grade);
    QFETCH(QString, look);
    CWdRwItemWidget row;
    // Filling with grade 2 first puts the stripe at "exigence", so the second fill has something
    // to replace. Grade 0 must change it to "normal", while the unknown grade 7 must leave it as
    // it was.
    row.setTaskInfo(task(2001, 0, QDate(), 2));
    row.setTaskInfo(task(2001, 0, QDate(), grade));
    QCOMPARE(row.shown().stripe, look);
}

void TestWdRwItemWidget::statusIconAsksAndTipsAfterTheAnswer_data()
{
    QTest::addColumn<qint64>("manager");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("sent"); // -1: nothing sent
    QTest::addColumn<QString>("tip");
    QTest::newRow("finish") << servicetest::kUserId << 0 << 1 << "任务状态更新为：已完成";
    QTest::newRow("reopen") << servicetest::kUserId << 1 << 0 << "任务状态更新为：未完成";
    QTest::newRow("someone else's task of an unknown project")
        << qint64(2001) << 0 << -1 << "你没有编辑此任务的权限！";
}

void TestWdRwItemWidget::statusIconAsksAndTipsAfterTheAnswer()
{
    QFETCH(qint64, manager);
    QFETCH(int, status);
    QFETCH(int, sent);
    QFETCH(QString, tip);
    CWdRwItemWidget row;
    row.setTaskInfo(task(manager, status));
    // Set up before the press, because the press itself sends the request. In the case with -1 no
    // request is expected, so this answer stays unused.
    m_service.answer(kUpdatePath, taskReply(sent));
    QTest::mousePress(&row, Qt::LeftButton, {}, row.places().statusIcon.center());
    if (sent < 0) {
        QCOMPARE(currentTip(), tip);
        // A request that was wrongly sent might not have arrived right after the press, so replies
        // are settled before the service's list is checked for being empty.
        QVERIFY(servicetest::settleReplies(m_service));
        QVERIFY(m_service.server.requestsTo(kUpdatePath).isEmpty());
        return;
    }
    const auto requests = m_service.requestsTo(kUpdatePath);
    // The status has to travel as a JSON string: toString() on a number gives an empty string and
    // would not match "1". value(0) yields an empty request if none was sent, so that also ends in
    // a mismatch and not a crash.
    QCOMPARE(QJsonDocument::fromJson(requests.value(0).body).object().value("status").toString(),
        QString::number(sent));
    // The look changes with the answer, not with the press.
    QCOMPARE(row.task().status, status);
    // Runs the event loop until the answer has been handled; the tip is read only afterwards,
    // since it belongs to the answer.
    QTRY_COMPARE(row.task().status, sent);
    QCOMPARE(currentTip(), tip);
    // The press on the icon does not open the task as well.
    QVERIFY(m_service.server.requestsTo(kOpenCheckPath).isEmpty());
}

void TestWdRwItemWidget::opensOncePerPressAndAnswer()
{
    CWdRwItemWidget row;
    row.setTaskInfo(task(servicetest::kUserId, 0));
    m_service.answer(kOpenCheckPath, R"({"state":0})");
    // A right press, or a press on the stripe, opens nothing.
    QTest::mousePress(&row, Qt::RightButton, {}, row.places().title.center());
    QTest::mousePress(&row, Qt::LeftButton, {}, row.places().stripe.center());
    QTest::mousePress(&row, Qt::LeftButton, {}, row.places().title.center());
    // Three presses have been made by now, and only the left one on the title may have sent a
    // request.
    QCOMPARE(m_service.requestsTo(kOpenCheckPath).size(), 1);
    // The service's own answer has to be through before the list is cleared, or it could add an
    // entry among the answers emitted by hand below.
    QVERIFY(servicetest::flushRequests(m_service));
    m_opened.clear(); // the answer of the service itself
    // The manager is a single shared object whose signal carries the task id, so a row also hears
    // answers meant for others; 4110778 is not this row's task.
    emit CSummaryManager::instance()->signal_response_isgointorw(kTaskId + 1, 0);
    QVERIFY(m_opened.isEmpty());

    QTest::mousePress(&row, Qt::LeftButton, {}, row.places().title.center());
    // Emitted right after the press, before the event loop can deliver the service's reply. State
    // 3 opens nothing but still uses up the press, which is why the 0 that follows opens nothing
    // either.
    emit CSummaryManager::instance()->signal_response_isgointorw(kTaskId, 3);
    QVERIFY(m_opened.isEmpty());
    emit CSummaryManager::instance()->signal_response_isgointorw(kTaskId, 0); // no press since
    QVERIFY(m_opened.isEmpty());

    QTest::mousePress(&row, Qt::LeftButton, {}, row.places().title.center());
    // One press followed by two good answers: the first opens the task and the second finds no
    // press waiting. Comparing the whole list proves a single opening of the right id.
    emit CSummaryManager::instance()->signal_response_isgointorw(kTaskId, 0);
    emit CSummaryManager::instance()->signal_response_isgointorw(kTaskId, 0);
    QCOMPARE(m_opened, QList<qint64> {kTaskId});
}

void TestWdRwItemWidget::nameOnlyFromTheManagersRecord()
{
    CWdRwItemWidget row;
    row.setTaskInfo(task(3007, 0));
    const auto nameTip = [&row] { return toolTipOver(row, row.places().name); };
    // Until a record is announced, the name comes from the bean's managerName.
    QCOMPARE(nameTip(), QStringLiteral("王建国"));
    QMap<qint64, PersonBean> people;
    for (const auto &entry : {qMakePair(qint64(3007), QStringLiteral("王建国（研发）")),
             qMakePair(qint64(3008), QStringLiteral("李梦瑶"))}) {
        PersonBean person;
        person.id = entry.first;
        person.pname = entry.second;
        people.insert(person.id, person);
    }
    // The records go in before the signals, because a signal carries only the person's id and the
    // row has to find the name in the manager.
    CUserManager::instance()->mergePersons(people, true);
    // The manager's new name is already stored at this point, but the announcement is for 3008, so
    // the row of 3007 keeps its old name until its own id is announced.
    emit CUserManager::instance()->signal_response_getpersoninfo(3008);
    QCOMPARE(nameTip(), QStringLiteral("王建国"));
    emit CUserManager::instance()->signal_response_getpersoninfo(3007);
    QCOMPARE(nameTip(), QStringLiteral("王建国（研发）"));
}

void TestWdRwItemWidget::screenshot()
{
    QWidget list;
    // The height leaves room for exactly the four rows listed below; a fifth would fall outside
    // the picture.
    list.resize(760, 4 * CWdRwItemWidget::kHeight);
    // One row for each look: urgent and due today, two days overdue, finished with a past end
    // date, and without an end date.
    const QList<ScheduleItemBean> rows {task(servicetest::kUserId, 0, kToday, 2),
        task(servicetest::kUserId, 0, kToday.addDays(-2), 1),
        task(servicetest::kUserId, 1, kToday.addDays(-1), 0), task(servicetest::kUserId, 0, QDate(), 1)};
    for (int i = 0; i < rows.size(); ++i) {
        // The list is the parent and deletes the rows along with itself. They are made before it
        // is shown, so they become visible with it.
        auto *row = new CWdRwItemWidget(&list);
        ScheduleItemBean bean = rows.at(i);
        // Each row gets its own id, 4110777 to 4110780, since answers are matched to rows by task
        // id.
        bean.id = kTaskId + i;
        bean.title
            = QStringList {QStringLiteral("网关远程配置界面"), QStringLiteral("整理需求文档并提交评审"),
                QStringLiteral("编写接口测试用例"), QStringLiteral("准备季度汇报材料")}
                  .at(i);
        row->setTaskInfo(bean);
        row->setGeometry(0, i * CWdRwItemWidget::kHeight, list.width(), CWdRwItemWidget::kHeight);
    }
    list.show();
    // The picture is taken only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(orvtest::saveWindowShot(&list, QStringLiteral("home_task_rows")));
}

ORV_TEST_CLASS(TestWdRwItemWidget, "net,data");

#include "tst_cwdrwitemwidget.moc"
