// The copy-to dialog, its three tabs and the cloud-file chooser against the
// real document hub and the loopback service; the path label's fitting.
#include "tipcheck.h"

#include <app/imhost/imsdk/session_window_helper.h>
#include <core/cwebservice.h>
#include <core/serviceurls.h>
#include <data/documents/cdocumentcenter.h>
#include <data/organisation/cusermanager.h>
#include <documents/ccloudfileselectwidget.h>
#include <documents/ccopytowidget.h>
#include <documents/ccopywidget.h>
#include <documents/cmydocitemwidget.h>
#include <documents/cmydocwidget.h>
#include <documents/cmyprodocwidget.h>
#include <documents/cmyteamswidget.h>
#include <documents/cpathdisplaywidget.h>
#include <documents/cprotreeitem.h>
#include <documents/pickerlists.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/controls/cdirnavigatewidget.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/lists/ctreewidget.h>

#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Leaves just the path of a service address, the key under which the loopback server stores
// answers and requests.
QString pathOf(const QString &url)
{
    return QUrl(url).path();
}

// One document as the service lists it. Here created is an offset in seconds, multiplied by 1000
// for the millisecond date: 10 gives 1765000010000 and 20 gives 1765000020000, so the second is
// the newer. Just the order of these dates matters to the tests. An atype of 0 is a folder, and
// isGetInto 0 closes a project to the user.
QVariantMap doc(qint64 id, const QString &title, int atype, qint64 parent, qint64 created, int showType = 0,
    qint64 taskId = 0, int isGetInto = 1)
{
    return {{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("title"), title},
        {QStringLiteral("atype"), atype}, {QStringLiteral("parentId"), QString::number(parent)},
        {QStringLiteral("createDate"), QString::number(1765000000000 + created * 1000)},
        {QStringLiteral("showType"), showType}, {QStringLiteral("taskId"), QString::number(taskId)},
        {QStringLiteral("isGetInto"), isGetInto}, {QStringLiteral("ownerName"), QStringLiteral("李工")},
        {QStringLiteral("asize"), 4096}, {QStringLiteral("resource"), QString::number(id + 500)}};
}

// The list reply wraps its entries in an object with their count. The count is taken from the
// list, so the two cannot disagree.
QByteArray listing(const QVariantList &docs)
{
    return servicetest::ServiceFixture::json(
        QVariantMap {{QStringLiteral("count"), docs.size()}, {QStringLiteral("list"), docs}});
}

QString shownTip()
{
    CTipPopWidget *tip = CTools::currentTip();
    return tip && tip->isVisible() ? tip->text() : QString();
}

// Titles in the order shown. An item whose widget is no CMyDocItemWidget is left out, so the
// result can be shorter than list->count().
QStringList titles(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        if (auto *row = qobject_cast<CMyDocItemWidget *>(list->itemWidget(list->item(i))))
            out << row->title();
    }
    return out;
}

// Walks the tree depth first, a parent before its children. Rows below the top level are marked
// with two leading spaces, whatever their depth, so one flat list shows both order and nesting. An
// item without a row widget gives an empty name and does not go unnoticed.
QStringList treeNames(CTreeWidget *tree)
{
    QStringList out;
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        auto *row = qobject_cast<CProTreeItem *>(tree->itemWidget(*it, 0));
        out << QString((*it)->parent() ? QStringLiteral("  ") : QString()) + (row ? row->name() : QString());
    }
    return out;
}

// The first item with this name in tree order, or null. The name is the bare one, without the two
// spaces treeNames() puts before children.
QTreeWidgetItem *treeItem(CTreeWidget *tree, const QString &name)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        auto *row = qobject_cast<CProTreeItem *>(tree->itemWidget(*it, 0));
        if (row && row->name() == name)
            return *it;
    }
    return nullptr;
}

// Null when no row has the title. Callers wait for the list to be filled before they ask.
QListWidgetItem *listItem(QListWidget *list, const QString &title)
{
    for (int i = 0; i < list->count(); ++i) {
        auto *row = qobject_cast<CMyDocItemWidget *>(list->itemWidget(list->item(i)));
        if (row && row->title() == title)
            return list->item(i);
    }
    return nullptr;
}

// Reads the path the bar stores, not the labels it draws, so shortening for lack of width does not
// affect the comparison.
QStringList breadcrumb(CDirNavigateWidget *bar)
{
    QStringList out;
    for (const DirPathNode &node : bar->storedPath())
        out << node.name;
    return out;
}

// A chat window that records the cloud files put into it.
class RecordingBox : public QWidget, public dvz_comp::ISessionBox
{
public:
    QWidget *GetWidget() override { return this; }
    // The same id that chooserHandsItsOwnSendReplyToTheChat() opens the session with.
    std::string GetSessionId() const override { return "1002"; }
    int GetSessionType() const override { return 0; }
    void ShowBox(bool) override { }
    void SendText(const std::string &) override { }
    void SetInputText(const std::string &) override { }
    void SetPeerName(const std::string &) override { }
    void SendCloudFile(
        const std::string &name, const std::string &path, int64_t folder, int64_t size, int64_t) override
    {
        // Name and path go into one arg() call, which replaces both in a single pass: a percent
        // sign in the name could not be taken for a place marker of the path. The name is read in
        // the local 8-bit encoding, the path as UTF-8.
        files << QStringLiteral("%1|%2|%3|%4")
                     .arg(QString::fromLocal8Bit(name.c_str()), QString::fromStdString(path))
                     .arg(folder)
                     .arg(size);
    }
    void SendUploadedFile(const std::string &, const std::string &) override { }
    void ForwardMsgTo(const std::list<std::string> &, const std::list<std::string> &,
        const std::list<std::string> &) override
    {
    }
    // One line "name|path|folder|size" for each file sent, in the order sent.
    QStringList files;
};

} // namespace

