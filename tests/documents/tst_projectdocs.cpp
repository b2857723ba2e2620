// The project documents tab and the company documents page over the real
// document hub and projects and company managers, against the loopback
// service: filling and refreshing the lists, the row marks and widths,
// paging, folder navigation, the path, and the operations guarded by locks,
// by the review state and by the selection checks.
#include "drivefixture.h"
#include "tipcheck.h"

#include <core/serviceurls.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/crecandsenddocument.h>
#include <data/documents/documenthelpers.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/companydocs/cgsfileinfoitemwidget.h>
#include <documents/companydocs/cteamfileswidget.h>
#include <documents/companydocs/cteamwjexplorer.h>
#include <documents/companydocs/cteamwjpage.h>
#include <documents/cpathdisplaywidget.h>
#include <documents/explorerroles.h>
#include <documents/mergearea/ccombinerecwidget.h>
#include <documents/projectdocs/cprjdocexplorerwidget.h>
#include <documents/projectdocs/cprojectdocpage.h>
#include <documents/projectdocs/cxmfileinfoitemwidget.h>
#include <documents/upload/ccreatefilewidget.h>
#include <documents/upload/cdoccombinewidget.h>
#include <documents/upload/cuploadfilewidget.h>
#include <support/browserrecorder.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/controls/cdirnavigateitemwidget.h>
#include <widgets/controls/cdirnavigatewidget.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace doctest;

namespace {

// kProject and kRoot hold the same number on purpose: the pages address an owner's top folder by
// the owner's id, so a check against kRoot also holds for the project's own top. The company's top
// is addressed by kCompany in the same way.
constexpr qint64 kProject = 4100;
constexpr qint64 kRoot = 4100; // the folder pages address the top by the owner's id
constexpr qint64 kCompany = 3100;
// Path of the question the page asks before a member's delete. Tests that reach that step script
// its answer as "true".
const QString kContainsPath = QStringLiteral("/tc/taskService/isContainsOther");

// Builds one document record in the service's shape, with ids and dates as strings. Several fields
// derive from the id so that expected values can be worked out: id 300 gives size 300000 and
// resource 90300, and its operateDate lies 300 minutes after the common base. A higher id is
// therefore a newer document, which the sorting test relies on. In this data atype 0 is a folder.
QVariantMap doc(qint64 id, const QString &title, int atype, qint64 parent = kRoot, QVariantMap extra = {})
{
    QVariantMap map {{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("title"), title},
        {QStringLiteral("atype"), atype}, {QStringLiteral("parentId"), QString::number(parent)},
        {QStringLiteral("asize"), id * 1000}, {QStringLiteral("resource"), QString::number(id + 90000)},
        {QStringLiteral("ownerName"), QStringLiteral("王敏")},
        {QStringLiteral("createDate"), QString::number(1765000000000 + id * 1000)},
        {QStringLiteral("operateDate"), QString::number(1765000000000 + id * 60000)}};
    // The extras go in last so that they replace defaults of the same name: passing atype 0 here
    // turns a record into a folder even if the argument said 2.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// Makes a run of files with consecutive ids under one parent, so docs(11, 3) yields 11, 12 and 13.
// Tests choose ranges that do not overlap when they need to tell one answer's rows from another's.
QVariantList docs(int from, int count, qint64 parent = kRoot)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << doc(from + i, QStringLiteral("会议纪要-%1.docx").arg(from + i), 2, parent);
    return list;
}

// Builds the details record of a project or company. The first arcSummaryBeans entry names the top
// folder and repeats the owner's id, which is why the pages in these tests open at 4100 or 3100. A
// test that needs an owner without a named top removes that key, and one that needs a different
// top replaces it.
QVariantMap ownerRecord(qint64 id, qint64 manager)
{
    return {{QStringLiteral("summaryBean"),
                QVariantMap {{QStringLiteral("id"), QString::number(id)},
                    {QStringLiteral("title"), QStringLiteral("年度财务审计")},
                    {QStringLiteral("tcategory"), id == kCompany ? 5 : 1},
                    {QStringLiteral("manager"), QString::number(manager)},
                    {QStringLiteral("managerName"), QStringLiteral("周琳")}}},
        {QStringLiteral("arcSummaryBeans"),
            QVariantList {QVariantMap {{QStringLiteral("id"), QString::number(id)},
                {QStringLiteral("title"), QStringLiteral("年度财务审计")}, {QStringLiteral("atype"), 0}}}}};
}

// Finds a row's inner widget by its object name. A name that matches nothing gives null, so the
// strings passed here have to follow the names used in the row's form.
QWidget *part(QWidget *row, const char *name)
{
    return row->findChild<QWidget *>(QLatin1String(name));
}

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. init and cleanup run around each data row, not once per test function.
// The helpers below the slots build on one another: cache the owner's record, script a folder's
// answer, then open a page or fill a bare list.
class TestProjectDocs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refreshKeepsSurvivingRowsWithTheirChecks();
    void rowMarksFollowLocksOwnersAndAdministrators_data();
    void rowMarksFollowLocksOwnersAndAdministrators();
    void rowCellsFollowTheRowWidth_data();
    void rowCellsFollowTheRowWidth();
    void keptRowsShowTheMarksOfTheirOwnDocument();
    void tabOpensAtTheTopAndPagesUntilTheHubHasNoMore();
    void answersForAnotherFolderAreIgnored();
    void failedPageEndsTheWaitAndRetries_data();
    void failedPageEndsTheWaitAndRetries();
    void filesPageShownAgainAsksAgainForAListThatDidNotCome();
    void sameProjectAgainReturnsToItsTopFolder();
    void recordWithoutATopFolderListsTheOwnersOwnUntilOneIsNamed();
    void aChangeInTheShownFolderShowsWithoutAskingAgain();
    void documentLocatedBeforeTheProjectIsKnownOpensOnceItIs();
    void pathShowsTheTopOnce();
    void lockWalkStopsOnACycle_data();
    void lockWalkStopsOnACycle();
    void deleteMeetingALockedFileIsRefused();
    void aDocumentSentToReviewIsNoLongerOfferedForDeleteOrRename();
    void checkAnswerActsOnTheDocumentsItWasAskedFor();
    void checkAnswersOfAnotherPageAreIgnored_data();
    void checkAnswersOfAnotherPageAreIgnored();
    void companyListPutsFoldersFirstNewestFirst();
    void companySetAgainChangesNothing();
    void filesPageTitleFollowsTheCompanyRecord();
    void mergeAreaOpensForTheShownOwner_data();
    void mergeAreaOpensForTheShownOwner();
    void toolRowOpensWhereTheOwnerPageSays_data();
    void toolRowOpensWhereTheOwnerPageSays();
    void uploadDialogNamesTheFolderAsTheOwnerPageSays_data();
    void uploadDialogNamesTheFolderAsTheOwnerPageSays();
    void downloadIconStartsBesideTheFirstSelectedRow_data();
    void downloadIconStartsBesideTheFirstSelectedRow();
    void sharedOperationsRunOnTheOwnersRows_data();
    void sharedOperationsRunOnTheOwnersRows();
    void mergeAskedTwiceListsTheFolderOnceWhenItCloses();
    void screenshots();

private:
    void serveFolder(qint64 parent, const QVariantList &list, int count = -1);
    // The hub fetches a folder page through the page's own request.
    void cacheProject(qint64 manager = 7);
    // Takes no manager, unlike cacheProject: the company record names 7 as its manager, so the
    // user is a plain member on the company page and a delete there asks the service first.
    void cacheCompany();
    void fillList(COwnerDocExplorer &list, qint64 folder, const QVariantList &rows);
    void openPage(COwnerDocPage &page, const QVariantList &top);
    std::unique_ptr<COwnerDocPage> ownerPage(bool company, const QVariantList &top);

    // Loopback service shared by the helpers and started from init. Answers are scripted per path,
    // so a new answer has to be in place before the action that sends the request.
    servicetest::ServiceFixture m_service;
};

// Runs before each test and each data row. If the service does not start, QtTest skips the test
// body, so tests need not check it themselves.
void TestProjectDocs::init()
{
    // A request that no test scripted gets a failed envelope and not silence, so a page that asks
    // for something unexpected gets a prompt answer.
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    // The hub is a singleton that keeps documents between tests. Without the reset, folders and
    // locks cached by one test would be found by the next, and ids such as 300 are used in several
    // of them.
    CDocumentCenter::instance()->resetForTesting();
}

// Removes a warning or dialog that a test left open, since later tests judge a result by the
// current popup. Deleting null does nothing, so tests without a popup need no special case.
void TestProjectDocs::cleanup()
{
    delete CWidgetManager::instance()->currentPopup();
}

