// The template import dialog, its opener on the project documents tab and
// the templates page, over the real document hub and projects manager
// against the loopback service: browsing the cached template library,
// importing the checked entries with one request, the opener refreshing on
// the service's confirmation and showing its refusal, and the page's tree,
// list, path and paging.
#include "tipcheck.h"

#include <core/cconfigmanager.h>
#include <core/cwebservice.h>
#include <core/serviceurls.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/cofficehelper.h>
#include <data/projects/cprojectmanager.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/explorerroles.h>
#include <documents/projectdocs/cprojectdocpage.h>
#include <documents/templates/cimporttemplatewidget.h>
#include <documents/templates/ctemplatedocexplorerwidget.h>
#include <documents/templates/ctemplatedocpage.h>
#include <documents/templates/ctemplatedoctreeview.h>
#include <support/browserrecorder.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/controls/cdirnavigateitemwidget.h>
#include <widgets/controls/cdirnavigatewidget.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/lists/clistwidget.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

using namespace doctest;
using servicetest::headerText;

namespace {

// These ids are the ones library() builds its tree from, so an expectation such as {kContracts,
// kReports, 508} can be read straight off that function. kPurchase lies inside kContracts.
// kProject belongs to the project tests and does not occur in the library.
constexpr qint64 kRoot = CDocumentCenter::kTemplateRootId;
constexpr qint64 kContracts = 501;
constexpr qint64 kPurchase = 502;
constexpr qint64 kReports = 506;
constexpr qint64 kProject = 4600;
const QString kImportPath = QStringLiteral("/tc/taskService/importTaskArc");

// Builds one row in the shape the service sends it: ids as decimal text, an atype of 0 for a
// folder. Sizes and dates are derived from the id so that rows differ predictably. A folder has
// size 0 and a file id * 100 bytes, so entry 505 is 50500 bytes, which the dialog's size column
// shows as 49.32KB.
QVariantMap entry(qint64 id, const QString &title, int atype, qint64 parent, QVariantList sub = {})
{
    QVariantMap map {{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("title"), title},
        {QStringLiteral("atype"), atype}, {QStringLiteral("parentId"), QString::number(parent)},
        {QStringLiteral("ownerType"), 10000001}, {QStringLiteral("ownerId"), QStringLiteral("0")},
        {QStringLiteral("asize"), atype == 0 ? 0 : id * 100},
        {QStringLiteral("createDate"), QString::number(1741000000000 + id * 1000)},
        {QStringLiteral("operateDate"), QString::number(1741000000000 + id * 60000)}};
    // The key is left out for a row without children, so an empty folder and a file look alike in
    // this respect.
    if (!sub.isEmpty())
        map.insert(QStringLiteral("subList"), sub);
    return map;
}

// The library as the template tree answers it: two folders with nested
// folders and files, and a file at the top.
QVariantList library()
{
    // The top entries carry parent 0, not kRoot. The order matters as well, because the tests
    // compare whole id lists: the top reads 501, 506, 508, and folder 501 holds 502, 504, 505,
    // with 503 one level further down in 502.
    return {entry(kContracts, QStringLiteral("合同模板"), 0, 0,
                {entry(kPurchase, QStringLiteral("采购合同"), 0, kContracts,
                     {entry(503, QStringLiteral("采购合同模板.docx"), 2, kPurchase)}),
                    entry(504, QStringLiteral("劳动合同模板.docx"), 2, kContracts),
                    entry(505, QStringLiteral("保密协议模板.pdf"), 5, kContracts)}),
        entry(kReports, QStringLiteral("报告模板"), 0, 0,
            {entry(507, QStringLiteral("周报模板.txt"), 6, kReports)}),
        entry(508, QStringLiteral("汇报演示模板.pptx"), 4, 0)};
}

// Reads the ids in row order, so comparing the result checks the order as well as the content. A
// row without an id would appear as 0 and fail such a comparison.
QList<qint64> idsOf(QListWidget *list)
{
    QList<qint64> ids;
    for (int i = 0; i < list->count(); ++i)
        ids.append(list->item(i)->data(explorerrole::Id).toLongLong());
    return ids;
}

// Gives the first row with this id, or null when there is none. Where the rows may still be on
// their way, a test waits for a result other than null before it goes on.
QListWidgetItem *itemOf(QListWidget *list, qint64 id)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(explorerrole::Id).toLongLong() == id)
            return list->item(i);
    }
    return nullptr;
}

// Ticks an entry through its row widget, since the check state belongs to the widget placed on the
// item. QVERIFY in a helper returns from the helper only: the test is marked as failed, but its
// caller carries on with the next line.
void check(QListWidget *list, qint64 id)
{
    auto *row = qobject_cast<CFileInfoItemWidget *>(list->itemWidget(itemOf(list, id)));
    QVERIFY(row);
    row->setSelected(true, true);
}

// Counts the calls recorded beyond `before`. Pending events run first, so that a call which was
// merely queued is counted too; without that, a test expecting no call could pass too early.
int callsSince(const QSignalSpy &calls, int before)
{
    QCoreApplication::processEvents();
    return calls.count() - before;
}

