// A member's work dynamics against the real managers on the loopback
// service: the dialog's state counts (of all projects, of evaluated ones),
// the participating projects (order, filter, completion, heights) and the
// evaluations (latest per project, total score, heights).
#include "companyfixture.h"

#include <company/hr/ccyxmitemwidget.h>
#include <company/hr/ccyxmpagewidget.h>
#include <company/hr/cgzdtwidget.h>
#include <company/hr/cgzpjitemwidget.h>
#include <company/hr/cgzpjpagewidget.h>
#include <company/workspace/cteampagewidget.h>
#include <data/organisation/cdepartmentmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/inputs/textedit.h>

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

using namespace companytest;

namespace {

// init() scripts one canned answer under each of these paths. The outline supplies the counts on
// the state buttons, the trends the projects with their sub-projects, and the assessments the
// evaluations.
const QString kOutlinePath = QStringLiteral("/tc/taskMemberService/getTaskOutline");
const QString kTrendsPath = QStringLiteral("/tc/taskMemberService/findWorkTrends");
const QString kAssessPath = QStringLiteral("/tc/taskMemberService/findTaskAssess");
// assess() writes this id into every evaluation and the tests ask for the same person, so the
// scripted evaluations belong to the member on show.
constexpr qint64 kPerson = 1002;

// Builds one node of the trends answer: the project's own figures go under "summaryBean" and its
// sub-projects under "subList". Nested calls give the tree. Completion is worked out from the last
// two figures, so doing 1 and done 2 must read 66%.
QVariantMap project(qint64 id, const QString &title, int state, const QString &created, int doing, int done,
    const QVariantList &children = {})
{
    return {{QStringLiteral("summaryBean"),
                QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("title"), title},
                    {QStringLiteral("tstate"), state}, {QStringLiteral("createDate"), created},
                    {QStringLiteral("itemDoingNum"), doing}, {QStringLiteral("itemDoneNum"), done},
                    {QStringLiteral("isGetInto"), 1}}},
        {QStringLiteral("subList"), children}};
}

// The pages show "efficiency" as the quality score and "performance" as the attitude score; a
// non-zero "ability" replaces their sum as the total. The creation time is the same for every
// evaluation, so two of one project differ in id and list position but not in time.
QVariantMap assess(qint64 id, qint64 project, int quality, int attitude, int ability, const QString &text)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("taskId"), project},
        {QStringLiteral("assessPersonEdId"), kPerson}, {QStringLiteral("efficiency"), quality},
        {QStringLiteral("performance"), attitude}, {QStringLiteral("ability"), ability},
        {QStringLiteral("assessState"), 1}, {QStringLiteral("assessContent"), text},
        {QStringLiteral("createTime"), QStringLiteral("2026-11-03T17:30:00")}};
}

} // namespace