// Scripts the answer for folder pages. The answer hangs on the path alone and the folder id is not
// used, so it also goes to requests for other folders until the next call replaces it; the
// argument just tells the reader which folder is meant. A negative count means the list is
// complete. With 30 rows and a count of 45 the service claims 15 more, which is how paging is set
// up.
void TestProjectDocs::serveFolder(qint64, const QVariantList &list, int count)
{
    m_service.answer(pathOf(g_url_taskService_findTaskArcTreeByParent),
        servicetest::ServiceFixture::json(QVariantMap {
            {QStringLiteral("count"), count < 0 ? list.size() : count}, {QStringLiteral("list"), list}}));
}

// Puts the project's record into the project manager, which the tab reads for its top folder and
// the user's rights. With the default manager 7 the user is a member. Passing servicetest::kUserId
// makes him the manager, and then a delete goes ahead without the service check.
void TestProjectDocs::cacheProject(qint64 manager)
{
    m_service.answer(pathOf(g_url_taskService_findTaskBOById),
        servicetest::ServiceFixture::json(ownerRecord(kProject, manager)));
    // The spy exists before the request is sent so that the answer cannot slip past it. The other
    // helpers keep the same order.
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(kProject);
    QVERIFY(detail.wait());
}

// Company counterpart of cacheProject, through the team manager and its own service path. It
// returns once the details have arrived, so a page created afterwards finds the record at once.
void TestProjectDocs::cacheCompany()
{
    m_service.answer(pathOf(g_url_taskTeamService_findTaskTeamBo),
        servicetest::ServiceFixture::json(ownerRecord(kCompany, 7)));
    QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
    CTeamManager::instance()->GetGsDetail(kCompany);
    QVERIFY(detail.wait());
}

// Fills a bare list without a page around it, in two stages: the hub first fetches and caches the
// folder, then the list loads its items from the hub. The request names a page size of 30, but the
// scripted answer carries the whole list, so 400 rows arrive in one reply.
void TestProjectDocs::fillList(COwnerDocExplorer &list, qint64 folder, const QVariantList &rows)
{
    serveFolder(folder, rows);
    CDocumentCenter *hub = CDocumentCenter::instance();
    QSignalSpy listed(hub, &CDocumentCenter::signal_response_getprojectdoc);
    hub->requestProjectFolderDocuments(0, kProject, folder, 0, 30);
    QVERIFY(listed.wait());
    // A second spy covers the list's own filling, which reports separately from the hub's answer.
    // Rows may be inspected after this signal, not already after the first.
    QSignalSpy filled(&list, &COwnerDocExplorer::signal_filled);
    list.loadItems(folder);
    QVERIFY(filled.wait());
}

// Opens an owner page at its top folder and returns once its list is filled. The owner's record
// has to be cached beforehand, because the page takes its top folder from there; with no record it
// stays at folder 0 and would not list these rows.
void TestProjectDocs::openPage(COwnerDocPage &page, const QVariantList &top)
{
    serveFolder(kRoot, top);
    // Created before the owner is set, since setting the owner is what starts the listing this
    // waits for.
    QSignalSpy filled(page.explorer(), &COwnerDocExplorer::signal_filled);
    page.resize(1100, 640);
    page.show();
    // The two kinds of page take their owner through different setters. The else branch casts
    // without a check, so a third kind of owner page would need a branch of its own here.
    if (auto *project = qobject_cast<CProjectDocPage *>(&page))
        project->setProjectId(kProject);
    else
        static_cast<CTeamWJPage *>(&page)->setTeamId(kCompany);
    QVERIFY(filled.wait());
}

// Refreshing has to update the list in place. The first fill holds 11, 12 and 13, the second 12,
// 13 and 20: row 11 goes, row 20 comes, and row 12 stays the same item with its check.
void TestProjectDocs::refreshKeepsSurvivingRowsWithTheirChecks()
{
    CPrjDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(900, 500);
    list.show();
    fillList(list, kRoot, docs(11, 3));
    QListWidgetItem *kept = list.itemOf(12);
    // Row widgets are made on demand, so ensureRow comes before the selection. The check is then
    // read from the item's data and not from the widget, because the item is what has to survive.
    list.ensureRow(kept)->setSelected(true, true);
    QVERIFY(kept->data(explorerrole::Checked).toBool());

    QVariantList later = docs(12, 2);
    later << doc(20, QStringLiteral("新上传.xlsx"), 3);
    fillList(list, kRoot, later);
    QVERIFY(!list.itemOf(11));
    // Compares pointers, not ids: a list that was cleared and rebuilt would also contain a
    // document 12, but with a new item that had lost its check.
    QCOMPARE(list.itemOf(12), kept);
    QVERIFY(kept->data(explorerrole::Checked).toBool());
    QVERIFY(list.itemOf(20));
    QCOMPARE(list.documentCount(), 3);
}

// Each row varies one condition for the two marks. A lock has one picture for the user's own and
// another for a colleague's. The permission icon needs a protected file, and its tip then depends
// on whether the user may edit the setting.
void TestProjectDocs::rowMarksFollowLocksOwnersAndAdministrators_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<bool>("lockShown");
    QTest::addColumn<QString>("lockTip"); // empty: not checked
    QTest::addColumn<QString>("permissionTip"); // empty: the icon is hidden

    const QString me = QString::number(servicetest::kUserId);
    const QString editable = QStringLiteral("点击图标更改权限设置");
    QTest::newRow("locked by me") << false << QVariantMap {{QStringLiteral("lockPerId"), me}} << true
                                  << QStringLiteral("suoding") << QString();
    QTest::newRow("locked by a colleague") << false << QVariantMap {{QStringLiteral("lockPerId"), "77"}}
                                           << true << QStringLiteral("locking") << QString();
    // Uses an administrator and the user's own lock so that nothing but the folder type can be the
    // reason for the hidden mark.
    QTest::newRow("folder never shows a lock")
        << true << QVariantMap {{QStringLiteral("lockPerId"), me}, {QStringLiteral("atype"), 0}} << false
        << QString() << QString();
    QTest::newRow("administrator edits a protected file")
        << true << QVariantMap {{QStringLiteral("authorityType"), 1}} << false << QString() << editable;
    // Administrator rights alone do not bring up the icon: with authorityType 0 there is no
    // protection to edit.
    QTest::newRow("administrator, unprotected file")
        << true << QVariantMap {{QStringLiteral("authorityType"), 0}} << false << QString() << QString();
    QTest::newRow("owner edits his protected file")
        << false << QVariantMap {{QStringLiteral("authorityType"), 1}, {QStringLiteral("ownerId"), me}}
        << false << QString() << editable;
    // Neither administrator nor owner: the icon still appears for a protected file, but its tip
    // says that he may just view.
    QTest::newRow("member sees view-only")
        << false << QVariantMap {{QStringLiteral("authorityType"), 1}, {QStringLiteral("privType"), 1}}
        << false << QString() << QStringLiteral("你只有查看权限");
}

void TestProjectDocs::rowMarksFollowLocksOwnersAndAdministrators()
{
    QFETCH(bool, admin);
    QFETCH(QVariantMap, fields);
    QFETCH(bool, lockShown);
    QFETCH(QString, lockTip);
    QFETCH(QString, permissionTip);
    CPrjDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(900, 500);
    list.setProjectAdmin(admin);
    list.show();
    // The type is read out of the fields, with a plain file as the default, so that the folder row
    // is built as a folder from the start.
    const int atype = fields.value(QStringLiteral("atype"), 2).toInt();
    fillList(list, kRoot, {doc(31, QStringLiteral("审计报告.docx"), atype, kRoot, fields)});
    CFileInfoItemWidget *row = list.rowWidget(list.itemOf(31));
    // The project list must build the project kind of row. The marks checked below are looked up
    // by name in that widget.
    QVERIFY(qobject_cast<CXmFileInfoItemWidget *>(row));
    QWidget *lock = part(row, "pushButtonLock");
    QCOMPARE(lock->isVisible(), lockShown);
    // Both locks use the same button and differ in the picture named by its style sheet, so the
    // picture's name is what tells them apart.
    if (!lockTip.isEmpty())
        QVERIFY2(lock->styleSheet().contains(lockTip), qPrintable(lock->styleSheet()));
    QWidget *permission = part(row, "GroupSetting");
    QCOMPARE(permission->isVisible(), !permissionTip.isEmpty());
    if (!permissionTip.isEmpty())
        QCOMPARE(permission->toolTip(), permissionTip);
}

void TestProjectDocs::rowCellsFollowTheRowWidth_data()
{
    QTest::addColumn<bool>("company");
    QTest::addColumn<int>("nameWidth");
    // Divisions are whole-number ones. For the company row 1200 - 300 - 160 leaves 740, and 740 /
    // 3 gives 246, so the expected width is rounded down.
    QTest::addColumn<int>("middleWidth");
    // Project rows, n = 4 at W = 1200: name 1200/3 - 76; middle (1200 - 400 - 150) / 2.
    QTest::newRow("project") << false << 324 << 325;
    // Company rows, n = 5: name 1200/4 - 76; middle (1200 - 300 - 160) / 3.
    QTest::newRow("company") << true << 224 << 246;
}

