// Work hours as a person files and approves them, through the live local
// service: "报项目工时" of the company's "我发起的" opens the filing of a
// day, hours are typed per project and submitted, and the day comes back in
// the filing reopened; an approver passes or refuses one member's hours on
// the day's row of "我审批的", or ticks members in "批量操作", and the day
// reopened shows each decision.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <core/formathelpers.h>
#include <data/business/capprovalmanager.h>
#include <data/organisation/cteammanager.h>
#include <finance/approvals/cplczitem.h>
#include <finance/approvals/cplczwidget.h>
#include <finance/approvals/ctbgsitemwidget.h>
#include <finance/approvals/ctbgswidget.h>
#include <finance/approvals/cteamwfqdpage.h>
#include <finance/approvals/cwfqditem.h>
#include <finance/approvals/cwfqdpage.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateselectwidget.h>
#include <widgets/controls/cpushbuttonbox.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace formsteps;

namespace {

// The company and the user the live service is seeded with. Records are matched to the user by
// kMe, both as the person who filed them and as an approver.
constexpr qint64 kCompany = livetest::kSeededCompanyId;
constexpr qint64 kMe = livetest::kSeededUserId;

// Steps the selector back from today to the day, as a person clicks "<".
bool stepTo(CDateSelectWidget *selector, const QDate &day)
{
    // "btnFront" goes back in time and "btnNext" goes forward, in both kinds of selector.
    auto *back = selector->findChild<QPushButton *>(QStringLiteral("btnFront"));
    auto *next = selector->findChild<QPushButton *>(QStringLiteral("btnNext"));
    // Each click moves one day, so three days back takes three clicks. The guard ends the loop
    // after 400 clicks if the selector stops moving, and the return value then tells the caller
    // that the day was not reached.
    for (int guard = 0; guard < 400 && selector->currentDate() != day; ++guard)
        (selector->currentDate() > day ? back : next)->click();
    return selector->currentDate() == day;
}

// Steps a week selector to the week holding the day.
bool stepToWeek(CDateSelectWidget *selector, const QDate &day)
{
    auto *back = selector->findChild<QPushButton *>(QStringLiteral("btnFront"));
    auto *next = selector->findChild<QPushButton *>(QStringLiteral("btnNext"));
    // Both ends belong to the week, so a day equal to weekStart() or weekEnd() needs no click. The
    // guard allows 60 weeks in either direction.
    for (int guard = 0; guard < 60 && (day < selector->weekStart() || day > selector->weekEnd()); ++guard)
        (day < selector->weekStart() ? back : next)->click();
    return day >= selector->weekStart() && day <= selector->weekEnd();
}

} // namespace