class TestCopyTo : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void confirmCopiesIntoTheShownTabsFolder_data();
    void confirmCopiesIntoTheShownTabsFolder();
    void driveTabBrowsesFoldersFromTheCache();
    void driveTabKeepsOneCheckOutsideFileMode();
    void driveTabChecksComeFromTheFolderInView();
    void driveTabTakesOnlyTheAnswerForItsFolder();
    void projectTreeHoldsProjectsAndTheirTreeFolders();
    void projectTargetIsTheFolderTheListsShow();
    void companyTreeAdmitsFoldersByKind();
    void pickerTabsEndTheirSpinnerOnAFailure_data();
    void pickerTabsEndTheirSpinnerOnAFailure();
    void anEarlierPagesFailureLeavesTheNewWaitAlone();
    void chooserRefuses_data();
    void chooserRefuses();
    void chooserHandsItsOwnSendReplyToTheChat();
    void chooserUploadsAttachmentsAndClosesOnConfirmation_data();
    void chooserUploadsAttachmentsAndClosesOnConfirmation();
    void pathLabelFitsHeadAndTail_data();
    void pathLabelFitsHeadAndTail();
    void screenshotsOfTheTabsAndTheChooser();

private:
    void serveDrive();
    void serveProjects();
    void serveCompanies();
    void showDialog(CCopyToWidget &dialog);

    servicetest::ServiceFixture m_service;
};

// The document hub keeps folder lists between requests. Without the reset a tab could show rows
// from an earlier test and send no request at all.
void TestCopyTo::init()
{
    QVERIFY(m_service.start());
    CDocumentCenter::instance()->resetForTesting();
    CCopyWidget::instance()->setCopyMode(CCopyWidget::SaveMode);
}

void TestCopyTo::cleanup()
{
    if (CTools::currentTip())
        CTools::currentTip()->hide();
    // The hook set by chooserHandsItsOwnSendReplyToTheChat() refers to a box on that test's stack.
    // Empty hooks and a reset helper keep later code from reaching the destroyed box.
    dvz_comp::SessionWindowHooks::Get() = dvz_comp::SessionWindowHooks();
    dvz_comp::CSessionWindowHelper::Reset();
}

// The drive root: two folders and two files; "合同" holds one folder.
void TestCopyTo::serveDrive()
{
    // The dates fix the expected order, newest first: 图纸 (20) before 合同 (10), and 周报.docx (30)
    // before 预算.xlsx (5). The answer holds for the path and not for one folder, so a test
    // registers another listing before it enters 合同.
    m_service.answer(pathOf(g_url_knowledgeService_findArcSummarys),
        listing({doc(11, QStringLiteral("合同"), 0, 1, 10), doc(12, QStringLiteral("图纸"), 0, 1, 20),
            doc(13, QStringLiteral("周报.docx"), 2, 1, 30), doc(14, QStringLiteral("预算.xlsx"), 3, 1, 5)}));
}

// Three projects (the third closed to the user); each project has a tree
// folder (showType 2) and an ordinary folder. Projects come last: the hub
// reports the parent of the last entry.
void TestCopyTo::serveProjects()
{
    // A folder belongs to the project whose id is its parent: 201 and 202 to 101, 203 to 102, 204
    // to 103. The offsets 30, 20 and 10 put the projects in that order. Folder 202 has showType 0
    // and must stay out of the tree.
    m_service.answer(pathOf(g_url_taskService_findTaskArcTree4Copy),
        listing({doc(201, QStringLiteral("设计文档"), 0, 101, 1, 2, 301),
            doc(202, QStringLiteral("会议纪要"), 0, 101, 2, 0, 301),
            doc(203, QStringLiteral("施工资料"), 0, 102, 3, 2, 302),
            doc(204, QStringLiteral("归档"), 0, 103, 4, 2, 303, 0),
            doc(101, QStringLiteral("滨江花园项目"), 0, 0, 30, 1, 301),
            doc(102, QStringLiteral("地铁三号线"), 0, 0, 20, 1, 302),
            doc(103, QStringLiteral("旧城改造"), 0, 0, 10, 1, 303, 0)}));
}

// Company 91 holds the folder 401 and the project 101. Folder 402 lies in the project and serves
// as the one that must not show. The company comes last, as the projects do in serveProjects().
void TestCopyTo::serveCompanies()
{
    m_service.answer(pathOf(g_url_taskService_findTaskTeamArcTree4Copy),
        listing({doc(401, QStringLiteral("共享资料"), 0, 91, 1, 0, 0),
            doc(402, QStringLiteral("设计文档"), 0, 101, 2, 2, 301),
            doc(101, QStringLiteral("滨江花园项目"), 0, 91, 3, 1, 301),
            doc(91, QStringLiteral("远景建设集团"), 0, 1, 10, 0, 0)}));
}

// Waits until the window is exposed, so that the mouse clicks the tests send next reach widgets
// that are laid out and visible.
void TestCopyTo::showDialog(CCopyToWidget &dialog)
{
    dialog.resize(612, 612);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}

// An outcome is a marker for the test, not a text on screen: empty means that nothing happens,
// "tip" that a target is asked for, and anything else that the copy goes out. The words "copy 1 ->
// 1" are for the reader and are not parsed.
void TestCopyTo::confirmCopiesIntoTheShownTabsFolder_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("empty source does nothing") << 0 << false << true << QString();
    QTest::newRow("drive root, flag 1") << 0 << false << false << QStringLiteral("copy 1 -> 1");
    QTest::newRow("save from a chat") << 0 << true << false << QStringLiteral("copy 1 -> 1");
    QTest::newRow("project tab with the tree shown") << 1 << false << false << QStringLiteral("tip");
    QTest::newRow("company tab with the tree shown") << 2 << false << false << QStringLiteral("tip");
}