// Serves the template tree and a folder page, and caches the tree in the hub.
class TemplateService
{
public:
    // Keeps only a reference to the fixture. The scripted answers live in the fixture, which is
    // why a temporary such as TemplateService(m_service).serveTree(...) is enough and its answers
    // still hold after it is gone.
    explicit TemplateService(servicetest::ServiceFixture &service)
        : m_service(service)
    {
    }
    // Only scripts the answer. Nothing is asked for until a dialog, a page or the hub sends the
    // request, so this has to come before that step.
    void serveTree(const QVariantList &tree)
    {
        m_service.answer(pathOf(g_url_knowledgeService_showArcTree), servicetest::ServiceFixture::json(tree));
    }
    // Scripts one answer for the folder listing whichever folder is asked for. The count equals
    // the number of rows, which tells the client that there are no further pages.
    void serveFolder(const QVariantList &rows)
    {
        m_service.answer(pathOf(g_url_knowledgeService_findArcSummarys),
            servicetest::ServiceFixture::json(
                QVariantMap {{QStringLiteral("count"), rows.size()}, {QStringLiteral("list"), rows}}));
    }
    // Puts library() into the hub, so that views created afterwards can fill themselves without
    // waiting. The spy exists before the request so the answer cannot slip past it. The result is
    // false when no answer comes in time, so callers check it with QVERIFY.
    bool cacheTree()
    {
        serveTree(library());
        QSignalSpy tree(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojecttemplate);
        CDocumentCenter::instance()->openFolder(3, kRoot);
        return tree.wait();
    }

private:
    // Not owned: the test class holds the fixture and outlives this helper.
    servicetest::ServiceFixture &m_service;
};

} // namespace

// Tests the import dialog alone and then through its opener on the project documents tab. The hub
// and the projects manager are shared instances that outlive a single test, so init() resets the
// hub and the tests cache what they need through cacheTree() and cacheProject().
class TestTemplateImport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnTheLibraryFoldersFirst();
    void importSendsTheCheckedEntriesOfTheShownFolder();
    void importWithNothingCheckedSendsNothing();
    void ticksSurviveTheFoldersFreshListing();
    void enteringAFolderAsksForItAndTheBreadcrumbDoesNot();
    void answersForAnotherFolderAreIgnored();
    void openerOffersTheImportToAdministratorsOnly_data();
    void openerOffersTheImportToAdministratorsOnly();
    void openerFollowsTheServicesAnswer_data();
    void openerFollowsTheServicesAnswer();
    void sizesLineUpWhateverTheCheckState_data();
    void sizesLineUpWhateverTheCheckState();
    void screenshot();

private:
    // Loads the project into the projects manager with `manager` as its administrator; the
    // opener's permission depends on this value.
    void cacheProject(qint64 manager);

    // One fixture for the whole class, started again by init() before each test.
    servicetest::ServiceFixture m_service;
};

// Brings the shared state back to a known point: the service is started, the hub forgets the
// library and its folders, and the tip is set to kNoTip. Without the last step a tip left by an
// earlier test would upset the comparisons with kNoTip.
void TestTemplateImport::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    CDocumentCenter::instance()->resetForTesting();
    CTools::showTip(kNoTip);
}

void TestTemplateImport::cleanup()
{
    // The opener tests leave the import dialog behind as the current popup, and the next test must
    // not find it. With no popup open this deletes a null pointer, which does nothing.
    delete CWidgetManager::instance()->currentPopup();
}

void TestTemplateImport::cacheProject(qint64 manager)
{
    // The project and its top folder share the id kProject, as the record's two parts show. Only
    // the manager varies: a test passes the signed-in user's id to be the administrator, or
    // another id to be a plain member.
    const QVariantMap record {
        {QStringLiteral("summaryBean"),
            QVariantMap {{QStringLiteral("id"), QString::number(kProject)},
                {QStringLiteral("title"), QStringLiteral("年度财务审计")}, {QStringLiteral("tcategory"), 1},
                {QStringLiteral("manager"), QString::number(manager)}}},
        {QStringLiteral("arcSummaryBeans"),
            QVariantList {QVariantMap {{QStringLiteral("id"), QString::number(kProject)},
                {QStringLiteral("title"), QStringLiteral("年度财务审计")}, {QStringLiteral("atype"), 0}}}}};
    m_service.answer(pathOf(g_url_taskService_findTaskBOById), servicetest::ServiceFixture::json(record));
    // The spy is set up before the request, and the helper returns only when the detail has come,
    // so a page created afterwards finds the project in the manager.
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(kProject);
    QVERIFY(detail.wait());
}

void TestTemplateImport::opensOnTheLibraryFoldersFirst()
{
    // Never listed before: the dialog asks for the library itself.
    TemplateService(m_service).serveTree(library());
    // Here cacheTree() is deliberately not used. Constructing the dialog is what sends the
    // request, so the spy has to exist before it.
    QSignalSpy tree(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojecttemplate);
    CImportTemplateWidget dialog;
    QVERIFY(tree.wait());
    // The rows may be filled a little after the hub's signal, hence the retrying comparison.
    // Folders and the file appear in the service's order, with the nested entries left out.
    QTRY_COMPARE(idsOf(dialog.listWidget()), (QList<qint64> {kContracts, kReports, 508}));
    QCOMPARE(dialog.pathBar()->items().size(), 1);
    QCOMPARE(dialog.pathBar()->items().first()->folderId(), kRoot);
}