// Checks the width rule on a row that stands alone, without a list. The first column is the name
// and has its own width, the last is left out, and the columns between share the remaining room
// equally: two cells in a project row, three in a company row.
void TestProjectDocs::rowCellsFollowTheRowWidth()
{
    QFETCH(bool, company);
    QFETCH(int, nameWidth);
    QFETCH(int, middleWidth);
    std::unique_ptr<CFileInfoItemWidget> row;
    if (company)
        row.reset(new CGsFileInfoItemWidget);
    else
        row.reset(new CXmFileInfoItemWidget);
    row->applyColumns(company ? CTeamWJExplorer::kRowColumns : CPrjDocExplorerWidget::kRowColumns);
    row->resize(1200, 45);
    // Qt delivers the resize event of a hidden widget when it is shown, so the widths are read
    // after show and not straight after resize.
    row->show();
    QCOMPARE(part(row.get(), "widget_2")->maximumWidth(), nameWidth);
    auto *cells = row->findChild<QHBoxLayout *>(QStringLiteral("hWidgetLayout"));
    const QList<int> columns = company ? CTeamWJExplorer::kRowColumns : CPrjDocExplorerWidget::kRowColumns;
    // The column list holds positions in the row's layout, not consecutive numbers, so the cell is
    // looked up through columns.at(i). The loop starts at 1 and stops before the last entry to
    // cover the middle columns alone.
    for (int i = 1; i < columns.size() - 1; ++i)
        QCOMPARE(cells->itemAt(columns.at(i))->widget()->maximumWidth(), middleWidth);
}

// Rows scrolled away are filled again for the documents coming into view:
// a kept row must show the lock, permission and version marks of its new
// document only, whatever the one it showed before had.
void TestProjectDocs::keptRowsShowTheMarksOfTheirOwnDocument()
{
    const QString me = QString::number(servicetest::kUserId);
    QVariantList rows;
    QHash<qint64, QVariantMap> byId;
    // The marks recur at different intervals, so that neighbouring rows differ and marks combine.
    // Row 11 is locked by the user and row 6 by a colleague; row 16 has both a lock and a version
    // mark; row 26 is a folder with a lock that must not show, and row 15 a folder with a
    // protection that must not show.
    for (int i = 0; i < 400; ++i) {
        QVariantMap fields;
        if (i % 5 == 1)
            fields.insert(QStringLiteral("lockPerId"), i % 10 == 1 ? me : QStringLiteral("77"));
        fields.insert(QStringLiteral("authorityType"), i % 3 == 0 ? 1 : 0);
        if (i % 7 == 2) {
            fields.insert(QStringLiteral("privType"), 4);
            fields.insert(QStringLiteral("version"), 3);
        }
        // Folders are mixed in at 4, 15, 26 and so on, because a row widget that showed a locked
        // file may next be given a folder, and then has to hide the marks again.
        const QVariantMap row
            = doc(500 + i, QStringLiteral("资料-%1.docx").arg(i), i % 11 == 4 ? 0 : 2, kRoot, fields);
        rows << row;
        byId.insert(500 + i, row);
    }
    CPrjDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(900, 500);
    list.setProjectAdmin(true);
    list.show();
    fillList(list, kRoot, rows);
    QCOMPARE(list.documentCount(), 400);
    QScrollBar *bar = list.listWidget()->verticalScrollBar();
    // Counts the rows actually compared. It is needed because the loop below skips items that have
    // no widget.
    int checked = 0;
    // Jumps down to the end and then back up, so rows are filled again in both directions and over
    // both short and long distances.
    for (const int value : {bar->pageStep() / 2, bar->pageStep() * 3, bar->maximum() / 2, bar->maximum(),
             bar->maximum() / 3, 7 * 45, 0}) {
        bar->setValue(value);
        for (int n = 0; n < list.listWidget()->count(); ++n) {
            QListWidgetItem *item = list.listWidget()->item(n);
            CFileInfoItemWidget *row = list.rowWidget(item);
            if (!row)
                continue;
            // The expected marks come from the document the widget says it shows. The next check
            // ties that document to the item's own id, so a widget still showing its previous
            // document is caught even if its marks are consistent.
            const QVariantMap record = byId.value(row->fileId());
            QCOMPARE(row->fileId(), item->data(explorerrole::Id).toLongLong());
            const bool file = record.value(QStringLiteral("atype")).toInt() != 0;
            const QByteArray what = QByteArray::number(row->fileId());
            // isVisibleTo(row) asks whether the mark would show if the row did. The result then
            // does not depend on whether the row itself is on screen at this moment.
            QVERIFY2(part(row, "pushButtonLock")->isVisibleTo(row)
                    == (file && record.contains(QStringLiteral("lockPerId"))),
                what.constData());
            QVERIFY2(part(row, "GroupSetting")->isVisibleTo(row)
                    == (file && record.value(QStringLiteral("authorityType")).toInt() != 0),
                what.constData());
            // Unlike the other two marks, this one is expected on folders as well: row 37 is a
            // folder with privType 4 and must show it.
            QVERIFY2(part(row, "versionBtn")->isVisibleTo(row)
                    == (record.value(QStringLiteral("privType")).toInt() == 4),
                what.constData());
            ++checked;
        }
    }
    // Without this floor the loop would pass even if no item had a widget. More than 50 over seven
    // positions means at least some eight rows at one of them.
    QVERIFY(checked > 50);
}

// Follows the paging from the first page to the end. The folder claims 45 documents: the first
// page brings 100 to 129, the second 130 to 144, and a third call at the bottom must send nothing.
void TestProjectDocs::tabOpensAtTheTopAndPagesUntilTheHubHasNoMore()
{
    cacheProject();
    CProjectDocPage page;
    serveFolder(kRoot, docs(100, 30), 45);
    QSignalSpy filled(page.explorer(), &COwnerDocExplorer::signal_filled);
    page.resize(1100, 640);
    page.show();
    page.setProjectId(kProject);
    // Request parameters travel as headers, so they are read there. The first page must start at 0
    // and ask for 30 documents of the top folder.
    const auto first = m_service.requestsTo(pathOf(g_url_taskService_findTaskArcTreeByParent));
    QCOMPARE(servicetest::headerText(first.last(), "parentId"), QString::number(kRoot));
    QCOMPARE(servicetest::headerText(first.last(), "start"), QStringLiteral("0"));
    QCOMPARE(servicetest::headerText(first.last(), "pageSize"), QStringLiteral("30"));
    QVERIFY(filled.wait());
    QCOMPARE(page.explorer()->documentCount(), 30);
    // At the top the path holds a single entry with the fixed name "文件", not the project's title.
    QCOMPARE(page.pathBar()->path().size(), 1);
    QCOMPARE(page.pathBar()->path().first().name, QStringLiteral("文件"));

    // The next answer has to be scripted before the signal, as reaching the bottom sends the
    // request. Its start is expected to be 30, the number of rows already held.
    serveFolder(kRoot, docs(130, 15), 45);
    emit page.explorer()->signal_reachedbottom();
    const auto second = m_service.requestsTo(pathOf(g_url_taskService_findTaskArcTreeByParent), 2);
    QCOMPARE(servicetest::headerText(second.last(), "start"), QStringLiteral("30"));
    QVERIFY(filled.wait());
    QCOMPARE(page.explorer()->documentCount(), 45);

    // With 45 of 45 documents shown there is nothing left to ask for. Replies are settled first,
    // so that a request sent by mistake would have arrived before the count is taken.
    emit page.explorer()->signal_reachedbottom();
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.requestsTo(pathOf(g_url_taskService_findTaskArcTreeByParent), 2).size(), 2);
    QCOMPARE(page.shownState(), 1);
}

// Just the refusal carries a message from the service, and that text must reach the user. An
// answer that cannot be read and an HTTP error share the list's own general text.
void TestProjectDocs::failedPageEndsTheWaitAndRetries_data()
{
    QTest::addColumn<int>("failure"); // 0 refused, 1 malformed, 2 HTTP error
    QTest::addColumn<QString>("text");
    QTest::newRow("refused") << 0 << QStringLiteral("无权查看该项目的文档");
    QTest::newRow("malformed") << 1 << QStringLiteral("文件列表加载失败，请检查网络");
    QTest::newRow("HTTP error") << 2 << QStringLiteral("文件列表加载失败，请检查网络");
}

