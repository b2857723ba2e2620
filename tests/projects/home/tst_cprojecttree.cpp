// The project tree, its controller and its rows over the real projects
// manager fed by the loopback service: which company rows the controller
// makes and in what order, the load-more row (shown past the first page,
// pressed once, back to idle when the page fails), presses on project and
// sub-project rows, the refusal that expands a project, the importance bar,
// the unread dots, the widgets made only for rows in view, and rebuilds that
// a newer rebuild or the tree's destruction interrupts; where the row widgets
// sit as the tree scrolls, and how the current row looks.
#include "projectworld.h"

#include <projects/home/cgsinfoitem.h>
#include <projects/home/cgsxmscontroller.h>
#include <projects/home/cjzgdxmitem.h>
#include <projects/home/cxminfoitem.h>
#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>

#include <data/im/cmessagemanager.h>
#include <data/im/imhostrecords.h>
#include <data/projects/cprojectmanager.h>
#include <support/loopbackserver.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace projecthometest;

namespace {

// Ids shared by the tests. init() puts kSubA and kSubB under kWithSubs and leaves kPlain without
// sub-projects, so the two personal projects cover both kinds of project row.
constexpr qint64 kNine = 9;
constexpr qint64 kTen = 10;
constexpr qint64 kWithSubs = 901;
constexpr qint64 kSubA = 951;
constexpr qint64 kSubB = 952;
constexpr qint64 kPlain = 902;

// Company rows carry their id as text in column 0, so the result reads like {"9", "10", "1"}, in
// the tree's order, where "1" is the personal row.
QStringList topKeys(QTreeWidget *tree)
{
    QStringList keys;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        keys << tree->topLevelItem(i)->text(0);
    return keys;
}

// Looks at top-level rows only and gives null when the id has no row. Most tests use the result
// unchecked, so they rely on makeFrame() having built that row.
QTreeWidgetItem *topItem(QTreeWidget *tree, qint64 id)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (CXmTreeWidget::rowId(tree->topLevelItem(i)) == id)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

// The widget of a company row is read with itemWidget(), while project rows are read through the
// tree's rowWidget(). Null when the row is absent or its widget is of another class.
CGsInfoItem *companyRow(QTreeWidget *tree, qint64 id)
{
    QTreeWidgetItem *item = topItem(tree, id);
    return item ? qobject_cast<CGsInfoItem *>(tree->itemWidget(item, 0)) : nullptr;
}

// The ids of a row's children, in the tree's order (no load-more row).
QList<qint64> childIds(QTreeWidgetItem *parent)
{
    QList<qint64> ids;
    for (int i = 0; i < parent->childCount(); ++i) {
        if (CXmTreeWidget::rowKind(parent->child(i)) != CXmTreeWidget::LoadMoreRow)
            ids << CXmTreeWidget::rowId(parent->child(i));
    }
    return ids;
}

QTreeWidgetItem *childWithId(QTreeWidgetItem *parent, qint64 id)
{
    // A null parent gives null, so calls can be nested: the sub-project of a project that has no
    // row is just not found.
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (CXmTreeWidget::rowId(parent->child(i)) == id)
            return parent->child(i);
    }
    return nullptr;
}

// Passes the message through the manager's own entry point, so its signals and unread counts
// follow as for a real one. The project is named by teamTaskId, not by sessionId; clearMessage(1,
// id) with the same type and project id takes the unread state back.
void unreadTeamMessage(qint64 projectId)
{
    HostChatMessage message;
    message.sessionType = 1;
    message.senderId = "2002";
    message.sessionId = "8800";
    message.content = "张三: 今天下午开会";
    message.teamTaskId = projectId;
    CMessageManager::instance()->onNewMessage(message);
}

} // namespace

// Qt Test runs init() before each test function and again before each data row, so the service,
// the caches and the world start afresh every time. Most tests then build a frame with
// makeFrame(), open rows, call bindRowsInView() so that the rows in view have widgets, and only
// then ask for those widgets.
class TestProjectTree : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void companyRows_data();
    void companyRows();
    void loadMoreRowFollowsTheCompanyTotal();
    void rowsStayInTheOrderOfTheirLastChange();
    void loadMoreStopsWaitingWhenThePageFails();
    void pressesOnProjectRows();
    void refusalExpandsACollapsedProjectWithSubProjects_data();
    void refusalExpandsACollapsedProjectWithSubProjects();
    void importanceBar_data();
    void importanceBar();
    void unreadDotsOfProjectsAndCompanies();
    void widgetsOnlyForRowsInView();
    void jumpsFillTheRowsThatWentAway_data();
    void jumpsFillTheRowsThatWentAway();
    void rowWidgetsSitOnTheirRows_data();
    void rowWidgetsSitOnTheirRows();
    void placesAgreeWithTheViewsOwnMeasure_data();
    void placesAgreeWithTheViewsOwnMeasure();
    void widgetsOfRowsTakenAwayLeaveAtOnce_data();
    void widgetsOfRowsTakenAwayLeaveAtOnce();
    void currentRowLooksSelected_data();
    void currentRowLooksSelected();
    void newerReloadStopsTheOlderOne();
    void destroyingTheFrameMidRebuildTouchesNothing();
    void screenshot();

private:
    // A frame, shown, with the tree built from the loaded caches.
    CXmsWidget *makeFrame(qint64 companyId = 0);
    // The frame of `count` personal projects from 30001 on, every
    // `subEvery`-th with a sub-project (none when 0), read from the service;
    // null when the service did not answer.
    CXmsWidget *personalFrame(int count, int subEvery);

    // Members are destroyed in reverse order, so the frame goes before the world and the service
    // that feed it.
    servicetest::ServiceFixture m_service;
    ProjectWorld m_world;
    std::unique_ptr<CXmsWidget> m_frame;
};

