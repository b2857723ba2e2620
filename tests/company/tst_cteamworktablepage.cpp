// The workbench and its work-type list against the real managers: work type
// to page, the same company again, headers, the role-dependent row names,
// the organisation row's head count, the pending-approval badge and the
// first-use guide.
#include "companyfixture.h"

#include <app/guide/cbubguiditem.h>
#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <app/guide/cbubwidget.h>
#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamworkitem.h>
#include <company/workspace/cteamworkitemlistwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <data/organisation/cteammanager.h>
#include <projects/task/ctaskdetailswidget.h>
#include <projects/task/ctaskinfowidget.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>

#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace companytest;

// Runs the company workbench against real managers that talk to a service on the test's own
// fixture. The setup starts that service, loads the companies and shows a fresh bench; most tests
// then go through openCompany, which makes a company current, hands it to the bench and waits for
// its details. What follows is read from the page stack, the work-type rows, the guide, or the
// requests the service recorded. Tests that count requests let the traffic settle first, because
// an answer still on its way could set off requests that belong to an earlier step.
class TestTeamWorkTablePage : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and each data row, so a work type chosen or a
    // guide opened in one row is not carried into the next. Waiting for exposure matters to the
    // tests that click, grab the window or expect the guide, since they need a bench that is
    // really on screen.
    void init()
    {
        QVERIFY(start(m_service));
        QVERIFY(loadCompanies());
        m_bench.reset(new CTeamWorkTablePage);
        m_bench->resize(1000, 700);
        m_bench->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_bench.get()));
    }
    void cleanup() { m_bench.reset(); }

    void eachWorkTypeShowsItsPage_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("index");
        // The first number is the work type, the second the stack index it must show. The two do
        // not run in step: type 3 is at index 1 while type 2 is at index 2, and the missing codes
        // 1, 5, 8, 10, 13 and 17 belong to the empty page tested below.
        const QList<QPair<int, int>> table {{2, 2}, {3, 1}, {4, 3}, {6, 4}, {7, 5}, {9, 6}, {11, 7}, {12, 8},
            {14, 9}, {15, 10}, {16, 11}, {18, 12}};
        for (const auto &row : table)
            QTest::addRow("type %d", row.first) << row.first << row.second;
    }
    void eachWorkTypeShowsItsPage()
    {
        QFETCH(int, type);
        QFETCH(int, index);
        openCompany(kOwned);
        m_bench->selectWorkType(type, 0);
        QCOMPARE(m_bench->pageStack()->currentIndex(), index);
        QCOMPARE(m_bench->workTypeList()->selectedType(), type);
    }

    void codesWithoutAPageShowTheEmptyPage_data()
    {
        QTest::addColumn<int>("code");
        // Zero lies below the table, 99 above it, and the others are the gaps between its work
        // types.
        for (int code : {0, 1, 5, 8, 10, 13, 17, 99})
            QTest::addRow("code %d", code) << code;
    }
    void codesWithoutAPageShowTheEmptyPage()
    {
        QFETCH(int, code);
        QCOMPARE(CTeamWorkTablePage::stackIndexOfWorkType(code), 0);
        openCompany(kOwned);
        QSignalSpy chosen(m_bench->workTypeList(), &CTeamWorkItemListWidget::signal_worktypeitemclicked);
        // The list's signal is emitted by hand, so the bench receives the code as from a click
        // although no row has to carry it. Index 0 must come out both here and from the static
        // mapping checked above.
        emit m_bench->workTypeList()->signal_worktypeitemclicked(code);
        QCOMPARE(m_bench->pageStack()->currentIndex(), 0);
    }

    void aTaskRequestOfTheCompanyOpensItsTaskDialog_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<qint64>("groupId");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<int>("stackIndex");
        // Only tab 0 with a group opens the dialog, over stack index 2. Tab 2 with the same group
        // switches to index 1, the page of work type 3, and group 0 stays at index 2 without a
        // dialog.
        QTest::newRow("a task of the company") << 0 << Q_INT64_C(7001) << true << 2;
        QTest::newRow("the files tab with a group") << 2 << Q_INT64_C(7001) << false << 1;
        QTest::newRow("no group") << 0 << Q_INT64_C(0) << false << 2;
    }
    void aTaskRequestOfTheCompanyOpensItsTaskDialog()
    {
        QFETCH(int, tab);
        QFETCH(qint64, groupId);
        QFETCH(bool, dialog);
        QFETCH(int, stackIndex);
        openCompany(kOwned);
        CWidgetManager::instance()->setMainWindow(m_bench.get());
        NavigateParam request;
        request.navId = NavigateParam::kCompany;
        request.objectId = kOwned;
        // This entry is 2 in all three rows, so the differing pages come from the tab and the
        // differing dialogs from the tab and the group that follow.
        request.payload[1] = 2;
        request.payload[2] = tab;
        request.payload[3] = groupId;
        request.payload[4] = 9001;
        m_bench->applyNavigate(request);
        QCOMPARE(m_bench->pageStack()->currentIndex(), stackIndex);
        // The cast gives null both when no popup is open and when the popup is of another type, so
        // either counts as no dialog in the comparison below. The null test stands before
        // isVisible for the same reason.
        auto *info = qobject_cast<CTaskInfoWidget *>(CWidgetManager::instance()->currentPopup());
        QCOMPARE(info != nullptr && info->isVisible(), dialog);
        if (!dialog)
            return;
        QCOMPARE(info->taskId(), Q_INT64_C(9001));
        QCOMPARE(info->detailsPage()->ownerKind(), 40010001);
        QCOMPARE(info->detailsPage()->ownerId(), kOwned);
        QCOMPARE(info->detailsPage()->groupId(), groupId);
        info->close();
    }

    void theSameCompanyAgainOnlyAsksForItsRecord()
    {
        // A plain member's company: its record asks for nothing more.
        openCompany(kMember);
        // A work type is chosen here so that the end of the test can show it survived the second
        // setTeam. It also brings up the organisation page, whose own departments request makes
        // the count two.
        m_bench->selectWorkType(4, 0);
        // Every request of the first opening has arrived (they travel on
        // several connections); the departments are asked for by the
        // workbench and by the organisation page it shows.
        QTRY_VERIFY(m_service.server.requestsTo(kDepartmentsPath).size() == 2
            && m_service.server.requestsTo(kApprovalsPath).size() == 1
            && m_service.server.requestsTo(QStringLiteral("/tc/saleService/listTab")).size() == 1
            && m_service.server.requestsTo(QStringLiteral("/tc/taskMemberService/findTaskMemberByTaskId"))
                    .size()
                == 1);
        // Clearing is only sound once the first opening's requests have all been recorded. One
        // arriving after this line would look as if the second setTeam had sent it.
        m_service.server.clearRequests();
        m_bench->setTeam(kMember);
        QVERIFY(servicetest::settleReplies(m_service));
        const QStringList paths = servicetest::sentPaths(m_service);
        QCOMPARE(paths.count(kDetailPath), 1);
        // These four paths belong to the first opening. The path is passed as the failure message,
        // so a failing run names the request that was repeated.
        for (const QString &opening :
            {kDepartmentsPath, kApprovalsPath, QStringLiteral("/tc/saleService/listTab"),
                QStringLiteral("/tc/taskMemberService/findTaskMemberByTaskId")})
            QVERIFY2(!paths.contains(opening), qPrintable(opening));
        QCOMPARE(m_bench->workTypeList()->selectedType(), 4);
    }

    // The statistics of an administered company are asked for once per
    // showing: details another part of the client asked for (a dialog, a
    // change notice) send no further round of them.
    void theStatisticsAreAskedForOncePerShowing()
    {
        const QString schedule = QStringLiteral("/tc/taskStctisticsService/findTeamTaskSchedule");
        const QString outline = QStringLiteral("/tc/taskStctisticsService/getTaskStctisticsOutline");
        openCompany(kOwned);
        QVERIFY(servicetest::settleReplies(m_service));
        // The project list and the progress list share one path.
        QCOMPARE(m_service.server.requestsTo(schedule).size(), 2);
        QCOMPARE(m_service.server.requestsTo(outline).size(), 1);
        // loadDetail is called directly and not through the bench, standing in for another part of
        // the client. The bench sees both answers, yet the totals must stay at two and one.
        QVERIFY(loadDetail(kOwned));
        QVERIFY(loadDetail(kOwned));
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(m_service.server.requestsTo(schedule).size(), 2);
        QCOMPARE(m_service.server.requestsTo(outline).size(), 1);
        // Shown again: asked again.
        openCompany(kOwned);
        QVERIFY(servicetest::settleReplies(m_service));
        // The record is not cleared in between, so the totals add up over both showings: 2 + 2 on
        // the shared path and 1 + 1 on the outline.
        QCOMPARE(m_service.server.requestsTo(schedule).size(), 4);
        QCOMPARE(m_service.server.requestsTo(outline).size(), 2);
    }

    // After a visit of every work type, the details answers other parts of
    // the client ask for (a dialog, a change notice) send nothing more: the
    // pages shown and hidden show nothing those answers changed.
    void detailsAnswersAfterAVisitAskNothingMore()
    {
        openCompany(kOwned);
        // These are the twelve work types of the page table, so every page behind a work type has
        // been shown and hidden before the counting starts.
        for (int type : {2, 3, 4, 6, 7, 9, 11, 12, 14, 15, 16, 18})
            m_bench->selectWorkType(type, 0);
        QVERIFY(servicetest::settleReplies(m_service));
        m_service.server.clearRequests();
        for (int i = 0; i < 3; ++i)
            QVERIFY(loadDetail(kOwned));
        QVERIFY(servicetest::settleReplies(m_service));
        // The details path is taken out because the loop above asks for it itself. Comparing the
        // rest with an empty list, rather than testing for emptiness, prints the stray paths when
        // the test fails.
        QStringList asked = servicetest::sortedSentPaths(m_service);
        asked.removeAll(kDetailPath);
        QCOMPARE(asked, QStringList());
    }

    // A press on a row, as a person clicks it, while nothing answers: the
    // stack follows the list all the same.
    void aClickShowsItsPageWhileTheServiceIsDown_data()
    {
        QTest::addColumn<int>("type");
        for (int type : {3, 4, 6, 7, 9, 11, 12, 14, 15, 16, 18})
            QTest::addRow("type %d", type) << type;
    }
    void aClickShowsItsPageWhileTheServiceIsDown()
    {
        QFETCH(int, type);
        openCompany(kOwned);
        // Connections are refused only after openCompany, which needs the details answer to
        // succeed. From here on the page change cannot depend on a reply.
        QVERIFY(m_service.refuseConnections());
        CTeamWorkItemListWidget *list = m_bench->workTypeList();
        QListWidgetItem *row = nullptr;
        for (int i = 0; i < list->count() && !row; ++i) {
            if (list->item(i)->data(CTeamWorkItemListWidget::kTypeRole).toInt() == type)
                row = list->item(i);
        }
        QVERIFY(row);
        // visualItemRect gives viewport coordinates, and for a row scrolled out of sight its
        // centre would lie outside the viewport, where a click hits nothing.
        list->scrollToItem(row);
        const QRect rect = list->visualItemRect(row);
        // A row may be covered by a widget of its own, and a person's click lands on the innermost
        // child under the pointer. The press therefore goes to that child, or to the viewport if
        // no child is there.
        QWidget *target = list->viewport()->childAt(rect.center());
        if (!target)
            target = list->viewport();
        // QTest takes the position in the coordinates of the widget it is given, so the row's
        // centre is converted from the viewport to the target.
        const QPoint at = target->mapFrom(list->viewport(), rect.center());
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
        QTRY_COMPARE(m_bench->pageStack()->currentIndex(), CTeamWorkTablePage::stackIndexOfWorkType(type));
        QCOMPARE(list->selectedType(), type);
    }

    void aHeaderKeepsTheChosenWorkType()
    {
        openCompany(kOwned);
        m_bench->selectWorkType(7, 0);
        // The spy is made after type 7 was selected, so that choice is not counted and the total
        // must remain zero through the walk over the headers.
        QSignalSpy chosen(m_bench->workTypeList(), &CTeamWorkItemListWidget::signal_worktypeitemclicked);
        CTeamWorkItemListWidget *list = m_bench->workTypeList();
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(CTeamWorkItemListWidget::kKindRole).toInt()
                == CTeamWorkItem::KindHeader) {
                // Making a header current must be turned back at once: the next line expects the
                // current item to be type 7 again without a wait.
                list->setCurrentRow(row);
                QCOMPARE(list->currentItem()->data(CTeamWorkItemListWidget::kTypeRole).toInt(), 7);
            }
        }
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(m_bench->pageStack()->currentIndex(), CTeamWorkTablePage::stackIndexOfWorkType(7));
    }

    // Row 16 sets the owner apart from the other two, while rows 11 and 12 set the plain member
    // apart from owner and administrator. Three companies are thus enough to tell the three roles
    // apart.
    void rowNamesFollowTheUsersRole_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<QString>("row16");
        QTest::addColumn<QString>("row11");
        QTest::addColumn<QString>("row12");
        QTest::newRow("owner") << kOwned << QStringLiteral("客户统计") << QStringLiteral("人力资源")
                               << QStringLiteral("数据统计");
        QTest::newRow("administrator") << kAdministered << QStringLiteral("工作统计")
                                       << QStringLiteral("人力资源") << QStringLiteral("数据统计");
        QTest::newRow("member") << kMember << QStringLiteral("工作统计") << QStringLiteral("工作概况")
                                << QStringLiteral("项目统计");
    }
    void rowNamesFollowTheUsersRole()
    {
        QFETCH(qint64, company);
        QFETCH(QString, row16);
        QFETCH(QString, row11);
        QFETCH(QString, row12);
        openCompany(company);
        CTeamWorkItemListWidget *list = m_bench->workTypeList();
        QTRY_COMPARE(list->workItem(16)->text(), row16);
        QCOMPARE(list->workItem(11)->text(), row11);
        QCOMPARE(list->workItem(12)->text(), row12);
        QVERIFY(orvtest::saveWindowShot(
            m_bench.get(), QStringLiteral("company_workbench_%1").arg(QTest::currentDataTag())));
    }

    // openCompany waits for the details only, and the departments come in an answer of their own,
    // so the row text is polled until the count is in.
    void theOrganisationRowCountsEachPersonOnce()
    {
        openCompany(kOwned);
        // Two departments share one person: three people, not four.
        QTRY_COMPARE(m_bench->workTypeList()->workItem(4)->text(), QStringLiteral("组织架构(3人)"));
    }

    // The three companies cover a count shown as it is, a count of none that hides the badge, and
    // one above 99 that is cut to "99+".
    void thePendingApprovalBadge_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("twelve") << kOwned << true << QStringLiteral("12");
        QTest::newRow("none: hidden") << kAdministered << false << QString();
        QTest::newRow("above 99") << kMember << true << QStringLiteral("99+");
    }
    void thePendingApprovalBadge()
    {
        QFETCH(qint64, company);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        openCompany(company);
        CTeamWorkItem *pool = m_bench->workTypeList()->workItem(15);
        // The request must have reached the service before the badge is judged. Otherwise a badge
        // still hidden because nothing had been asked for would pass the hidden case.
        QTRY_COMPARE(m_service.server.requestsTo(kApprovalsPath).size(), 1);
        if (shown)
            QTRY_COMPARE(pool->countText(), text);
        QTRY_COMPARE(pool->isCountShown(), shown);
    }

    void theGuideShowsOnceAndNamesWhatTheButtonOffers_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<QString>("first");
        QTest::newRow("owner") << kOwned
                               << QStringLiteral("此处可修改公司名称，设置公司管理员，转让公司，删除公司");
        QTest::newRow("member") << kMember << QStringLiteral("此处可查看公司信息，退出公司");
    }
    void theGuideShowsOnceAndNamesWhatTheButtonOffers()
    {
        QFETCH(qint64, company);
        QFETCH(QString, first);
        // A fresh guide file of this test's own: every guide is due.
        QFile::remove(CBubGuidManager::filePath());
        // The details, which tell the user's role, are loaded before the bench gets the company.
        // The guide is then expected right after openCompany, and its first text differs between
        // owner and member.
        QVERIFY(loadDetail(company));
        CWidgetManager::instance()->setMainWindow(m_bench.get());
        openCompany(company);
        // A QPointer turns null when the guide is deleted, which is how the end of the guide is
        // recognised after the second next().
        QPointer<CBubGuidWidget> guide = m_bench->guide();
        QVERIFY(guide);
        QVERIFY(guide->bubble());
        QCOMPARE(guide->bubble()->text(), first);
        QVERIFY(orvtest::saveWindowShot(m_bench.get(), QStringLiteral("company_workbench_guide")));
        // The guide counts as seen while its first bubble is still up, so it is not shown again
        // even if the user leaves before the last step.
        QVERIFY(!CBubGuidManager::instance()->needsTeamHomeGuide());
        guide->next();
        QCOMPARE(guide->bubble()->text(), QStringLiteral("如你创建或加入了多家公司，可在此处切换公司"));
        guide->next();
        QTRY_VERIFY(!guide);

        // Another company later: no guide again.
        openCompany(company == kOwned ? kMember : kOwned);
        QVERIFY(!m_bench->guide());
        // The widget manager is a singleton and outlives the bench that cleanup destroys, so its
        // pointer to the bench is taken back here.
        CWidgetManager::instance()->setMainWindow(nullptr);
    }

    void theGuideWaitsForTheWorkbenchToShowAndEndsWhenTheUserLeaves()
    {
        QFile::remove(CBubGuidManager::filePath());
        QVERIFY(loadDetail(kOwned));
        // The company page's stack: the list of companies, and the page that
        // gets its workbench when the first company is opened.
        QWidget window;
        window.resize(1000, 700);
        auto *stack = new QStackedWidget(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        auto *companies = new QLabel(QStringLiteral("我的公司"));
        auto *holder = new QWidget;
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(companies);
        stack->addWidget(holder);
        stack->setCurrentWidget(holder);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CWidgetManager::instance()->setMainWindow(&window);

        // Made and given the company before the layout shows it.
        auto *bench = new CTeamWorkTablePage(holder);
        // A widget added to the layout of a visible parent is shown by a queued call once the
        // event loop runs. Nothing runs it before the QTRY below, so setTeam meets a bench that is
        // still hidden, which is the case under test.
        holderLayout->addWidget(bench);
        QVERIFY(!bench->isVisible());
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        CTeamPageWidget::setCurrentTeam(kOwned);
        bench->setTeam(kOwned);
        QVERIFY(!bench->guide());
        // On a hidden bench the guide is neither made nor used up. Were it marked as seen here,
        // the bench would show without it a moment later.
        QVERIFY(CBubGuidManager::instance()->needsTeamHomeGuide());
        QTRY_VERIFY(bench->guide());
        QPointer<CBubGuidWidget> guide = bench->guide();
        QPointer<CBubWidget> overlay = guide->overlay();
        QVERIFY(overlay && overlay->isVisible());
        QVERIFY(!CBubGuidManager::instance()->needsTeamHomeGuide());
        // The bubble stands under the settings button where the layout put it.
        auto *setting = bench->findChild<QWidget *>(QStringLiteral("settingButton"));
        QVERIFY(setting);
        QCOMPARE(guide->bubble()->mapToGlobal(QPoint(0, 0)).y(),
            setting->mapToGlobal(QPoint(0, setting->height())).y());
        QVERIFY(orvtest::saveWindowShot(&window, QStringLiteral("company_workbench_guide_in_window")));
        // The details answer is awaited before the page is switched, so that it cannot fall
        // between the steps below and blur what ended the guide.
        QTRY_VERIFY(!detail.isEmpty());

        // The user goes back to the list of companies.
        stack->setCurrentWidget(companies);
        // The overlay must be gone from the screen at once, while the guide object may be deleted
        // a little later and is polled for.
        QVERIFY(!overlay->isVisible());
        QTRY_VERIFY(!guide);
        QVERIFY(!bench->guide());
        stack->setCurrentWidget(holder);
        for (CBubWidget *left : window.findChildren<CBubWidget *>())
            QVERIFY(!left->isVisible());
        CWidgetManager::instance()->setMainWindow(nullptr);
    }

private:
    // The spy exists before setTeam so that the answer cannot be missed, and the current team is
    // set first so that the bench finds it in place. A failed QVERIFY returns only from this
    // helper: the test is marked as failed, but the caller runs on.
    void openCompany(qint64 id)
    {
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        CTeamPageWidget::setCurrentTeam(id);
        m_bench->setTeam(id);
        QVERIFY(detail.wait());
    }

    servicetest::ServiceFixture m_service;
    // Declared after the service, so it is destroyed before it if cleanup has not already released
    // it.
    std::unique_ptr<CTeamWorkTablePage> m_bench;
};

ORV_TEST_CLASS(TestTeamWorkTablePage, "net");
#include "tst_cteamworktablepage.moc"