// The tab's first page that did not come leaves its waiting state for the
// reason and "重试", which asks for the page again.
void TestProjectDocs::failedPageEndsTheWaitAndRetries()
{
    QFETCH(int, failure);
    QFETCH(QString, text);
    cacheProject();
    // Indexed by the failure column, so the order has to match it: a refusing envelope with its
    // message, a well-received envelope whose content is a list where a page is expected, and a
    // plain HTTP error.
    const QList<orvtest::Answer> answers {
        orvtest::Answer::envelope(500, QVariant(), QStringLiteral("无权查看该项目的文档")),
        orvtest::Answer::envelopeRaw(200, "[]"), orvtest::Answer::httpStatus(500)};
    const QString path = pathOf(g_url_taskService_findTaskArcTreeByParent);
    m_service.server.route("POST", path, answers.at(failure));
    CProjectDocPage page;
    page.resize(1100, 640);
    page.show();
    page.setProjectId(kProject);
    // Read directly after the owner is set, before the event loop has run: the page waits in state
    // 0 until an answer or a failure comes.
    QCOMPARE(page.shownState(), 0);
    CListWidget *list = page.explorer()->listWidget();
    QTRY_VERIFY(list->failureRow());
    QVERIFY(!list->loadingRow());
    QVERIFY(page.shownState() != 0);
    // The failure is shown as a row inside the list with its own text and button, so both are
    // looked up in that row's widget.
    QWidget *row = list->itemWidget(list->failureRow());
    QCOMPARE(row->findChild<QLabel *>(QStringLiteral("failureText"))->text(), text);
    // The good answer replaces the failing one before the button is pressed, since the click sends
    // the request.
    serveFolder(kRoot, docs(100, 3));
    QSignalSpy filled(page.explorer(), &COwnerDocExplorer::signal_filled);
    QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("btnRetry")), Qt::LeftButton);
    QVERIFY(filled.wait());
    QCOMPARE(page.explorer()->documentCount(), 3);
    QVERIFY(!list->failureRow());
    // A retry repeats the page that failed. As no rows had come, the second request must start at
    // 0 again.
    QCOMPARE(servicetest::headerText(m_service.requestsTo(path, 2).last(), "start"), QStringLiteral("0"));

    // Another folder's or another project's page that fails is not this list's.
    CDocumentCenter *hub = CDocumentCenter::instance();
    // Two more failures are provoked directly at the hub: folder 777 of this project, and the same
    // folder id under project 4101. The page hears of both and has to tell them from its own by
    // project and folder together.
    QSignalSpy ended(hub, &CDocumentCenter::signal_request_refused);
    m_service.server.route("POST", path, answers.at(0));
    hub->requestProjectFolderDocuments(0, kProject, 777, 0, 30);
    hub->requestProjectFolderDocuments(0, kProject + 1, kRoot, 0, 30);
    QTRY_COMPARE(ended.size(), 2);
    // Gives the page a chance to act on the two refusals before its list is checked for a failure
    // row. Without it, work still queued could go unnoticed.
    QCoreApplication::processEvents();
    QVERIFY(!list->failureRow());
    QCOMPARE(page.explorer()->documentCount(), 3);
}

// The workbench shows the company files page again (a later click on
// "公司文件") once the service answers: the list that failed loads; a list
// that came is not asked for again.
void TestProjectDocs::filesPageShownAgainAsksAgainForAListThatDidNotCome()
{
    cacheCompany();
    const QString path = pathOf(g_url_taskService_findTaskArcTreeByParent);
    // The list fails on the first showing, while the company record itself is already cached. What
    // is missing later is therefore the list alone.
    m_service.server.route("POST", path, orvtest::Answer::httpStatus(500));
    CTeamFilesWidget files;
    files.resize(1100, 640);
    files.show();
    files.setTeamId(kCompany);
    files.activate();
    CListWidget *list = files.documentsPage()->explorer()->listWidget();
    QTRY_VERIFY(list->failureRow());
    QCOMPARE(list->itemWidget(list->failureRow())->findChild<QLabel *>(QStringLiteral("failureText"))->text(),
        QStringLiteral("文件列表加载失败，请检查网络"));

    serveFolder(kCompany, docs(150, 2, kCompany));
    QSignalSpy filled(files.documentsPage()->explorer(), &COwnerDocExplorer::signal_filled);
    // The same call as on the first showing, now with a working answer in place. Because the list
    // never came, it has to be asked for again.
    files.activate();
    QVERIFY(filled.wait());
    QCOMPARE(files.documentsPage()->explorer()->documentCount(), 2);
    QVERIFY(!list->failureRow());
    // Taken after the successful load, so it includes both the failed and the good request and is
    // the number the third showing must not exceed.
    const int asked = m_service.requestsTo(path, 2).size();

    // Showing the page once more with a loaded list sends nothing and leaves the two rows as they
    // are.
    files.activate();
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.requestsTo(path, asked).size(), asked);
    QCOMPARE(files.documentsPage()->explorer()->documentCount(), 2);
}

// The hub announces folder pages for whoever asked, so the page has to compare the folder of an
// answer with the one it shows. Here folder 777 of the same project arrives while the top is open,
// and neither the folder nor its three rows may change.
void TestProjectDocs::answersForAnotherFolderAreIgnored()
{
    cacheProject();
    CProjectDocPage page;
    openPage(page, docs(200, 3));
    // A page of another folder arrives while the top is shown.
    serveFolder(777, docs(300, 4, 777));
    QSignalSpy listed(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojectdoc);
    CDocumentCenter::instance()->requestProjectFolderDocuments(0, kProject, 777, 0, 30);
    QVERIFY(listed.wait());
    // Lets the page finish handling the answer, in case part of that work is queued, before the
    // unchanged list is checked.
    QCoreApplication::processEvents();
    QCOMPARE(page.currentFolderId(), kRoot);
    QCOMPARE(page.explorer()->documentCount(), 3);
    QVERIFY(!page.explorer()->itemOf(300));
}

// Setting the same project again counts as a wish to go back to its top: from folder 51 the tab
// returns to 4100 and lists it anew. The company page behaves differently, as
// companySetAgainChangesNothing shows.
void TestProjectDocs::sameProjectAgainReturnsToItsTopFolder()
{
    cacheProject();
    CProjectDocPage page;
    openPage(page, {doc(51, QStringLiteral("凭证"), 0)});
    serveFolder(51, docs(60, 2, 51));
    QSignalSpy filled(page.explorer(), &COwnerDocExplorer::signal_filled);
    page.onFileDbClicked(51);
    QVERIFY(filled.wait());
    QCOMPARE(page.currentFolderId(), qint64(51));

    serveFolder(kRoot, {doc(51, QStringLiteral("凭证"), 0)});
    // The requests so far, for the top and for folder 51, are counted first. The next one can then
    // be told apart from the earlier request for the same top folder.
    const int before = m_service.requestsTo(pathOf(g_url_taskService_findTaskArcTreeByParent), 2).size();
    page.setProjectId(kProject);
    // The folder changes at once, before the answer is in. The rows follow later, so they are
    // checked after the wait.
    QCOMPARE(page.currentFolderId(), kRoot);
    const auto asked = m_service.requestsTo(pathOf(g_url_taskService_findTaskArcTreeByParent), before + 1);
    QCOMPARE(servicetest::headerText(asked.last(), "parentId"), QString::number(kRoot));
    QVERIFY(filled.wait());
    QVERIFY(page.explorer()->itemOf(51));
}

// The folder pages address an owner's top by the owner's id: a record that
// names no top folder (a list's, before the details) shows that one, and
// moves to the folder a later record names while the top is shown.
void TestProjectDocs::recordWithoutATopFolderListsTheOwnersOwnUntilOneIsNamed()
{
    // The record goes through four stages: no top named, so 4100 is used; 4500 named, so the page
    // moves; none named again, so 4500 stays; and finally 4600 named while folder 415 is open,
    // which must not pull the user out of it.
    QVariantMap bare = ownerRecord(kProject, 7);
    bare.remove(QStringLiteral("arcSummaryBeans"));
    m_service.answer(pathOf(g_url_taskService_findTaskBOById), servicetest::ServiceFixture::json(bare));
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(kProject);
    QVERIFY(detail.wait());
    CProjectDocPage page;
    openPage(page, docs(400, 2, kProject));
    QCOMPARE(page.currentFolderId(), kProject);
    QCOMPARE(page.rootFolderId(), kProject);
    const QString list = pathOf(g_url_taskService_findTaskArcTreeByParent);
    QCOMPARE(
        servicetest::headerText(m_service.requestsTo(list).last(), "parentId"), QString::number(kProject));
    QCOMPARE(page.explorer()->documentCount(), 2);

    // The details name a top of its own.
    constexpr qint64 kNamedTop = 4500;
    QVariantMap named = bare;
    named.insert(QStringLiteral("arcSummaryBeans"),
        QVariantList {QVariantMap {{QStringLiteral("id"), QString::number(kNamedTop)},
            {QStringLiteral("title"), QStringLiteral("年度财务审计")}, {QStringLiteral("atype"), 0}}});
    m_service.answer(pathOf(g_url_taskService_findTaskBOById), servicetest::ServiceFixture::json(named));
    // The list for the named top is scripted before the details are asked for, because their
    // arrival makes the page request folder 4500 by itself.
    serveFolder(kNamedTop, docs(410, 3, kNamedTop));
    QSignalSpy filled(page.explorer(), &COwnerDocExplorer::signal_filled);
    CProjectManager::instance()->GetProjectDetail(kProject);
    QVERIFY(filled.wait());
    QCOMPARE(page.currentFolderId(), kNamedTop);
    QCOMPARE(page.rootFolderId(), kNamedTop);
    QCOMPARE(page.explorer()->documentCount(), 3);
    QVERIFY(page.explorer()->itemOf(410));

    // A record naming none again keeps the named top.
    m_service.answer(pathOf(g_url_taskService_findTaskBOById), servicetest::ServiceFixture::json(bare));
    CProjectManager::instance()->GetProjectDetail(kProject);
    // The arrival of the details is awaited first, then further replies are settled. A wrong move
    // to another folder would have shown by the time the folder is checked.
    QVERIFY(detail.wait());
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(page.currentFolderId(), kNamedTop);

    // Below the top, a record naming yet another top leaves the folder shown.
    serveFolder(kNamedTop, {doc(415, QStringLiteral("子目录"), 0, kNamedTop)});
    CProjectManager::instance()->GetProjectDetail(kProject);
    QVERIFY(detail.wait());
    QVERIFY(servicetest::settleReplies(m_service));
    // The top is listed again so that it contains folder 415. After that the folder can be opened
    // as a user would, and the page is below its top.
    page.reloadCurrentFolder();
    QVERIFY(filled.wait());
    serveFolder(415, docs(416, 1, 415));
    page.onFileDbClicked(415);
    QVERIFY(filled.wait());
    QVariantMap another = named;
    another.insert(QStringLiteral("arcSummaryBeans"),
        QVariantList {QVariantMap {{QStringLiteral("id"), QStringLiteral("4600")},
            {QStringLiteral("title"), QStringLiteral("年度财务审计")}, {QStringLiteral("atype"), 0}}});
    m_service.answer(pathOf(g_url_taskService_findTaskBOById), servicetest::ServiceFixture::json(another));
    CProjectManager::instance()->GetProjectDetail(kProject);
    QVERIFY(detail.wait());
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(page.currentFolderId(), qint64(415));
}