// Follows an import from the ticks to the request. The two entries are ticked in the order 505,
// 504 and must be sent as 504, 505, while entry 508, ticked one level up, must not be sent at all.
void TestTemplateImport::importSendsTheCheckedEntriesOfTheShownFolder()
{
    TemplateService service(m_service);
    QVERIFY(service.cacheTree());
    CImportTemplateWidget dialog;
    // Sets the project and the folder the import goes to. They come back below as the headers
    // taskId and parentId.
    dialog.setTarget(kProject, 7700);
    dialog.show();
    // A check in the library's top does not follow into a folder.
    check(dialog.listWidget(), 508);
    // The listing is empty on purpose. The three rows compared after the click come from the
    // cached tree, and they are there at once, with no wait between the click and the comparison.
    service.serveFolder({});
    dialog.itemClicked(itemOf(dialog.listWidget(), kContracts));
    QCOMPARE(idsOf(dialog.listWidget()), (QList<qint64> {kPurchase, 504, 505}));
    check(dialog.listWidget(), 505);
    check(dialog.listWidget(), 504);

    // The answer is scripted before the click, because the click sends the request straight away.
    m_service.answer(kImportPath, "[]");
    QSignalSpy sent(&dialog, &CImportTemplateWidget::signal_importSent);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);
    const auto request = m_service.requestsTo(kImportPath).at(0);
    QCOMPARE(headerText(request, "taskId"), QString::number(kProject));
    QCOMPARE(headerText(request, "parentId"), QStringLiteral("7700"));
    // List order, not the order of the checks.
    QCOMPARE(QJsonDocument::fromJson(request.body).array(),
        (QJsonArray {QStringLiteral("504"), QStringLiteral("505")}));
    // The dialog announces the import once, with the project's id in the map it passes on, and
    // then hides.
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().first().toMap().value(QStringLiteral("taskId")).toLongLong(), kProject);
    QVERIFY(!dialog.isVisible());
}

// A folder is shown from the cache at once and again when its fresh listing
// comes: what the user ticked meanwhile stays ticked.
void TestTemplateImport::ticksSurviveTheFoldersFreshListing()
{
    // The order of the steps is the point of this test: open the folder from the cache, tick a
    // row, and only then let the fresh listing arrive and refill the list.
    TemplateService service(m_service);
    QVERIFY(service.cacheTree());
    CImportTemplateWidget dialog;
    dialog.setTarget(kProject, 7700);
    dialog.show();
    // The fresh listing has the same three rows as the cached folder, so the ids alone cannot show
    // a difference. What could get lost in the refill is the tick.
    service.serveFolder({entry(kPurchase, QStringLiteral("采购合同"), 0, kContracts),
        entry(504, QStringLiteral("劳动合同模板.docx"), 2, kContracts),
        entry(505, QStringLiteral("保密协议模板.pdf"), 5, kContracts)});
    // Created before the click, which sends the request for the listing.
    QSignalSpy listed(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getdocument);
    dialog.itemClicked(itemOf(dialog.listWidget(), kContracts));
    check(dialog.listWidget(), 505);
    QVERIFY(listed.wait());
    QCOMPARE(idsOf(dialog.listWidget()), (QList<qint64> {kPurchase, 504, 505}));
    m_service.answer(kImportPath, "[]");
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);
    const auto sent = m_service.requestsTo(kImportPath);
    // One request with 505 alone shows both halves: the tick outlived the refill, and the refill
    // ticked nothing else.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(sent.at(0).body).array(), (QJsonArray {QStringLiteral("505")}));
}

void TestTemplateImport::importWithNothingCheckedSendsNothing()
{
    QVERIFY(TemplateService(m_service).cacheTree());
    CImportTemplateWidget dialog;
    dialog.show();
    // Counts calls at the web service itself, so a request to any path would be noticed. It is
    // created after the dialog is shown, so that whatever opening the dialog sends is not counted.
    QSignalSpy calls(CWebService::instance(), &CWebService::signal_callservice);
    QSignalSpy sent(&dialog, &CImportTemplateWidget::signal_importSent);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);
    QCOMPARE(callsSince(calls, 0), 0);
    QCOMPARE(sent.count(), 0);
    // Without a tick the button must leave the dialog open, so that the user can still choose
    // something.
    QVERIFY(dialog.isVisible());
}

