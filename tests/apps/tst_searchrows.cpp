// The result rows: the keyword coloured, the task's state and path, and what
// a click opens: a task only after its open check allowed it and only from
// the clicked row, a project or company only on the answer to the row's own
// entry request, files and chats by the navigation tables.
#include "searchfixture.h"

#include <apps/search/csearchcontrollerpanle.h>
#include <apps/search/csearchresultitem.h>
#include <apps/search/csearchrwitem.h>
#include <apps/search/csearchtxlitem.h>
#include <apps/search/csearchwjitem.h>
#include <apps/search/csearchxmtditem.h>
#include <apps/search/searchnavigate.h>
#include <core/cnavigatemanager.h>
#include <data/im/cchatgroupmanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/csummarymanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/inputs/highlighter.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace searchtest;

namespace {

// The characters of the title drawn in the keyword colour.
QString colouredText(QTextEdit *title)
{
    // Reads the extra formats laid over the first block's layout, not the character formats stored
    // in the document. Each matching run is followed by a bar, so two separate hits stay distinct
    // from one long one: "项目周报与项目月报" with the keyword "项目" gives "项目|项目|".
    QString coloured;
    const QTextBlock block = title->document()->firstBlock();
    // Compared exactly, so a run in a neighbouring shade is not counted as coloured.
    const QColor accent(64, 156, 242);
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (range.format.foreground().color() == accent)
            coloured += block.text().mid(range.start, range.length) + QLatin1Char('|');
    }
    // Stays empty when no run has the colour, which is what the "no match" row expects.
    return coloured;
}

// The owner's id goes into both itemBean.taskId and taskBean.id so that the record agrees with
// itself, while the group's id is held only in itemBean.resourceId. The defaults 501 and 601
// reappear in the strings expected from openedTasks(). In the tests below, status 1 is a completed
// task and category 5 a company.
SearchTaskRecord taskRecord(qint64 id, const QString &title, int status, int category, const QString &owner,
    const QString &group, qint64 ownerId = 501, qint64 groupId = 601)
{
    SearchTaskRecord record;
    record.itemBean.id = id;
    record.itemBean.title = title;
    record.itemBean.status = status;
    record.itemBean.tCategory = category;
    record.itemBean.taskId = ownerId;
    record.itemBean.resourceId = groupId;
    record.taskBean.id = ownerId;
    record.taskBean.title = owner;
    record.scheduleSummaryBean.title = group;
    return record;
}