void TestProjectTree::init()
{
    // The last test's frame goes first: it rebuilds its tree on the manager's signals, and would
    // otherwise do so while the caches are being loaded again.
    m_frame.reset();
    m_world = ProjectWorld();
    m_world.addCompany(kNine, QStringLiteral("九洲建设集团"));
    m_world.addCompany(kTen, QStringLiteral("十方文化传媒"));
    // The two companies sit on both sides of the page size of 20. Company 9 has 25 projects, so
    // its first page leaves 5 and needs a load-more row; company 10 has exactly 20 and needs none.
    m_world.addProjects(1001, 25, kNine, QStringLiteral("九洲项目"));
    m_world.addProjects(2001, 20, kTen, QStringLiteral("十方项目"));
    m_world.addProject(kWithSubs, QStringLiteral("个人装修计划"));
    m_world.addProject(kPlain, QStringLiteral("读书清单"));
    m_world.addProject(kSubA, QStringLiteral("厨房"), 0, kWithSubs);
    m_world.addProject(kSubB, QStringLiteral("客厅"), 0, kWithSubs);
    // The service must answer for this world before loadAll() asks it. Tests that change m_world
    // later repeat both steps, or the manager would still hold the old projects.
    QVERIFY(m_world.start(m_service));
    QVERIFY(loadAll());
}

// Company 0 shows all companies and 1 the personal projects alone. m_frame owns the result, so the
// pointer is good until the next makeFrame() or init().
CXmsWidget *TestProjectTree::makeFrame(qint64 companyId)
{
    m_frame = std::make_unique<CXmsWidget>();
    m_frame->resize(320, 640);
    m_frame->setCompanyId(companyId);
    m_frame->show();
    // The spy has to exist before the signal goes out, or it could miss the rebuild. Emitting the
    // manager's signal by hand makes the frame build from the caches without a new request.
    QSignalSpy rebuilt(m_frame.get(), &CXmsWidget::signal_rebuilt);
    emit CProjectManager::instance()->signal_response_getprojects();
    rebuilt.wait();
    return m_frame.get();
}

// These projects come on top of the two personal ones from init(), so a count of 600 gives 602
// rows under the personal row. Callers must check for null before they use the frame.
CXmsWidget *TestProjectTree::personalFrame(int count, int subEvery)
{
    m_world.addProjects(30001, count, 0, QStringLiteral("个人项目"));
    // A sub-project's id is its parent's plus 100000: with a count of 600 and a step of 40,
    // projects 30001, 30041 and so on to 30561 get 130001 to 130561, 15 in all. The test of
    // subEvery keeps a step of 0 from looping for ever.
    for (qint64 id = 30001; subEvery > 0 && id < 30001 + count; id += subEvery)
        m_world.addProject(id + 100000, QStringLiteral("子项目 %1").arg(id), 0, id);
    if (!m_world.start(m_service))
        return nullptr;
    // init() loaded the personal projects before the new ones were added, so they are asked for
    // again, and the frame is built only once the answer is in the cache.
    QSignalSpy personal(CProjectManager::instance(), &CProjectManager::signal_response_getprojects);
    CProjectManager::instance()->GetProjects(int(kPersonal), 0, 0, 0, 999);
    return personal.wait() ? makeFrame(1) : nullptr;
}

// Besides the two special values 0 and 1, a real company gives just its own row, and an id without
// a company gives an empty tree rather than an empty row.
void TestProjectTree::companyRows_data()
{
    QTest::addColumn<qint64>("companyId");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("all: companies by text, personal last") << qint64(0) << QStringList {"9", "10", "1"};
    QTest::newRow("personal only") << qint64(1) << QStringList {"1"};
    QTest::newRow("one company") << kTen << QStringList {"10"};
    QTest::newRow("a company nobody knows") << qint64(77) << QStringList();
}

void TestProjectTree::companyRows()
{
    QFETCH(qint64, companyId);
    CXmsWidget *frame = makeFrame(0);
    // Changing the company removes the rows of the others.
    frame->controller()->setCompanyId(companyId);
    // The rows are checked straight after the call: reload() handles events while it works but
    // returns only when its rebuild is done.
    frame->controller()->reload();
    QTEST(topKeys(frame->tree()), "keys");
}

void TestProjectTree::loadMoreRowFollowsTheCompanyTotal()
{
    CXmsWidget *frame = makeFrame();
    CGsInfoItem *nine = companyRow(frame->tree(), kNine);
    CGsInfoItem *ten = companyRow(frame->tree(), kTen);
    QVERIFY(nine && ten);
    QTreeWidgetItem *nineItem = topItem(frame->tree(), kNine);
    // 20 projects of the first page and the load-more row, which is last, at index 20.
    QCOMPARE(nineItem->childCount(), 21);
    QCOMPARE(CXmTreeWidget::rowKind(nineItem->child(20)), int(CXmTreeWidget::LoadMoreRow));
    QCOMPARE(topItem(frame->tree(), kTen)->childCount(), 20);
    QVERIFY(!ten->rowItem(1));

    nineItem->setExpanded(true);
    // Only rows in or near the view have widgets, so the load-more row is scrolled to and bound
    // before its widget is asked for. Without this rowWidget() would give null.
    frame->tree()->scrollToItem(nineItem->child(20));
    frame->tree()->bindRowsInView();
    auto *more = qobject_cast<CJzgdXmItem *>(frame->tree()->rowWidget(nineItem->child(20)));
    QVERIFY(more);
    QSignalSpy asked(frame, &CXmsWidget::signal_jzgdclicked);
    QWidget *body = more->findChild<QWidget *>(QStringLiteral("widget"));
    QTest::mousePress(body, Qt::LeftButton);
    // The first press puts the row into its waiting state, and the second one must then be
    // swallowed, or the same page would be asked for twice.
    QTest::mousePress(body, Qt::LeftButton);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).toLongLong(), kNine);
    QCOMPARE(asked.at(0).at(1).toInt(), 20);

    // The next page arrives: 25 rows, no load-more row.
    QSignalSpy page(CProjectManager::instance(), &CProjectManager::signal_response_getgsxms);
    // The frame only signals that more is wanted. The test plays the part of the signal's receiver
    // and asks for the 20 rows after the first 20, of which 5 exist.
    CProjectManager::instance()->GetZdGsXms(kNine, 0, 1, 20, 20);
    QVERIFY(page.wait());
    frame->controller()->reload();
    QCOMPARE(topItem(frame->tree(), kNine)->childCount(), 25);
}

