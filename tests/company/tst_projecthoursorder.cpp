// The order of the projects by their work hours: the number the rows are
// ordered by against the sort text it stands for, and the project pages'
// state filters on the loopback service (hours order, titles of tied hours,
// one row per project answered twice, the maximum bar, the rows' widgets
// and their bar colours, a second answer replacing the first).
#include "companyfixture.h"

#include <company/hr/hrforms.h>
#include <company/statistics/cprojecthourspage.h>
#include <company/statistics/cteamxmtjpage.h>
#include <company/statistics/cxmjditemwidget.h>
#include <company/workspace/cteampagewidget.h>
#include <support/testregistry.h>
#include <widgets/lists/clistwidget.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using namespace companytest;

namespace {

const QString kGeneralizePath = QStringLiteral("/tc/taskStctisticsService/findTeamTaskGeneralize");

QVariantMap record(qint64 id, const QString &title, double hours, int tstate)
{
    return {{QStringLiteral("taskId"), id}, {QStringLiteral("taskTitle"), title},
        {QStringLiteral("taskManagerName"), QStringLiteral("王强")}, {QStringLiteral("manHaur"), hours},
        {QStringLiteral("tstate"), tstate}};
}

QByteArray listJson(const QVariantList &records)
{
    return servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"), records}});
}

// The hours a project row shows, inside its bar or beside it.
QString shownHours(CXmjdItemWidget *row)
{
    if (row->barLabel()->isVisibleTo(row))
        return row->barLabel()->text();
    return row->besideLabel()->isVisibleTo(row) ? row->besideLabel()->text() : QString();
}

// Shows the company's progress page, which asks for its projects.
void showPage(CTeamXMJDPage &page)
{
    page.resize(1100, 900);
    page.show();
    page.setTeamId(kOwned);
    page.activate();
}

} // namespace