// The tests share one running service and its store, so what one test decides stays decided for
// the next. QTest runs the slots in the order they are declared. The single decisions take records
// from the latest waiting day and the batch takes the earliest day, which keeps them apart as long
// as more than one day waits. The helpers stand outside the private slots, since QTest would run a
// slot without parameters as a test.
class TestWorkHourForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

    // The seeded records that wait for this user, by day (the service's day).
    QMap<QDate, QList<QVariantMap>> waitingForMe()
    {
        // QMap sorts by day, and the tests rely on it: firstKey() is the earliest waiting day and
        // lastKey() the latest.
        QMap<QDate, QList<QVariantMap>> out;
        for (const QVariantMap &row : m_live.store().rows(QStringLiteral("hourRecord"))) {
            // The two lists run in parallel: the state at an index is the decision of the approver
            // at the same index. With this user second in the approvers and states 2, 1, the
            // user's own state is 1 and the record still waits.
            const QVariantList approvers = row.value(QStringLiteral("_approvers")).toList();
            const QVariantList states = row.value(QStringLiteral("_states")).toList();
            const int at = approvers.indexOf(QVariant(kMe));
            // Passed over are records this user does not approve, those with no state at the
            // user's place, those whose state is no longer 1, and the user's own hours.
            if (at < 0 || at >= states.size() || states.at(at).toInt() != 1
                || row.value(QStringLiteral("personId")).toLongLong() == kMe)
                continue;
            // The day is taken in the service's zone. Midnight at UTC+8 is 16:00 UTC of the day
            // before, so a machine in another zone could put the record on the wrong day.
            const QDate day = serviceDay(
                QDateTime::fromMSecsSinceEpoch(row.value(QStringLiteral("recordDate")).toLongLong()));
            out[day] << row;
        }
        return out;
    }

    // "我审批的"'s hours shown on the day, its rows built.
    std::unique_ptr<CWFQDPage> approvalsOn(const QDate &day)
    {
        // The caller owns the page. On a failed step the function returns null and the page is
        // destroyed with its pointer.
        auto page = std::make_unique<CWFQDPage>();
        page->resize(1000, 640);
        page->setTeamId(kCompany);
        page->show();
        QSignalSpy answered(CApprovalManager::instance(), &CApprovalManager::signal_findMyApproval);
        page->activate();
        // The first answer has to be in before the selector is moved, and the requests set off by
        // the move are settled before the page is looked at.
        if (!answered.wait(10000) || !stepTo(page->dateSelector(), day) || !m_live.settle())
            return nullptr;
        const int rebuilt = page->rebuildCount();
        return QTest::qWaitFor([&] { return page->rebuildCount() >= rebuilt; }, 5000) && m_live.settle()
            ? std::move(page)
            : nullptr;
    }

    // The filing dialog of "我发起的" on the day, its rows read.
    CTBGSWidget *openFiling(CTeamWFQDPage &page, const QDate &day)
    {
        // The returned dialog is not the caller's to delete; closePopups() clears it away if a
        // test leaves it open.
        page.findChild<QPushButton *>(QStringLiteral("btn_Bgs"))->click();
        auto *dialog = waitForPopup<CTBGSWidget>();
        if (!dialog || !m_live.settle())
            return nullptr;
        auto *selector = dialog->findChild<CDateSelectWidget *>();
        if (!selector || !stepTo(selector, day) || !m_live.settle())
            return nullptr;
        // Rows may be built some time after the replies, so the first one is waited for. A day
        // without any row ends in null after 5 seconds.
        return QTest::qWaitFor([dialog] { return !dialog->rows().isEmpty(); }, 5000) ? dialog : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_live.start());
        // The workbench has the company's details before its pages show.
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        // The spy is already listening when the details are asked for, so a quick answer is not
        // lost.
        CTeamManager::instance()->GetGsDetail(kCompany);
        QVERIFY(detail.wait(10000));
        QVERIFY(m_live.settle());
    }
    // A failed check returns from the test at once and can leave a dialog open, which the next
    // test would find as its popup.
    void cleanup() { closePopups(); }

    void aFiledDayComesBack_data()
    {
        QTest::addColumn<int>("daysBack");
        // One entry per project, typed in this order. The total is their sum with one decimal: 7.5
        // + 0.5 gives "8.0" and 9 + 2.5 gives "11.5".
        QTest::addColumn<QStringList>("hours");
        QTest::addColumn<QString>("total");
        QTest::newRow("today, under a day") << 0 << QStringList {"7.5", "0.5"} << "8.0";
        QTest::newRow("the day before, with overtime") << 1 << QStringList {"9", "2.5"} << "11.5";
    }
    void aFiledDayComesBack()
    {
        QFETCH(int, daysBack);
        QFETCH(QStringList, hours);
        QFETCH(QString, total);
        CTeamWFQDPage page;
        page.resize(1100, 700);
        page.setTeamId(kCompany);
        page.show();
        page.activate();
        QVERIFY(m_live.settle());
        // Counted from the service's today, which can differ from the machine's date around
        // midnight.
        const QDate day = serviceToday().addDays(-daysBack);
        CTBGSWidget *dialog = openFiling(page, day);
        QVERIFY(dialog);
        QCOMPARE(dialog->filingDate(), day);
        // The project ids are collected once, in rising order as QMap gives them. Index i then
        // means the same project when the hours are typed, when the day is reopened and when the
        // store is searched.
        QList<qint64> projects;
        const QMap<qint64, CTbgsItemWidget *> rows = dialog->rows();
        for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
            // Hours are typed just into rows that can be edited and have an approver; the others
            // are left alone.
            if (it.value()->isEditable() && it.value()->hasApprover())
                projects << it.key();
        }
        QVERIFY(projects.size() >= hours.size());
        for (int i = 0; i < hours.size(); ++i)
            typeInto(dialog->rows().value(projects.at(i))->hoursBox(), hours.at(i));
        QVERIFY(dialog->totalText().contains(total));
        dialog->findChild<QPushButton *>(QStringLiteral("btnTj"))->click();
        QVERIFY(waitClosed(dialog, 10000));
        // The save and whatever follows it must be finished before the day is opened again, or the
        // rows could show the state from before the filing.
        QVERIFY(m_live.settle());
        closePopups();

        CTBGSWidget *again = openFiling(page, day);
        QVERIFY(again);
        for (int i = 0; i < hours.size(); ++i) {
            CTbgsItemWidget *row = again->rows().value(projects.at(i));
            QVERIFY(row);
            QCOMPARE(row->hours(), hours.at(i).toFloat());
            // A record code shows that the row was read from a saved record and is not an empty
            // row for the project.
            QVERIFY(!row->record().recordCode.isEmpty());
        }
        QVERIFY(again->totalText().contains(total));
        // The service keeps them on that day, at UTC+8.
        for (int i = 0; i < hours.size(); ++i) {
            const QList<QVariantMap> stored
                = m_live.store().rowsWhere(QStringLiteral("hourRecord"), [&](const QVariantMap &row) {
                      return row.value(QStringLiteral("personId")).toLongLong() == kMe
                          && row.value(QStringLiteral("taskId")).toLongLong() == projects.at(i)
                          && row.value(QStringLiteral("recordDate")).toLongLong()
                          == serviceDayStart(day).toMSecsSinceEpoch();
                  });
            // Exactly one record may match person, project and day, so a filing stored twice fails
            // here.
            QCOMPARE(stored.size(), 1);
            QCOMPARE(stored.first().value(QStringLiteral("manHaur")).toDouble(), hours.at(i).toDouble());
        }
    }

    void aDecisionOnHoursComesBack_data()
    {
        // The choice is what is pressed, the state is what the reopened row must say, and the
        // number is what the store must hold for this approver: 2 for passed, 3 for refused.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("stored");
        QTest::newRow("通过") << QStringLiteral("通过") << QStringLiteral("已通过") << 2;
        QTest::newRow("驳回") << QStringLiteral("驳回") << QStringLiteral("已驳回") << 3;
    }
    void aDecisionOnHoursComesBack()
    {
        QFETCH(QString, choice);
        QFETCH(QString, state);
        QFETCH(int, stored);
        // Read afresh for each data row. The record decided in the first run no longer has state
        // 1, so the second run picks another one.
        const QMap<QDate, QList<QVariantMap>> waiting = waitingForMe();
        QVERIFY(!waiting.isEmpty());
        const QDate day = waiting.lastKey();
        const qint64 record = waiting.last().first().value(QStringLiteral("id")).toLongLong();
        {
            // The inner block destroys this page before the day is opened again, so the state
            // checked below comes from a newly loaded page.
            auto page = approvalsOn(day);
            QVERIFY(page);
            QTRY_VERIFY(page->row(record));
            CWFQDItem *row = page->row(record);
            // isVisibleTo() asks whether the buttons are shown within the row, whatever the state
            // of the windows around it.
            QVERIFY(row->buttonBox()->isVisibleTo(row));
            QSignalSpy result(CApprovalManager::instance(), &CApprovalManager::signal_updateRecordResult);
            QVERIFY(decide(row->buttonBox(), choice));
            QVERIFY(result.wait(10000));
            QVERIFY(m_live.settle());
        }
        auto again = approvalsOn(day);
        QVERIFY(again);
        QTRY_VERIFY(again->row(record));
        QCOMPARE(again->row(record)->stateLabel()->text(), state);
        QVERIFY(!again->row(record)->buttonBox()->isVisibleTo(again->row(record)));
        const QVariantMap row = m_live.store().row(QStringLiteral("hourRecord"), record);
        // Other approvers may have states of their own in the list, so only the entry at this
        // user's index is compared.
        const int at = row.value(QStringLiteral("_approvers")).toList().indexOf(QVariant(kMe));
        QCOMPARE(row.value(QStringLiteral("_states")).toList().at(at).toInt(), stored);
    }

    // "批量操作": the members ticked on a day of the week pass together.
    void aBatchOnHoursComesBack()
    {
        const QMap<QDate, QList<QVariantMap>> waiting = waitingForMe();
        QVERIFY(!waiting.isEmpty());
        const QDate day = waiting.firstKey();
        QList<qint64> members;
        QList<qint64> records;
        // A member with records for two projects on the day gives two records but one block in the
        // dialog, so members are kept without repeats and records are all kept.
        for (const QVariantMap &row : waiting.value(day)) {
            records << row.value(QStringLiteral("id")).toLongLong();
            const qint64 member = row.value(QStringLiteral("personId")).toLongLong();
            if (!members.contains(member))
                members << member;
        }
        auto page = approvalsOn(day);
        QVERIFY(page);
        page->batchButton()->click();
        auto *dialog = waitForPopup<CPLCZWidget>();
        QVERIFY(dialog);
        QVERIFY(stepToWeek(dialog->dateSelector(), day));
        QVERIFY(m_live.settle());
        // dayOfWeek() counts from 1 for Monday to 7 for Sunday, while the list of buttons starts
        // at 0: a Wednesday is 3 and takes button 2.
        QPushButton *dayButton = dialog->dayButtons().value(day.dayOfWeek() - 1);
        QVERIFY(dayButton);
        // The day may be selected already, and a second click could undo that. The members' check
        // boxes below are treated the same way.
        if (!dayButton->isChecked())
            dayButton->click();
        QVERIFY(m_live.settle());
        QTRY_COMPARE(dialog->selectedDay(), day);
        QTRY_VERIFY(dialog->block(members.first()));
        // Every member waiting that day, ticked one by one.
        for (qint64 member : members) {
            CPLCZItem *block = dialog->block(member);
            QVERIFY(block);
            if (!block->isChecked())
                block->checkBox()->click();
        }
        QSignalSpy result(CApprovalManager::instance(), &CApprovalManager::signal_updateRecordResult);
        dialog->sendButton()->click();
        QVERIFY(waitClosed(dialog, 10000));
        QVERIFY(m_live.settle());
        // The page is dropped first, so the result is read from a new page and not from rows that
        // were already there.
        page.reset();
        closePopups();

        auto again = approvalsOn(day);
        QVERIFY(again);
        for (qint64 record : records) {
            QTRY_VERIFY(again->row(record));
            QCOMPARE(again->row(record)->stateLabel()->text(), QStringLiteral("已通过"));
        }
        // The store has the last word: no record of the day waits for this user any more. A day
        // missing from the map gives an empty list.
        QVERIFY(waitingForMe().value(day).isEmpty());
    }
};

ORV_TEST_CLASS(TestWorkHourForms, "net,form");

#include "tst_workhourforms.moc"