// Going down into a folder asks the service for a fresh listing, while going back up through the
// path bar uses what is already held.
void TestTemplateImport::enteringAFolderAsksForItAndTheBreadcrumbDoesNot()
{
    TemplateService service(m_service);
    QVERIFY(service.cacheTree());
    CImportTemplateWidget dialog;
    service.serveFolder({});
    dialog.itemClicked(itemOf(dialog.listWidget(), kContracts));
    // The request names the folder together with its owner. The owner type 10000001 and owner id 0
    // are the values entry() gives to the library's rows.
    const auto asked = m_service.requestsTo(pathOf(g_url_knowledgeService_findArcSummarys)).at(0);
    QCOMPARE(headerText(asked, "folderId"), QString::number(kContracts));
    QCOMPARE(headerText(asked, "ownerType"), QStringLiteral("10000001"));
    QCOMPARE(headerText(asked, "ownerId"), QStringLiteral("0"));
    // The second step down shows 503 from the nested subList of the cached tree. The path then has
    // three parts: the library, kContracts and kPurchase.
    dialog.itemClicked(itemOf(dialog.listWidget(), kPurchase));
    QCOMPARE(idsOf(dialog.listWidget()), (QList<qint64> {503}));
    QCOMPARE(dialog.pathBar()->items().size(), 3);

    // Created only now, because the two steps down were allowed to ask the service and must not be
    // counted.
    QSignalSpy calls(CWebService::instance(), &CWebService::signal_callservice);
    dialog.onDirNavShowFolder(kRoot);
    QCOMPARE(dialog.currentFolderId(), kRoot);
    QCOMPARE(idsOf(dialog.listWidget()), (QList<qint64> {kContracts, kReports, 508}));
    QCOMPARE(callsSince(calls, 0), 0);
}

// The hub's listing signal reaches the dialog whichever folder it is about. The dialog may take
// over only the listing of the folder it shows.
void TestTemplateImport::answersForAnotherFolderAreIgnored()
{
    TemplateService service(m_service);
    QVERIFY(service.cacheTree());
    CImportTemplateWidget dialog;
    QSignalSpy listed(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getdocument);
    // Entry 509 is not in the cached tree. Once it appears in the list, the fresh listing has been
    // taken over, and the dialog is known to react to the signal before the test shows that it
    // ignores another one.
    service.serveFolder({entry(kPurchase, QStringLiteral("采购合同"), 0, kContracts),
        entry(504, QStringLiteral("劳动合同模板.docx"), 2, kContracts),
        entry(509, QStringLiteral("新模板.docx"), 2, kContracts)});
    dialog.itemClicked(itemOf(dialog.listWidget(), kContracts));
    QVERIFY(listed.wait());
    QTRY_VERIFY(idsOf(dialog.listWidget()).contains(509));
    // A refill would create new items. Finding this same item in the first row later shows that
    // the list was left alone, even if a refill would have produced equal ids.
    QListWidgetItem *shown = dialog.listWidget()->item(0);

    service.serveFolder({entry(507, QStringLiteral("周报模板.txt"), 6, kReports),
        entry(510, QStringLiteral("月报模板.txt"), 6, kReports)});
    // Empties the spy, so that its first entry below is the second answer and not the one for
    // kContracts.
    listed.clear();
    // Asks the hub directly instead of clicking in the dialog, so the dialog stays in kContracts
    // while the answer for kReports arrives.
    CDocumentCenter::instance()->requestFolderDocuments(3, 10000001, 0, kReports);
    QVERIFY(listed.wait());
    QCOMPARE(listed.first().first().toLongLong(), kReports);
    QCoreApplication::processEvents();
    QCOMPARE(dialog.listWidget()->item(0), shown);
    // Entry 510 occurs only in the listing of kReports, so its presence would mean that the
    // foreign answer had been shown.
    QVERIFY(!idsOf(dialog.listWidget()).contains(510));
}

void TestTemplateImport::openerOffersTheImportToAdministratorsOnly_data()
{
    QTest::addColumn<qint64>("manager");
    QTest::addColumn<bool>("opens");
    // The signed-in user is the manager in the first row; in the second the manager is user 7,
    // which leaves the signed-in user a plain member.
    QTest::newRow("administrator") << servicetest::kUserId << true;
    QTest::newRow("member") << Q_INT64_C(7) << false;
}

void TestTemplateImport::openerOffersTheImportToAdministratorsOnly()
{
    QFETCH(qint64, manager);
    QFETCH(bool, opens);
    cacheProject(manager);
    // The tab lists its folder as soon as it has a project, so this path needs an answer although
    // the test is not about the listing. An empty folder is enough.
    m_service.answer(pathOf(g_url_taskService_findTaskArcTreeByParent),
        servicetest::ServiceFixture::json(
            QVariantMap {{QStringLiteral("count"), 0}, {QStringLiteral("list"), QVariantList()}}));
    CProjectDocPage page;
    page.show();
    page.setProjectId(kProject);
    QTest::mouseClick(page.toolButton(QStringLiteral("btnImportTemplate")), Qt::LeftButton);
    // The cast gives null both when no popup is open and when the popup is something else, so the
    // comparison below covers both cases.
    auto *dialog = qobject_cast<CImportTemplateWidget *>(CWidgetManager::instance()->currentPopup());
    QCOMPARE(dialog != nullptr, opens);
    // A member gets the reason as a tip instead of the dialog; for the administrator the tip set
    // by init() must still be there.
    QCOMPARE(currentTip(), opens ? kNoTip : QStringLiteral("只有项目管理员可以导入模板"));
}

void TestTemplateImport::openerFollowsTheServicesAnswer_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("refreshes");
    QTest::newRow("confirmed") << 200 << QString() << true;
    QTest::newRow("refused") << 403 << QStringLiteral("所选模板不存在") << false;
}

