/*
 * Checks four filter drop-downs (projects, members, companies and expense categories) against a
 * local test service. A test sets the answer for a path, lets a manager or the drop-down ask for
 * it, waits for the manager's signal and then reads the rows. Rows come from what the managers
 * hold, after a fixed first row that stands for no filter, and a row click passes through the
 * CFilterWidget bar as a kind and an id. Answers must be set before the request that needs them,
 * and spies made before the signal they wait for.
 */
#include "pickerfixture.h"
#include "widgetsfixture.h"

#include <QPushButton>
#include <data/business/cexpensemanager.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/filters/cflitercyselectwidget.h>
#include <widgets/datawidgets/filters/cfliterfylxselectwidget.h>
#include <widgets/datawidgets/filters/cflitertdselectwidget.h>
#include <widgets/datawidgets/filters/cfliterxmselectwidget.h>
#include <widgets/filters/cfilterwidget.h>
#include <widgets/filters/cfliteritemwidget.h>

#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using pickertest::member;
using servicetest::ServiceFixture;

namespace {

const QString kOwnPath = QStringLiteral("/tc/taskService/findTaskBos");
const QString kDetailPath = QStringLiteral("/tc/taskService/findTaskBOById");
const QString kTeamDetailPath = QStringLiteral("/tc/taskTeamService/findTaskTeamBo");
const QString kTeamListPath = QStringLiteral("/tc/taskService/getMyCompanyList");

// Reads the rows in display order, the first "all" row included. The cast relies on every list
// item having a CFliterItemWidget as its widget.
QStringList rowTexts(CFliterSelectWidget *dropDown)
{
    QStringList texts;
    auto *list = dropDown->findChild<QListWidget *>(QStringLiteral("listWidget"));
    for (int i = 0; i < list->count(); ++i)
        texts << static_cast<CFliterItemWidget *>(list->itemWidget(list->item(i)))->itemText();
    return texts;
}

// The project's owner is the fixture's own user.
QVariantMap project(qint64 id, const QString &title, const QString &date, const QVariantList &members = {})
{
    return pickertest::record(id, title, date, servicetest::kUserId, members);
}

} // namespace

class TestFilterDropDowns : public QObject
{
    Q_OBJECT
private slots:
    // The service object is a member shared by the tests and is started again before each of them.
    void init() { QVERIFY(m_service.start()); }
    void cleanup() { widgetstest::resetRegistry(); }

    void projectDropDownShowsCacheAndLaterProjects();
    void memberDropDownOrderSearchAndForeignAnswers();
    void memberDropDownUnknownSource();
    void companyDropDownAsksAndFollows();
    void categoryDropDown();

private:
    void loadOwnProjects(const QVariantList &list);
    void loadProjectDetail(const QVariantMap &record);

    ServiceFixture m_service;
};

// Returns after the manager has reported the answer, so the caller can count on the projects being
// held. The spy is made before the request so the signal cannot be missed.
void TestFilterDropDowns::loadOwnProjects(const QVariantList &list)
{
    m_service.answer(kOwnPath, ServiceFixture::json(QVariantMap {{"count", list.size()}, {"list", list}}));
    QSignalSpy spy(CProjectManager::instance(), &CProjectManager::signal_response_getprojects);
    CProjectManager::instance()->GetProjects(0, 0, 0, 0, 999);
    QVERIFY(spy.wait());
}