void TestCopyTo::confirmCopiesIntoTheShownTabsFolder()
{
    QFETCH(int, tab);
    QFETCH(bool, save);
    QFETCH(bool, empty);
    QFETCH(QString, outcome);
    serveDrive();
    serveProjects();
    serveCompanies();
    // An empty reply list counts as a success without conflicts, so the success tip can follow.
    m_service.answer(pathOf(g_url_taskService_copyArc), "[]");
    CCopyToWidget dialog;
    // For the row with an empty source neither setter is called. The dialog then still has its
    // copy title, but nothing to copy.
    if (save)
        dialog.setSaveSource({13}, QStringLiteral("周报.docx"), true);
    else if (!empty)
        dialog.setCopySource({13}, false);
    QCOMPARE(dialog.titleText(), save ? QStringLiteral("保存到") : QStringLiteral("复制到"));
    showDialog(dialog);
    QSignalSpy closed(&dialog, &CCopyToWidget::signal_close);
    // Tab 0 is shown from the start, so the drive rows click no tab button.
    if (tab == 1)
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("xmButton")), Qt::LeftButton);
    if (tab == 2)
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("tdButton")), Qt::LeftButton);
    QCOMPARE(dialog.shownTab(), tab);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);

    // The tree of projects or companies is in view and no folder in it has been opened, so there
    // is no target yet. The dialog stays open for the user to choose one.
    if (outcome.isEmpty() || outcome == QLatin1String("tip")) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(closed.count(), 0);
        QCOMPARE(shownTip(), outcome.isEmpty() ? QString() : QStringLiteral("请选择目标文件夹"));
        // Replies are settled first, so a copy request sent late would be recorded by the time its
        // absence is checked.
        QVERIFY(servicetest::settleReplies(m_service));
        QVERIFY(!servicetest::sentPaths(m_service).contains(pathOf(g_url_taskService_copyArc)));
        return;
    }
    const auto requests = m_service.requestsTo(pathOf(g_url_taskService_copyArc));
    QCOMPARE(requests.size(), 1);
    // The target travels in a request header. The drive's root folder has the id 1, the folder the
    // tab shows on opening.
    QCOMPARE(servicetest::headerText(requests.first(), "targetFolder"), QStringLiteral("1"));
    QCOMPARE(closed.count(), 1);
    QVERIFY(!dialog.isVisible());
    // init() left mode 0 behind, so for a plain copy the dialog itself must have set 1. The
    // reply's tip follows that mode.
    QCOMPARE(CCopyWidget::instance()->copyMode(), save ? 0 : 1);
    QTRY_COMPARE(shownTip(), save ? QStringLiteral("保存成功") : QStringLiteral("复制成功"));
}

void TestCopyTo::driveTabBrowsesFoldersFromTheCache()
{
    serveDrive();
    CMyDocWidget tab;
    tab.resize(560, 460);
    tab.show();
    QTRY_VERIFY(!tab.isWaiting());
    // The tab has two lists and shows one at a time: the root is in the first, and the folder
    // entered next goes into the second.
    auto *first = tab.findChild<QListWidget *>(QStringLiteral("MyDocList"));
    auto *second = tab.findChild<QListWidget *>(QStringLiteral("MyDocList_2"));
    // Outside file mode only folders, newest first.
    QCOMPARE(titles(first), (QStringList {QStringLiteral("图纸"), QStringLiteral("合同")}));
    QCOMPARE(tab.currentFolderId(), 1);

    // Entering "合同": its cached entries go into the list not shown, and
    // its reply fills it.
    m_service.answer(pathOf(g_url_knowledgeService_findArcSummarys),
        listing({doc(21, QStringLiteral("2026年"), 0, 11, 40),
            doc(22, QStringLiteral("租赁合同.pdf"), 4, 11, 41)}));
    // The slot is called directly. The new listing is registered before this, as entering the
    // folder sends the request at once.
    tab.on_MyDocList_itemClicked(listItem(first, QStringLiteral("合同")));
    // Entering a folder asks the service for it, unlike the step back to the root further down.
    QVERIFY(tab.isWaiting());
    QTRY_VERIFY(!tab.isWaiting());
    // The PDF in the reply is no folder and is left out, as files are in the root.
    QCOMPARE(titles(second), (QStringList {QStringLiteral("2026年")}));
    QCOMPARE(tab.currentFolderId(), 11);
    auto *bar = tab.findChild<CDirNavigateWidget *>(QStringLiteral("DocDirNavWidget"));
    QTRY_COMPARE(breadcrumb(bar).last(), QStringLiteral("合同"));

    // Back to the root through the breadcrumb: from the cache, no request.
    QVERIFY(servicetest::settleReplies(m_service));
    // Counted after the replies have settled, so no request is still on its way. An equal count
    // after the step back then proves that the cache served it.
    const int sent = servicetest::sentPaths(m_service).size();
    tab.onDirPathClicked(1);
    tab.repaint();
    QCOMPARE(tab.currentFolderId(), 1);
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(servicetest::sentPaths(m_service).size(), sent);
}

// While the drive tab waits for its folder, another folder's list that
// comes (the drive page's, another dialog's) neither ends the wait nor
// fills the tab; its own answer does.
void TestCopyTo::driveTabTakesOnlyTheAnswerForItsFolder()
{
    // The tab's own folder is left without an answer below, and the wait for it ends by this
    // timeout. Half a second fits well into the time QTRY_VERIFY polls. The guard restores the
    // default on a failed check as well, since QVERIFY leaves the function early.
    CWebService::instance()->setRequestTimeout(500);
    const auto restore = qScopeGuard(
        [] { CWebService::instance()->setRequestTimeout(CWebService::kDefaultRequestTimeoutMs); });
    const QString path = pathOf(g_url_knowledgeService_findArcSummarys);
    // The folder is read from the folderId header. Folder 1, the tab's own, gets no answer, and
    // any other gets one entry that must not appear in the tab.
    m_service.server.route("POST", path, [](const orvtest::RecordedRequest &request) {
        if (servicetest::headerText(request, "folderId") == QLatin1String("1"))
            return orvtest::Answer::never();
        return orvtest::Answer::envelope(200,
            QJsonDocument::fromJson(listing({doc(31, QStringLiteral("别人的文件夹"), 0, 12, 40)}))
                .toVariant());
    });
    // The tab starts asking for its root by itself, so it is waiting as soon as it is shown.
    CMyDocWidget tab;
    tab.resize(560, 460);
    tab.show();
    QVERIFY(tab.isWaiting());
    QSignalSpy listed(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getdocument);
    const qint64 me = CUserManager::instance()->currentUserInfo().curUser.id;
    // Asks the shared hub for folder 12 without the tab, as another page would. The reply reaches
    // all listeners of the hub's signal, the tab among them.
    CDocumentCenter::instance()->requestSortedFolderDocuments(1, 10000003, me, 12, 0, 30);
    QVERIFY(listed.wait());
    // The signal's first argument is the folder id, by which a listener can tell its own answer
    // from others.
    QCOMPARE(listed.first().first().toLongLong(), 12);
    // Gives queued slots the chance to act on the foreign list before the tab is checked for still
    // waiting.
    QCoreApplication::processEvents();
    QVERIFY(tab.isWaiting());
    QCOMPARE(titles(tab.findChild<QListWidget *>(QStringLiteral("MyDocList"))), QStringList());

    // Its own folder's end (here no answer at all) ends the wait.
    QTRY_VERIFY(!tab.isWaiting());
    // Replaces the silent route, and reload() asks for the same folder again: a wait that ended
    // without an answer must not block the next one.
    serveDrive();
    tab.reload();
    QTRY_VERIFY(!tab.isWaiting());
    QCOMPARE(titles(tab.findChild<QListWidget *>(QStringLiteral("MyDocList"))),
        (QStringList {QStringLiteral("图纸"), QStringLiteral("合同")}));
}