// A folder made (or a file uploaded) in the shown folder reaches the list
// from the hub's answer: no page of the folder is asked again.
void TestProjectDocs::aChangeInTheShownFolderShowsWithoutAskingAgain()
{
    cacheProject();
    CProjectDocPage page;
    openPage(page, docs(420, 2));
    const QString list = pathOf(g_url_taskService_findTaskArcTreeByParent);
    // Requests still under way from opening the page are settled before counting, so that a late
    // one is not mistaken for a new listing.
    QVERIFY(servicetest::settleReplies(m_service));
    const int asked = m_service.requestsTo(list).size();
    // The service answers with the record of the new folder. That record has to be enough for the
    // hub to add row 430 to the folder shown.
    m_service.answer(pathOf(g_url_taskService_addArcFolder),
        servicetest::ServiceFixture::json(doc(430, QStringLiteral("新建资料"), 0)));
    QSignalSpy filled(page.explorer(), &COwnerDocExplorer::signal_filled);
    NewFolderRequest request;
    request.taskId = kProject;
    request.parentId = kRoot;
    request.name = QStringLiteral("新建资料");
    CDocumentCenter::instance()->createFolder(0, request);
    QVERIFY(filled.wait());
    QVERIFY(page.explorer()->itemOf(430));
    // Two files from the first listing and the new folder. The filled signal came from the hub's
    // change, as the unchanged request count below confirms.
    QCOMPARE(page.explorer()->documentCount(), 3);
    QCOMPARE(page.shownState(), 1);
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.requestsTo(list).size(), asked);
}

// A navigation to a document of a project the tab does not know yet: the
// folder the service names opens with the project's first details.
void TestProjectDocs::documentLocatedBeforeTheProjectIsKnownOpensOnceItIs()
{
    CProjectDocPage page;
    page.resize(1100, 640);
    page.show();
    page.setProjectId(kProject);
    // With no record cached the tab has no top folder, which it expresses as 0.
    QCOMPARE(page.rootFolderId(), qint64(0));
    // The service answers with the chain from the folder down to the document: folder 55, then
    // file 56 inside it. The folder to open is therefore 55, the file's parent.
    m_service.answer(QStringLiteral("/tc/knowledgeService/getArcCatalogById"),
        servicetest::ServiceFixture::json(
            QVariantList {doc(55, QStringLiteral("底稿"), 0), doc(56, QStringLiteral("附注.docx"), 2, 55)}));
    QSignalSpy located(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getfolderpath);
    page.loadProjectDocuments(56);
    QVERIFY(located.wait());
    QCoreApplication::processEvents();
    // The location is known by now, but the page keeps it back until the project's details arrive.
    // Opening it earlier would put a folder on a page that has no top.
    QCOMPARE(page.currentFolderId(), qint64(0));

    // Scripted before the details come, since their arrival triggers the request for folder 55.
    serveFolder(55, docs(57, 2, 55));
    QSignalSpy filled(page.explorer(), &COwnerDocExplorer::signal_filled);
    cacheProject();
    QTRY_COMPARE(page.currentFolderId(), qint64(55));
    QVERIFY(filled.wait());
    QVERIFY(page.explorer()->itemOf(57));
    // Opened once: the next details leave the folder as it is.
    cacheProject();
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(page.currentFolderId(), qint64(55));
}

// Goes down two levels and checks both what the path reports and what the bar displays. The top
// appears in the listing under the project's title, which could bring it into the path a second
// time beside the fixed "文件".
void TestProjectDocs::pathShowsTheTopOnce()
{
    cacheProject();
    CProjectDocPage page;
    // The hub caches the top itself with a title, as a page of it names it.
    openPage(page, {doc(51, QStringLiteral("凭证"), 0), doc(kRoot, QStringLiteral("年度财务审计"), 0, 0)});
    serveFolder(51, {doc(52, QStringLiteral("一月"), 0, 51)});
    QSignalSpy filled(page.explorer(), &COwnerDocExplorer::signal_filled);
    page.onFileDbClicked(51);
    QVERIFY(filled.wait());
    serveFolder(52, docs(70, 1, 52));
    page.onFileDbClicked(52);
    QVERIFY(filled.wait());
    // path() leaves the top out; the bar shows it once, before the folders.
    QStringList names;
    for (const DirPathNode &node : page.pathBar()->path())
        names << node.name;
    QCOMPARE(names, (QStringList {QStringLiteral("凭证"), QStringLiteral("一月")}));
    QStringList shown;
    // findChildren also returns item widgets that are hidden at the moment, so they are left out
    // before counting. Three must remain: the top, 凭证 and 一月.
    for (CDirNavigateItemWidget *item : page.pathBar()->findChildren<CDirNavigateItemWidget *>()) {
        if (!item->isHidden())
            shown << item->text();
    }
    QCOMPARE(shown.count(QStringLiteral("文件")), 1);
    // The total guards against the top slipping in under its title, which the count of "文件" alone
    // would not notice.
    QCOMPARE(shown.size(), 3);
}

void TestProjectDocs::lockWalkStopsOnACycle_data()
{
    QTest::addColumn<QString>("locker");
    QTest::addColumn<bool>("free");
    QTest::newRow("nothing locked") << QString() << true;
    QTest::newRow("a file in the loop locked") << QStringLiteral("77") << false;
}

// Folder 82 lies in 81 and lists 81 among its own children, so walking down from 81 leads back to
// 81. The walk has to remember where it has been, or it would not end; and it must still reach
// file 83 inside the loop and report its lock.
void TestProjectDocs::lockWalkStopsOnACycle()
{
    QFETCH(QString, locker);
    QFETCH(bool, free);
    CDocumentCenter *hub = CDocumentCenter::instance();
    QSignalSpy listed(hub, &CDocumentCenter::signal_response_getprojectdoc);
    // The subList puts two levels into one answer. The loop has to be in the hub before the walk
    // begins, as the walk is asked about folder ids and not given the records.
    QVariantMap inner = doc(82, QStringLiteral("B"), 0, 81);
    inner.insert(QStringLiteral("subList"),
        QVariantList {doc(81, QStringLiteral("A"), 0, 82),
            doc(83, QStringLiteral("x.docx"), 2, 82, {{QStringLiteral("lockPerId"), locker}})});
    serveFolder(81, {inner});
    hub->requestProjectFolderDocuments(0, kProject, 81, 0, 30);
    QVERIFY(listed.wait());
    QList<DocumentNode> below;
    // Confirms that the hub really took over both children of 82. If it had dropped the repeated
    // folder, there would be no loop and the check below would prove nothing.
    QVERIFY(hub->childrenOf(82, below, false));
    QCOMPARE(below.size(), 2);
    QCOMPARE(COwnerDocPage::isFolderFreeOfLocks(81), free);
    QVERIFY(!COwnerDocPage::isFolderFreeOfLocks(999)); // unknown to the hub
}