// QtTest runs init() before and cleanup() after each test function and each data row, so a test
// may replace a scripted answer without affecting the next one.
class TestHrDynamics : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // A failed check in init() makes QtTest skip the test function, so no test runs against a
        // service that did not start.
        QVERIFY(start(m_service));
        CTeamPageWidget::setCurrentTeam(kOwned);
        // The counts agree with the four top-level projects below: 31 and 34 in state 2, 32 in
        // state 3, 33 in state 4. Sub-projects are not counted.
        m_service.answer(kOutlinePath, R"({"count":4,"doingNum":2,"finishedNum":1,"suspendedNum":1})");
        const QVariantList children {
            project(311, QStringLiteral("固件升级"), 2, QStringLiteral("2026-03-01"), 2, 1),
            project(312, QStringLiteral("云端对接"), 2, QStringLiteral("2026-03-02"), 0, 0),
            project(313, QStringLiteral("现场测试"), 3, QStringLiteral("2026-03-03"), 0, 4)};
        // The creation dates run against the order of the list, so the expected order 34, 32, 31,
        // 33 can only come from sorting by date.
        m_service.answer(kTrendsPath,
            servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"),
                QVariantList {project(31, QStringLiteral("智能网关 V3.0 研发"), 2,
                                  QStringLiteral("2026-01-05"), 1, 2, children),
                    project(32, QStringLiteral("年度财务审计"), 3, QStringLiteral("2026-06-01"), 0, 0),
                    project(33, QStringLiteral("办公室搬迁"), 4, QStringLiteral("2025-11-20"), 3, 1),
                    project(
                        34, QStringLiteral("华东区大客户拓展"), 2, QStringLiteral("2026-09-15"), 2, 2)}}}));
        const QString longText = QStringLiteral("工作积极主动，按时高质量完成任务，沟通顺畅。").repeated(12);
        // Five evaluations make three rows: 901 and 905 share project 31, and 904 names project
        // 77, which is not among the member's projects. 903 has no text, so project 34 keeps its
        // row but is left out of the evaluated counts.
        m_service.answer(kAssessPath,
            servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"),
                QVariantList {assess(901, 31, 40, 30, 0, QStringLiteral("旧的评价")),
                    assess(905, 31, 45, 35, 0, longText),
                    assess(902, 32, 30, 20, 5, QStringLiteral("认真细致")),
                    assess(903, 34, 35, 25, 0, QString()),
                    assess(904, 77, 50, 50, 0, QStringLiteral("别的项目"))}}}));
    }
    // The current team is set through a static call and outlives the test, so it is put back to 0.
    void cleanup() { CTeamPageWidget::setCurrentTeam(0); }

    void theCountsAreOfAllProjectsOrOfTheEvaluatedOnes()
    {
        CGzdtWidget dialog;
        dialog.show();
        dialog.showMember(kOwned, kPerson);
        // The counts arrive with a reply, hence the retrying compare. Once button 0 is right the
        // others can be compared at once, since one outline answer carries all four figures.
        QTRY_COMPARE(dialog.stateButton(0)->text(), QStringLiteral("所有项目（4）"));
        QCOMPARE(dialog.stateButton(1)->text(), QStringLiteral("进行中（2）"));
        QCOMPARE(dialog.stateButton(3)->text(), QStringLiteral("已中止（1）"));
        // Projects and evaluations come in replies of their own, so each list is awaited
        // separately.
        QTRY_COMPARE(dialog.projectsPage()->list()->count(), 4);
        QTRY_COMPARE(dialog.evaluationsPage()->list()->count(), 3);
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_hr_work_dynamics_projects")));
        // Only projects whose latest evaluation has a text count.
        dialog.onBtttonClicked(1);
        // Project 31 (state 2, evaluation 905) and project 32 (state 3, evaluation 902) have
        // texts; 34 has an empty one and 33 no evaluation. That gives 2 in all, 1 under way, 1
        // finished and 0 suspended.
        QCOMPARE(dialog.stateButton(0)->text(), QStringLiteral("所有项目（2）"));
        QCOMPARE(dialog.stateButton(1)->text(), QStringLiteral("进行中（1）"));
        QCOMPARE(dialog.stateButton(2)->text(), QStringLiteral("已完成（1）"));
        QCOMPARE(dialog.stateButton(3)->text(), QStringLiteral("已中止（0）"));
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_hr_work_dynamics_evaluations")));
        dialog.onBtttonClicked(0);
        QCOMPARE(dialog.stateButton(0)->text(), QStringLiteral("所有项目（4）"));
        // The filter reaches both pages and stays across tabs.
        dialog.onBtttonFilterClicked(2);
        // Button index 2 stands for project state 3, which only project 32 has. It has an
        // evaluation too, so one row is left on either page.
        QCOMPARE(dialog.projectsPage()->list()->count(), 1);
        QCOMPARE(dialog.evaluationsPage()->list()->count(), 1);
        QVERIFY(!dialog.stateButton(0)->isChecked());
        // Another member's answers leave the dialog alone.
        dialog.onResponseGetGzdtCyxmList(kOwned, 1009);
        // Work queued by the call above gets its chance to run before the count is found
        // unchanged.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.projectsPage()->list()->count(), 1);
    }

    void projectCardsComeNewestFirstWithTheirHeights()
    {
        QSignalSpy projects(
            CDepartmentManager::instance(), &CDepartmentManager::signal_response_getgzdtcyxmlist);
        // The manager is asked directly and its reply awaited before the page exists. After
        // reload() the list is compared without waiting, so the data must already be with the
        // manager.
        CDepartmentManager::instance()->FindWorkTrends(kOwned, kPerson);
        QVERIFY(projects.wait());
        CCyxmPageWidget page;
        page.resize(700, 600);
        page.show();
        page.setMember(kOwned, kPerson);
        page.reload();
        QListWidget *list = page.list();
        QList<qint64> order;
        for (int row = 0; row < list->count(); ++row)
            order << list->item(row)->data(CCyxmPageWidget::kIdRole).toLongLong();
        QCOMPARE(order, QList<qint64>({34, 32, 31, 33}));
        // A folded card is 107 high. Project 31, at row 2, has sub-projects and so shows a footer,
        // which adds 30.
        QCOMPARE(list->item(0)->sizeHint().height(), 107);
        QCOMPARE(list->item(2)->sizeHint().height(), 137);
        auto *card = qobject_cast<CCyxmItemWidget *>(page.cardAt(2));
        QVERIFY(card);
        // Two of three tasks are done: 200 / 3 is 66.67 and is cut to 66. This is the case that
        // tells truncation from rounding, which would give 67.
        QCOMPARE(card->counters().completion->text(), QStringLiteral("66%"));
        QCOMPARE(card->counters().total->text(), QStringLiteral("3"));
        QCOMPARE(card->counters().open->text(), QStringLiteral("1"));
        QVERIFY(card->footer()->isVisibleTo(card));
        // Project 32 has no sub-projects, so its footer is hidden. It has no tasks either, and the
        // completion must read 0% instead of dividing by zero.
        QVERIFY(!qobject_cast<CCyxmItemWidget *>(page.cardAt(1))->footer()->isVisibleTo(&page));
        QCOMPARE(qobject_cast<CCyxmItemWidget *>(page.cardAt(1))->counters().completion->text(),
            QStringLiteral("0%"));
        QTest::mousePress(card->arrow(), Qt::LeftButton);
        // The arrow reacts to the press alone. Open, the card takes 107 for itself, 72 for each of
        // three sub-projects and 30 for the footer, 353 in all; the next press folds it back to
        // 137.
        QCOMPARE(list->item(2)->sizeHint().height(), 107 + 72 * 3 + 30);
        QTest::mousePress(card->arrow(), Qt::LeftButton);
        QCOMPARE(list->item(2)->sizeHint().height(), 137);
        // The filter takes the button index, not the project state: 3 leaves the projects in state
        // 4, here only 33.
        page.setStateFilter(3);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->data(CCyxmPageWidget::kIdRole).toLongLong(), Q_INT64_C(33));
    }

    void aCardScrolledAwayComesBackAsItWasAndItsWidgetShowsOthersClosed()
    {
        // Sixty projects, every third with two sub-projects, newest first.
        QVariantList projects;
        // Project i is created i days after 1 January 2026, so row r holds id 1059 - r.
        // Sub-project ids start at 5000 with ten numbers reserved for each parent, which keeps
        // them apart from the project ids.
        for (int i = 0; i < 60; ++i) {
            QVariantList children;
            if (i % 3 == 0) {
                for (int c = 0; c < 2; ++c)
                    children << project(5000 + 10 * i + c, QStringLiteral("子项目%1-%2").arg(i).arg(c), 2,
                        QStringLiteral("2026-01-01"), 0, 0);
            }
            projects << project(1000 + i, QStringLiteral("项目%1").arg(i), 2 + i % 3,
                QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate), i % 4, i % 5, children);
        }
        m_service.answer(
            kTrendsPath, servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"), projects}}));
        QSignalSpy answered(
            CDepartmentManager::instance(), &CDepartmentManager::signal_response_getgzdtcyxmlist);
        CDepartmentManager::instance()->FindWorkTrends(kOwned, kPerson);
        QVERIFY(answered.wait());
        CCyxmPageWidget page;
        page.resize(700, 600);
        page.show();
        page.setMember(kOwned, kPerson);
        page.reload();
        QListWidget *list = page.list();
        QCOMPARE(list->count(), 60);
        // The newest, with sub-projects, opened.
        QCOMPARE(list->item(0)->data(CCyxmPageWidget::kIdRole).toLongLong(), Q_INT64_C(1059));
        // Row 2 is project 57, a multiple of three and so the first row from the top after row 0's
        // 59 and row 1's 58 to have sub-projects.
        auto *open = qobject_cast<CCyxmItemWidget *>(page.cardAt(2));
        QVERIFY(open && open->childCount() == 2);
        QTest::mousePress(open->arrow(), Qt::LeftButton);
        QVERIFY(open->isExpanded());
        const int openHeight = list->item(2)->sizeHint().height();
        QCOMPARE(openHeight, 107 + 72 * 2 + 30);
        QScrollBar *bar = list->verticalScrollBar();
        // Going to the end, the middle and back to the top makes cards leave and re-enter the
        // view, so a card taken over from another row would show any title, children or open state
        // left behind.
        for (const int value : {bar->maximum(), bar->maximum() / 2, 0}) {
            bar->setValue(value);
            // Every card in view shows its row: its title, and open only if
            // it is the card opened.
            for (int row = 0; row < list->count(); ++row) {
                // A row outside the view may have no card; it is skipped, as only existing cards
                // can be checked.
                auto *card = qobject_cast<CCyxmItemWidget *>(page.cardAt(row));
                if (!card)
                    continue;
                const qint64 id = list->item(row)->data(CCyxmPageWidget::kIdRole).toLongLong();
                QCOMPARE(card->titleLabel()->toolTip(), QStringLiteral("项目%1").arg(id - 1000));
                QCOMPARE(card->isExpanded(), row == 2);
                QCOMPARE(card->childPage()->isVisibleTo(card), row == 2);
                QCOMPARE(card->childCount(), (id - 1000) % 3 == 0 ? 2 : 0);
            }
        }
        // The card of row 2 may be put back only after the scroll, so it is awaited before its
        // open state is read.
        QTRY_VERIFY(page.cardAt(2));
        QVERIFY(qobject_cast<CCyxmItemWidget *>(page.cardAt(2))->isExpanded());
        // The height belongs to the list item, and must still fit the open card after the card
        // itself was scrolled away.
        QCOMPARE(list->item(2)->sizeHint().height(), openHeight);
    }

    void completionIsTruncatedToWholePercent_data()
    {
        // Completion is done * 100 / (doing + done). One of three gives 33.33 and reads 33%; the
        // last row has a sum of zero and must still give a figure.
        QTest::addColumn<int>("doing");
        QTest::addColumn<int>("done");
        QTest::addColumn<QString>("text");
        QTest::newRow("three of four") << 1 << 3 << QStringLiteral("75%");
        QTest::newRow("one of three") << 2 << 1 << QStringLiteral("33%");
        QTest::newRow("none done") << 4 << 0 << QStringLiteral("0%");
        QTest::newRow("no tasks") << 0 << 0 << QStringLiteral("0%");
    }
    void completionIsTruncatedToWholePercent()
    {
        QFETCH(int, doing);
        QFETCH(int, done);
        QFETCH(QString, text);
        // The card is filled by hand from a bare project with only the two task counts set, so no
        // reply is involved.
        TaskBo project;
        project.summaryBean.itemDoingNum = doing;
        project.summaryBean.itemDoneNum = done;
        CCyxmItemWidget card;
        card.setProject(project);
        QCOMPARE(card.counters().completion->text(), text);
    }

    void evaluationsShowTheLatestPerProjectAndTheTotalRule()
    {
        // Both spies are set up before either question is sent, so neither reply can be missed.
        QSignalSpy projects(
            CDepartmentManager::instance(), &CDepartmentManager::signal_response_getgzdtcyxmlist);
        QSignalSpy assessed(
            CDepartmentManager::instance(), &CDepartmentManager::signal_response_getgzdtgzpjlist);
        CDepartmentManager::instance()->FindWorkTrends(kOwned, kPerson);
        CDepartmentManager::instance()->FindTaskAssess(kOwned, kPerson);
        QVERIFY(projects.wait());
        // The evaluations may already have arrived while the projects were awaited. Comparing the
        // count accepts that, whereas a second wait() would sit waiting for another signal.
        QTRY_COMPARE(assessed.count(), 1);
        CGzpjPageWidget page;
        page.resize(700, 700);
        page.show();
        page.setMember(kOwned, kPerson);
        page.reload();
        QListWidget *list = page.list();
        QCOMPARE(list->count(), 3);
        QList<qint64> order;
        for (int row = 0; row < list->count(); ++row)
            order << list->item(row)->data(Qt::UserRole + 1).toLongLong();
        // Evaluations follow the order of their projects, newest first. Project 33 has none, and
        // the one for project 77 has no project to stand under.
        QCOMPARE(order, QList<qint64>({34, 32, 31}));
        auto rowAt
            = [list](int row) { return qobject_cast<CGzpjItemWidget *>(list->itemWidget(list->item(row))); };
        // "ability" wins when set; otherwise quality plus attitude.
        QCOMPARE(rowAt(1)->totalLabel()->text(), QStringLiteral("5"));
        // Row 1 (evaluation 902) has ability 5, which hides its 30 + 20. Row 0 (evaluation 903)
        // has ability 0, so 35 + 25 gives 60.
        QCOMPARE(rowAt(0)->totalLabel()->text(), QStringLiteral("60"));
        // Of two evaluations of one project the later one shows.
        CGzpjItemWidget *gateway = rowAt(2);
        // Evaluation 905 gives 45 + 35 = 80; had 901 been taken, the total would read 70 and the
        // quality 40.
        QCOMPARE(gateway->totalLabel()->text(), QStringLiteral("80"));
        QCOMPARE(gateway->qualityLabel()->text(), QStringLiteral("45"));
        QCOMPARE(gateway->dateLabel()->text(), QStringLiteral("2026-11-03"));
        QCOMPARE(list->item(2)->sizeHint().height(), 174);
        QTest::mousePress(gateway->arrow(), Qt::LeftButton);
        QCOMPARE(gateway->textArea()->height(), 110);
        // Opening adds the text area of 110 and another 31 to the row, 315 in all.
        QCOMPARE(list->item(2)->sizeHint().height(), 174 + 110 + 31);
        QTest::mousePress(gateway->arrow(), Qt::LeftButton);
        // Closing sets 172, two less than the height the row started with, so the two figures are
        // not interchangeable.
        QCOMPARE(list->item(2)->sizeHint().height(), 172);
    }

private:
    servicetest::ServiceFixture m_service;
};

// The class with its Q_OBJECT lives in a source file, so the generated moc code has to be included
// after it.
ORV_TEST_CLASS(TestHrDynamics, "net");
#include "tst_hrdynamics.moc"