void TestCopyTo::driveTabKeepsOneCheckOutsideFileMode()
{
    for (bool fileMode : {false, true}) {
        // Clears the hub for the second round, which would otherwise start with the folder list
        // cached in the first.
        CDocumentCenter::instance()->resetForTesting();
        serveDrive();
        CMyDocWidget tab;
        // Set before reload(), because the mode decides which entries become rows: two folders
        // without file mode, all four entries with it.
        tab.setFileMode(fileMode);
        tab.reload();
        tab.resize(560, 460);
        tab.show();
        QTRY_VERIFY(!tab.isWaiting());
        auto *list = tab.findChild<QListWidget *>(QStringLiteral("MyDocList"));
        QTRY_COMPARE(list->count(), fileMode ? 4 : 2);
        // Folders before files, each newest first.
        if (fileMode)
            QCOMPARE(titles(list),
                (QStringList {QStringLiteral("图纸"), QStringLiteral("合同"), QStringLiteral("周报.docx"),
                    QStringLiteral("预算.xlsx")}));
        // Checks as the row's box gives them (a click on a folder row also
        // enters the folder).
        for (int i = 0; i < list->count(); ++i)
            qobject_cast<CMyDocItemWidget *>(list->itemWidget(list->item(i)))->setChecked(true);
        QList<qint64> ids;
        tab.checkedIds(ids);
        // The loop checks the rows one after the other. Without file mode a new check removes the
        // previous one, so of two rows one id is left. With file mode the four checks add up.
        QCOMPARE(ids.size(), fileMode ? 4 : 1);
    }
}

// A row checked in a folder that was then left is no target: the checked
// ids are those of the list in view, none while nothing is checked there.
void TestCopyTo::driveTabChecksComeFromTheFolderInView()
{
    serveDrive();
    CMyDocWidget tab;
    tab.resize(560, 460);
    tab.show();
    QTRY_VERIFY(!tab.isWaiting());
    auto *first = tab.findChild<QListWidget *>(QStringLiteral("MyDocList"));
    auto *second = tab.findChild<QListWidget *>(QStringLiteral("MyDocList_2"));
    // setChecked() is used because a click on a folder row would also enter the folder.
    qobject_cast<CMyDocItemWidget *>(first->itemWidget(listItem(first, QStringLiteral("图纸"))))
        ->setChecked(true);
    QList<qint64> ids;
    tab.checkedIds(ids);
    // 12 is the id of 图纸, the folder just checked.
    QCOMPARE(ids, QList<qint64> {12});

    m_service.answer(pathOf(g_url_knowledgeService_findArcSummarys),
        listing(
            {doc(21, QStringLiteral("2026年"), 0, 11, 40), doc(23, QStringLiteral("2025年"), 0, 11, 39)}));
    // Leaves the root through 合同 while 图纸 is still checked there.
    tab.on_MyDocList_itemClicked(listItem(first, QStringLiteral("合同")));
    QTRY_VERIFY(!tab.isWaiting());
    QCOMPARE(tab.currentFolderId(), 11);
    QCOMPARE(titles(second), (QStringList {QStringLiteral("2026年"), QStringLiteral("2025年")}));
    // The second list slides in.
    QTRY_COMPARE(tab.findChild<QStackedWidget *>(QStringLiteral("stackedWidget_2"))->currentIndex(), 1);
    // Emptied so that the 12 from the first call cannot be mistaken for a new result.
    ids.clear();
    tab.checkedIds(ids);
    // 图纸 lies in the list that is no longer in view, so its check does not count. With nothing
    // checked in the second list the result is empty.
    QCOMPARE(ids, QList<qint64>());

    qobject_cast<CMyDocItemWidget *>(second->itemWidget(listItem(second, QStringLiteral("2025年"))))
        ->setChecked(true);
    tab.checkedIds(ids);
    QCOMPARE(ids, QList<qint64> {23});
}

void TestCopyTo::projectTreeHoldsProjectsAndTheirTreeFolders()
{
    serveProjects();
    CMyProDocWidget tab;
    tab.resize(560, 440);
    tab.show();
    // Connected before reload(), so the reply cannot slip by unseen.
    QSignalSpy queried(CDocumentCenter::instance(), &CDocumentCenter::signal_response_querydocument);
    tab.reload();
    QTRY_VERIFY(queried.count() > 0);
    // The expected names show the projects newest first with their folder of showType 2 below
    // them. 会议纪要 has showType 0 and is missing, and the closed project is listed like the others.
    QTRY_COMPARE(treeNames(tab.tree()),
        (QStringList {QStringLiteral("滨江花园项目"), QStringLiteral("  设计文档"),
            QStringLiteral("地铁三号线"), QStringLiteral("  施工资料"), QStringLiteral("旧城改造"),
            QStringLiteral("  归档")}));
    // 旧城改造 is sent with isGetInto 0. It stays visible, but its icon marks it as not to be opened.
    auto *closed = qobject_cast<CProTreeItem *>(
        tab.tree()->itemWidget(treeItem(tab.tree(), QStringLiteral("旧城改造")), 0));
    QVERIFY(closed->iconStyle().contains(QStringLiteral("Not-clickable")));

    // Clicking the closed project gives the tip and nothing else: the tree stays in view and the
    // folder id stays 0, which means no target.
    tab.on_myProjectTree_itemClicked(treeItem(tab.tree(), QStringLiteral("旧城改造")), 0);
    QCOMPARE(shownTip(), QStringLiteral("请选择您有权限的项目！"));
    QVERIFY(!tab.isShowingLists());
    QCOMPARE(tab.currentFolderId(), 0);
}