// The lock sits two levels below the checked folder: 91 contains 93, and 93 contains the locked
// file 94. The refusal has to come from a walk through the cached tree after the user confirms,
// without a request to the service.
void TestProjectDocs::deleteMeetingALockedFileIsRefused()
{
    cacheProject(servicetest::kUserId); // the user manages it: no check before the delete
    CProjectDocPage page;
    openPage(page, {doc(91, QStringLiteral("底稿"), 0), doc(92, QStringLiteral("报告.docx"), 2)});
    // The folder's sub-folder holds a locked file.
    CDocumentCenter *hub = CDocumentCenter::instance();
    QSignalSpy listed(hub, &CDocumentCenter::signal_response_getprojectdoc);
    // The deeper levels are loaded through the hub and not by opening them, so the page stays at
    // the top where folder 91 can be checked. The answer is replaced between the two requests, as
    // it does not distinguish folders.
    serveFolder(91, {doc(93, QStringLiteral("一季度"), 0, 91)});
    hub->requestProjectFolderDocuments(0, kProject, 91, 0, 30);
    QVERIFY(listed.wait());
    serveFolder(93, {doc(94, QStringLiteral("明细.xlsx"), 3, 93, {{QStringLiteral("lockPerId"), "77"}})});
    hub->requestProjectFolderDocuments(0, kProject, 93, 0, 30);
    QVERIFY(listed.wait());

    // Clears the last tip so that a text left by an earlier action cannot satisfy the check at the
    // end.
    CTools::showTip(kNoTip);
    page.explorer()->ensureRow(page.explorer()->itemOf(91))->setSelected(true, true);
    QVERIFY(servicetest::settleReplies(m_service));
    // The paths sent so far are recorded once the traffic has settled. Comparing the full list
    // afterwards shows that neither a delete nor a check went out.
    const QStringList before = servicetest::sentPaths(m_service);
    page.onBtnClicked(fileop::Delete);
    auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(warn);
    // Emitting the signal stands for pressing OK. The warning comes up even with a lock below, and
    // the refusal follows the confirmation.
    emit warn->signal_okclicked();
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(servicetest::sentPaths(m_service), before);
    QCOMPARE(currentTip(), QStringLiteral("有文件被锁定,不能删除"));
}

void TestProjectDocs::aDocumentSentToReviewIsNoLongerOfferedForDeleteOrRename()
{
    // As manager the user may delete and rename, so both operations are on offer before the review
    // and the review is the single thing that removes them.
    cacheProject(servicetest::kUserId);
    CProjectDocPage page;
    openPage(page, docs(120, 2));
    COwnerDocExplorer *list = page.explorer();
    list->ensureRow(list->itemOf(120))->setSelected(true, true);
    // Reads the offered operations afresh on each call, so the same lambda serves before and after
    // the change of state.
    const auto offered = [list] {
        QList<int> ids;
        for (const FileOperationEntry &entry : list->currentOperations())
            ids << entry.id;
        return ids;
    };
    QVERIFY(offered().contains(fileop::Delete));
    QVERIFY(offered().contains(fileop::Rename));

    m_service.answer(pathOf(g_url_taskService_updateTaskArcStatus), "true");
    QSignalSpy reviewed(CDocumentCenter::instance(), &CDocumentCenter::signal_response_updatedocstatus);
    AuditRequest request;
    request.arcId = 120;
    request.arcStatus = 1;
    // The state is changed through the hub while the row stays checked. The offer has to follow
    // the new state without a new selection or listing.
    CDocumentCenter::instance()->setAuditState(0, request);
    QVERIFY(reviewed.wait());
    QVERIFY(!offered().contains(fileop::Delete));
    QVERIFY(!offered().contains(fileop::Rename));
    // Download remains, which shows that the row is still selected and that the list of operations
    // was narrowed and not simply emptied.
    QVERIFY(offered().contains(fileop::Download));
}

// A delete by a member has two steps, the check and then the confirmation, and the selection can
// change between them. The page has to keep the ids it asked about: 120 is checked when the
// question goes out, 121 is added before the answer, and just 120 may be deleted.
void TestProjectDocs::checkAnswerActsOnTheDocumentsItWasAskedFor()
{
    cacheProject(); // a member: the delete asks first
    CProjectDocPage page;
    openPage(page, docs(120, 3));
    m_service.answer(kContainsPath, "true");
    COwnerDocExplorer *list = page.explorer();
    list->ensureRow(list->itemOf(120))->setSelected(true, true);
    QSignalSpy answered(
        CRecAndSendDocument::instance(), &CRecAndSendDocument::signal_response_checkcontainsother);
    page.onBtnClicked(fileop::Delete);
    // Another row is checked before the answer comes.
    list->ensureRow(list->itemOf(121))->setSelected(true, true);
    QVERIFY(answered.wait());
    auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(warn);
    // Settled before recording the paths, so the one request counted below is the delete caused by
    // OK.
    QVERIFY(servicetest::settleReplies(m_service));
    const QStringList before = servicetest::sentPaths(m_service);
    emit warn->signal_okclicked();
    QVERIFY(servicetest::settleReplies(m_service));
    const QStringList after = servicetest::sentPaths(m_service);
    // Exactly one more path also means that the check is not asked a second time after the
    // confirmation.
    QCOMPARE(after.size(), before.size() + 1);
    const auto sent = m_service.requestsTo(after.last());
    QCOMPARE(servicetest::headerTexts(sent.last(), "arcIds"), QStringList {QStringLiteral("120")});
}

// The tag tells whose check an answer belongs to: 0 for the project tab, 1 for the company page.
// Each row hands a page the tag of the other one.
void TestProjectDocs::checkAnswersOfAnotherPageAreIgnored_data()
{
    QTest::addColumn<bool>("company");
    QTest::addColumn<int>("foreignTag");
    QTest::newRow("the project tab, the company page's answer") << false << 1;
    QTest::newRow("the company page, the project tab's answer") << true << 0;
}

// An answer to the other page's check, even while this page waits for its
// own of the same operation, is not this page's; its own answer goes on.
void TestProjectDocs::checkAnswersOfAnotherPageAreIgnored()
{
    QFETCH(bool, company);
    QFETCH(int, foreignTag);
    std::unique_ptr<COwnerDocPage> page;
    if (company) {
        cacheCompany();
        page = std::make_unique<CTeamWJPage>();
    } else {
        cacheProject();
        page = std::make_unique<CProjectDocPage>();
    }
    openPage(*page, docs(140, 2, company ? kCompany : kRoot));
    QVERIFY(page->explorer()->itemOf(140));
    page->explorer()->ensureRow(page->explorer()->itemOf(140))->setSelected(true, true);
    m_service.answer(kContainsPath, "true");
    QSignalSpy answered(
        CRecAndSendDocument::instance(), &CRecAndSendDocument::signal_response_checkcontainsother);
    CTools::showTip(kNoTip);
    // Leaves the page waiting for its own check of the same kind, which is when it is easiest to
    // mistake another page's answer for its own.
    page->onBtnClicked(fileop::Delete); // a member: the delete asks first
    // Emitted by hand from the shared object that both pages listen to. It arrives before the real
    // answer, which is still on its way from the service.
    emit CRecAndSendDocument::instance()->signal_response_checkcontainsother(0, foreignTag, false);
    QCOMPARE(currentTip(), kNoTip);
    QVERIFY(!qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup()));
    QVERIFY(answered.wait());
    // The page's own answer must still work afterwards. A page that ended its wait on the foreign
    // one would show no warning here.
    QTRY_VERIFY(qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup()));
}

// The dates grow with the id, so newest first means highest id first. Folders come as 4 and 2,
// then files as 5, 3 and 1 whatever their type; the records are served in a mixed order so that
// the list has to sort them.
void TestProjectDocs::companyListPutsFoldersFirstNewestFirst()
{
    CTeamWJExplorer list;
    list.setFillDelay(0);
    list.resize(900, 500);
    list.show();
    fillList(list, kRoot,
        {doc(1, QStringLiteral("旧文件.docx"), 2), doc(5, QStringLiteral("新文件.docx"), 2),
            doc(2, QStringLiteral("旧文件夹"), 0), doc(4, QStringLiteral("新文件夹"), 0),
            doc(3, QStringLiteral("中间.xlsx"), 3)});
    QList<qint64> order;
    for (int i = 0; i < list.listWidget()->count(); ++i) {
        // The list can also hold rows that are not documents, such as the loading or failure row.
        // They carry no place in this order and are skipped.
        if (list.isDocumentItem(list.listWidget()->item(i)))
            order << list.listWidget()->item(i)->data(explorerrole::Id).toLongLong();
    }
    QCOMPARE(order, (QList<qint64> {4, 2, 5, 3, 1}));
}

