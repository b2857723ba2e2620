// The task-group dialog filled as a person fills it, against the live local
// service: a new group opened as the board's new-group row opens it (the
// frame's opener) and an edited group,
// their names typed and days picked in the calendars. The dialog opened
// again for the group, and its statistics, show what was entered, whatever
// zone the machine is in.
#include <projects/pages/cnewplanwidget.h>
#include <projects/pages/cplanstatistics.h>
#include <projects/pages/pagesopeners.h>

#include <app/mainpages/windowopeners.h>

#include <core/formathelpers.h>
#include <projects/csummarymanager.h>
#include <projects/liveforms.h>
#include <support/live/liveservice.h>
#include <support/testregistry.h>
#include <widgets/showwidgetbyname.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace liveforms;

namespace {

constexpr qint64 kProject = 4000001; // 智能网关 V3.0 研发
constexpr qint64 kGroup = 4200002; // 第二阶段：开发与联调, the seeded user manages it

QString dayShown(const QDate &day)
{
    return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

class TestPlanForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

    // The group dialog for a cached group, as the group's menu opens it.
    CNewPlanWidget *openEdit(qint64 groupId);
    void compareShown(qint64 groupId, const QString &name, const QDate &start, const QDate &end);
    bool loadPlan();

private slots:
    void initTestCase() { QVERIFY(m_live.start()); }
    void cleanupTestCase() { m_live.stop(); }
    void cleanup()
    {
        closePopups();
        QVERIFY(m_live.settle());
    }
    void aNewGroupComesBackAsEntered_data();
    void aNewGroupComesBackAsEntered();
    void anEditedGroupComesBackAsEntered_data();
    void anEditedGroupComesBackAsEntered();
};

bool TestPlanForms::loadPlan()
{
    QSignalSpy plan(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    CSummaryManager::instance()->findSummaryList(kProject, CSummaryManager::kProjectOwner);
    return plan.wait(5000);
}

CNewPlanWidget *TestPlanForms::openEdit(qint64 groupId)
{
    ScheduleSummaryBo group;
    if (!loadPlan() || !CSummaryManager::instance()->findItem(groupId, group))
        return nullptr;
    auto *dialog = qobject_cast<CNewPlanWidget *>(
        ShowWidgetByName<CNewPlanWidget>(QStringLiteral("CNewPlanWidget"), QStringLiteral("编辑任务组")));
    if (dialog) {
        dialog->prepareEdit(group, kProject);
        dialog->show();
    }
    return dialog;
}

void TestPlanForms::compareShown(qint64 groupId, const QString &name, const QDate &start, const QDate &end)
{
    const QVariantMap stored = m_live.store().row(QStringLiteral("summary"), groupId);
    QCOMPARE(stored.value(QStringLiteral("title")).toString(), name);
    QCOMPARE(stored.value(QStringLiteral("startDate")).toString(),
        start.isValid() ? QString::number(serviceDayStart(start).toMSecsSinceEpoch()) : QString());
    QCOMPARE(stored.value(QStringLiteral("endDate")).toString(),
        end.isValid() ? QString::number(serviceDayStart(end).toMSecsSinceEpoch()) : QString());

    CNewPlanWidget *again = openEdit(groupId);
    QVERIFY(again);
    QCOMPARE(child<QLabel>(again, "label_2")->text(), QStringLiteral("编辑任务组"));
    QCOMPARE(child<QLineEdit>(again, "lineName")->text(), name);
    QCOMPARE(child<CDateEdit>(again, "lineEditStartDate")->date(), start);
    QCOMPARE(child<CDateEdit>(again, "lineEditEndDate")->date(), end);
    QCOMPARE(child<CDateEdit>(again, "lineEditEndDate")->isEmpty(), !end.isValid());
    closePopups();

    CPlanStatistics statistics;
    statistics.showSummary(groupId);
    QCOMPARE(child<QLabel>(&statistics, "label_taskName")->text(), name);
    QCOMPARE(child<QLabel>(&statistics, "label_startDate")->text(), dayShown(start));
    QCOMPARE(child<QLabel>(&statistics, "label_endDate")->text(), dayShown(end));
}

void TestPlanForms::aNewGroupComesBackAsEntered_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QDate>("start"); // invalid: emptied with the calendar's 清空
    QTest::addColumn<QDate>("end");
    QTest::newRow("Chinese, the ends of a year")
        << chinese() << chinese() << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    QTest::newRow("an emoji, no end date") << emoji() << emoji() << QDate(2026, 2, 28) << QDate();
    // Without a start the end may not be before today.
    QTest::newRow("markup stays text, blanks around kept, no start") << QStringLiteral(
        "  <b>x</b> ") << QStringLiteral("  <b>x</b> ") << QDate() << serviceToday().addMonths(2);
    QTest::newRow("a leading byte-order mark, one day")
        << leadingMark() << leadingMark() << QDate(2026, 12, 19) << QDate(2026, 12, 19);
    QTest::newRow("200 characters typed, 30 kept")
        << longName(200) << longName(30) << QDate(2026, 12, 31) << QDate(2027, 1, 1);
    // The name box counts 30 units and an emoji takes two: one that does
    // not fit is left out whole, one that fits is kept whole.
    QTest::newRow("an emoji typed across the 30th place")
        << longName(29) + QStringLiteral("🎉") << longName(29) << QDate(2026, 3, 1) << QDate(2026, 3, 31);
    QTest::newRow("an emoji typed into the last two places")
        << longName(28) + QStringLiteral("🎉") << longName(28) + QStringLiteral("🎉") << QDate(2026, 3, 1)
        << QDate(2026, 3, 31);
}

void TestPlanForms::aNewGroupComesBackAsEntered()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    // The board's row after its last group column opens the dialog so.
    pagesopeners::install();
    QPointer<CNewPlanWidget> dialog = qobject_cast<CNewPlanWidget *>(
        windowopeners::planDialog(nullptr, kProject, CSummaryManager::kProjectOwner));
    QVERIFY(dialog);
    QCOMPARE(CWidgetManager::instance()->currentPopup(), dialog.data());
    dialog->show();
    QCOMPARE(child<QLabel>(dialog, "label_2")->text(), QStringLiteral("新建任务组"));
    typeInto(child<QLineEdit>(dialog, "lineName"), typed);
    // The end first: it may not be before the start the dialog shows.
    QVERIFY(setDay(child<CDateEdit>(dialog, "lineEditEndDate"), QDate()));
    QVERIFY(setDay(child<CDateEdit>(dialog, "lineEditStartDate"), start));
    QVERIFY(setDay(child<CDateEdit>(dialog, "lineEditEndDate"), end));
    QTest::mouseClick(child<QPushButton>(dialog, "apply"), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QVERIFY(m_live.settle());

    const QList<QVariantMap> made
        = m_live.store().rowsWhere(QStringLiteral("summary"), [&kept](const QVariantMap &r) {
              return r.value(QStringLiteral("title")).toString() == kept
                  && r.value(QStringLiteral("resourceId")).toLongLong() == kProject;
          });
    QCOMPARE(made.size(), 1);
    compareShown(made.first().value(QStringLiteral("id")).toLongLong(), kept, start, end);
}

void TestPlanForms::anEditedGroupComesBackAsEntered_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::newRow("a new name, the ends of a month")
        << QStringLiteral("第二阶段：开发、联调与验收") << QDate(2026, 11, 30) << QDate(2027, 2, 28);
    QTest::newRow("the end taken away") << QStringLiteral("第二阶段🚧") << QDate(2026, 12, 1) << QDate();
    QTest::newRow("saved again unchanged") << QStringLiteral("第二阶段🚧") << QDate(2026, 12, 1) << QDate();
}

void TestPlanForms::anEditedGroupComesBackAsEntered()
{
    QFETCH(QString, name);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QPointer<CNewPlanWidget> dialog = openEdit(kGroup);
    QVERIFY(dialog);
    auto *nameEdit = child<QLineEdit>(dialog, "lineName");
    if (nameEdit->text() != name)
        typeInto(nameEdit, name);
    auto *startEdit = child<CDateEdit>(dialog, "lineEditStartDate");
    auto *endEdit = child<CDateEdit>(dialog, "lineEditEndDate");
    if (startEdit->date() != start || endEdit->date() != end) {
        QVERIFY(setDay(endEdit, QDate()));
        QVERIFY(setDay(startEdit, start));
        QVERIFY(setDay(endEdit, end));
    }
    QTest::mouseClick(child<QPushButton>(dialog, "apply"), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QVERIFY(m_live.settle());
    compareShown(kGroup, name, start, end);
}

ORV_TEST_CLASS(TestPlanForms, "net,form");
#include "tst_planforms.moc"