// The target is the folder the lists show, a project's own top folder
// included; the breadcrumb shows its root once and no untitled item.
void TestCopyTo::projectTargetIsTheFolderTheListsShow()
{
    serveProjects();
    CMyProDocWidget tab;
    tab.resize(560, 440);
    tab.show();
    QSignalSpy queried(CDocumentCenter::instance(), &CDocumentCenter::signal_response_querydocument);
    tab.reload();
    QTRY_VERIFY(queried.count() > 0);
    // The listing of the project's own top folder, asked for when the project is clicked. The
    // spreadsheet in it must not become a row, since a target is a folder.
    m_service.answer(pathOf(g_url_taskService_findTaskArcTreeByParent),
        listing({doc(202, QStringLiteral("会议纪要"), 0, 101, 2, 0, 301),
            doc(205, QStringLiteral("进度表.xlsx"), 3, 101, 6, 0, 301)}));
    QSignalSpy listed(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojectdoc);
    QTRY_VERIFY(treeItem(tab.tree(), QStringLiteral("滨江花园项目")));
    tab.on_myProjectTree_itemClicked(treeItem(tab.tree(), QStringLiteral("滨江花园项目")), 0);
    QCOMPARE(tab.currentFolderId(), 0); // the tree is still in view
    QTRY_VERIFY(listed.count() > 0);
    // The change from tree to lists comes after the click, which is why the id read right after it
    // is still 0. Once the lists are shown, the project's folder is the target.
    QTRY_VERIFY(tab.isShowingLists());
    QCOMPARE(tab.currentFolderId(), 101);
    // The folder id and the project id are different things: the entry has id 101 and taskId 301.
    QCOMPARE(tab.currentProjectId(), 301);
    auto *bar = tab.findChild<CDirNavigateWidget *>(QStringLiteral("ProDirNavWidget"));
    // The bar begins with the tab's own root item, then the project. A second root or an item
    // without a name would make this comparison fail.
    QCOMPARE(breadcrumb(bar), (QStringList {QStringLiteral("我的项目"), QStringLiteral("滨江花园项目")}));
    QCOMPARE(titles(tab.findChild<QListWidget *>(QStringLiteral("listWidget"))),
        QStringList {QStringLiteral("会议纪要")});

    // The root item slides back to the tree: no target any more.
    tab.onProDirPathClicked(0);
    tab.repaint();
    // Back at the tree no folder is chosen, so confirming would ask for a target again.
    QCOMPARE(tab.currentFolderId(), 0);
}

// A list waits for the page it asked: the end of a page asked before it
// (another list's, or its own one it asked again over) neither shows a
// failure over it nor makes it give up the page that comes.
void TestCopyTo::anEarlierPagesFailureLeavesTheNewWaitAlone()
{
    const QString path = pathOf(g_url_knowledgeService_findArcSummarys);
    // In the order asked: the first page's connection drops (the network
    // layer sends a dropped request once more: that one drops too), the
    // second brings the folder; each waits until the test lets it go.
    m_service.server.route("POST", path,
        QList<orvtest::Answer> {orvtest::Answer::drop().heldUntil("earlier"),
            orvtest::Answer::envelopeRaw(200,
                listing(
                    {doc(11, QStringLiteral("合同"), 0, 1, 10), doc(12, QStringLiteral("图纸"), 0, 1, 20)}))
                .heldUntil("later"),
            orvtest::Answer::drop()});
    // The first tab asks for its folder when it is constructed, without being shown.
    CMyDocWidget first;
    // Waits until the first request has reached the server. The answers are dealt out in the order
    // of arrival, so the second tab may not ask earlier, or it would get the held drop.
    m_service.requestsTo(path, 1);
    CMyDocWidget second;
    second.resize(560, 440);
    second.show();
    m_service.requestsTo(path, 2);
    // The stack in which a load failure would be shown. It belongs to the second tab, the one that
    // must not be disturbed.
    auto *emptyStack = second.findChild<QStackedWidget *>(QStringLiteral("stackedWidget_3"));

    // Ends the first request while the second is still held. Its repetition takes the last answer
    // in the list, a drop too, and then the first tab gives up.
    m_service.server.release("earlier");
    QTRY_VERIFY(!first.isWaiting());
    // Both tabs asked for the same folder, so the folder id alone cannot tell the two requests
    // apart. The second must go on waiting for its own.
    QVERIFY(second.isWaiting());
    QVERIFY(!pickerlist::isShowingLoadFailure(emptyStack));

    m_service.server.release("later");
    QTRY_VERIFY(!second.isWaiting());
    QVERIFY(!pickerlist::isShowingLoadFailure(emptyStack));
    // The page that came is really used: its two folders stand in the list, newest first.
    QTRY_COMPARE(titles(second.shownList()), (QStringList {QStringLiteral("图纸"), QStringLiteral("合同")}));
}

void TestCopyTo::pickerTabsEndTheirSpinnerOnAFailure_data()
{
    // Service paths as written: the data comes before init() points the
    // address table at this run's server.
    QTest::addColumn<QString>("tab"); // drive, projects, companies
    QTest::addColumn<QString>("failing"); // the path that fails
    QTest::addColumn<bool>("refused"); // else the connection drops
    QTest::addColumn<QString>("text");
    const QString network = QStringLiteral("加载失败，请检查网络");
    const QString folderPage = QStringLiteral("/tc/knowledgeService/findArcSummarys");
    const QString projectFolder = QStringLiteral("/tc/taskService/findTaskArcTreeByParent");
    // A refusal shows the text the service sent. For a dropped connection there is none, so the
    // tab uses its own: a folder's text begins with "文件夹", while the text for a tree does not.
    QTest::newRow("drive folder refused") << "drive" << folderPage << true << QStringLiteral("服务暂不可用");
    QTest::newRow("drive folder dropped")
        << "drive" << folderPage << false << QStringLiteral("文件夹加载失败，请检查网络");
    QTest::newRow("project tree refused")
        << "projects" << QStringLiteral("/tc/taskService/findTaskArcTree4Copy") << true
        << QStringLiteral("服务暂不可用");
    QTest::newRow("company tree dropped")
        << "companies" << QStringLiteral("/tc/taskService/findTaskTeamArcTree4Copy") << false << network;
    // Over the rows the cache already shows, the failure is a tip.
    QTest::newRow("project folder dropped")
        << "projects" << projectFolder << false << QStringLiteral("文件夹加载失败，请检查网络");
}