void TestProjectTree::rowsStayInTheOrderOfTheirLastChange()
{
    // Days of the last change, all different: the second page's rows fall
    // between those of the first.
    QMap<qint64, int> day;
    QList<qint64> nineIds;
    for (int i = 0; i < 25; ++i) {
        nineIds << 1001 + i;
        // 7 and 25 share no factor, so the 25 days are 0 to 24, each used once. The rows from i =
        // 20 on get 15, 22, 4, 11 and 18, while the first page holds both 0 (i = 0) and 24 (i =
        // 7), so none of the later rows belongs at either end.
        day.insert(1001 + i, (i * 7) % 25);
        m_world.project(1001 + i).operateDay = day.value(1001 + i);
    }
    // kSubB is the newer of the two, so it must come before kSubA although its id is higher.
    m_world.project(kSubA).operateDay = 3;
    m_world.project(kSubB).operateDay = 5;
    QVERIFY(m_world.start(m_service));
    QVERIFY(loadAll());
    // Holds day by reference, so the days set further down count in later calls. Since all days in
    // a list differ, there is just one right order.
    const auto newestFirst = [&day](QList<qint64> ids) {
        std::stable_sort(ids.begin(), ids.end(), [&day](qint64 a, qint64 b) { return day[a] > day[b]; });
        return ids;
    };
    CXmsWidget *frame = makeFrame();
    QTreeWidgetItem *nine = topItem(frame->tree(), kNine);
    QCOMPARE(childIds(nine).size(), 20);
    // The rows are compared with a sorted copy of themselves, which tests their order without
    // fixing which 20 projects the first page brought.
    QCOMPARE(childIds(nine), newestFirst(childIds(nine)));
    QTreeWidgetItem *withSubs = childWithId(topItem(frame->tree(), 1), kWithSubs);
    QCOMPARE(childIds(withSubs), (QList<qint64> {kSubB, kSubA}));

    // The next page: its rows go in between, the load-more row goes.
    QSignalSpy page(CProjectManager::instance(), &CProjectManager::signal_response_getgsxms);
    CProjectManager::instance()->GetZdGsXms(kNine, 0, 1, 20, 20);
    QVERIFY(page.wait());
    frame->controller()->reload();
    // nine and withSubs were looked up before the reload and are used after it: a reload has to
    // keep the items of rows that stay, and add, move or remove only the others.
    QCOMPARE(nine->childCount(), 25);
    QCOMPARE(childIds(nine), newestFirst(nineIds));

    // A project and a sub-project changed last: they move to the top.
    for (const qint64 id : {qint64(1001), kSubA}) {
        // 1001 had day 0, the oldest of its company, and kSubA had 3 against kSubB's 5. With day
        // 40 each has to pass all its siblings.
        m_world.project(id).operateDay = 40;
        day[id] = 40;
    }
    m_world.route(m_service);
    for (const qint64 id : {qint64(1001), kSubA}) {
        // Asking for the details of just these two projects changes them in the cache while the
        // rest stays as it was, so the reload has to move single rows instead of building a new
        // list.
        QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
        CProjectManager::instance()->GetProjectDetail(id);
        QVERIFY(detail.wait());
    }
    frame->controller()->reload();
    QCOMPARE(childIds(nine), newestFirst(nineIds));
    QCOMPARE(childIds(nine).first(), qint64(1001));
    QCOMPARE(childIds(withSubs), (QList<qint64> {kSubA, kSubB}));
}

// The load-more row's waiting state must end in two ways: with the rows of the next page, or, as
// here, with the manager's failure signal, which names the company whose row goes back to idle.
void TestProjectTree::loadMoreStopsWaitingWhenThePageFails()
{
    CXmsWidget *frame = makeFrame();
    QTreeWidgetItem *nineItem = topItem(frame->tree(), kNine);
    nineItem->setExpanded(true);
    frame->tree()->scrollToItem(nineItem->child(20));
    frame->tree()->bindRowsInView();
    auto *more = qobject_cast<CJzgdXmItem *>(frame->tree()->rowWidget(nineItem->child(20)));
    QVERIFY(more);
    QSignalSpy asked(frame, &CXmsWidget::signal_jzgdclicked);
    QWidget *body = more->findChild<QWidget *>(QStringLiteral("widget"));
    QTest::mousePress(body, Qt::LeftButton);
    QVERIFY(more->isLoading());

    // From here on the company page route answers with an error, so the request below ends in
    // signal_response_pagefailed instead of signal_response_getgsxms.
    m_service.server.route(
        "POST", kCompanyPagePath, orvtest::Answer::envelope(500, QVariant(), QStringLiteral("服务繁忙")));
    QSignalSpy failed(CProjectManager::instance(), &CProjectManager::signal_response_pagefailed);
    CProjectManager::instance()->GetZdGsXms(kNine, 0, 1, 20, 20);
    QVERIFY(failed.wait());
    QCOMPARE(failed.at(0).at(0).toLongLong(), kNine);
    // No reload comes in between: the failure alone must reset both the row and the company row's
    // own flag, and the next press then counts as a second request.
    QVERIFY(!more->isLoading());
    QVERIFY(!companyRow(frame->tree(), kNine)->isLoadingMore());
    QTest::mousePress(body, Qt::LeftButton);
    QCOMPARE(asked.count(), 2);
}