void TestFilterDropDowns::loadProjectDetail(const QVariantMap &record)
{
    m_service.answer(kDetailPath, ServiceFixture::json(record));
    QSignalSpy spy(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    // The id asked for is read from the record itself, so the request and its answer agree on the
    // project.
    CProjectManager::instance()->GetProjectDetail(
        record.value("summaryBean").toMap().value("id").toLongLong());
    QVERIFY(spy.wait());
}

void TestFilterDropDowns::projectDropDownShowsCacheAndLaterProjects()
{
    loadOwnProjects(
        {project(801, "老项目", "2019-01-01T09:00:00"), project(802, "新项目", "2020-01-01T09:00:00")});
    CFilterWidget bar;
    auto *dropDown = new CFliterXmSelectWidget;
    dropDown->setOwnerFilter(&bar);
    bar.setSelectWidget(dropDown);
    QCOMPARE(bar.currentText(), QStringLiteral("所有项目"));
    // The projects are already loaded, but rows are not built until the drop-down is shown.
    QCOMPARE(rowTexts(dropDown), QStringList {"所有项目"});

    dropDown->Show(); // no request: the cache at once, newest first
    QCOMPARE(rowTexts(dropDown), (QStringList {"所有项目", "新项目", "老项目"}));
    // Three rows of 42 pixels plus 60 for the rest: 186.
    QCOMPARE(dropDown->height(), 3 * 42 + 60);

    // A project that arrives while it is open comes in at the next paint,
    // below the rows already there, though it is the newest.
    loadOwnProjects({project(801, "老项目", "2019-01-01T09:00:00"),
        project(802, "新项目", "2020-01-01T09:00:00"), project(803, "最新项目", "2021-01-01T09:00:00")});
    QTRY_COMPARE(rowTexts(dropDown), (QStringList {"所有项目", "新项目", "老项目", "最新项目"}));

    QSignalSpy changed(&bar, &CFilterWidget::signal_currentselectedchanged);
    auto *list = dropDown->findChild<QListWidget *>(QStringLiteral("listWidget"));
    // Emitted by hand in place of a mouse click on the row. Row 3 is the late arrival, project
    // 803.
    emit list->itemClicked(list->item(3));
    // The first argument tells the kind of filter: 1 for projects here, 3 for members in the next
    // test.
    QCOMPARE(changed.at(0).at(0).toInt(), 1);
    QCOMPARE(changed.at(0).at(1).toLongLong(), qint64(803));
}

void TestFilterDropDowns::memberDropDownOrderSearchAndForeignAnswers()
{
    // The members are given out of order on purpose. The rows sort by the number in the third
    // place first, then by name: Owner (1), Bob and Carol (2), Alice (3).
    loadProjectDetail(project(801, "项目", "2019-01-01T09:00:00",
        {member(2003, "Carol", 2), member(2001, "Bob", 2), member(1001, "Owner", 1),
            member(2002, "Alice", 3)}));
    // A second project is loaded as well, so that its member Zed would show up if the rows were
    // not limited to project 801.
    loadProjectDetail(project(802, "别的项目", "2019-01-01T09:00:00", {member(2009, "Zed", 2)}));

    CFilterWidget bar;
    auto *dropDown = new CFliterCySelectWidget;
    bar.setSelectWidget(dropDown);
    dropDown->setMemberSource(801, CFliterCySelectWidget::kProjectSource);
    QCOMPARE(bar.currentText(), QStringLiteral("执行人"));

    // Opening asks for the project again; the rows follow the answer.
    m_service.answer(kDetailPath,
        ServiceFixture::json(project(801, "项目", "2019-01-01T09:00:00",
            {member(2003, "Carol", 2), member(2001, "Bob", 2), member(1001, "Owner", 1),
                member(2002, "Alice", 3)})));
    // Loading the details above already made requests to this path, so the check below compares
    // with this count and not with zero.
    const int before = m_service.server.requestsTo(kDetailPath).size();
    dropDown->Show();
    QTRY_COMPARE(rowTexts(dropDown), (QStringList {"所有成员", "Owner", "Bob", "Carol", "Alice"}));
    QCOMPARE(m_service.server.requestsTo(kDetailPath).size(), before + 1);

    auto *edit = dropDown->findChild<QLineEdit *>(QStringLiteral("fliterKeyLineEdit"));
    QTest::keyClicks(edit, QStringLiteral("o"));
    // "Owner" has just a capital O and drops out, while Bob and Carol contain the small letter.
    // The "all" row stays whatever is typed.
    QCOMPARE(rowTexts(dropDown), (QStringList {"所有成员", "Bob", "Carol"})); // case-sensitive
    QTest::keyClicks(edit, QStringLiteral("b"));
    QCOMPARE(rowTexts(dropDown), (QStringList {"所有成员", "Bob"}));
    edit->clear();
    // Clearing the search does not sort again. Bob was still in the list and keeps his place; the
    // others are added below him in their sorted order.
    QCOMPARE(rowTexts(dropDown), (QStringList {"所有成员", "Bob", "Owner", "Carol", "Alice"}));

    // An answer for another project does not touch the rows.
    m_service.answer(kDetailPath, ServiceFixture::json(project(802, "别的项目", "2019-01-01T09:00:00", {})));
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(802);
    QVERIFY(detail.wait());
    // Lets pending updates and paints run, so that unchanged rows mean the answer was ignored and
    // not merely still waiting.
    QCoreApplication::processEvents();
    QCOMPARE(rowTexts(dropDown), (QStringList {"所有成员", "Bob", "Owner", "Carol", "Alice"}));

    QSignalSpy changed(&bar, &CFilterWidget::signal_currentselectedchanged);
    auto *list = dropDown->findChild<QListWidget *>(QStringLiteral("listWidget"));
    // Row 1 is Bob after the search changed the order; before it, this row was Owner.
    emit list->itemClicked(list->item(1));
    QCOMPARE(changed.at(0).at(0).toInt(), 3);
    QCOMPARE(changed.at(0).at(1).toLongLong(), qint64(2001));
    QCOMPARE(bar.currentText(), QStringLiteral("Bob"));

    // A new source resets the choice without a report.
    dropDown->setMemberSource(802, CFliterCySelectWidget::kProjectSource);
    // Still the one signal from the click above.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(bar.currentText(), QStringLiteral("执行人"));
    // An id of 0 stands for no choice.
    QCOMPARE(bar.currentId(), qint64(0));
}

void TestFilterDropDowns::memberDropDownUnknownSource()
{
    CFliterCySelectWidget dropDown;
    dropDown.setMemberSource(4242, 0); // a company nobody knows
    // The request fails, so no member data ever arrives for this company.
    m_service.answer(kTeamDetailPath, "null", 500, QStringLiteral("无此公司"));
    dropDown.Show();
    QVERIFY(m_service.server.waitForRequestsTo(kTeamDetailPath));
    // Building the rows without data must leave the "all" row standing alone, with a height of 42
    // + 60 = 102.
    dropDown.reloadMembers();
    QCOMPARE(rowTexts(&dropDown), QStringList {"所有成员"});
    QCOMPARE(dropDown.height(), 42 + 60);
}

void TestFilterDropDowns::companyDropDownAsksAndFollows()
{
    CFilterWidget bar;
    auto *dropDown = new CFliterTdSelectWidget;
    bar.setSelectWidget(dropDown);
    QCOMPARE(bar.currentText(), QStringLiteral("所有公司"));
    m_service.answer(kTeamDetailPath,
        ServiceFixture::json(pickertest::record(501, "橙子科技", "2019-01-02T10:00:00", 1001, {}, 5)));
    m_service.answer(kTeamListPath, "[]");
    // The list's (empty) answer must have passed before the companies come
    // in one by one, or it would arrive among them.
    servicetest::ReplyWatcher listed(&CWebService::signal_response_getteams);
    dropDown->Show();
    QVERIFY(m_service.server.waitForRequestsTo(kTeamListPath));
    // Opening asks for the list once.
    QCOMPARE(m_service.server.requestsTo(kTeamListPath).size(), 1);
    QTRY_COMPARE(listed.count, 1);
    QCOMPARE(rowTexts(dropDown), QStringList {"所有公司"});

    // The same spy serves both detail requests below, since wait() returns on the next signal
    // after it is called.
    QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
    CTeamManager::instance()->GetGsDetail(501);
    QVERIFY(detail.wait());
    // The company list signal of the detail (or of the list answer) brings it in.
    emit CTeamManager::instance()->signal_response_getprojects();
    QTRY_COMPARE(rowTexts(dropDown), (QStringList {"所有公司", "橙子科技"}));

    // Hidden, later answers are ignored until it is shown again.
    dropDown->Hide();
    m_service.answer(kTeamDetailPath,
        ServiceFixture::json(pickertest::record(502, "柚子贸易", "2020-01-02T10:00:00", 1001, {}, 5)));
    CTeamManager::instance()->GetGsDetail(502);
    QVERIFY(detail.wait());
    // The signal that would normally refresh the rows is sent while the drop-down is hidden, to
    // show that it has no effect then.
    emit CTeamManager::instance()->signal_response_getprojects();
    QCoreApplication::processEvents();
    QCOMPARE(rowTexts(dropDown), (QStringList {"所有公司", "橙子科技"}));
    // Showing it again picks up what the manager received in the meantime, here company 502.
    dropDown->Show();
    // The row already there keeps its place; the newer company comes below.
    QCOMPARE(rowTexts(dropDown), (QStringList {"所有公司", "橙子科技", "柚子贸易"}));
}

void TestFilterDropDowns::categoryDropDown()
{
    const QString path = QStringLiteral("/tc/taskAccountService/listConsumptionType");
    // Builds count categories with ids falling from firstId + count - 1, so the rows must be
    // sorted by id. The type alternates with the offset: for 3 from 10, the ids 10 and 12 get
    // T00003 and 11 gets T00004.
    auto categories = [](int count, int firstId) {
        QVariantList list;
        for (int i = count - 1; i >= 0; --i) // the service's order is not the id order
            list << QVariantMap {{"id", firstId + i}, {"name", QStringLiteral("分类%1").arg(firstId + i)},
                {"strType", i % 2 ? "T00004" : "T00003"}};
        return list;
    };
    // The manager is a single shared instance, so categories held from earlier use are dropped
    // before the test starts.
    CExpenseManager::instance()->resetForTesting();
    CFilterWidget bar;
    auto *dropDown = new CFliterFylxSelectWidget;
    bar.setSelectWidget(dropDown);
    QCOMPARE(bar.currentText(), QStringLiteral("全部分类"));
    // Just the "all" row so far: 42 + 52 = 94.
    QCOMPARE(dropDown->height(), 42 + 52);
    dropDown->setTeamId(701);

    m_service.answer(path, ServiceFixture::json(categories(3, 10)));
    QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist);
    dropDown->Show();
    QVERIFY(listed.wait());
    QTRY_COMPARE(rowTexts(dropDown), (QStringList {"全部分类", "分类10", "分类11", "分类12"}));
    QCOMPARE(dropDown->height(), 4 * 42 + 52);

    // Expenditure only: the kind picks the categories.
    dropDown->setCategoryKind(1);
    // Rebuilds the rows from the categories already held; no new answer is needed for the change
    // of kind. Kind 1 keeps the T00003 entries, 10 and 12.
    dropDown->loadItems();
    QCOMPARE(rowTexts(dropDown), (QStringList {"全部分类", "分类10", "分类12"}));
    dropDown->setCategoryKind(0);

    // Eight categories: five rows shown, the list scrolls.
    m_service.answer(path, ServiceFixture::json(categories(8, 10)));
    dropDown->Show();
    QVERIFY(listed.wait());
    // Eight categories and the "all" row make nine rows, all of them in the list although the
    // height stays at five rows, 5 * 42 + 52 = 262.
    QTRY_COMPARE(rowTexts(dropDown).size(), 9);
    QCOMPARE(dropDown->height(), 5 * 42 + 52);

    // An answer for another source changes nothing.
    m_service.answer(path, ServiceFixture::json(categories(1, 90)));
    // The drop-down was set to 701, so this answer for 702 belongs to a different source.
    CExpenseManager::instance()->requestListConsumptionType(702, 0);
    QVERIFY(listed.wait());
    // Proves that the answer which arrived is the foreign one, as otherwise the unchanged rows
    // below would show nothing.
    QCOMPARE(listed.last().at(0).toLongLong(), qint64(702));
    QCoreApplication::processEvents();
    QCOMPARE(rowTexts(dropDown).size(), 9);

    QSignalSpy manage(dropDown, &CFliterFylxSelectWidget::signal_glflclicked);
    QTest::mouseClick(dropDown->findChild<QPushButton *>(QStringLiteral("glflButton")), Qt::LeftButton);
    QCOMPARE(manage.count(), 1);
    // The button just reports the click; closing the drop-down is left to whoever handles the
    // signal.
    QVERIFY(dropDown->isVisible());
}

ORV_TEST_CLASS(TestFilterDropDowns, "net");
#include "tst_cfilterdropdowns.moc"