class TestProjectHoursOrder : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(start(m_service));
        QVERIFY(loadCompanies());
        CTeamPageWidget::setCurrentTeam(kOwned);
    }
    void cleanup() { CTeamPageWidget::setCurrentTeam(0); }

    // The number is the sort text's, rounded as the text rounds it
    // (halves too), so that rows ordered by it come as their texts would.
    void theRankIsTheNumberOfTheSortText_data()
    {
        QTest::addColumn<float>("hours");
        for (const float hours : {0.0f, 0.3f, 0.5f, 1.0f, 3.25f, 11.5f, 12.2f, 12.4f, 12.5f, 12.6f, 299.5f,
                 4000.75f, 899999.0f, 999998.5f, 1000000.0f, 2500000.0f})
            QTest::newRow(qPrintable(QString::number(double(hours), 'f', 2))) << hours;
    }
    void theRankIsTheNumberOfTheSortText()
    {
        QFETCH(float, hours);
        const QString text = hrforms::hoursSortKey(hours, QStringLiteral("项目"));
        QCOMPARE(hrforms::hoursRank(hours), text.section(QStringLiteral(" - "), 0, 0).toDouble());
    }

    // Each state filter shows its projects by hours, most first (ties of
    // whole hours by title), each project once with its latest record, and
    // its bars against the largest of its own rows.
    void aStateFilterShowsEachProjectOnceByHours_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QStringList>("hours");
        QTest::addColumn<float>("maximum");
        QTest::newRow("all projects")
            << 0 << QList<qint64> {5, 3, 1, 2, 6, 4}
            << QStringList {"30.0小时", "12.6小时", "12.4小时", "12.2小时", "8.0小时", QString()} << 30.0f;
        QTest::newRow("under way") << 1 << QList<qint64> {1, 2, 6, 5}
                                   << QStringList {"12.4小时", "12.2小时", "8.0小时", "3.0小时"} << 12.4f;
        QTest::newRow("completed") << 2 << QList<qint64> {5, 3} << QStringList {"30.0小时", "12.6小时"}
                                   << 30.0f;
        QTest::newRow("stopped") << 3 << QList<qint64> {4} << QStringList {QString()} << 0.0f;
    }
    void aStateFilterShowsEachProjectOnceByHours()
    {
        QFETCH(int, state);
        QFETCH(QList<qint64>, ids);
        QFETCH(QStringList, hours);
        QFETCH(float, maximum);
        // Project 5 is answered under way and then completed, project 6
        // twice under way: the later record of each is the project's.
        m_service.answer(kGeneralizePath,
            listJson({record(5, QStringLiteral("戊项目"), 3, 2), record(1, QStringLiteral("乙项目"), 12.4, 2),
                record(6, QStringLiteral("己项目"), 7, 2), record(2, QStringLiteral("甲项目"), 12.2, 2),
                record(3, QStringLiteral("丙项目"), 12.6, 3), record(4, QStringLiteral("丁项目"), 0, 4),
                record(5, QStringLiteral("戊项目"), 30, 3), record(6, QStringLiteral("己项目"), 8, 2)}));
        CTeamXMJDPage page;
        showPage(page);
        QTRY_COMPARE(page.list()->count(), 6);
        // Away and back: the filter asked for is rebuilt from the kept order.
        page.stateButton(state == 3 ? 1 : 3)->click();
        page.stateButton(state)->click();
        QCOMPARE(page.list()->count(), ids.size());
        QCOMPARE(page.maxHours(), maximum);
        QCOMPARE(page.stack()->currentIndex(), 0);
        // Bars take their colour by the row's place, from the first.
        const QStringList colours {
            QStringLiteral("#45a8cc"), QStringLiteral("#2e64a0"), QStringLiteral("#9fd6cc")};
        for (int row = 0; row < ids.size(); ++row) {
            QCOMPARE(page.list()->item(row)->data(CProjectHoursPage::kIdRole).toLongLong(), ids.at(row));
            auto *widget = qobject_cast<CXmjdItemWidget *>(page.rowWidget(row));
            QVERIFY(widget);
            QCOMPARE(widget->projectId(), ids.at(row));
            QCOMPARE(shownHours(widget), hours.at(row));
            QVERIFY2(
                widget->bar()->styleSheet().contains(colours.at(row % 3)), qPrintable(QString::number(row)));
        }
    }

    // A second answer (another period) replaces every row, each widget on
    // its own project.
    void aNewAnswerReplacesTheRows()
    {
        m_service.answer(kGeneralizePath,
            listJson({record(11, QStringLiteral("智慧展厅"), 40, 2),
                record(12, QStringLiteral("产线改造"), 8.5, 2), record(13, QStringLiteral("官网"), 2, 3)}));
        CTeamXMJDPage page;
        showPage(page);
        QTRY_COMPARE(page.list()->count(), 3);
        m_service.answer(kGeneralizePath,
            listJson({record(21, QStringLiteral("官网"), 1, 2), record(22, QStringLiteral("新园区"), 6, 2)}));
        page.filterBox()->setCurrentIndex(1);
        QTRY_COMPARE(page.list()->count(), 2);
        QCOMPARE(
            page.list()->item(0)->data(CProjectHoursPage::kTitleRole).toString(), QStringLiteral("新园区"));
        QCOMPARE(page.maxHours(), 6.0f);
        for (int row = 0; row < 2; ++row) {
            auto *widget = qobject_cast<CXmjdItemWidget *>(page.rowWidget(row));
            QVERIFY(widget);
            QCOMPARE(
                widget->projectId(), page.list()->item(row)->data(CProjectHoursPage::kIdRole).toLongLong());
        }
        QCOMPARE(shownHours(qobject_cast<CXmjdItemWidget *>(page.rowWidget(1))), QStringLiteral("1.0小时"));
    }

private:
    servicetest::ServiceFixture m_service;
};

ORV_TEST_CLASS(TestProjectHoursOrder, "net");
#include "tst_projecthoursorder.moc"