// A QTextEdit takes its mouse events on its viewport, so a click sent to the edit itself would
// miss the row's handling. Other widgets are clicked directly.
void click(QWidget *widget)
{
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
        widget = edit->viewport();
    // The point is near the top left corner, so the target must be laid out and at least a few
    // pixels wide and high.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

// Each test function, and each of its data rows, runs between its own init() and cleanup(). The
// host window is built for all of them; the main window is opened only by the tests that need
// navigation or the search box, so m_window is null in the others.
class TestSearchRows : public QObject
{
    Q_OBJECT
private slots:
    // The service is up before any row exists, because a click on a row sends a request. The wait
    // for exposure makes sure that synthesized clicks reach a window that is really on screen.
    void init()
    {
        QVERIFY(start(m_service));
        m_host.reset(new QWidget);
        m_host->resize(900, 400);
        // Constructing the layout with the host as parent installs it, so m_host->layout() is not
        // null when the tests add their rows.
        new QVBoxLayout(m_host.get());
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }
    // Also runs after a failed check, so it must cope with a test that stopped halfway; resetting
    // an empty pointer does nothing. Both windows go before finish(), and the rows go with the
    // host that owns them.
    void cleanup()
    {
        m_window.reset();
        m_host.reset();
        finish();
    }

    // The expected text uses the form built by colouredText(): each coloured run followed by a
    // bar, in the order of the title.
    void everyOccurrenceOfTheKeywordIsColouredAsTyped_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("coloured");
        QTest::newRow("twice") << "项目"
                               << "项目周报与项目月报"
                               << "项目|项目|";
        // Only the lower-case word counts. A search that ignored case would give "OTA|ota|".
        QTest::newRow("case-sensitive") << "ota"
                                        << "OTA 与 ota 升级"
                                        << "ota|";
        // Read as a regular expression, "a.b" would match "axb" too and give "axb|a.b|".
        QTest::newRow("pattern characters taken literally") << "a.b"
                                                            << "axb a.b"
                                                            << "a.b|";
        QTest::newRow("no match") << "设计"
                                  << "项目周报"
                                  << "";
    }
    // The full result row and the row of the quick box must colour the same title in the same way,
    // so both are filled from one data row and compared with one expectation.
    void everyOccurrenceOfTheKeywordIsColouredAsTyped()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, title);
        QFETCH(QString, coloured);
        // Parented to the host, so cleanup() deletes it; the row is not added to the layout, as
        // only its text formats are read.
        auto *row = new CSearchRwItem(m_host.get());
        row->setData(keyword, taskRecord(1, title, 0, 0, QStringLiteral("网关"), QStringLiteral("第一阶段")));
        auto *quick = new CSearchResultXmtdItem(m_host.get());
        TaskSummaryBean project;
        project.title = title;
        quick->setData(keyword, project);
        QCOMPARE(colouredText(row->titleEdit()), coloured);
        QCOMPARE(colouredText(quick->titleEdit()), coloured);
    }

    // The path is the owner's title, " > ", the group's title and two trailing spaces. Those
    // spaces are part of the comparison.
    void aTaskRowShowsItsStateAndPath_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("struck");
        QTest::newRow("open project task") << 0 << 0 << "网关研发"
                                           << "网关研发 > 第一阶段  " << false;
        QTest::newRow("completed") << 1 << 0 << "网关研发"
                                   << "网关研发 > 第一阶段  " << true;
        // With no owner title the category picks the placeholder: 5 gives the company wording
        // here, 0 the project wording in the next row.
        QTest::newRow("untitled company") << 0 << 5 << ""
                                          << "名称未知公司 > 第一阶段  " << false;
        // Status 2 is expected to look open, so only status 1 strikes the title through, not just
        // any value other than 0.
        QTest::newRow("untitled project") << 2 << 0 << ""
                                          << "名称未知项目 > 第一阶段  " << false;
    }
    void aTaskRowShowsItsStateAndPath()
    {
        QFETCH(int, status);
        QFETCH(int, category);
        QFETCH(QString, owner);
        QFETCH(QString, path);
        QFETCH(bool, struck);
        // Has no parent and is never shown: setData() alone has to set the texts and style sheets
        // read below.
        CSearchRwItem row;
        row.setData(QStringLiteral("阶段"),
            taskRecord(1, QStringLiteral("需求评审"), status, category, owner, QStringLiteral("第一阶段")));
        QCOMPARE(row.pathLabel()->text(), path);
        // Despite its name, this picture is expected on the completed task and must be absent from
        // the others.
        QCOMPARE(row.statusIcon()->styleSheet().contains(QStringLiteral("unfinished_a.png")), struck);
        QCOMPARE(row.titleEdit()->styleSheet().contains(QStringLiteral("line-through")), struck);
        QCOMPARE(row.titleEdit()->styleSheet().contains(QStringLiteral("#999999")), struck);
        // A row kept for another task, of the other state, and back.
        for (const int next : {status == 1 ? 0 : 1, status}) {
            // Status 1 goes through 0 and back to 1; status 2 goes through 1 and back to 2. Either
            // way the row changes state in both directions, so a strike-through or icon left over
            // from the previous task would show.
            row.setData(QStringLiteral("阶段"),
                taskRecord(2, QStringLiteral("接口联调"), next, category, owner, QStringLiteral("第一阶段")));
            QCOMPARE(row.statusIcon()->styleSheet().contains(QStringLiteral("unfinished_a.png")), next == 1);
            QCOMPARE(row.titleEdit()->styleSheet().contains(QStringLiteral("line-through")), next == 1);
            // The grey differs with the state as well: #666666 for a task that is not completed,
            // #999999 for a completed one.
            QCOMPARE(row.titleEdit()->styleSheet().contains(QStringLiteral("#666666")), next != 1);
        }
    }

    // The expected string ends with the owner id, group id and task id. The two categories differ
    // only in its first number.
    void onlyTheClickedRowOfATaskOpensIt_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("opened");
        QTest::newRow("project task") << 0 << "10010001 501 601 7001";
        QTest::newRow("company task") << 5 << "40010001 501 601 7001";
    }
    // Both rows hold the same task, so the id in the answer cannot tell them apart. If the first
    // row reacted too, openedTasks() would hold two entries instead of one.
    void onlyTheClickedRowOfATaskOpensIt()
    {
        QFETCH(int, category);
        QFETCH(QString, opened);
        // Set before the click, since the click is what starts the check.
        m_service.answer(kOpenTaskPath, R"({"itemBean":{"id":"7001"},"taskBean":{"isGetInto":1}})");
        auto *first = new CSearchRwItem;
        auto *second = new CSearchRwItem;
        for (CSearchRwItem *row : {first, second}) {
            row->setData(QStringLiteral("评审"),
                taskRecord(7001, QStringLiteral("需求评审"), 0, category, QStringLiteral("网关"),
                    QStringLiteral("第一阶段")));
            m_host->layout()->addWidget(row);
        }
        // Created before the click so that the answer cannot arrive unrecorded.
        QSignalSpy answered(CSummaryManager::instance(), &CSummaryManager::signal_response_isgointorw);
        click(second->titleEdit());
        QVERIFY(answered.wait());
        QCOMPARE(openedTasks(), QStringList {opened});
        // A later answer nobody here asked for opens nothing.
        CSummaryManager::instance()->isGetIntoItem(7001, false);
        // wait() needs a new emission, so the answer already recorded does not satisfy it. The
        // count staying at 1 shows that the second row's request was used up by its first answer.
        QVERIFY(answered.wait());
        QCOMPARE(openedTasks().size(), 1);
    }

    // The answer carries no isGetInto at all, which must count as a refusal. A full row and a
    // quick row both ask about task 7002, and neither may open it.
    void aRefusedTaskOpensNothing()
    {
        m_service.answer(kOpenTaskPath, "{}");
        auto *row = new CSearchRwItem;
        row->setData(
            QStringLiteral("评审"), taskRecord(7002, QStringLiteral("需求评审"), 0, 0, "网关", "一"));
        m_host->layout()->addWidget(row);
        auto *quick = new CSearchRwResultItem;
        ScheduleItemBean task;
        task.id = 7002;
        task.title = QStringLiteral("需求评审");
        quick->setData(QStringLiteral("评审"), task);
        m_host->layout()->addWidget(quick);
        QSignalSpy answered(CSummaryManager::instance(), &CSummaryManager::signal_response_isgointorw);
        // The icon here and the whole row widget below are clicked instead of the title, so these
        // areas must start the check as well.
        click(row->statusIcon());
        click(quick->rowWidget());
        // Both answers have to be in before the list is checked; after the first one alone, the
        // other row could still open its task unnoticed.
        QTRY_COMPARE(answered.size(), 2);
        QVERIFY(openedTasks().isEmpty());
    }

    void aQuickTaskRowClosesTheBoxAndOpensItsOwnTask()
    {
        m_window = openMainWindow();
        QVERIFY(m_window);
        // Fetched after the main window is open; the test cannot go on without a box.
        CSearchControllerPanle *box = CSearchControllerPanle::activeBox();
        QVERIFY(box);
        // The box is opened first, otherwise finding it closed at the end would prove nothing.
        box->onBtnSearchClicked();
        QVERIFY(box->isOpen());
        m_service.answer(kOpenTaskPath, R"({"itemBean":{"id":"7003"},"taskBean":{"isGetInto":1}})");
        auto *row = new CSearchRwResultItem;
        // Only the itemBean is handed on, so the owner id 3001 and the group id 602 must come from
        // its taskId and resourceId. The titles are empty because they are not part of this bean.
        ScheduleItemBean task
            = taskRecord(7003, QStringLiteral("需求评审"), 0, 5, "", "", 3001, 602).itemBean;
        row->setData(QStringLiteral("评审"), task);
        m_host->layout()->addWidget(row);
        click(row->titleEdit());
        // Polled, because the task opens only when the answer to the check has come back.
        QTRY_COMPARE(openedTasks(), QStringList {QStringLiteral("40010001 3001 602 7003")});
        QVERIFY(!box->isOpen());
    }

    // A parent id other than 0 changes the picture of a project but not its destination: both
    // project rows navigate with 0, the company with 13.
    void aQuickProjectRowShowsItsKindAndOpensOnItsOwnAnswer_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<qint64>("parentId");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("navId");
        QTest::newRow("project") << 0 << qint64(0) << "xiangmu/project_project_n.png" << 0;
        QTest::newRow("sub-project") << 0 << qint64(4000) << "search/top_search_tchuang_subproject_n.png"
                                     << 0;
        QTest::newRow("company") << 5 << qint64(0) << "search/top_search_tchuang_team_n.png" << 13;
    }
    // A project row of the quick result box: the picture of its kind, and a
    // click closes the box and opens it once its own entry check allowed it
    // (someone else's answer about it first changes nothing).
    void aQuickProjectRowShowsItsKindAndOpensOnItsOwnAnswer()
    {
        QFETCH(int, category);
        QFETCH(qint64, parentId);
        QFETCH(QString, picture);
        QFETCH(int, navId);
        m_window = openMainWindow();
        QVERIFY(m_window);
        CSearchControllerPanle *box = CSearchControllerPanle::activeBox();
        QVERIFY(box);
        box->onBtnSearchClicked();
        QVERIFY(box->isOpen());
        // Allows entry for the foreign request and for the row's own, so the row cannot tell them
        // apart by their content.
        m_service.answer(kEnterPath, R"({"taskId":"4001","isGetInto":1})");
        auto *row = new CSearchResultXmtdItem;
        TaskSummaryBean project;
        project.id = 4001;
        project.title = QStringLiteral("项目管理平台");
        project.tcategory = category;
        project.parentId = parentId;
        row->setData(QStringLiteral("项目"), project);
        m_host->layout()->addWidget(row);
        // Prints the style sheet on failure, since a bare false would not show which picture was
        // chosen.
        QVERIFY2(
            row->iconLabel()->styleSheet().contains(picture), qPrintable(row->iconLabel()->styleSheet()));

        QSignalSpy answers(CWebService::instance(), &CWebService::signal_isGoIntoTask);
        // The test itself plays the other requester by calling the manager directly, with the id
        // the row holds.
        CProjectManager::instance()->IsGoIntoXm(4001, 0, false);
        QVERIFY(answers.wait());
        // Runs the slots still queued after the answer, so that a wrong navigation would have
        // happened before the next check looks for it.
        QCoreApplication::processEvents();
        QVERIFY(navigations().isEmpty());
        QVERIFY(box->isOpen());
        click(row->titleEdit());
        // Exactly one navigation is expected, the one from the row's own request; a late reaction
        // to the earlier answer would add a second.
        QTRY_COMPARE(navigations().size(), 1);
        QCOMPARE(navigations().first().navId, navId);
        QCOMPARE(navigations().first().objectId, Q_INT64_C(4001));
        QVERIFY(!box->isOpen());
    }

    // Besides its destination, the kind decides about the history: entering a project empties it,
    // entering a company keeps it.
    void aProjectRowActsOnlyOnTheAnswerToItsOwnRequest_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("navId");
        QTest::addColumn<int>("subId");
        QTest::addColumn<bool>("historyCleared");
        QTest::newRow("project") << 0 << 0 << 1 << true;
        QTest::newRow("company") << 5 << 13 << 12 << false;
    }
    void aProjectRowActsOnlyOnTheAnswerToItsOwnRequest()
    {
        QFETCH(int, category);
        QFETCH(int, navId);
        QFETCH(int, subId);
        QFETCH(bool, historyCleared);
        m_window = openMainWindow();
        QVERIFY(m_window);
        m_service.answer(kEnterPath, R"({"taskId":"4001","isGetInto":1})");
        auto *row = new CSearchXmtdItem;
        // The row is filled with an empty bean and then with the real one, as happens when a row
        // is reused. The click must act on the id set last, 4001.
        row->setData(QStringLiteral("项目"), TaskSummaryBean());
        TaskSummaryBean project;
        project.id = 4001;
        project.title = QStringLiteral("项目管理平台");
        project.tcategory = category;
        row->setData(QStringLiteral("项目"), project);
        m_host->layout()->addWidget(row);
        // Puts an entry into the history. Without it the history would be empty from the start:
        // the project case would prove nothing and the company case would fail.
        CNavigateManager::instance()->push({NavigateKind_CompanyProjects, 3001, {}});

        // Someone else asks about the same project: the row stays where it is.
        QSignalSpy answers(CWebService::instance(), &CWebService::signal_isGoIntoTask);
        CProjectManager::instance()->IsGoIntoXm(4001, 0, false);
        QVERIFY(answers.wait());
        QCoreApplication::processEvents();
        QVERIFY(navigations().isEmpty());

        // Clicked only after the foreign answer has been dealt with, so the navigation that
        // follows belongs to this request.
        click(row->rowWidget());
        QTRY_COMPARE(navigations().size(), 1);
        const NavigateParam sent = navigations().first();
        QCOMPARE(sent.navId, navId);
        QCOMPARE(sent.subId, subId);
        QCOMPARE(sent.objectId, Q_INT64_C(4001));
        QCOMPARE(sent.payload[0], Q_INT64_C(1));
        // Read after the navigation has been recorded, as the history is cleared, if at all, on
        // the way there.
        QCOMPARE(CNavigateManager::instance()->history().isEmpty(), historyCleared);
    }

    // The answer names the right project but has isGetInto 0. The row sent this request itself, so
    // the refusal alone must hold it back.
    void aRefusedProjectNavigatesNowhere()
    {
        m_window = openMainWindow();
        QVERIFY(m_window);
        m_service.answer(kEnterPath, R"({"taskId":"4002","isGetInto":0,"state":2})");
        auto *row = new CSearchXmtdItem;
        TaskSummaryBean project;
        project.id = 4002;
        row->setData(QStringLiteral("项目"), project);
        m_host->layout()->addWidget(row);
        QSignalSpy answers(CWebService::instance(), &CWebService::signal_isGoIntoTask);
        click(row->rowWidget());
        // An absence cannot be polled for: the test waits for the answer, drains the queued events
        // and only then checks that nothing was navigated to.
        QVERIFY(answers.wait());
        QCoreApplication::processEvents();
        QVERIFY(navigations().isEmpty());
    }

    // The file id 9001 travels in a different place for each kind: as the object id for the own
    // drive, in payload word 4 for a project and in word 6 for a company. In the last two cases
    // the object id is the document's taskId, 4001.
    void aFileOpensThePlaceThatHoldsIt_data()
    {
        QTest::addColumn<int>("dateType");
        QTest::addColumn<int>("navId");
        QTest::addColumn<int>("subId");
        QTest::addColumn<qint64>("objectId");
        QTest::addColumn<QList<qint64>>("payload");
        QTest::newRow("own drive") << 1 << 5 << -1 << Q_INT64_C(9001) << QList<qint64> {0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("project file")
            << 2 << 0 << 1 << Q_INT64_C(4001) << QList<qint64> {1, 0, 3, 0, 9001, 0, 0};
        QTest::newRow("company file")
            << 3 << 13 << 12 << Q_INT64_C(4001) << QList<qint64> {1, 0, 1, 0, 2, 0, 9001};
        // A type outside 1 to 3 yields navId -1, subId -1 and otherwise zeros, although the
        // document has valid ids.
        QTest::newRow("anything else")
            << 4 << -1 << -1 << Q_INT64_C(0) << QList<qint64> {0, 0, 0, 0, 0, 0, 0};
    }
    // fileNavigation() computes its result from the document alone, so no window, row or service
    // answer is involved.
    void aFileOpensThePlaceThatHoldsIt()
    {
        QFETCH(int, dateType);
        QFETCH(int, navId);
        QFETCH(int, subId);
        QFETCH(qint64, objectId);
        QFETCH(QList<qint64>, payload);
        DocumentRecord document;
        document.id = 9001;
        document.taskId = 4001;
        document.dateType = dateType;
        const NavigateParam param = searchnav::fileNavigation(document);
        QCOMPARE(param.navId, navId);
        QCOMPARE(param.subId, subId);
        QCOMPARE(param.objectId, objectId);
        // Compared word by word, so a failure points at a single position; each data row lists
        // seven words.
        for (int word = 0; word < payload.size(); ++word)
            QCOMPARE(param.payload[word], payload.at(word));
    }

    // A person is opened by personId and a group by teamId turned into a number. A key such as
    // "t-17" does not convert and gives object id 0, yet the chat page is still opened.
    void aChatOpensForAPersonOrAGroup_data()
    {
        QTest::addColumn<int>("dateType");
        QTest::addColumn<QString>("teamId");
        QTest::addColumn<int>("subId");
        QTest::addColumn<qint64>("objectId");
        QTest::newRow("person") << 10000003 << "" << 0 << Q_INT64_C(1000041);
        QTest::newRow("chat group") << 10000008 << "6000304" << 10 << Q_INT64_C(6000304);
        QTest::newRow("group with a key that is no number") << 10000008 << "t-17" << 10 << Q_INT64_C(0);
    }
    void aChatOpensForAPersonOrAGroup()
    {
        QFETCH(int, dateType);
        QFETCH(QString, teamId);
        QFETCH(int, subId);
        QFETCH(qint64, objectId);
        m_window = openMainWindow();
        QVERIFY(m_window);
        SearchContactBean contact;
        // The same in every data row, so the group rows also show that teamId, not personId,
        // becomes the object id.
        contact.personId = 1000041;
        contact.name = QStringLiteral("方明哲");
        contact.dateType = dateType;
        contact.teamId = teamId;
        auto *row = new CSearchTxlItem;
        row->setData(QStringLiteral("方"), contact);
        m_host->layout()->addWidget(row);
        row->chatButton()->click();
        QTRY_COMPARE(navigations().size(), 1);
        QCOMPARE(navigations().first().navId, NavigateParam::kChat);
        QCOMPARE(navigations().first().subId, subId);
        QCOMPARE(navigations().first().objectId, objectId);
        QCOMPARE(navigations().first().payload[0], Q_INT64_C(1));
        // The click must also leave the partner known to its manager. A group is looked up by the
        // contact's personId, not by the teamId used for navigation, so the lookup works even for
        // "t-17".
        if (dateType == 10000008) {
            TaskBo group;
            QVERIFY(CChatGroupManager::instance()->chatGroupById(1000041, group));
        } else {
            PersonBean person;
            QVERIFY(CUserManager::instance()->personById(1000041, person, false));
        }
    }

    // Produces a picture of the row kinds together. Nothing is compared with it; the test only
    // requires that the rows appear and the picture is saved.
    void rowsLookRight()
    {
        // The fixed row heights add up to 80 + 80 + 60 + 60 + 80 = 360, which leaves 60 pixels for
        // the layout's margins and spacing.
        m_host->resize(924, 420);
        auto *task = new CSearchRwItem;
        task->setData(QStringLiteral("项目"),
            taskRecord(1, QStringLiteral("项目里程碑计划制定"), 0, 0, QStringLiteral("项目管理平台建设"),
                QStringLiteral("项目推进")));
        task->setFixedHeight(80);
        auto *done = new CSearchRwItem;
        // Completed, in a company and without an owner title, so the picture includes the
        // struck-through title and the placeholder path.
        done->setData(QStringLiteral("项目"),
            taskRecord(2, QStringLiteral("推行项目制管理"), 1, 5, QString(), QStringLiteral("年度重点工作")));
        done->setFixedHeight(80);
        auto *fileRow = new CSearchWjItem;
        DocumentRecord document;
        document.title = QStringLiteral("项目计划书.md");
        document.atype = 6;
        document.operateDate = QDateTime(QDate(2025, 12, 4), QTime(9, 30));
        fileRow->setData(QStringLiteral("项目"), document);
        fileRow->setFixedHeight(60);
        auto *projectRow = new CSearchXmtdItem;
        TaskSummaryBean project;
        project.title = QStringLiteral("项目看板改版");
        // Makes this a sub-project.
        project.parentId = 4000031;
        project.managerName = QStringLiteral("方明哲");
        projectRow->setData(QStringLiteral("项目"), project);
        projectRow->setFixedHeight(60);
        auto *contactRow = new CSearchTxlItem;
        SearchContactBean contact;
        contact.name = QStringLiteral("项目例会群");
        contact.texts = QStringLiteral("方明哲");
        contact.dateType = 10000008;
        contactRow->setData(QStringLiteral("项目"), contact);
        contactRow->setFixedHeight(80);
        for (QWidget *row :
            {static_cast<QWidget *>(task), static_cast<QWidget *>(done), static_cast<QWidget *>(fileRow),
                static_cast<QWidget *>(projectRow), static_cast<QWidget *>(contactRow)})
            m_host->layout()->addWidget(row);
        // Children added to the layout of a window already on screen are shown by a queued call,
        // so visibility is polled. The contact row was added last.
        QTRY_VERIFY(contactRow->isVisible());
        QVERIFY(orvtest::saveWindowShot(m_host.get(), QStringLiteral("search_rows")));
    }

private:
    // Members are destroyed in reverse order, so even without cleanup() the windows would go
    // before the service.
    servicetest::ServiceFixture m_service;
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<CMainWindow> m_window;
};

ORV_TEST_CLASS(TestSearchRows, "net");
#include "tst_searchrows.moc"