// However a tab's list ends without coming, its spinner gives way to the
// reason and "重试", which asks again.
void TestCopyTo::pickerTabsEndTheirSpinnerOnAFailure()
{
    QFETCH(QString, tab);
    QFETCH(QString, failing);
    QFETCH(bool, refused);
    QFETCH(QString, text);
    // A refusal is a complete answer with code 500 and a message. A drop is no answer at all.
    const orvtest::Answer failure = refused
        ? orvtest::Answer::envelope(500, QVariant(), QStringLiteral("服务暂不可用"))
        : orvtest::Answer::drop();
    // Owns the tab through its base class, whichever of the three it is, so the early return below
    // destroys it too. The typed pointers beside it are for access alone.
    std::unique_ptr<QWidget> shown;
    QStackedWidget *emptyStack = nullptr;
    if (tab == QLatin1String("drive")) {
        // The failing route is in place before the tab exists, because CMyDocWidget sends its
        // first request from its constructor.
        m_service.server.route("POST", failing, failure);
        auto *drive = new CMyDocWidget;
        shown.reset(drive);
        emptyStack = drive->findChild<QStackedWidget *>(QStringLiteral("stackedWidget_3"));
    } else {
        // The case of a project's folder needs a tree that loads properly, since the folder is
        // reached by a click on a project. Its failure is set up after the tree has come.
        const bool folderFails = failing == QLatin1String("/tc/taskService/findTaskArcTreeByParent");
        if (!folderFails)
            m_service.server.route("POST", failing, failure);
        else
            serveProjects();
        CDocTreeTab *tree = nullptr;
        if (tab == QLatin1String("projects"))
            tree = new CMyProDocWidget;
        else
            tree = new CMyTeamsWidget;
        shown.reset(tree);
        emptyStack = tree->findChild<QStackedWidget *>(QStringLiteral("emptyStackedWidget"));
        tree->resize(560, 440);
        tree->show();
        tree->reload();
        if (folderFails) {
            QTRY_VERIFY(treeItem(tree->tree(), QStringLiteral("滨江花园项目")));
            m_service.server.route("POST", failing, failure);
            // Replaces whatever tip is current, so the text compared below must come from the
            // click that follows.
            CTools::showTip(doctest::kNoTip);
            tree->on_myProjectTree_itemClicked(treeItem(tree->tree(), QStringLiteral("滨江花园项目")), 0);
            QTRY_COMPARE(doctest::currentTip(), text);
            // Page 0 means that the reason page was not brought up: the failure stays a tip. In
            // the other cases the stack goes to page 1.
            QCOMPARE(emptyStack->currentIndex(), 0);
            return;
        }
    }
    shown->resize(560, 440);
    shown->show();
    QPushButton *retry = nullptr;
    // The button is looked up again on each poll, as it may not exist before the first failure is
    // shown. The assignment keeps it for the clicks below.
    QTRY_VERIFY(
        (retry = emptyStack->findChild<QPushButton *>(QStringLiteral("btnRetry"))) && retry->isVisible());
    QCOMPARE(emptyStack->currentIndex(), 1);
    auto *info = emptyStack->findChild<QLabel *>(QStringLiteral("labelinfo"));
    QCOMPARE(info->text(), text);
    // "重试" stands under the reason.
    QTRY_VERIFY(retry->y() > info->y());

    // Failing again shows the one "重试" again.
    const int asked = m_service.requestsTo(failing).size();
    QTest::mouseClick(retry, Qt::LeftButton);
    // Waits for the request this click sent. Without it the next check could be met by the button
    // and the text still standing from the first failure.
    m_service.requestsTo(failing, asked + 1);
    QTRY_VERIFY(retry->isVisible() && info->text() == text);
    // The failure page is reused and must not gain another button with each failure.
    QCOMPARE(emptyStack->findChildren<QPushButton *>(QStringLiteral("btnRetry")).size(), 1);

    // From here on the services answer, whichever tab this row is about. Registering an answer for
    // the failing path replaces the failure.
    serveDrive();
    serveProjects();
    serveCompanies();
    m_service.answer(pathOf(g_url_taskService_findTaskArcTreeByParent),
        listing({doc(202, QStringLiteral("会议纪要"), 0, 101, 2, 0, 301)}));
    // Counted afresh and compared as a difference, because a dropped request is sent a second time
    // by the network layer and the total is not simply one for each click.
    const int before = m_service.requestsTo(failing).size();
    QTest::mouseClick(retry, Qt::LeftButton);
    m_service.requestsTo(failing, before + 1);
    QTRY_VERIFY(!retry->isVisible());
    // The label is shared between the failure and the empty list, so its usual text has to come
    // back once loading works.
    QCOMPARE(
        emptyStack->findChild<QLabel *>(QStringLiteral("labelinfo"))->text(), QStringLiteral("暂无数据噢"));
}

void TestCopyTo::companyTreeAdmitsFoldersByKind()
{
    serveCompanies();
    CMyTeamsWidget tab;
    tab.resize(560, 380);
    tab.show();
    QSignalSpy queried(CDocumentCenter::instance(), &CDocumentCenter::signal_response_queryTeamdocument);
    tab.reload();
    QTRY_VERIFY(queried.count() > 0);
    // The user is in no project the projects manager holds: the project's
    // tree folder stays out; the company's own folder is in.
    QTRY_VERIFY(treeNames(tab.tree()).contains(QStringLiteral("远景建设集团")));
    // The two leading spaces mark children. The company's folder 401 and the project 101 stand
    // below the company, while folder 402, which lies in the project, is missing.
    const QStringList names = treeNames(tab.tree());
    QVERIFY(names.contains(QStringLiteral("  共享资料")));
    QVERIFY(names.contains(QStringLiteral("  滨江花园项目")));
    QVERIFY(!names.contains(QStringLiteral("  设计文档")));
    // Choosing the tab twice shows each company once.
    tab.reload();
    QTRY_VERIFY(queried.count() > 0);
    // A reload has to rebuild the tree and not add to it, so the company's name occurs once.
    QTRY_COMPARE(treeNames(tab.tree()).count(QStringLiteral("远景建设集团")), 1);
}

// Each row breaks one rule: nothing chosen, a folder among the picks where folders are not
// allowed, and three picks with a limit of two. The number in the last tip is the limit that was
// set.
void TestCopyTo::chooserRefuses_data()
{
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<bool>("folders");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("tip");
    QTest::newRow("nothing picked") << QStringList() << true << 10 << QStringLiteral("请选择要发送的文件");
    QTest::newRow("a folder where none may go") << QStringList {QStringLiteral("周报.docx"),
        QStringLiteral("合同")} << false << 10 << QStringLiteral("不能上传文件夹");
    QTest::newRow("over the limit names it")
        << QStringList {QStringLiteral("周报.docx"), QStringLiteral("预算.xlsx"), QStringLiteral("图纸")}
        << true << 2 << QStringLiteral("添加的文件过多，单次窗口最多只能添加2个文件");
}