// The tab asks for its folder again only when the service confirms, and a
// refusal shows the service's text.
void TestTemplateImport::openerFollowsTheServicesAnswer()
{
    // Runs the whole path from the tab's button through the dialog to the service's answer, and
    // counts how often the tab asks for its folder: once on opening, and a second time only after
    // a confirmed import.
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(bool, refreshes);
    QVERIFY(TemplateService(m_service).cacheTree());
    cacheProject(servicetest::kUserId);
    // The same path serves the first listing and the refresh, so the number of requests to it
    // tells whether the tab refreshed.
    const QString pagePath = pathOf(g_url_taskService_findTaskArcTreeByParent);
    m_service.answer(pagePath,
        servicetest::ServiceFixture::json(
            QVariantMap {{QStringLiteral("count"), 0}, {QStringLiteral("list"), QVariantList()}}));
    CProjectDocPage page;
    page.show();
    page.setProjectId(kProject);
    QTest::mouseClick(page.toolButton(QStringLiteral("btnImportTemplate")), Qt::LeftButton);
    auto *dialog = qobject_cast<CImportTemplateWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    // Entry 508 can be ticked only once the dialog has filled its list, so the test waits for the
    // row first.
    QTRY_VERIFY(itemOf(dialog->listWidget(), 508));
    check(dialog->listWidget(), 508);
    // Waits until the tab's own first listing has been asked for. Otherwise that request could
    // arrive later and be taken for a refresh.
    QTRY_COMPARE(m_service.server.requestsTo(pagePath).size(), 1);

    m_service.answer(kImportPath, "[]", code, message);
    QSignalSpy answered(CProjectManager::instance(), &CProjectManager::signal_response_importtemplate);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);
    const auto request = m_service.requestsTo(kImportPath).at(0);
    // The import goes into the folder the tab is showing, which the opener hands to the dialog.
    QCOMPARE(headerText(request, "parentId"), QString::number(page.currentFolderId()));
    // Nothing is refreshed before the answer.
    QCOMPARE(m_service.server.requestsTo(pagePath).size(), 1);
    QVERIFY(answered.wait());
    // A confirmation brings the second listing and no tip. A refusal shows the service's message,
    // and after pending events have run the number of listings is still one, so a refresh that was
    // only queued would be caught.
    if (refreshes) {
        QTRY_COMPARE(m_service.server.requestsTo(pagePath).size(), 2);
        QCOMPARE(currentTip(), kNoTip);
    } else {
        QCOMPARE(currentTip(), message);
        QCoreApplication::processEvents();
        QCOMPARE(m_service.server.requestsTo(pagePath).size(), 1);
    }
}

void TestTemplateImport::sizesLineUpWhateverTheCheckState_data()
{
    QTest::addColumn<bool>("checkFirst");
    // The tick is set either before the window is exposed or after the rows have been laid out,
    // because each way takes a different route to the row's final layout.
    QTest::newRow("checked before the rows show") << true;
    QTest::newRow("checked once they show") << false;
}

void TestTemplateImport::sizesLineUpWhateverTheCheckState()
{
    // Compares the horizontal position of the size cell in a ticked row (504) and an unticked one
    // (505). Both have to begin at the same x, whenever the tick was set.
    QFETCH(bool, checkFirst);
    TemplateService service(m_service);
    QVERIFY(service.cacheTree());
    CImportTemplateWidget dialog;
    dialog.show();
    service.serveFolder({});
    dialog.itemClicked(itemOf(dialog.listWidget(), kContracts));
    QListWidget *list = dialog.listWidget();
    if (checkFirst)
        check(list, 504);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Looks the label up again on each call, so that no pointer to a row widget is kept while the
    // list may be refilled.
    auto sizeCell = [list](qint64 id) {
        return list->itemWidget(itemOf(list, id))->findChild<QLabel *>(QStringLiteral("labelFirst"));
    };
    // Entry 505 has 505 * 100 = 50500 bytes, and 50500 / 1024 is 49.316, shown as 49.32KB. Waiting
    // for the full text means waiting until the cell has its final width.
    QTRY_COMPARE(sizeCell(505)->text(), QStringLiteral("49.32KB"));
    if (!checkFirst)
        check(list, 504);
    // As the first frame (or a grab) shows them, before any later pass.
    const int checkedX = sizeCell(504)->mapTo(list->viewport(), QPoint()).x();
    const int uncheckedX = sizeCell(505)->mapTo(list->viewport(), QPoint()).x();
    QCOMPARE(checkedX, uncheckedX);
    // A hidden label could still report a matching position, so the ticked row's size must also be
    // visible.
    QVERIFY(sizeCell(504)->isVisible());
}

// Ticks one of the three rows, so that the picture shows both a ticked and an unticked row.
void TestTemplateImport::screenshot()
{
    TemplateService service(m_service);
    QVERIFY(service.cacheTree());
    CImportTemplateWidget dialog;
    dialog.show();
    service.serveFolder({});
    dialog.itemClicked(itemOf(dialog.listWidget(), kContracts));
    check(dialog.listWidget(), 504);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The sizes are cut to their cells once the rows are laid out.
    auto *size = dialog.listWidget()
                     ->itemWidget(itemOf(dialog.listWidget(), 505))
                     ->findChild<QLabel *>(QStringLiteral("labelFirst"));
    QTRY_COMPARE(size->text(), QStringLiteral("49.32KB"));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("documents_template_import")));
}