// The same label does two things. In a project without sub-projects (status "null") a press on it
// is a press on the row; in one with sub-projects it opens them and reports no click.
void TestProjectTree::pressesOnProjectRows()
{
    CXmsWidget *frame = makeFrame(1);
    CXmTreeWidget *tree = frame->tree();
    QTreeWidgetItem *personal = topItem(tree, 1);
    personal->setExpanded(true);
    tree->bindRowsInView();
    QSignalSpy clicked(tree, &CXmTreeWidget::signal_projectClicked);

    auto *plain = qobject_cast<CXmInfoItem *>(tree->rowWidget(childWithId(personal, kPlain)));
    QVERIFY(plain);
    QCOMPARE(plain->expandStatus(), QStringLiteral("null"));
    QTest::mousePress(plain->findChild<QLabel *>(QStringLiteral("label_zksq")), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toLongLong(), kPlain);
    // A press also makes the row current, which is what gives it the selected look.
    QCOMPARE(tree->currentItem(), childWithId(personal, kPlain));

    QTreeWidgetItem *withSubsItem = childWithId(personal, kWithSubs);
    auto *withSubs = qobject_cast<CXmInfoItem *>(tree->rowWidget(withSubsItem));
    QCOMPARE(withSubs->expandStatus(), QStringLiteral("collapse"));
    QTest::mousePress(withSubs->findChild<QLabel *>(QStringLiteral("label_zksq")), Qt::LeftButton);
    // Still the one click from kPlain: opening the sub-projects must not count as entering the
    // project.
    QCOMPARE(clicked.count(), 1);
    QVERIFY(withSubsItem->isExpanded());
    QCOMPARE(withSubs->expandStatus(), QStringLiteral("expand"));

    // The sub-project rows have only now come into view, so they need another binding before they
    // have widgets.
    tree->bindRowsInView();
    auto *sub = qobject_cast<CZxmInfoItem *>(tree->rowWidget(childWithId(withSubsItem, kSubB)));
    QVERIFY(sub);
    QTest::mousePress(sub, Qt::LeftButton);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(1).at(0).toLongLong(), kSubB);
}

// The row opens in just one case: entry refused, sub-projects there, and not yet open. An open row
// stays open on a refusal instead of being toggled, and a project that may be entered is left as
// it was.
void TestProjectTree::refusalExpandsACollapsedProjectWithSubProjects_data()
{
    QTest::addColumn<qint64>("projectId");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("expandedBefore");
    QTest::addColumn<bool>("expandedAfter");
    QTest::newRow("refused, collapsed, sub-projects") << kWithSubs << true << false << true;
    QTest::newRow("refused, already expanded") << kWithSubs << true << true << true;
    QTest::newRow("may enter") << kWithSubs << false << false << false;
    QTest::newRow("refused, no sub-projects") << kPlain << true << false << false;
}

void TestProjectTree::refusalExpandsACollapsedProjectWithSubProjects()
{
    QFETCH(qint64, projectId);
    QFETCH(bool, refused);
    QFETCH(bool, expandedBefore);
    // The refusal has to be in the world before it is started again, as the service answers from
    // it.
    if (refused)
        m_world.refused.insert(projectId);
    QVERIFY(m_world.start(m_service));
    QVERIFY(loadAll());
    CXmsWidget *frame = makeFrame(1);
    QTreeWidgetItem *personal = topItem(frame->tree(), 1);
    personal->setExpanded(true);
    QTreeWidgetItem *row = childWithId(personal, projectId);
    row->setExpanded(expandedBefore);
    frame->tree()->bindRowsInView();
    QVERIFY(frame->tree()->rowWidget(row));
    QSignalSpy answer(CProjectManager::instance(), &CProjectManager::signal_response_isgointoxm);
    QSignalSpy opened(frame, &CXmsWidget::signal_projectClicked);
    // Sent by hand in place of a press. The tree's signal only starts the question whether the
    // project may be entered; the frame's signal of the same name follows when the answer is yes.
    emit frame->tree()->signal_projectClicked(projectId);
    QVERIFY(answer.wait());
    QTEST(row->isExpanded(), "expandedAfter");
    QCOMPARE(opened.count(), refused ? 0 : 1);
}

void TestProjectTree::importanceBar_data()
{
    QTest::addColumn<int>("important");
    QTest::addColumn<QString>("status");
    QTest::newRow("normal") << 0 << "normal";
    QTest::newRow("important") << 1 << "general";
    QTest::newRow("very important") << 2 << "exigence";
    // With 7 the status stays "exigence", the one left by the earlier value of 2.
    QTest::newRow("outside 0 to 2 keeps the bar") << 7 << "exigence";
}

