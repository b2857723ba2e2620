// The rows of the company's work-hour rankings (a project's members, the
// company's members, the projects) share their hour bar: its length is the
// row's hours against the list's largest in the row's room, it follows every
// resize and every new largest hours, and it takes its rank's colour.
#include <company/hr/hourbar.h>
#include <company/statistics/cgrxmgsitemwidget.h>
#include <company/statistics/cteamgstjpage.h>
#include <company/statistics/cxmjditemwidget.h>

#include <support/testregistry.h>

#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Makes a row that shows `hours`.
using MakeRow = std::function<HourRankRow *(float hours)>;

HourRankRow *memberOfProject(float hours)
{
    auto *row = new CGrxmgsItemWidget;
    WorkHourStatBean record;
    record.sumHaur = hours;
    row->setData(record);
    return row;
}

HourRankRow *memberOfCompany(float hours)
{
    auto *row = new CGstjItemWidget;
    WorkHourStatBean entry;
    entry.sumHaur = hours;
    row->setStatistics(entry, -1);
    return row;
}

HourRankRow *project(float hours)
{
    auto *row = new CXmjdItemWidget;
    WorkHourRecord record;
    record.manHaur = hours;
    row->setData(record);
    return row;
}

} // namespace

Q_DECLARE_METATYPE(MakeRow)

class TestHourRankRows : public QObject
{
    Q_OBJECT
private slots:
    void barFollowsHoursWidthAndRank_data();
    void barFollowsHoursWidthAndRank();
};

void TestHourRankRows::barFollowsHoursWidthAndRank_data()
{
    QTest::addColumn<MakeRow>("make");
    QTest::addColumn<int>("reserved");
    QTest::newRow("a project's member") << MakeRow(memberOfProject) << CGrxmgsItemWidget::kReserved;
    QTest::newRow("a company's member") << MakeRow(memberOfCompany) << CGstjItemWidget::kReserved;
    QTest::newRow("a project") << MakeRow(project) << CXmjdItemWidget::kReserved;
}

void TestHourRankRows::barFollowsHoursWidthAndRank()
{
    QFETCH(MakeRow, make);
    QFETCH(int, reserved);
    std::unique_ptr<HourRankRow> row(make(30));
    row->resize(1200, 76);
    row->show();
    QVERIFY(QTest::qWaitForWindowExposed(row.get()));
    row->setMaxHours(120);
    QCOMPARE(row->maxHours(), 120.0f);
    QCOMPARE(row->bar()->width(), HourBar::width(30, 120, 1200 - reserved));
    QVERIFY(row->bar()->width() > 0);

    // A wider row gives the bar more room at once.
    row->resize(1600, 76);
    QCOMPARE(row->bar()->width(), HourBar::width(30, 120, 1600 - reserved));
    // The list's largest hours change: the bar follows.
    row->setMaxHours(30);
    QCOMPARE(row->bar()->width(), 1600 - reserved);
    // None known any more: the bar stays as it is.
    row->setMaxHours(-1);
    QCOMPARE(row->bar()->width(), 1600 - reserved);

    for (int rank : {1, 2, 3, 4}) {
        row->setRank(rank);
        QVERIFY2(
            row->bar()->styleSheet().contains(HourBar::rankColor(rank)), qPrintable(QString::number(rank)));
    }
}

ORV_TEST_CLASS(TestHourRankRows);
#include "tst_hourrankrows.moc"