ORV_TEST_CLASS(TestTemplateImport, "net");

// Tests the templates page: its folder tree, list, path bar and paging. Most tests first put the
// library into the hub with cacheTree() and then go through openFolder(), which returns once the
// folder's rows are in the list.
class TestTemplateDocPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void activationReturnsToTheIntroductionAndAsksForTheTreeOnce();
    void treeIsBuiltOnceFromFoldersOnly();
    void treeWalkStopsOnACycle();
    void documentsOpenReadOnlyByType_data();
    void documentsOpenReadOnlyByType();
    void pathClickShowsCachedRowsWithoutARequest();
    void everyPageIsAskedForTheTemplatesOwner_data();
    void everyPageIsAskedForTheTemplatesOwner();
    void failedPageOffersToTryAgain_data();
    void failedPageOffersToTryAgain();
    void screenshot();

private:
    // The page with the tree built and `folder` chosen in it.
    void openFolder(CTemplateDocPage &page, qint64 folder, const QVariantList &rows, int count = -1);

    servicetest::ServiceFixture m_service;
};

// The tip is not reset as in the other class, since none of these tests looks at it.
void TestTemplateDocPage::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    CDocumentCenter::instance()->resetForTesting();
}

void TestTemplateDocPage::openFolder(
    CTemplateDocPage &page, qint64 folder, const QVariantList &rows, int count)
{
    // A negative count stands for the number of rows given, meaning that the listing is complete.
    // A larger one makes the service claim further pages: 30 rows with a count of 45 leave 15 to
    // be fetched.
    m_service.answer(pathOf(g_url_knowledgeService_findArcSummarys),
        servicetest::ServiceFixture::json(QVariantMap {
            {QStringLiteral("count"), count < 0 ? rows.size() : count}, {QStringLiteral("list"), rows}}));
    QSignalSpy listed(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getdocument);
    page.onTreeFloderClicked(folder);
    QVERIFY(listed.wait());
    // The list may be filled after the hub's signal, so the helper waits for the row count as
    // well; the callers can then look at the list at once.
    QTRY_COMPARE(page.list()->documentCount(), rows.size());
}

// Each activation of the page, done here by showPage(-1), goes back to the introduction and asks
// for the tree exactly once.
void TestTemplateDocPage::activationReturnsToTheIntroductionAndAsksForTheTreeOnce()
{
    TemplateService(m_service).serveTree(library());
    const QString treePath = pathOf(g_url_knowledgeService_showArcTree);
    CTemplateDocPage page;
    page.resize(900, 560);
    page.show();
    QCOMPARE(page.stack()->currentIndex(), int(CTemplateDocPage::kIntroductionPage));
    QSignalSpy tree(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojecttemplate);
    page.showPage(-1);
    QVERIFY(tree.wait());
    QCOMPARE(m_service.server.requestsTo(treePath).size(), 1);
    QCOMPARE(headerText(m_service.server.requestsTo(treePath).at(0), "arcType"), QStringLiteral("3"));
    QTRY_VERIFY(page.tree()->isBuilt());

    // Opening a folder switches from the introduction to the list, even when the folder is empty.
    // This gives the second activation something to return from.
    openFolder(page, kContracts, {});
    QCOMPARE(page.stack()->currentIndex(), int(CTemplateDocPage::kListPage));
    page.showPage(-1);
    QCOMPARE(page.stack()->currentIndex(), int(CTemplateDocPage::kIntroductionPage));
    // QSignalSpy::wait() counts only signals that arrive during the call, so this waits for the
    // second answer and is not satisfied by the first.
    QVERIFY(tree.wait());
    QCOMPARE(m_service.server.requestsTo(treePath).size(), 2);
}

// Checks two rules of the tree view: only folders become nodes, and a tree once built is not
// changed by a later answer.
void TestTemplateDocPage::treeIsBuiltOnceFromFoldersOnly()
{
    TemplateService service(m_service);
    QVERIFY(service.cacheTree());
    CTemplateDocTreeView tree;
    tree.resize(200, 400);
    tree.show();
    QTRY_VERIFY(tree.isBuilt());
    QStandardItemModel *model = tree.treeModel();
    // The file at the top and the files in the folders are left out.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->item(0)->text(), QStringLiteral("合同模板"));
    // Of the three entries in kContracts only the folder kPurchase becomes a node, and kPurchase
    // itself has no children because it holds just a file.
    QCOMPARE(model->item(0)->rowCount(), 1);
    QCOMPARE(model->item(0)->child(0)->data(explorerrole::Id).toLongLong(), kPurchase);
    QCOMPARE(model->item(0)->child(0)->rowCount(), 0);

    // The new answer has a third folder at the top. If the view built itself again, it would show
    // 3 rows in place of 2.
    QVariantList more = library();
    more.append(entry(520, QStringLiteral("新文件夹"), 0, 0));
    service.serveTree(more);
    QSignalSpy answered(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojecttemplate);
    CDocumentCenter::instance()->openFolder(3, kRoot);
    QVERIFY(answered.wait());
    // Paints at once instead of at some later event, so a rebuild triggered by painting would have
    // happened before the count is checked.
    tree.repaint();
    QCOMPARE(model->rowCount(), 2);
}