void TestProjectTree::importanceBar()
{
    QFETCH(int, important);
    CXmInfoItem row;
    TaskBo project;
    project.summaryBean.id = kPlain;
    // The row is first filled as very important. A value that is ignored then shows as "exigence",
    // which a fresh row could not tell apart from a reset, and 0 and 1 have to replace a bar that
    // is already there.
    project.summaryBean.important = 2;
    row.setInfo(nullptr, project);
    project.summaryBean.important = important;
    row.setInfo(nullptr, project);
    QTEST(row.importanceStatus(), "status");
}

// The message belongs to a sub-project, yet its parent counts as unread and the company row shows
// the dot, so the unread state has to climb two levels.
void TestProjectTree::unreadDotsOfProjectsAndCompanies()
{
    CXmsWidget *frame = makeFrame(1);
    CGsInfoItem *personal = companyRow(frame->tree(), 1);
    QVERIFY(!personal->dotShown());
    unreadTeamMessage(kSubA);
    // A message does not set the dot at once but starts the row's timer, and the dot is worked out
    // when that fires. Hence the wait on the next line.
    QVERIFY(personal->messageTimer()->isActive());
    QTRY_VERIFY(personal->dotShown());
    TaskBo parent;
    QVERIFY(CProjectManager::instance()->projectById(parent, kWithSubs, false));
    QVERIFY(CXmInfoItem::hasUnread(parent));

    // A message of another kind starts nothing; reading the chat hides the dot.
    personal->messageTimer()->stop();
    emit CMessageManager::instance()->signal_comingchatmessage(2, 0, 0);
    QVERIFY(!personal->messageTimer()->isActive());
    CMessageManager::instance()->clearMessage(1, kSubA);
    QTRY_VERIFY(!personal->dotShown());
}

void TestProjectTree::widgetsOnlyForRowsInView()
{
    CXmsWidget *frame = personalFrame(600, 0);
    QVERIFY(frame);
    CXmTreeWidget *tree = frame->tree();
    QTreeWidgetItem *top = topItem(tree, 1);
    // The 600 added here and the two personal projects of init().
    QCOMPARE(top->childCount(), 602);
    top->setExpanded(true);
    tree->bindRowsInView();
    // Project rows are 60 pixels high, and one more may be cut by the edge: a viewport of 600
    // gives 11. The limit below adds kAround rows on either side and two to spare, far under the
    // 602 rows there are.
    const int shown = tree->viewport()->height() / 60 + 1;
    QVERIFY(tree->boundRowCount() > 0);
    QVERIFY2(tree->boundRowCount() <= shown + 2 * CXmTreeWidget::kAround + 2,
        qPrintable(QString::number(tree->boundRowCount())));
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
    tree->bindRowsInView();
    QVERIFY(tree->rowWidget(top->child(top->childCount() - 1)));
    // Scrolling to the end must also take the widget away from the first row, or the number of
    // widgets would grow with the distance scrolled.
    QVERIFY(!tree->rowWidget(top->child(0)));
}

void TestProjectTree::jumpsFillTheRowsThatWentAway_data()
{
    // A step of one page leaves rows near the old view within reach of the new one, while a jump
    // of five pages replaces the whole set at once.
    QTest::addColumn<int>("pagesPerStep");
    QTest::newRow("page by page") << 1;
    QTest::newRow("jumps of five pages") << 5;
}

// Rows coming into view are shown in the widgets of rows that went out of
// it: each shows its own row's project (a sub-project in a sub-project's
// row), the row once current no longer looks selected elsewhere, and about
// the first screen's widgets are all there ever are.
void TestProjectTree::jumpsFillTheRowsThatWentAway()
{
    QFETCH(int, pagesPerStep);
    CXmsWidget *frame = personalFrame(600, 40);
    QVERIFY(frame);
    CXmTreeWidget *tree = frame->tree();
    QTreeWidgetItem *top = topItem(tree, 1);
    top->setExpanded(true);
    // Opens the projects that have sub-projects, so that both kinds of row pass through the view
    // and a widget of one kind could be wrongly given to a row of the other.
    for (int i = 0; i < top->childCount(); ++i)
        top->child(i)->setExpanded(top->child(i)->childCount() > 0);
    tree->bindRowsInView();
    QTreeWidgetItem *current = tree->itemAt(5, tree->viewport()->height() / 2);
    QVERIFY(current && CXmTreeWidget::rowKind(current) == CXmTreeWidget::ProjectRow);
    // Made current before any scrolling: its widget looks selected when it is handed on to another
    // row, and must lose that look there.
    tree->setCurrentItem(current);

    // Collects each different widget met at any scroll position, so its size tells how many were
    // made over the whole run and not how many are bound at one time.
    QSet<QWidget *> made;
    int firstScreen = 0;
    QScrollBar *bar = tree->verticalScrollBar();
    // The step is cut off at the maximum and the way out is at the end of the body, so the bottom
    // position is checked as well before the loop stops.
    for (int value = 0;; value = qMin(bar->maximum(), value + bar->pageStep() * pagesPerStep)) {
        bar->setValue(value);
        tree->bindRowsInView();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            QWidget *widget = tree->rowWidget(*it);
            const int kind = CXmTreeWidget::rowKind(*it);
            // Company and load-more rows have widgets of other classes, without the parts checked
            // below.
            if (!widget || (kind != CXmTreeWidget::ProjectRow && kind != CXmTreeWidget::SubProjectRow))
                continue;
            made.insert(widget);
            QVERIFY(widget->isVisible());
            const bool selected = widget
                                      ->findChild<QWidget *>(kind == CXmTreeWidget::ProjectRow
                                              ? QStringLiteral("widget_zxm_bak")
                                              : QStringLiteral("widget"))
                                      ->property("selected")
                                      .toBool();
            // Holds in both directions: the current row looks selected whenever it has a widget,
            // and no other row does.
            QCOMPARE(selected, *it == current);
            if (kind == CXmTreeWidget::ProjectRow) {
                auto *row = qobject_cast<CXmInfoItem *>(widget);
                QVERIFY(row);
                QCOMPARE(row->projectId(), CXmTreeWidget::rowId(*it));
                // The expand mark must be set anew for each row shown: a widget last used for a
                // project with sub-projects would otherwise keep "expand" on one that has none.
                QCOMPARE(row->expandStatus(),
                    QString((*it)->childCount() > 0 ? QStringLiteral("expand") : QStringLiteral("null")));
            } else {
                auto *row = qobject_cast<CZxmInfoItem *>(widget);
                QVERIFY(row);
                QCOMPARE(row->projectId(), CXmTreeWidget::rowId(*it));
            }
        }
        if (value == 0)
            firstScreen = made.size();
        if (value == bar->maximum())
            break;
    }
    QVERIFY(firstScreen > 0);
    // The room above the first screen's number is kAround rows on either side, because at the top
    // there are no rows above the view to prepare.
    QVERIFY2(made.size() <= firstScreen + 2 * CXmTreeWidget::kAround,
        qPrintable(QStringLiteral("%1 made, %2 at first").arg(made.size()).arg(firstScreen)));
}

