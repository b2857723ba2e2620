// The task-group statistics dialog over a group the task manager loaded from
// the loopback service: the three counts, the dates, the participants shown
// once however often it is filled, and a group that is not cached.
#include <projects/pages/cplanstatistics.h>

#include <data/organisation/cusermanager.h>
#include <projects/csummarymanager.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/avatars/cparticipantitem.h>

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kGroups = QStringLiteral("/tc/schedule/summaryService/findAllBoListByResource");

// Reads the text straight from the label found, so the name must exist in the dialog. A renamed
// label stops the test instead of failing a comparison.
QString label(CPlanStatistics &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(QString::fromLatin1(name))->text();
}

} // namespace

class TestPlanStatistics : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void counts_data();
    void counts();
    void participantsOnce();
    void uncachedGroupLeavesItEmpty();

private:
    bool loadGroup(const QByteArray &statuses, const QByteArray &participants);
    servicetest::ServiceFixture m_service;
};

void TestPlanStatistics::init()
{
    QVERIFY(m_service.start());
}

// Has the service offer one group and waits until the manager has loaded it, so that a dialog can
// find it by id. Each character of statuses becomes one task and participants goes unchanged
// between the brackets. False means no list arrived within five seconds.
bool TestPlanStatistics::loadGroup(const QByteArray &statuses, const QByteArray &participants)
{
    QByteArray items;
    int id = 4300001;
    for (char status : statuses) {
        if (!items.isEmpty())
            items += ',';
        // The first arg() fills both places marked %1, the second the status. "11200" gives tasks
        // 4300001 to 4300005 with the statuses 1, 1, 2, 0 and 0.
        items += QStringLiteral(R"({"id":%1,"title":"任务%1","status":%2})")
                     .arg(id++)
                     .arg(QChar(status))
                     .toUtf8();
    }
    m_service.answer(kGroups,
        R"([{"summaryBean":{"id":4200001,"title":"第一阶段：需求与设计","resourceId":4000001,)"
        R"("startDate":"2026-01-05T09:30:00.000+0800","endDate":"2026-02-27T18:00:00.000+0800",)"
        R"("participant":[)"
            + participants + R"(]},"itemList":[)" + items
            + R"(],"memberList":[{"id":1,"personId":1000011,"personName":"王芳"},)"
              R"({"id":2,"personId":1000039,"personName":"李强"}]}])");
    // The spy has to exist before the request is made, or the signal could pass before anything
    // listens.
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    CSummaryManager::instance()->findSummaryList(4000001, CSummaryManager::kProjectOwner);
    return lists.wait(5000);
}

void TestPlanStatistics::counts_data()
{
    QTest::addColumn<QByteArray>("statuses");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no tasks") << QByteArray() << QStringList {"0", "0", "0"};
    // The texts stand in the order total, label_unfinish, label_finish. The last two add up to the
    // first, 2 and 3 to 5, so each task is counted in one of them.
    QTest::newRow("two of status 1, one of status 2") << QByteArray("11200") << QStringList {"5", "2", "3"};
}

void TestPlanStatistics::counts()
{
    QFETCH(QByteArray, statuses);
    QFETCH(QStringList, expected);
    QVERIFY(loadGroup(statuses, QByteArray()));
    CPlanStatistics dialog;
    dialog.showSummary(4200001);
    QCOMPARE((QStringList {
                 label(dialog, "label_all"), label(dialog, "label_unfinish"), label(dialog, "label_finish")}),
        expected);
    QCOMPARE(label(dialog, "label_taskName"), QStringLiteral("第一阶段：需求与设计"));
    // The service sends 09:30 with this date and 18:00 with the end; the dialog shows the day
    // alone.
    QCOMPARE(label(dialog, "label_startDate"), QStringLiteral("2026-01-05"));
    QCOMPARE(label(dialog, "label_endDate"), QStringLiteral("2026-02-27"));
    // The dialog is shown first because a child widget counts as hidden until its parent has been
    // shown. After that, isHidden() tells that widget_5 was hidden on purpose, as there are no
    // participants.
    dialog.show();
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("widget_5"))->isHidden());
}

void TestPlanStatistics::participantsOnce()
{
    // 1000099 is nobody the client knows: no chip.
    QVERIFY(loadGroup("11200", "1000011,1000039,1000099"));
    CPlanStatistics dialog;
    dialog.showSummary(4200001);
    // Filling the dialog a second time must replace the chips. If it added to them, the list below
    // would hold four ids instead of two.
    dialog.showSummary(4200001);
    QStringList names;
    for (CParticipantItem *chip : dialog.participantChips())
        names << QString::number(chip->userId());
    // Three ids were sent and two chips remain, in the order the group lists them.
    QCOMPARE(names, (QStringList {"1000011", "1000039"}));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.findChild<QWidget *>(QStringLiteral("widget_5"))->isHidden());
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("projects_cplanstatistics")));
}

void TestPlanStatistics::uncachedGroupLeavesItEmpty()
{
    // No group is loaded in this test, and the id differs from the one loadGroup() uses, so a
    // group cached by an earlier test can't be found by accident. The title stays empty while the
    // count reads 0 rather than nothing.
    CPlanStatistics dialog;
    dialog.showSummary(4299999);
    QVERIFY(label(dialog, "label_taskName").isEmpty());
    QCOMPARE(label(dialog, "label_all"), QStringLiteral("0"));
}

ORV_TEST_CLASS(TestPlanStatistics, "net");

#include "tst_cplanstatistics.moc"