// Parent ids come from the service: a folder listed inside its own
// sub-folder is placed once and the walk ends.
void TestTemplateDocPage::treeWalkStopsOnACycle()
{
    // Folder 601 holds 602, which lists 601 again. The expected tree is 601 with the child 602 and
    // nothing below it, so the second 601 is dropped.
    TemplateService service(m_service);
    service.serveTree({entry(601, QStringLiteral("甲"), 0, 0,
        {entry(602, QStringLiteral("乙"), 0, 601, {entry(601, QStringLiteral("甲"), 0, 602)})})});
    QSignalSpy answered(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojecttemplate);
    CDocumentCenter::instance()->openFolder(3, kRoot);
    QVERIFY(answered.wait());
    CTemplateDocTreeView tree;
    // Called directly, so the test does not depend on the view being shown or painted.
    tree.buildTree();
    QVERIFY(tree.isBuilt());
    QCOMPARE(tree.treeModel()->rowCount(), 1);
    QCOMPARE(tree.treeModel()->item(0)->rowCount(), 1);
    QCOMPARE(tree.treeModel()->item(0)->child(0)->rowCount(), 0);
}

void TestTemplateDocPage::documentsOpenReadOnlyByType_data()
{
    // The ids are files in library(). The entries with atype 5 and 6 open in the PDF preview,
    // those with atype 2 and 4 in the office reader.
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("pdf");
    QTest::newRow("pdf") << Q_INT64_C(505) << true;
    QTest::newRow("text") << Q_INT64_C(507) << true;
    QTest::newRow("word") << Q_INT64_C(504) << false;
    QTest::newRow("powerpoint") << Q_INT64_C(508) << false;
}

void TestTemplateDocPage::documentsOpenReadOnlyByType()
{
    QFETCH(qint64, id);
    QFETCH(bool, pdf);
    QVERIFY(TemplateService(m_service).cacheTree());
    // The pages' addresses need the web address of the configuration.
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("config.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[ServerIP]\nweb_url=https://web.example\nservices_url=" + m_service.server.baseUrl().toUtf8()
        + "\n");
    // Closing writes the buffered text to disk; loadConfig() reads the file by name and would
    // otherwise find it incomplete.
    ini.close();
    // The services address in the file is the loopback server's own, so loading this configuration
    // does not lead requests away from the fixture.
    CConfigManager().loadConfig(ini.fileName(), nullptr);
    // Has to exist before the first click, since it records the addresses that would otherwise go
    // to a browser.
    orvtest::BrowserRecorder browser;
    CTemplateDocPage templates;
    // A document the cache does not hold opens nothing.
    templates.onFileDbClicked(999);
    templates.onFileDbClicked(id);
    // Exactly one address was opened, so the click on the unknown document 999 opened none.
    QTRY_COMPARE(browser.opened.size(), 1);
    QCOMPARE(browser.opened.first(), pdf ? office::pdfPreviewUrl(id) : office::officeReadUrl(id));
    // Templates are for reading only, so the address used must also differ from the one for
    // editing the same document.
    QVERIFY(browser.opened.first() != office::officeEditUrl(id));
}

void TestTemplateDocPage::pathClickShowsCachedRowsWithoutARequest()
{
    QVERIFY(TemplateService(m_service).cacheTree());
    CTemplateDocPage page;
    page.resize(900, 560);
    page.show();
    const QVariantList contracts {entry(kPurchase, QStringLiteral("采购合同"), 0, kContracts),
        entry(504, QStringLiteral("劳动合同模板.docx"), 2, kContracts),
        entry(505, QStringLiteral("保密协议模板.pdf"), 5, kContracts)};
    // Visits two folders one after the other, so that the first is held by the hub and the path
    // bar has a folder to go back to.
    openFolder(page, kContracts, contracts);
    openFolder(page, kPurchase, {entry(503, QStringLiteral("采购合同模板.docx"), 2, kPurchase)});
    // The path names the library once, then the folders down to this one.
    QList<qint64> path;
    for (const DirPathNode &node : page.pathBar()->storedPath())
        path.append(node.id);
    QCOMPARE(path, (QList<qint64> {kRoot, kContracts, kPurchase}));

    // Created after both listings have come, so a single call would mean that the click on the
    // path asked the service.
    QSignalSpy calls(CWebService::instance(), &CWebService::signal_callservice);
    page.onDirPathClicked(kContracts);
    QTRY_COMPARE(page.list()->documentCount(), 3);
    QCOMPARE(calls.count(), 0);
    // No answer will come after this click, so a loading row put up here would have nothing to
    // remove it.
    QVERIFY(!page.list()->listWidget()->loadingRow());
}

void TestTemplateDocPage::everyPageIsAskedForTheTemplatesOwner_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("asks");
    // With 30 rows loaded, a total of 45 leaves more to fetch, while a total of 30 means the list
    // is complete.
    QTest::newRow("more on the service") << 45 << true;
    QTest::newRow("all loaded") << 30 << false;
}