// Setting the company that is already shown must neither send a request nor leave the open folder.
// The project tab returns to its top in the same situation, so the two must not be made alike by
// moving this into shared code.
void TestProjectDocs::companySetAgainChangesNothing()
{
    cacheCompany();
    CTeamWJPage page;
    openPage(page, {doc(61, QStringLiteral("制度"), 0, kCompany)});
    serveFolder(61, docs(62, 2, 61));
    QSignalSpy filled(page.explorer(), &COwnerDocExplorer::signal_filled);
    page.onFileDbClicked(61);
    QVERIFY(filled.wait());
    // Two listings are expected by now, one for the company's top and one for folder 61.
    const int asked = m_service.requestsTo(pathOf(g_url_taskService_findTaskArcTreeByParent), 2).size();
    page.setTeamId(kCompany);
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.requestsTo(pathOf(g_url_taskService_findTaskArcTreeByParent)).size(), asked);
    QCOMPARE(page.currentFolderId(), qint64(61));
}

void TestProjectDocs::filesPageTitleFollowsTheCompanyRecord()
{
    CTeamFilesWidget files;
    // Without a company the title and manager lines show their placeholder texts.
    files.setTeamId(0);
    QCOMPARE(files.titleText(), QStringLiteral("公司名称"));
    QCOMPARE(files.managerText(), QStringLiteral("负责人：账号"));
    // Setting the company can make the documents page inside ask for its list, so an empty one is
    // provided in place of a failed envelope.
    serveFolder(kRoot, {});
    files.setTeamId(kCompany); // not cached yet: the title stays
    QCOMPARE(files.titleText(), QStringLiteral("公司名称"));
    // The record arrives after the company was set. The title has to follow from the manager's
    // signal, with no second call to setTeamId.
    cacheCompany();
    QTRY_COMPARE(files.titleText(), QStringLiteral("年度财务审计"));
    QCOMPARE(files.managerText(), QStringLiteral("负责人：周琳"));
}

void TestProjectDocs::mergeAreaOpensForTheShownOwner_data()
{
    QTest::addColumn<bool>("company");
    QTest::newRow("project tab") << false;
    QTest::newRow("company documents page") << true;
}

// Opens the merge area from the tool row of either page and checks the owner twice: in the dialog
// itself and in the request it sends. A dialog that had the right id but asked for another owner's
// records would pass the first check and fail the second.
void TestProjectDocs::mergeAreaOpensForTheShownOwner()
{
    QFETCH(bool, company);
    std::unique_ptr<COwnerDocPage> page;
    if (company) {
        cacheCompany();
        page = std::make_unique<CTeamWJPage>();
    } else {
        cacheProject();
        page = std::make_unique<CProjectDocPage>();
    }
    openPage(*page, docs(71, 2));
    const qint64 owner = company ? kCompany : kProject;
    QPushButton *button = page->toolButton(QStringLiteral("btnCombineRec"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("合并区"));
    QVERIFY(button->isVisible());
    // An empty list of merges suffices, as the test is about whose records are asked for and not
    // about their display.
    m_service.answer(
        pathOf(g_url_taskService_findTaskArcMerged), servicetest::ServiceFixture::json(QVariantList()));
    button->click();
    auto *area = qobject_cast<CCombineRecWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(area);
    QCOMPARE(area->projectId(), owner);
    // The merge records asked for are the owner's.
    const auto asked = m_service.requestsTo(pathOf(g_url_taskService_findTaskArcMerged));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().header("taskId"), QByteArray::number(owner));
}

// The owner page of either kind, opened at its top folder.
std::unique_ptr<COwnerDocPage> TestProjectDocs::ownerPage(bool company, const QVariantList &top)
{
    // The record is cached before the page is created and opened, so the page knows its top folder
    // as soon as the owner is set. The caller owns the page and decides when it goes.
    std::unique_ptr<COwnerDocPage> page;
    if (company) {
        cacheCompany();
        page = std::make_unique<CTeamWJPage>();
    } else {
        cacheProject();
        page = std::make_unique<CProjectDocPage>();
    }
    openPage(*page, top);
    return page;
}

void TestProjectDocs::toolRowOpensWhereTheOwnerPageSays_data()
{
    QTest::addColumn<bool>("company");
    QTest::addColumn<bool>("atTheScreensEdge");
    QTest::newRow("project tab: below the button, 5 to its left") << false << false;
    QTest::newRow("company page: lower left of the button's middle") << true << false;
    QTest::newRow("project tab at the screen's right edge") << false << true;
    QTest::newRow("company page at the screen's right edge") << true << true;
}

// 新建 opens its chooser under the button, whole on the screen's work area
// wherever the page stands (its button's corner taken once: taken twice,
// the company page's chooser went off a maximised window's right edge).
void TestProjectDocs::toolRowOpensWhereTheOwnerPageSays()
{
    QFETCH(bool, company);
    QFETCH(bool, atTheScreensEdge);
    auto page = ownerPage(company, docs(151, 1, company ? kCompany : kRoot));
    QPushButton *button = page->toolButton(QStringLiteral("btnNew"));
    QVERIFY(button);
    // The expected offsets below are tied to this size, so a change of the button's size should
    // fail here first and not as a puzzling position.
    QCOMPARE(button->size(), QSize(120, 36));
    const QRect room = page->screen()->availableGeometry();
    // Shifts the whole window so that the button ends near the edge of the work area. If the edge
    // is at 1919 and the button ends at 1500, the window moves right by 399 and the button ends at
    // 1899.
    if (atTheScreensEdge) {
        // The button's right edge 20 pixels short of the screen's.
        const int right = button->mapToGlobal(QPoint(button->width(), 0)).x();
        page->move(page->pos() + QPoint(room.right() - 20 - right, 0));
        // The window system may place the window slightly differently and later than asked, so the
        // position is polled and may be off by up to 4 pixels.
        QTRY_VERIFY(qAbs(button->mapToGlobal(QPoint(button->width(), 0)).x() - (room.right() - 20)) <= 4);
    }
    QTest::mouseClick(button, Qt::LeftButton);
    CCreateFileWidget *chooser = nullptr;
    // The chooser is a window of its own and not the popup of the widget manager, so it is
    // searched among the top-level widgets. Hidden ones are passed over.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *shown = qobject_cast<CCreateFileWidget *>(widget); shown && shown->isVisible())
            chooser = shown;
    }
    QVERIFY(chooser);
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    // Measured from the button's top left corner. For the project tab that is 10 below a button 36
    // high. For the company page it is 10 below and 160 to the left of the button's middle, which
    // lies at (60, 18).
    const QPoint offset = company ? QPoint(-100, 28) : QPoint(-5, 46);
    QPoint expected = corner + offset;
    // QRect::right() is the last pixel inside, so 1 is added to get the limit. With a right edge
    // of 1919 and a chooser 300 wide, x may be at most 1620 and the chooser then covers 1620 to
    // 1919.
    expected.setX(qMin(expected.x(), room.right() + 1 - chooser->width()));
    QCOMPARE(chooser->pos(), expected);
    QVERIFY(room.contains(chooser->geometry()));
}

// The read-only upload hides the path on the company page but not on the project tab, so all four
// combinations are listed.
void TestProjectDocs::uploadDialogNamesTheFolderAsTheOwnerPageSays_data()
{
    QTest::addColumn<bool>("company");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("pathShown");
    QTest::newRow("project tab, upload") << false << false << true;
    QTest::newRow("project tab, read-only upload") << false << true << true;
    QTest::newRow("company page, upload") << true << false << true;
    QTest::newRow("company page, read-only upload: no path") << true << true << false;
}

void TestProjectDocs::uploadDialogNamesTheFolderAsTheOwnerPageSays()
{
    QFETCH(bool, company);
    QFETCH(bool, readOnly);
    QFETCH(bool, pathShown);
    auto page = ownerPage(company, docs(155, 1, company ? kCompany : kRoot));
    // Both uploads open the same dialog class. They differ in the button pressed and in what the
    // page tells the dialog about the folder.
    auto *button = page->findChild<QPushButton *>(
        readOnly ? QStringLiteral("pReadOnlyBtn") : QStringLiteral("btnUpload"));
    QVERIFY(button);
    button->click();
    auto *upload = qobject_cast<CUploadFileWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(upload);
    auto *path = upload->findChild<CPathDisplayWidget *>(QStringLiteral("widget_7"));
    QVERIFY(path);
    // The path widget splits a path into a head and a tail, so both are joined before asking
    // whether it shows anything.
    QCOMPARE(!(path->headText() + path->tailText()).isEmpty(), pathShown);
    if (pathShown)
        QVERIFY((path->headText() + path->tailText()).contains(QStringLiteral("文件")));
}

void TestProjectDocs::downloadIconStartsBesideTheFirstSelectedRow_data()
{
    QTest::addColumn<bool>("company");
    QTest::addColumn<int>("startX");
    QTest::newRow("project tab") << false << 240;
    QTest::newRow("company page") << true << 480;
}