void TestCopyTo::chooserRefuses()
{
    QFETCH(QStringList, picks);
    QFETCH(bool, folders);
    QFETCH(int, limit);
    QFETCH(QString, tip);
    serveDrive();
    CCloudFileSelectWidget chooser;
    // Target, folder rule and limit are set by the opener before the chooser is shown, and they
    // are checked when ok is pressed.
    chooser.setTarget(77, 1);
    chooser.setFolderAllowed(folders);
    chooser.setMaxCount(limit);
    showDialog(chooser);
    QTRY_VERIFY(!chooser.myDocumentsTab()->isWaiting());
    auto *list = chooser.myDocumentsTab()->findChild<QListWidget *>(QStringLiteral("MyDocList"));
    // The chooser lists files as well as folders, so the four entries of the drive root are there,
    // where the copy dialog shows two.
    QTRY_COMPARE(list->count(), 4);
    // The clicks go to a fixed point inside the row widget and pick the titles in the order given.
    for (const QString &title : picks)
        QTest::mouseClick(
            list->itemWidget(listItem(list, title)), Qt::LeftButton, Qt::NoModifier, QPoint(300, 25));
    QSignalSpy closed(&chooser, &CCopyToWidget::signal_close);
    QTest::mouseClick(chooser.findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
    // The tip is compared at once, without polling: the refusal is decided in the chooser itself
    // and needs no answer from the service.
    QCOMPARE(shownTip(), tip);
    QVERIFY(chooser.isVisible());
    QCOMPARE(closed.count(), 0);
}

void TestCopyTo::chooserHandsItsOwnSendReplyToTheChat()
{
    serveDrive();
    RecordingBox box;
    auto &hooks = dvz_comp::SessionWindowHooks::Get();
    // Makes the session helper use the recording box as its window. The lambda holds a reference
    // to the local box, so cleanup() has to replace the hook.
    hooks.openSessionBox
        = [&box](QWidget *, int, const std::string &) -> dvz_comp::ISessionBox * { return &box; };
    QWidget host;
    // There must be an open session before the chooser confirms, as the files sent go to that
    // session's box.
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(&host, false, "1002", "");

    CCloudFileSelectWidget chooser;
    showDialog(chooser);
    QTRY_VERIFY(!chooser.myDocumentsTab()->isWaiting());
    auto *list = chooser.myDocumentsTab()->findChild<QListWidget *>(QStringLiteral("MyDocList"));
    QTRY_COMPARE(list->count(), 4);
    QTest::mouseClick(list->itemWidget(listItem(list, QStringLiteral("周报.docx"))), Qt::LeftButton,
        Qt::NoModifier, QPoint(300, 25));

    // Another picker's send answered first: not ours.
    QVariantMap foreign {{QStringLiteral("code"), 200},
        {QStringLiteral("data"), QVariantList {doc(99, QStringLiteral("别人的.docx"), 2, 1, 1)}}};
    // Emitted directly on the shared web service, where the pickers listen for their send replies.
    // This chooser has sent nothing yet, so it must not forward document 99.
    emit CWebService::instance()->signal_response_sendonlinefile(QVariant(0), foreign);
    // The reply describes a document with other data than the one picked, which shows that the
    // chat gets what the service returned.
    m_service.answer(pathOf(g_url_sendReceiveService_sendOnlineArc),
        servicetest::ServiceFixture::json(QVariantList {doc(42, QStringLiteral("a.txt"), 9, 1, 1)}));
    QSignalSpy closed(&chooser, &CCopyToWidget::signal_close);
    QTest::mouseClick(chooser.findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
    const auto sent = m_service.requestsTo(pathOf(g_url_sendReceiveService_sendOnlineArc));
    // The request body is a bare list of ids as strings: 13 is 周报.docx.
    QCOMPARE(CTools::parseJson(sent.first().body).toList(), (QVariantList {QStringLiteral("13")}));
    QVERIFY(closed.wait());
    // The one line recorded: the id 42 with a comma as the name, the path made from the title
    // a.txt, folder 0, and the size 4096 that doc() gives. A forwarded foreign reply would have
    // added a second line.
    QCOMPARE(box.files, QStringList {QStringLiteral("42,|Tmp:\\a.txt|0|4096")});
    QVERIFY(!chooser.isVisible());
    // Separators in a title become underscores, so it remains a single name below the prefix:
    // "../x/a.txt" gives ".._x_a.txt".
    QCOMPARE(CCloudFileSelectWidget::chatPathText(QStringLiteral("../x/a.txt")),
        QStringLiteral("Tmp:\\.._x_a.txt"));
}

// The type passed to setTarget() chooses the service that takes the attachments, 1 for a task and
// 2 for bookkeeping. The code is the service's answer, and for a refusal the tip is its message.
void TestCopyTo::chooserUploadsAttachmentsAndClosesOnConfirmation_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<int>("limit");
    const QStringList one {QStringLiteral("预算.xlsx")};
    QTest::newRow("task") << 1 << pathOf(g_url_schedule_itemService_uploadOnlineArc) << 200
                          << QStringLiteral("上传附件成功") << one << 10;
    QTest::newRow("bookkeeping") << 2 << pathOf(g_url_taskAccountService_uploadOnlineArc) << 200
                                 << QStringLiteral("上传附件成功") << one << 10;
    QTest::newRow("task refused") << 1 << pathOf(g_url_schedule_itemService_uploadOnlineArc) << 500
                                  << QStringLiteral("附件已满") << one << 10;
    // As many as the opener has room for (10 less those listed) still go.
    QTest::newRow("exactly the room left")
        << 1 << pathOf(g_url_schedule_itemService_uploadOnlineArc) << 200 << QStringLiteral("上传附件成功")
        << QStringList {QStringLiteral("预算.xlsx"), QStringLiteral("周报.docx")} << 2;
    QTest::newRow("one document of room left") << 2 << pathOf(g_url_taskAccountService_uploadOnlineArc) << 200
                                               << QStringLiteral("上传附件成功") << one << 1;
}

void TestCopyTo::chooserUploadsAttachmentsAndClosesOnConfirmation()
{
    QFETCH(int, type);
    QFETCH(QString, path);
    QFETCH(int, code);
    QFETCH(QString, tip);
    QFETCH(QStringList, picks);
    QFETCH(int, limit);
    serveDrive();
    // The message is passed just for a refusal. On success the tip is the chooser's own text.
    m_service.answer(path, "true", code, code == 200 ? QString() : tip);
    CCloudFileSelectWidget chooser;
    chooser.setTarget(77, type);
    chooser.setFolderAllowed(false);
    chooser.setMaxCount(limit);
    showDialog(chooser);
    QTRY_VERIFY(!chooser.myDocumentsTab()->isWaiting());
    auto *list = chooser.myDocumentsTab()->findChild<QListWidget *>(QStringLiteral("MyDocList"));
    // Files are picked from a full list, so the four rows must be there before the clicks.
    QTRY_COMPARE(list->count(), 4);
    for (const QString &title : picks)
        QTest::mouseClick(
            list->itemWidget(listItem(list, title)), Qt::LeftButton, Qt::NoModifier, QPoint(300, 25));
    QSignalSpy closed(&chooser, &CCopyToWidget::signal_close);
    QTest::mouseClick(chooser.findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
    // Until the manager confirms, the chooser (and its opener) stay as they are.
    QCOMPARE(closed.count(), 0);
    QTRY_COMPARE(shownTip(), tip);
    // A refusal leaves the chooser open with its picks, so the user can react to the reason. On
    // success it reports signal_close once and hides.
    QCOMPARE(closed.count(), code == 200 ? 1 : 0);
    QCOMPARE(chooser.isVisible(), code != 200);
    const auto requests = m_service.requestsTo(path);
    // One request carries the whole selection: the row with two documents also sends just one.
    QCOMPARE(requests.size(), 1);
}

// The label consists of a head that may be shortened and a tail, the last name of a longer path.
// "elided> " and "elided" are markers for the test: where a text is cut depends on the font, so no
// exact head can be given. A single name goes into the head and leaves the tail empty.
void TestCopyTo::pathLabelFitsHeadAndTail_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("tail");
    QTest::newRow("fits") << QStringList {QStringLiteral("我的云盘"), QStringLiteral("合同")} << 400
                          << QStringLiteral("我的云盘 > ") << QStringLiteral("合同");
    QTest::newRow("long head over a short tail") << QStringList {QStringLiteral("我的云盘"),
        QStringLiteral("二〇二六年第四季度全部项目资料汇总"), QStringLiteral("图")}
                                                 << 200 << QStringLiteral("elided> ") << QStringLiteral("图");
    QTest::newRow("one long name") << QStringList {QStringLiteral(
        "二〇二六年第四季度全部项目资料汇总与归档说明")}
                                   << 120 << QStringLiteral("elided") << QString();
}

void TestCopyTo::pathLabelFitsHeadAndTail()
{
    QFETCH(QStringList, names);
    QFETCH(int, width);
    QFETCH(QString, head);
    QFETCH(QString, tail);
    CPathDisplayWidget label;
    // A tail from an earlier, longer path must not stay.
    label.setPath({{QStringLiteral("上级"), 1}, {QStringLiteral("旧的"), 2}}, 400);
    QList<DirPathNode> path;
    // The ids 1, 2, 3 are just fillers, since the names alone are checked.
    for (int i = 0; i < names.size(); ++i)
        path.append({names.at(i), i + 1});
    label.setPath(path, width);
    // Measured with the head label's own font, as another font would give another width for the
    // same text.
    const QFontMetrics metrics(label.findChild<QLabel *>(QStringLiteral("headLjlabel"))->font());
    // A shortened head keeps its "> " after the ellipsis, because the tail follows it. The head
    // must also fit the width given.
    if (head == QLatin1String("elided> ")) {
        QVERIFY(label.headText().endsWith(QStringLiteral("…> ")));
        QVERIFY(metrics.horizontalAdvance(label.headText()) <= width);
    } else if (head == QLatin1String("elided")) {
        QVERIFY(label.headText().endsWith(QStringLiteral("…")));
        QVERIFY(metrics.horizontalAdvance(label.headText()) <= width);
    } else {
        QCOMPARE(label.headText(), head);
    }
    // The short tail is shown whole even when the head had to be cut.
    QCOMPARE(label.tailText(), tail);
}

void TestCopyTo::screenshotsOfTheTabsAndTheChooser()
{
    serveDrive();
    serveProjects();
    serveCompanies();
    CCopyToWidget dialog;
    dialog.setCopySource({13}, false);
    showDialog(dialog);
    QTRY_VERIFY(!dialog.myDocumentsTab()->isWaiting());
    // The rows are awaited before the picture is taken. Outside file mode the drive root has two,
    // the folders.
    QTRY_COMPARE(dialog.myDocumentsTab()->findChild<QListWidget *>(QStringLiteral("MyDocList"))->count(), 2);
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("documents_copyto_drive")));
    // Connected before the tab button is clicked, since showing the tab is what sends the query.
    QSignalSpy projects(CDocumentCenter::instance(), &CDocumentCenter::signal_response_querydocument);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("xmButton")), Qt::LeftButton);
    QTRY_VERIFY(projects.count() > 0);
    // Six rows: three projects with one tree folder each. 会议纪要 does not appear.
    QTRY_COMPARE(treeNames(dialog.projectTab()->tree()).size(), 6);
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("documents_copyto_projects")));
    QSignalSpy companies(CDocumentCenter::instance(), &CDocumentCenter::signal_response_queryTeamdocument);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("tdButton")), Qt::LeftButton);
    QTRY_VERIFY(companies.count() > 0);
    // At least the company, its own folder and the project in it.
    QTRY_VERIFY(treeNames(dialog.companyTab()->tree()).size() >= 3);
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("documents_copyto_companies")));

    CCloudFileSelectWidget chooser;
    showDialog(chooser);
    QTRY_VERIFY(!chooser.myDocumentsTab()->isWaiting());
    auto *list = chooser.myDocumentsTab()->findChild<QListWidget *>(QStringLiteral("MyDocList"));
    QTRY_COMPARE(list->count(), 4);
    // One file is picked so that the picture shows the chooser with a selection.
    QTest::mouseClick(list->itemWidget(listItem(list, QStringLiteral("周报.docx"))), Qt::LeftButton,
        Qt::NoModifier, QPoint(300, 25));
    QVERIFY(orvtest::saveWindowShot(&chooser, QStringLiteral("documents_cloudfile_chooser")));
}

// The include of the .moc file stays below the class it was generated from.
ORV_TEST_CLASS(TestCopyTo, "net");
#include "tst_copyto.moc"