void TestTemplateDocPage::everyPageIsAskedForTheTemplatesOwner()
{
    QFETCH(int, total);
    QFETCH(bool, asks);
    QVERIFY(TemplateService(m_service).cacheTree());
    CTemplateDocPage page;
    page.resize(900, 560);
    page.show();
    QVariantList rows;
    // Makes entries 700 to 729, one full page of 30.
    for (int i = 0; i < 30; ++i)
        rows << entry(700 + i, QStringLiteral("申报书模板-%1.docx").arg(i), 2, kReports);
    openFolder(page, kReports, rows, total);
    const QString listPath = pathOf(g_url_knowledgeService_findArcSummarys);
    QCOMPARE(headerText(m_service.server.requestsTo(listPath).last(), "ownerId"), QStringLiteral("0"));
    // Lets outstanding replies finish and then clears the record. In this order, the first request
    // found below is the one for the next page and not a leftover from the first.
    QVERIFY(servicetest::settleReplies(m_service));
    m_service.server.clearRequests();
    // Sets up the state at the end of the list, with the loading row showing, before telling the
    // page that the bottom was reached.
    page.list()->showLoading();
    page.onReachedBottom();
    if (asks) {
        const auto next = m_service.requestsTo(listPath).at(0);
        // The next page starts at 30, the number of rows already loaded, and repeats the owner of
        // the templates.
        QCOMPARE(headerText(next, "start"), QStringLiteral("30"));
        QCOMPARE(headerText(next, "ownerId"), QStringLiteral("0"));
        QCOMPARE(headerText(next, "ownerType"), QStringLiteral("10000001"));
    } else {
        // With everything loaded nothing is sent, and the page itself has to take the loading row
        // away.
        QCoreApplication::processEvents();
        QCOMPARE(m_service.server.requestsTo(listPath).size(), 0);
        QVERIFY(!page.list()->listWidget()->loadingRow());
    }
}

void TestTemplateDocPage::failedPageOffersToTryAgain_data()
{
    QTest::addColumn<int>("failure"); // 0 refused, 1 dropped
    QTest::addColumn<QString>("text");
    // A refusal shows the service's own message. A dropped connection brings no message, so the
    // client's text is expected instead.
    QTest::newRow("refused") << 0 << QStringLiteral("模板库维护中");
    QTest::newRow("dropped") << 1 << QStringLiteral("模板列表加载失败，请检查网络");
}

// A folder of the library that does not come ends the loading row with the
// reason and "重试".
void TestTemplateDocPage::failedPageOffersToTryAgain()
{
    // Fails the listing once, then scripts a good answer and uses the retry button in the failure
    // row to load the same folder.
    QFETCH(int, failure);
    QFETCH(QString, text);
    QVERIFY(TemplateService(m_service).cacheTree());
    CTemplateDocPage page;
    page.resize(900, 560);
    page.show();
    const QString listPath = pathOf(g_url_knowledgeService_findArcSummarys);
    m_service.server.route("POST", listPath,
        failure == 0 ? orvtest::Answer::envelope(500, QVariant(), QStringLiteral("模板库维护中"))
                     : orvtest::Answer::drop());
    // The helper openFolder() cannot be used here, because it would script a good answer over the
    // failing one.
    page.onTreeFloderClicked(kReports);
    CListWidget *list = page.list()->listWidget();
    QTRY_VERIFY(list->failureRow());
    QVERIFY(!list->loadingRow());
    QWidget *row = list->itemWidget(list->failureRow());
    QCOMPARE(row->findChild<QLabel *>(QStringLiteral("failureText"))->text(), text);
    // Replaces the failing answer before the retry button is clicked, since the click sends the
    // request.
    m_service.answer(listPath,
        servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("count"), 1},
            {QStringLiteral("list"),
                QVariantList {entry(700, QStringLiteral("申报书模板.docx"), 2, kReports)}}}));
    QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("btnRetry")), Qt::LeftButton);
    QTRY_COMPARE(page.list()->documentCount(), 1);
    // The failure row goes with the rows' refill, which may follow the count.
    QTRY_VERIFY(!list->failureRow());
    // The retry must ask for the folder that failed, not for the library or a folder shown
    // earlier.
    QCOMPARE(headerText(m_service.server.requestsTo(listPath).last(), "folderId"), QString::number(kReports));
}

void TestTemplateDocPage::screenshot()
{
    // The library is served but not cached here, so the introduction is pictured after a normal
    // activation has fetched the tree.
    TemplateService(m_service).serveTree(library());
    CTemplateDocPage page;
    page.resize(1000, 600);
    page.show();
    QSignalSpy tree(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojecttemplate);
    page.showPage(-1);
    QVERIFY(tree.wait());
    QTRY_VERIFY(page.tree()->isBuilt());
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("documents_templates_intro")));
    openFolder(page, kContracts,
        {entry(kPurchase, QStringLiteral("采购合同"), 0, kContracts),
            entry(504, QStringLiteral("劳动合同模板.docx"), 2, kContracts),
            entry(505, QStringLiteral("保密协议模板.pdf"), 5, kContracts)});
    QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("documents_templates_page")));
}

ORV_TEST_CLASS(TestTemplateDocPage, "net");
#include "tst_templates.moc"