void TestProjectTree::rowWidgetsSitOnTheirRows_data()
{
    QTest::addColumn<int>("scrollPercent");
    QTest::addColumn<bool>("subProjectsOpen");
    QTest::newRow("top") << 0 << false;
    QTest::newRow("top, sub-projects open") << 0 << true;
    QTest::newRow("middle, sub-projects open") << 50 << true;
    QTest::newRow("bottom") << 100 << false;
    QTest::newRow("bottom, sub-projects open") << 100 << true;
}

// Rows of 60 (projects) and 48 (sub-projects) pixels: every widget made lies
// exactly on its row, the scroll range spans every row, and the rows in view
// are covered.
void TestProjectTree::rowWidgetsSitOnTheirRows()
{
    QFETCH(int, scrollPercent);
    QFETCH(bool, subProjectsOpen);
    // Every 30th of 300 projects gives 10 with a sub-project; kWithSubs is the eleventh, hence the
    // 11 expected below.
    CXmsWidget *frame = personalFrame(300, 30);
    QVERIFY(frame);
    CXmTreeWidget *tree = frame->tree();
    QTreeWidgetItem *top = topItem(tree, 1);
    top->setExpanded(true);
    tree->bindRowsInView();
    int open = 0;
    for (int i = 0; subProjectsOpen && i < top->childCount(); ++i) {
        if (top->child(i)->childCount() > 0) {
            top->child(i)->setExpanded(true);
            ++open;
        }
        // Rows open while some already have widgets.
        if (i == 3)
            tree->bindRowsInView();
    }
    QCOMPARE(open, subProjectsOpen ? 11 : 0);
    tree->bindRowsInView();
    QScrollBar *bar = tree->verticalScrollBar();
    bar->setValue(bar->maximum() * scrollPercent / 100);
    tree->bindRowsInView();

    int total = 0;
    // The iterator also visits rows under closed projects, so a row counts only when it is at the
    // top level or its parent is open. Checking one level is enough because the company row itself
    // is open.
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NotHidden); *it; ++it) {
        if (!(*it)->parent() || (*it)->parent()->isExpanded())
            total += tree->visualItemRect(*it).height();
    }
    // Holds only if the view scrolls by pixels and its range uses the real mix of row heights.
    // With one height taken for all rows, the end would be cut off or followed by empty space.
    QCOMPARE(bar->maximum(), total - tree->viewport()->height());
    int covered = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QWidget *widget = tree->rowWidget(*it);
        const QRect rect = tree->visualItemRect(*it);
        if (!widget)
            continue;
        // Checked for each bound row, also for those just outside the view, so that they are
        // already in place when a small scroll brings them in.
        QCOMPARE(widget->geometry().top(), rect.top());
        QCOMPARE(widget->geometry().height(), rect.height());
        if (rect.intersects(tree->viewport()->rect()) && widget->isVisible())
            covered += rect.intersected(tree->viewport()->rect()).height();
    }
    // The visible parts of rows do not overlap, so their sum equals the viewport's height only
    // when no strip is left without a widget. Too small a sum means a row in view was not bound.
    QCOMPARE(covered, tree->viewport()->height());
}

void TestProjectTree::placesAgreeWithTheViewsOwnMeasure_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("scrollPercent");
    QTest::newRow("as built, top") << QString() << 0;
    QTest::newRow("sub-projects opened, middle") << QStringLiteral("open") << 50;
    QTest::newRow("some closed again, bottom") << QStringLiteral("close") << 100;
    QTest::newRow("a row taken away, middle") << QStringLiteral("remove") << 40;
    QTest::newRow("a row put in, middle") << QStringLiteral("insert") << 60;
    QTest::newRow("a row grown, middle") << QStringLiteral("grow") << 45;
}