// Downloads without a real save dialog or animation by replacing two hooks, and checks where the
// flying icon starts. The x position is fixed for each kind of page, while y follows the first
// selected row plus 330: a row at 45 would start the icon at 375.
void TestProjectDocs::downloadIconStartsBesideTheFirstSelectedRow()
{
    QFETCH(bool, company);
    QFETCH(int, startX);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A copy of the hooks in force, from which the replacement is made, so hooks the test does not
    // touch keep working.
    const DocumentHelperHooks kept = DocumentHelperHooks::installed();
    DocumentHelperHooks hooks = kept;
    QList<QPoint> flights;
    hooks.saveFileDialog = [&](const QString &, const QString &, const QString &) {
        return folder.filePath(QStringLiteral("saved.docx"));
    };
    hooks.flyToDownloadList = [&](const QPoint &from, int) { flights << from; };
    DocumentHelperHooks::install(hooks);
    // Puts the old hooks back on every way out, a failed check included. The replacements refer to
    // local variables, and the guard is declared after those, so it runs while they still exist.
    auto restore = qScopeGuard([&] { DocumentHelperHooks::install(kept); });

    auto page = ownerPage(company, docs(160, 3, company ? kCompany : kRoot));
    COwnerDocExplorer *list = page->explorer();
    list->ensureRow(list->itemOf(161))->setSelected(true, true);
    QPoint top;
    QList<qint64> ids;
    // Uses the list's own report of the selection to get the top of the first selected row, so the
    // expected point does not depend on the row height or the sorting.
    list->selectedIds(top, ids);
    QCOMPARE(ids, QList<qint64> {161});
    QVERIFY(top.y() >= 0);
    page->onBtnClicked(fileop::Download);
    // The download waits for the copy check. Its answer is emitted by hand with the page's own
    // tag, 1 for the company and 0 for the project; with the other tag the page would not take it
    // as its own.
    emit CRecAndSendDocument::instance()->signal_response_checkcopyfiles(1, company ? 1 : 0, true);
    QCOMPARE(flights, QList<QPoint> {QPoint(startX, top.y() + 330)});
}

// The operations the owner pages share with the drive page: each acts on the
// owner's checked rows, on either kind of owner page.
void TestProjectDocs::sharedOperationsRunOnTheOwnersRows_data()
{
    QTest::addColumn<bool>("company");
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("tip");
    // Each operation is tried on both kinds of page. Merging is tried on both sides of its limit:
    // ten documents open the dialog, eleven just give a tip. Rename and compare expect neither a
    // dialog nor a tip, and their effect is checked separately.
    for (const bool company : {false, true}) {
        const char *owner = company ? "company" : "project";
        QTest::addRow("%s: version", owner)
            << company << int(fileop::Version) << 1 << QStringLiteral("CVersionWidget") << QString();
        QTest::addRow("%s: merge ten", owner)
            << company << int(fileop::Merge) << 10 << QStringLiteral("CDocCombineWidget") << QString();
        QTest::addRow("%s: merge eleven", owner) << company << int(fileop::Merge) << 11 << QString()
                                                 << QStringLiteral("超出合并数量！你最多可以合并10个文档");
        QTest::addRow("%s: rename", owner) << company << int(fileop::Rename) << 1 << QString() << QString();
        QTest::addRow("%s: compare", owner) << company << int(fileop::Compare) << 2 << QString() << QString();
    }
}

void TestProjectDocs::sharedOperationsRunOnTheOwnersRows()
{
    QFETCH(bool, company);
    QFETCH(int, operation);
    QFETCH(int, checked);
    QFETCH(QString, dialog);
    QFETCH(QString, tip);
    // Comparing opens a web page, so its address has to be configured first. The recorder below
    // then catches the opened address in place of a real browser.
    QVERIFY(drivetest::configureWebPages(m_service));
    orvtest::BrowserRecorder browser;
    // Twelve files, so that eleven can be checked for the case above the limit.
    std::unique_ptr<COwnerDocPage> page = ownerPage(company, docs(300, 12, company ? kCompany : kRoot));
    COwnerDocExplorer *list = page->explorer();
    for (int i = 0; i < checked; ++i)
        list->ensureRow(list->itemOf(300 + i))->setSelected(true, true);
    // The tip and the popup are cleared after the selection and right before the operation, so
    // that what is found afterwards was caused by the operation.
    CTools::showTip(kNoTip);
    delete CWidgetManager::instance()->currentPopup();
    emit list->signal_clicked(operation);
    QWidget *popup = CWidgetManager::instance()->currentPopup();
    // A popup that exists but is hidden counts as none, because what matters is what the user
    // sees.
    QCOMPARE(popup && popup->isVisible() ? QString::fromLatin1(popup->metaObject()->className()) : QString(),
        dialog);
    QCOMPARE(currentTip(), tip.isEmpty() ? kNoTip : tip);
    if (operation == fileop::Rename)
        QVERIFY(list->rowWidget(list->itemOf(300))->isRenaming());
    if (operation == fileop::Compare) {
        // The stored file of the lower row against that of the upper one.
        const bool firstOnTop
            = list->listWidget()->row(list->itemOf(300)) < list->listWidget()->row(list->itemOf(301));
        QTRY_COMPARE(browser.opened.size(), 1);
        QCOMPARE(browser.opened.first(),
            firstOnTop ? office::officeCompareUrl(90301, 90300) : office::officeCompareUrl(90300, 90301));
    } else {
        // The other operations must not open a page. Pending events run first, so that an address
        // opened with a delay would have been recorded.
        QCoreApplication::processEvents();
        QVERIFY(browser.opened.isEmpty());
    }
}

// The merge dialog brought back by a second ask closes into the page once.
void TestProjectDocs::mergeAskedTwiceListsTheFolderOnceWhenItCloses()
{
    std::unique_ptr<COwnerDocPage> page = ownerPage(false, docs(300, 4));
    QVERIFY(page);
    COwnerDocExplorer *list = page->explorer();
    list->ensureRow(list->itemOf(300))->setSelected(true, true);
    list->ensureRow(list->itemOf(301))->setSelected(true, true);
    emit list->signal_clicked(fileop::Merge);
    // The second ask meets the dialog that is already there. If the page connected to its closing
    // again, one close would be handled twice and the folder listed twice.
    emit list->signal_clicked(fileop::Merge);
    auto *merge = qobject_cast<CDocCombineWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(merge);
    // Requests sent while the dialog opened are settled before counting, which leaves the single
    // listing caused by the close as the difference.
    QVERIFY(servicetest::settleReplies(m_service));
    const QString listPath = pathOf(g_url_taskService_findTaskArcTreeByParent);
    const int before = m_service.requestsTo(listPath).size();
    emit merge->signal_close();
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.requestsTo(listPath).size(), before + 1);
}

// Saves a picture of each owner page with typical rows: folders, several file types, a very long
// name, locks of the user and of a colleague, a protected file and one with versions.
void TestProjectDocs::screenshots()
{
    cacheProject(servicetest::kUserId);
    CProjectDocPage page;
    const QString me = QString::number(servicetest::kUserId);
    openPage(page,
        {doc(1, QStringLiteral("审计底稿"), 0), doc(2, QStringLiteral("凭证扫描件"), 0),
            doc(3, QStringLiteral("年度审计报告（终稿，含管理层沟通函与附注说明）.docx"), 2, kRoot,
                {{QStringLiteral("lockPerId"), me}}),
            doc(4, QStringLiteral("资产负债表.xlsx"), 3, kRoot,
                {{QStringLiteral("lockPerId"), "77"}, {QStringLiteral("authorityType"), 1}}),
            doc(5, QStringLiteral("审计启动会.pptx"), 4, kRoot,
                {{QStringLiteral("privType"), 4}, {QStringLiteral("version"), 3}}),
            doc(6, QStringLiteral("管理建议书.pdf"), 5), doc(7, QStringLiteral("访谈记录.txt"), 6)});
    // The long title on row 3 must leave the name a usable width beside the row's marks. This is
    // checked in numbers, as saving a picture alone would not notice a squeezed name.
    auto *name = page.explorer()->rowWidget(page.explorer()->itemOf(3))->findChild<QLabel *>("labelFileName");
    QVERIFY(name->width() > 150);
    QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("documents_project_tab")));

    cacheCompany();
    CTeamFilesWidget files;
    files.resize(1100, 640);
    files.show();
    // The company's list has to be scripted before setTeamId, which starts the request on the page
    // already shown.
    serveFolder(kCompany,
        {doc(11, QStringLiteral("公司制度汇编"), 0, kCompany),
            doc(12, QStringLiteral("员工手册.docx"), 2, kCompany, {{QStringLiteral("tag"), 2}}),
            doc(13, QStringLiteral("年度预算.xlsx"), 3, kCompany, {{QStringLiteral("tag"), 6}})});
    QSignalSpy filled(files.documentsPage()->explorer(), &COwnerDocExplorer::signal_filled);
    files.setTeamId(kCompany);
    QVERIFY(filled.wait());
    QVERIFY(orvtest::saveWindowShot(&files, QStringLiteral("documents_company_files")));
}

ORV_TEST_CLASS(TestProjectDocs, "net");
#include "tst_projectdocs.moc"