// The tree keeps the places of its rows itself: after rows open, close, go,
// come or change height, a row's place and the row at a point are what the
// view's own (summing) measure gives, and the row widgets sit on them.
void TestProjectTree::placesAgreeWithTheViewsOwnMeasure()
{
    // An empty change leaves the sub-projects closed. The other cases first open them all and
    // bind, so the change meets a tree whose rows already have places and widgets.
    QFETCH(QString, change);
    QFETCH(int, scrollPercent);
    CXmsWidget *frame = personalFrame(200, 20);
    QVERIFY(frame);
    CXmTreeWidget *tree = frame->tree();
    QTreeWidgetItem *top = topItem(tree, 1);
    top->setExpanded(true);
    tree->bindRowsInView();
    QList<QTreeWidgetItem *> withSubs;
    for (int i = 0; i < top->childCount(); ++i) {
        if (top->child(i)->childCount() > 0)
            withSubs << top->child(i);
    }
    QVERIFY(withSubs.size() >= 10);
    if (change != QString()) {
        for (QTreeWidgetItem *item : qAsConst(withSubs))
            item->setExpanded(true);
        tree->bindRowsInView();
    }
    if (change == QLatin1String("close")) {
        // Closes every second one, so open and closed projects alternate and the rows in between
        // move up by different amounts.
        for (int i = 0; i < withSubs.size(); i += 2)
            withSubs.at(i)->setExpanded(false);
    } else if (change == QLatin1String("remove")) {
        // Deleting the item takes its sub-project row along, so one change removes rows of two
        // heights. The list keeps a dangling pointer at index 3 and must not be read there
        // afterwards.
        delete withSubs.at(3);
    } else if (change == QLatin1String("insert")) {
        // Put in without the controller, so the row needs what the tree reads from it: its kind
        // and project id from markRow(), and its height from the size hint.
        auto *row = new QTreeWidgetItem;
        CXmTreeWidget::markRow(row, CXmTreeWidget::ProjectRow, 30002);
        row->setSizeHint(0, QSize(0, 60));
        top->insertChild(7, row);
    } else if (change == QLatin1String("grow")) {
        // From 60 to 90 pixels: all rows after this one must move down by 30, though no row came
        // or went.
        withSubs.at(4)->setSizeHint(0, QSize(0, 90));
    }
    tree->bindRowsInView();
    QScrollBar *bar = tree->verticalScrollBar();
    bar->setValue(bar->maximum() * scrollPercent / 100);
    // Makes sure the tree really scrolled; at 0 the cases further down would only repeat the one
    // at the top.
    QVERIFY(bar->value() > 0 || scrollPercent == 0);

    // Every row of the model, shown or under a closed row.
    int rows = 0;
    // A list of parents still to visit, starting with the invalid index, which is the model's
    // root. Each row found is added as a parent in turn, so rows at every depth are reached, open
    // or not.
    QList<QModelIndex> pending {QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeLast();
        for (int row = 0; row < tree->model()->rowCount(parent); ++row) {
            const QModelIndex index = tree->model()->index(row, 0, parent);
            pending << index;
            const QRect own = tree->visualRect(index);
            // Naming the base class calls the view's own version past the tree's override, so the
            // two answers come from separate calculations.
            QCOMPARE(own, tree->QTreeView::visualRect(index));
            // A row under a closed one has an empty rectangle, and no point belongs to it.
            if (own.isEmpty())
                continue;
            ++rows;
            // Most centres lie above or below the viewport, and the tree must still find the row
            // there.
            QCOMPARE(tree->indexAt(own.center()), index);
        }
    }
    const QHash<QTreeWidgetItem *, QWidget *> bound = tree->boundRows();
    QVERIFY(!bound.isEmpty());
    for (auto it = bound.constBegin(); it != bound.constEnd(); ++it)
        QCOMPARE(it.value()->geometry(), tree->visualItemRect(it.key()));
    // Guards against a walk that skipped nearly everything: the personal row and its 202 projects
    // alone make 203.
    QVERIFY(rows > 200);
    // Steps of 7 pixels are far below the smallest row height of 48, so no row in view is missed;
    // starting at -3 and ending past the height tests points just outside both edges.
    for (int y = -3; y < tree->viewport()->height() + 3; y += 7) {
        const QPoint point(20, y);
        QCOMPARE(tree->indexAt(point), tree->QTreeView::indexAt(point));
    }
    // To the right of the viewport there is no row, although the height of 30 would belong to one.
    QCOMPARE(tree->indexAt(QPoint(tree->viewport()->width() + 40, 30)), QModelIndex());
}

void TestProjectTree::widgetsOfRowsTakenAwayLeaveAtOnce_data()
{
    QTest::addColumn<bool>("everyRow");
    QTest::newRow("one row deleted") << false;
    QTest::newRow("the tree cleared") << true;
}

// A row widget never shows over a row that is gone, not even until the
// event loop comes round.
void TestProjectTree::widgetsOfRowsTakenAwayLeaveAtOnce()
{
    QFETCH(bool, everyRow);
    CXmTreeWidget *tree = makeFrame(0)->tree();
    QTreeWidgetItem *nine = topItem(tree, kNine);
    nine->setExpanded(true);
    tree->bindRowsInView();
    QTreeWidgetItem *row = nine->child(0);
    // The widget may be deleted or merely hidden when its row goes. The guarded pointer turns null
    // in the first case, so the check below can take either.
    QPointer<QWidget> widget = tree->rowWidget(row);
    QVERIFY(widget && widget->isVisible());
    const int bound = tree->boundRowCount();
    if (everyRow)
        tree->clear();
    else
        delete row;
    // Nothing handles events between the removal and this check, so a widget left for later
    // deletion would still have to be hidden by now.
    QVERIFY(!widget || !widget->isVisible());
    // One less, since no new binding has yet filled the place of the deleted row.
    QCOMPARE(tree->boundRowCount(), everyRow ? 0 : bound - 1);
}

// Each kind of row is tested while current and after it has stopped being current, because a look
// that is set but not taken back would pass the first case alone.
void TestProjectTree::currentRowLooksSelected_data()
{
    QTest::addColumn<qint64>("projectId");
    QTest::addColumn<bool>("current");
    QTest::addColumn<QColor>("background");
    QTest::newRow("project, current") << kPlain << true << QColor(0xF0, 0xFA, 0xFF);
    QTest::newRow("project, not current") << kPlain << false << QColor(Qt::white);
    QTest::newRow("sub-project, current") << kSubB << true << QColor(0xF0, 0xFA, 0xFF);
    QTest::newRow("sub-project, not current") << kSubB << false << QColor(Qt::white);
}

// The tree's one style sheet gives the row's body its looks: white, or pale
// blue while the row is current (and white again once another is).
void TestProjectTree::currentRowLooksSelected()
{
    QFETCH(qint64, projectId);
    QFETCH(bool, current);
    QFETCH(QColor, background);
    CXmTreeWidget *tree = makeFrame(1)->tree();
    QTreeWidgetItem *personal = topItem(tree, 1);
    personal->setExpanded(true);
    QTreeWidgetItem *withSubs = childWithId(personal, kWithSubs);
    withSubs->setExpanded(true);
    QTreeWidgetItem *item
        = projectId == kSubB ? childWithId(withSubs, kSubB) : childWithId(personal, projectId);
    tree->bindRowsInView();
    QWidget *row = tree->rowWidget(item);
    QVERIFY(row);
    // Made current, then (when not) another row is.
    tree->setCurrentItem(item);
    // The row that takes over is of the same kind and has the same parent, so both use the same
    // body and differ only in being current.
    if (!current)
        tree->setCurrentItem(projectId == kSubB ? childWithId(withSubs, kSubA) : withSubs);
    QWidget *body = row->findChild<QWidget *>(
        projectId == kSubB ? QStringLiteral("widget") : QStringLiteral("widget_zxm_bak"));
    QVERIFY(body);
    const QImage picture = body->grab().toImage();
    // Reads one point 4 pixels from the top and 60 from the right edge, which has to be bare
    // background: text or an icon placed there would change the colour read.
    QCOMPARE(QColor(picture.pixel(picture.width() - 60, 4)), background);
}

// reload() handles events while it builds, so another reload can start inside it. The inner one
// runs to its end, and the outer one must then notice the newer generation and add nothing more.
void TestProjectTree::newerReloadStopsTheOlderOne()
{
    // Built by hand instead of with makeFrame(), whose own rebuild would raise the generation and
    // leave no first rebuild to interrupt.
    m_frame = std::make_unique<CXmsWidget>();
    m_frame->resize(320, 640);
    m_frame->show();
    CGsXmsController *controller = m_frame->controller();
    int nested = 0;
    // Runs in the first rebuild's first event processing.
    QTimer::singleShot(0, m_frame.get(), [&] {
        ++nested;
        controller->reload();
    });
    controller->reload();
    QCOMPARE(nested, 1);
    // One generation for each of the two calls, so nothing else started a rebuild.
    QCOMPARE(controller->generation(), 2);
    QCOMPARE(topKeys(m_frame->tree()), (QStringList {"9", "10", "1"}));
    // The usual 20 projects and the load-more row: rows added by both rebuilds would show up here
    // as a higher count.
    QCOMPARE(topItem(m_frame->tree(), kNine)->childCount(), 21);
    QCOMPARE(topItem(m_frame->tree(), kTen)->childCount(), 20);
    QCOMPARE(topItem(m_frame->tree(), 1)->childCount(), 2);
    QCOMPARE(companyRow(m_frame->tree(), kNine)->rowCount(), 21);
}

void TestProjectTree::destroyingTheFrameMidRebuildTouchesNothing()
{
    // Not kept in m_frame, because the timer deletes it and a second owner would delete it again.
    auto *frame = new CXmsWidget;
    frame->show();
    QPointer<CXmsWidget> guard(frame);
    QTimer::singleShot(0, [frame] { delete frame; });
    // The frame and its controller are gone when this call handles events, so after each such
    // point reload() has to find out whether they still exist before it uses a member.
    frame->controller()->reload();
    // Null here shows that the deletion did happen within reload() and not later.
    QVERIFY(guard.isNull());
}

void TestProjectTree::screenshot()
{
    unreadTeamMessage(kSubA);
    CXmsWidget *frame = makeFrame();
    frame->resize(300, 560);
    CGsInfoItem *personalRow = companyRow(frame->tree(), 1);
    // Opened by a press on the company row, as a user would do it, where the other tests call
    // setExpanded().
    QTest::mousePress(personalRow->findChild<QWidget *>(QStringLiteral("widget_zxm_bak")), Qt::LeftButton);
    QTreeWidgetItem *personal = topItem(frame->tree(), 1);
    QVERIFY(personal->isExpanded());
    childWithId(personal, kWithSubs)->setExpanded(true);
    // Works out the unread dot now instead of waiting for the row's timer.
    personalRow->onMsgTimer();
    frame->tree()->bindRowsInView();
    auto *sub = frame->tree()->rowWidget(childWithId(childWithId(personal, kWithSubs), kSubB));
    QVERIFY(sub);
    // The labels get their text some time after the binding, so the picture has to wait until the
    // names are there.
    QTRY_VERIFY(!sub->findChild<QLabel *>(QStringLiteral("label_name"))->text().isEmpty());
    QTRY_VERIFY(!personalRow->findChild<QLabel *>(QStringLiteral("label_title"))->text().isEmpty());
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QVERIFY(orvtest::saveWindowShot(frame, QStringLiteral("projects_home_tree")));
}

ORV_TEST_CLASS(TestProjectTree, "net");

#include "tst_cprojecttree.moc"
