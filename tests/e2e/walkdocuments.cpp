// Document lists and the cloud drive with the dialogs their operations open.
#include "walk.h"

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <core/cuserdata.h>
#include <data/documents/cdocumentcenter.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <documents/ccloudfileselectwidget.h>
#include <documents/ccopytotipwidget.h>
#include <documents/ccopytowidget.h>
#include <documents/ccopywidget.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/cimageviewmanager.h>
#include <documents/cmydocexplorerwidget.h>
#include <documents/cmydocwidget.h>
#include <documents/cmyprodocwidget.h>
#include <documents/cmyteamswidget.h>
#include <documents/cversionwidget.h>
#include <documents/documenthostcallbacks.h>
#include <documents/drive/cjudgewindow.h>
#include <documents/drive/crecyclebinexplorerwidget.h>
#include <documents/drive/crecyclebintablewidget.h>
#include <documents/drive/crecyclebinwidget.h>
#include <documents/drive/cyunpanpagewidget.h>
#include <documents/explorerroles.h>
#include <documents/mergearea/ccombineexplorerwidget.h>
#include <documents/mergearea/ccombinerecwidget.h>
#include <documents/ownerdocs/cownerdocexplorer.h>
#include <documents/projectdocs/cprojectdocpage.h>
#include <documents/templates/cimporttemplatewidget.h>
#include <documents/upload/ccreatefilewidget.h>
#include <documents/upload/cdoccombinewidget.h>
#include <documents/upload/cnewfolderwidget.h>
#include <documents/upload/cuploadfilewidget.h>
#include <im/callback/audio/audio_manager.h>
#include <im/capture/capture_launcher.h>
#include <im/capture/capture_window.h>
#include <im/capture/image_preview_manager.h>
#include <im/gui/broad/broad_form.h>
#include <im/gui/image_view/image_view_form.h>
#include <im/gui/main/link_form.h>
#include <im/gui/rts/rts_form.h>
#include <im/gui/session/at_list_form.h>
#include <im/gui/session/audio_capture_view.h>
#include <im/gui/session/msg_bubble_audio.h>
#include <im/gui/session/msg_bubble_image.h>
#include <im/gui/session/msg_bubble_item.h>
#include <im/gui/session/msg_record_form.h>
#include <im/gui/session/session_form.h>
#include <im/gui/session/session_util.h>
#include <im/gui/team_info/team_notify_form.h>
#include <im/gui/video/video_form.h>
#include <im/gui/video/video_manager.h>
#include <im/module/rts/rts_manager.h>
#include <im/module/service/im_services.h>
#include <im/module/service/photo_service.h>
#include <im/module/session/session_manager.h>
#include <support/browserrecorder.h>
#include <support/screenshots.h>
#include <support/selvanescript.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/ctreewidget.h>
#include <widgets/showwidgetbyname.h>
#include <widgets/transfers/cuploadfileitem.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using namespace e2etest;

// Over the main window: the cloud-drive list of the seeded drive root, the
// versions of its document with three versions and one of its pictures.
void walkDocumentLists(QWidget *mainWindow)
{
    CDocumentCenter *hub = CDocumentCenter::instance();
    // The main window is the parent, yet the Qt::Window flag makes the list a window of its own.
    // With WA_DeleteOnClose the close() at the end destroys it, so neither the list nor its items
    // may be used after that.
    auto *list = new CMyDocExplorerWidget(mainWindow);
    list->setWindowFlags(Qt::Window);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->setHeaderColumns(
        {{1, QStringLiteral("标记"), 0}, {2, QStringLiteral("修改时间"), 0}, {3, QStringLiteral("大小"), 90}},
        false);
    list->resize(1100, 640);
    list->show();
    QSignalSpy listed(hub, &CDocumentCenter::signal_response_getdocument);
    // The root's documents are fetched into the document centre first; loadItems() then fills the
    // list from there. The order matters, as the fill is expected to report the complete root.
    hub->requestSortedFolderDocuments(
        1, 10000003, CUserManager::instance()->currentUserId(), CMyDocExplorerWidget::kRootFolderId, 0, 100);
    QVERIFY(listed.wait(kReplyWaitMs));
    QSignalSpy filled(list, &CMyDocExplorerWidget::signal_filled);
    list->loadItems(CMyDocExplorerWidget::kRootFolderId);
    QVERIFY(filled.wait(kReplyWaitMs));
    // The signal's first argument is the number of rows filled. The 35 is the whole root folder,
    // the same total that walkCloudDrive reaches in two pages.
    QCOMPARE(filled.last().at(0).toInt(), 35);
    QVERIFY(orvtest::saveWindowShot(list, QStringLiteral("e2e_14_cloud_drive_list")));

    // Looks a row up by its title and returns the first match, or null when there is none; callers
    // check the result before reading the item's data.
    auto itemTitled = [list](const QString &title) -> QListWidgetItem * {
        for (int i = 0; i < list->listWidget()->count(); ++i) {
            QListWidgetItem *item = list->listWidget()->item(i);
            if (item->data(explorerrole::Title).toString() == title)
                return item;
        }
        return nullptr;
    };
    QListWidgetItem *document = itemTitled(QStringLiteral("产品需求说明书.docx"));
    QVERIFY(document);
    auto *versions = qobject_cast<CVersionWidget *>(
        ShowWidgetByName<CVersionWidget>(QStringLiteral("CVersionWidget"), QStringLiteral("版本"), list));
    QVERIFY(versions);
    // The dialog is shown first and gets its document afterwards, so its rows come in later and
    // are waited for. This document is seeded with exactly three versions.
    versions->setArcId(document->data(explorerrole::Id).toLongLong(), 0);
    auto *rows = versions->findChild<QListWidget *>(QStringLiteral("listWidget"));
    QTRY_COMPARE_WITH_TIMEOUT(rows->count(), 3, 10000);
    QVERIFY(QTest::qWaitForWindowExposed(versions));
    QVERIFY(orvtest::saveWindowShot(versions, QStringLiteral("e2e_15_document_versions")));
    versions->close();

    QListWidgetItem *picture = itemTitled(QStringLiteral("团队合影.jpg"));
    QVERIFY(picture);
    // The picture is followed by its stored file's id, not by the document's id: the cache check
    // and the cached path below both take this number.
    const qint64 storedFile = picture->data(explorerrole::ResourceId).toLongLong();
    // The list is registered before the picture is opened, so that the viewer has neighbours to
    // step to. It is unregistered again below, before close() destroys the list.
    CImageViewManager::registerPictureList(list->listWidget());
    CImageViewManager::viewDocument(storedFile, picture);
    // The file has to be downloaded into the cache before the viewer can show it, hence the longer
    // wait here and the comparison of paths after it.
    QTRY_VERIFY_WITH_TIMEOUT(CUserData::hasCache(storedFile), 10000);
    // The document lists' pictures open in the IM picture viewer, with previous and next.
    dvz_comp::ImagePreviewManager *viewer = dvz_comp::ImagePreviewManager::GetInstance();
    QTRY_COMPARE(viewer->GetShownPath(), CUserData::cachePath(storedFile));
    QVERIFY(viewer->IsHostMode());
    QVERIFY(orvtest::saveWindowShot(viewer->GetViewer(), QStringLiteral("e2e_16_document_picture")));
    viewer->Close();
    // Must come before the close: the registered list widget is a part of the window that
    // WA_DeleteOnClose is about to destroy.
    CImageViewManager::unregisterPictureList(list->listWidget());
    list->close();
}

// The cloud drive from the navigation bar: its root in two pages, a folder
// and back, the dialogs of the operation bar and the tool row, the recycle
// bin, and the review decision of the seeded review request.
void walkCloudDrive(CMainWindow *main)
{
    QTest::mousePress(main->navigateBar()->item(NavigateParam::kCloudDrive), Qt::LeftButton);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kCloudDrive);
    auto *page = qobject_cast<CYunpanPageWidget *>(main->shownPage());
    QVERIFY(page);
    CMyDocExplorerWidget *list = page->explorer();
    // The root's first page of 30 (the list walk before may have cached more).
    QTRY_VERIFY(list->documentCount() >= 30);
    // The signal is emitted by hand in place of scrolling to the end. It asks for the next page:
    // 30 documents of the first page and 5 more make the root's 35.
    emit list->signal_reachedbottom();
    QTRY_COMPARE(list->documentCount(), 35);
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_14b_drive_page")));

    const qint64 folder = 8200001;
    // Emitting the row's open signal stands for opening the folder with the mouse. The page's
    // folder id and the last entry of the path bar must both follow, as they are kept separately.
    emit list->signal_openfileclicked(folder);
    QTRY_COMPARE(page->currentFolderId(), folder);
    QTRY_COMPARE(page->pathBar()->storedPath().last().id, folder);
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_14c_drive_folder")));
    // 1 is the id of the drive's root, so this is a click on the first entry of the path. The
    // document count is awaited afterwards because the rows used below belong to the root.
    emit page->pathBar()->signal_showfolder(1);
    QTRY_COMPARE(page->currentFolderId(), 1);
    QTRY_VERIFY(list->documentCount() >= 30);

    // Two office documents of the first page checked for the operations.
    QList<QListWidgetItem *> office;
    // Stops as soon as two rows are found. Folders are left out by isDocumentItem(), and the file
    // type must lie between 2 and 4, both included.
    for (int i = 0; i < list->listWidget()->count() && office.size() < 2; ++i) {
        QListWidgetItem *item = list->listWidget()->item(i);
        const int type = item->data(explorerrole::FileType).toInt();
        if (list->isDocumentItem(item) && type >= 2 && type <= 4)
            office << item;
    }
    QCOMPARE(office.size(), 2);
    for (QListWidgetItem *item : qAsConst(office)) {
        // A row's widget may not exist while the row is out of view. The row is therefore scrolled
        // in, the visible rows are refreshed, and ensureRow() supplies the widget that takes the
        // selection.
        list->listWidget()->scrollToItem(item);
        list->refreshRows();
        list->ensureRow(item)->setSelected(true, true);
    }
    // Pairs an operation with the ending of its shot's name; Move, for example, is saved as
    // "e2e_14d_drive_move". Delete stands last.
    const QList<QPair<int, QString>> operations {{fileop::Move, QStringLiteral("move")},
        {fileop::SendToParent, QStringLiteral("send_project")},
        {fileop::Send, QStringLiteral("send_contacts")}, {fileop::CopyTo, QStringLiteral("copy_to")},
        {fileop::Share, QStringLiteral("share_link")}, {fileop::Merge, QStringLiteral("merge")},
        {fileop::Delete, QStringLiteral("delete")}};
    for (const auto &operation : operations) {
        // The operation bar's signal is emitted directly, and the dialog is expected to be open
        // when the emit returns. It is closed without being confirmed, so the same two checked
        // documents serve the next operation.
        emit list->signal_clicked(operation.first);
        QWidget *dialog = CWidgetManager::instance()->currentPopup();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_14d_drive_") + operation.second));
        dialog->close();
    }
    // Takes the check marks off again, so that the two documents are not left selected once the
    // operations are through.
    list->onCheckAllStateChanged(false);

    page->findChild<QPushButton *>(QStringLiteral("recyclebinButton"))->click();
    auto *bin = qobject_cast<CRecycleBinWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(bin);
    // The table's total counts the entire bin, while the explorer holds the first page: 30 of the
    // 40 entries.
    QTRY_COMPARE(bin->table()->total(), 40);
    QTRY_COMPARE(bin->table()->explorer()->documentCount(), 30);
    QVERIFY(orvtest::saveWindowShot(bin, QStringLiteral("e2e_14e_recycle_bin")));
    bin->close();

    // The review decision as a reviewer sees it; cancelled, so nothing is sent.
    auto *judge = static_cast<CJudgeWindow *>(
        ShowWidgetByName<CJudgeWindow>(QStringLiteral("CJudgeWindow"), QStringLiteral("审核")));
    judge->setMode(3);
    QVERIFY(QTest::qWaitForWindowExposed(judge));
    QVERIFY(orvtest::saveWindowShot(judge, QStringLiteral("e2e_14f_review_decision")));
    // The spy is attached before the button is pressed, so a decision sent during the click would
    // be counted. Zero therefore means that Cancel did not emit one.
    QSignalSpy judged(judge, &CJudgeWindow::signal_judgeinfo);
    judge->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    QCOMPARE(judged.count(), 0);
}

// The dialogs the cloud-drive page opens from "上传文件", "新建" and "合并"
// (there is no cloud-drive page yet): over the main window, a file and a
// folder picked in the Selvane dialog and uploaded into the seeded folder
// "工作资料", whose "报告.docx" makes the file a same-name row that is then
// replaced; the new-document chooser and a new folder made through it; the
// merge of three drive documents up to the merge page.
void walkUploadDialogs()
{
    constexpr qint64 kFolder = 8200001;
    // The directory and its files are removed when this object goes out of scope at the end of the
    // function, after the uploads that read from it have finished.
    QTemporaryDir local;
    QVERIFY(local.isValid());
    for (const QString &name : {QStringLiteral("报告.docx"), QStringLiteral("会议资料/议程.txt"),
             QStringLiteral("会议资料/签到表.xlsx")}) {
        // Makes the folder part of the name first, since opening a file for writing does not
        // create directories. For "报告.docx" that is the temporary directory itself. The file is
        // flushed and closed as it leaves the loop's scope.
        QDir().mkpath(QFileInfo(local.filePath(name)).path());
        QFile file(local.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("第四季度工作安排");
    }
    auto *upload = qobject_cast<CUploadFileWidget *>(
        ShowWidgetByName<CUploadFileWidget>(QStringLiteral("CUploadFileWidget"), QStringLiteral("上传文档")));
    QVERIFY(upload);
    // The folder id says where the files go, and the path text names the way there. Both describe
    // the same place here: the root with id 1, then the seeded folder.
    upload->setParentFolder(kFolder);
    upload->setPathText({{QStringLiteral("我的云盘"), 1}, {QStringLiteral("工作资料"), kFolder}});
    // The file dialog is answered by a script, which has to be in place before the button is
    // clicked. The empty hook set after the click removes it, so that it does not answer later
    // dialogs.
    orvtest::script(local.path(), {QStringLiteral("报告.docx"), QStringLiteral("会议资料")});
    upload->findChild<QPushButton *>(QStringLiteral("btnSelectFile"))->click();
    SelvaneSetDialogHook({});
    // The chosen folder is one row although it contains two files, so the file and the folder give
    // 2 rows: row 0 is the report, row 1 the folder.
    QCOMPARE(upload->rowCount(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(upload->rowAt(1)->state(), int(CUpLoadFileItem::Waiting), 10000);
    upload->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(upload->rowAt(1)->state(), int(CUpLoadFileItem::Uploaded), 10000);
    // Row 0 did not go up with the import: its name is taken in the target folder, and it waits
    // for a choice. Row 1 has no such clash and is uploaded meanwhile.
    QCOMPARE(upload->rowAt(0)->state(), int(CUpLoadFileItem::SameNameInDrive));
    QVERIFY(QTest::qWaitForWindowExposed(upload));
    QVERIFY(orvtest::saveWindowShot(upload, QStringLiteral("e2e_22_upload_same_name")));
    // Chooses to replace the file in the drive, which sends the held row on to the same final
    // state as the folder.
    upload->rowAt(0)->findChild<QPushButton *>(QStringLiteral("btnCover"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(upload->rowAt(0)->state(), int(CUpLoadFileItem::Uploaded), 10000);
    QVERIFY(orvtest::saveWindowShot(upload, QStringLiteral("e2e_22_upload_done")));
    upload->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    QTRY_VERIFY(!CWidgetManager::instance()->currentPopup());

    // The chooser lives on the stack and has no parent, so it is a window of its own that goes
    // away when the function returns.
    CCreateFileWidget chooser;
    chooser.setTarget(0, kFolder, QStringLiteral("我的云盘"));
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QVERIFY(orvtest::saveWindowShot(&chooser, QStringLiteral("e2e_23_new_document_chooser")));
    // The new-folder entry is fetched as a plain QWidget without a click() method, so a mouse
    // click is sent to it.
    QTest::mouseClick(chooser.findChild<QWidget *>(QStringLiteral("folderWidget")), Qt::LeftButton);
    auto *folder = qobject_cast<CNewFolderWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(folder);
    folder->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("季度总结"));
    QVERIFY(QTest::qWaitForWindowExposed(folder));
    QVERIFY(orvtest::saveWindowShot(folder, QStringLiteral("e2e_23_new_folder")));
    folder->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    // The tip may not exist yet while this is polled. An empty text is compared in that case,
    // which cannot equal the expected message, so the wait goes on instead of reading through a
    // null pointer.
    QTRY_COMPARE_WITH_TIMEOUT(CTools::currentTip() ? CTools::currentTip()->text() : QString(),
        QStringLiteral("新建文件夹成功"), 10000);

    // Created before the merge is started, so that the page the dialog opens is caught in the
    // recorder's list. One entry is expected there at the end.
    orvtest::BrowserRecorder browser;
    auto *merge = qobject_cast<CDocCombineWidget *>(
        ShowWidgetByName<CDocCombineWidget>(QStringLiteral("CDocCombineWidget"), QStringLiteral("合并")));
    QVERIFY(merge);
    merge->setDocuments({8200006, 8200007, 8200024}, QVariantMap {{QStringLiteral("parentId"), 1}});
    // The order of the ids is the order of the merge and has to survive setDocuments() unchanged.
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    QCOMPARE(merge->orderedIds(), (QList<qint64> {8200006, 8200007, 8200024}));
    QVERIFY(QTest::qWaitForWindowExposed(merge));
    QVERIFY(orvtest::saveWindowShot(merge, QStringLiteral("e2e_24_merge")));
    merge->findChild<QPushButton *>(QStringLiteral("btnCombine"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(browser.opened.size(), 1, 10000);
    merge->close();
}

// The copy-to dialog as the chat kit opens it to save received files to
// the drive (there is no cloud-drive page yet to open it from "复制到"):
// its three tabs, a copy of two drive documents into a project folder that
// holds both names, the conflict dialog; then the cloud-file chooser as the
// chat kit opens it.
void walkCopyTo()
{
    // The host callbacks must be installed before they are called through HostCallbacks::Get(), as
    // happens twice below.
    documenthostcallbacks::install();
    CDocumentCenter *hub = CDocumentCenter::instance();
    // Finds a visible top-level window by its class. The argument serves for its type alone, so
    // callers pass a null pointer cast to the wanted class; the result is null when no such window
    // is showing.
    auto popupOf = [](auto *typed) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<decltype(typed)>(widget); found && found->isVisible())
                return found;
        }
        return static_cast<decltype(typed)>(nullptr);
    };
    // The document ids travel as one string joined by commas; these two are the documents that
    // clash in the project folder later.
    dvz_ui::HostCallbacks::Get().copyToCloud("1000002", "8200007,8200008", "项目章程.docx");
    CCopyToWidget *dialog = nullptr;
    // The assignment inside the condition repeats the search on each poll until the dialog has
    // appeared, and leaves the pointer set for the lines after it.
    QTRY_VERIFY((dialog = popupOf(static_cast<CCopyToWidget *>(nullptr))));
    QCOMPARE(dialog->titleText(), QStringLiteral("保存到"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->myDocumentsTab()->isWaiting(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_17_copyto_drive")));

    // The spy exists before the tab is clicked, so an answer that comes at once is counted. The
    // answer and the filling of the tree are two events, which is why the tree is awaited
    // separately after it.
    QSignalSpy companies(hub, &CDocumentCenter::signal_response_queryTeamdocument);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("tdButton")), Qt::LeftButton);
    // The hub emits on its own thread, possibly before a wait would begin.
    QTRY_VERIFY_WITH_TIMEOUT(companies.count() > 0, 10000);
    QTRY_VERIFY(dialog->companyTab()->tree()->topLevelItemCount() >= 2);
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_18_copyto_companies")));

    QSignalSpy projects(hub, &CDocumentCenter::signal_response_querydocument);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("xmButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(projects.count() > 0, 10000);
    CMyProDocWidget *tab = dialog->projectTab();
    QTRY_VERIFY(tab->tree()->topLevelItemCount() >= 3);
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_19_copyto_projects")));
    QTreeWidgetItem *project = nullptr;
    // The project is found by the id stored under UserRole + 1, since its place in the tree is not
    // fixed by the test.
    for (int i = 0; i < tab->tree()->topLevelItemCount(); ++i) {
        if (tab->tree()->topLevelItem(i)->data(0, Qt::UserRole + 1).toLongLong() == 4000001)
            project = tab->tree()->topLevelItem(i);
    }
    QVERIFY(project);
    // One spy counts both listings that follow. The project's top level makes the count exceed 0,
    // and the folder opened inside it makes the count exceed 1.
    QSignalSpy listed(hub, &CDocumentCenter::signal_response_getprojectdoc);
    tab->on_myProjectTree_itemClicked(project, 0);
    QTRY_VERIFY_WITH_TIMEOUT(listed.count() > 0, 10000);
    // At the top level the project's own id stands in for a folder id; once a folder is opened,
    // the tab reports that folder's id instead.
    QTRY_COMPARE(tab->currentFolderId(), 4000001);
    auto *list = tab->findChild<QListWidget *>(QStringLiteral("listWidget"));
    QListWidgetItem *folder = nullptr;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole + 1).toLongLong() == 8300004)
            folder = list->item(i);
    }
    QVERIFY(folder);
    tab->on_listWidget_itemClicked(folder);
    QTRY_VERIFY_WITH_TIMEOUT(listed.count() > 1, 10000);
    QTRY_COMPARE(tab->currentFolderId(), 8300004);

    // The copy is answered before the conflict dialog comes up, so the two are awaited one after
    // the other. The dialog belongs to the shared CCopyWidget and may be null until then.
    QSignalSpy copied(hub, &CDocumentCenter::signal_response_copyto);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(copied.count() > 0, 10000);
    CCopyToTipWidget *conflicts = nullptr;
    QTRY_VERIFY((conflicts = CCopyWidget::instance()->conflictDialog()) && conflicts->isVisible());
    // The target folder already holds both names, so both copied documents appear as conflicts.
    // The dialog is closed without choosing what to do with them.
    QCOMPARE(conflicts->rowCount(), 2);
    QVERIFY(QTest::qWaitForWindowExposed(conflicts));
    QVERIFY(orvtest::saveWindowShot(conflicts, QStringLiteral("e2e_20_copy_conflicts")));
    conflicts->close();

    dvz_ui::HostCallbacks::Get().selectCloudFile("1000002");
    CCloudFileSelectWidget *chooser = nullptr;
    QTRY_VERIFY((chooser = popupOf(static_cast<CCloudFileSelectWidget *>(nullptr))));
    QTRY_VERIFY_WITH_TIMEOUT(!chooser->myDocumentsTab()->isWaiting(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    QVERIFY(orvtest::saveWindowShot(chooser, QStringLiteral("e2e_21_cloud_file_chooser")));
    chooser->close();
}

// The documents of a project in a window of its own (the project page's tab
// moves it into place): the seeded audit project pages in its 60 documents,
// a delete of a file the user locked is refused, the read-only upload opens
// the upload dialog.
void walkOwnerDocuments()
{
    constexpr qint64 kProject = 4000005;
    // Each emission is kept as a list of arguments, so contains({kProject}) waits for the answer
    // about this very project and ignores answers about others. The same spy is used again for the
    // second project below.
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    // The project's details are requested and awaited before the page is given its id, so the page
    // finds them loaded.
    CProjectManager::instance()->GetProjectDetail(kProject);
    QTRY_VERIFY_WITH_TIMEOUT(detail.contains({kProject}), 10000);
    CProjectDocPage tab;
    tab.resize(1100, 700);
    tab.show();
    QSignalSpy filled(tab.explorer(), &COwnerDocExplorer::signal_filled);
    tab.setProjectId(kProject);
    QTRY_COMPARE_WITH_TIMEOUT(tab.explorer()->documentCount(), 30, 10000);
    // Reaching the bottom is signalled by hand to load the second page: 30 and 30 make the
    // project's 60 documents.
    emit tab.explorer()->signal_reachedbottom();
    QTRY_COMPARE_WITH_TIMEOUT(tab.explorer()->documentCount(), 60, 10000);
    // Back to the top, so that the shot begins with the first rows after the second page has been
    // added.
    tab.explorer()->listWidget()->scrollToTop();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QVERIFY(orvtest::saveWindowShot(&tab, QStringLiteral("e2e_31_project_documents")));

    // The user's own locked report: the service lets the delete be asked,
    // the page refuses it for the lock.
    constexpr qint64 kLocked = 8600201;
    // The row is reached by its document id, and ensureRow() provides its widget even if the list
    // had not made one for it yet.
    tab.explorer()->ensureRow(tab.explorer()->itemOf(kLocked))->setSelected(true, true);
    tab.onBtnClicked(fileop::Delete);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup()), 10000);
    auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    // The consent is given by emitting the dialog's signal, not by pressing its button, so the
    // dialog is closed explicitly afterwards. The refusal arrives as a tip and is awaited before
    // that.
    emit warn->signal_okclicked();
    QTRY_COMPARE_WITH_TIMEOUT(CTools::currentTip() ? CTools::currentTip()->text() : QString(),
        QStringLiteral("有文件被锁定,不能删除"), 10000);
    warn->close();
    QTRY_VERIFY(!CWidgetManager::instance()->currentPopup());
    tab.toolButton(QStringLiteral("pReadOnlyBtn"))->click();
    auto *upload = qobject_cast<CUploadFileWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(upload);
    QVERIFY(QTest::qWaitForWindowExposed(upload));
    QVERIFY(orvtest::saveWindowShot(upload, QStringLiteral("e2e_31_project_upload_readonly")));
    upload->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    QTRY_VERIFY(!CWidgetManager::instance()->currentPopup());

    // The project's merge area with the seeded merges.
    tab.toolButton(QStringLiteral("btnCombineRec"))->click();
    auto *mergeArea = qobject_cast<CCombineRecWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(mergeArea);
    // The seeded project has five merges. The number is awaited, because the dialog opens before
    // its list is filled.
    QTRY_COMPARE_WITH_TIMEOUT(mergeArea->explorer()->documentCount(), 5, 10000);
    QVERIFY(QTest::qWaitForWindowExposed(mergeArea));
    QVERIFY(orvtest::saveWindowShot(mergeArea, QStringLiteral("e2e_31_merge_area")));
    mergeArea->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    QTRY_VERIFY(!CWidgetManager::instance()->currentPopup());

    // The user is a member of the audit project, not an administrator: no
    // template import there. In the project he administers, two templates
    // of a nested folder go into its top folder.
    tab.toolButton(QStringLiteral("btnImportTemplate"))->click();
    // Checked without polling: the refusal is given within the click, from what the page knows
    // already, and no dialog may have opened.
    QCOMPARE(CTools::currentTip() ? CTools::currentTip()->text() : QString(),
        QStringLiteral("只有项目管理员可以导入模板"));
    QVERIFY(!CWidgetManager::instance()->currentPopup());
    constexpr qint64 kOwnProject = 4000021;
    // The second project's details are loaded first, just as for the first one, so that the import
    // button is judged by the user's role in this project.
    CProjectManager::instance()->GetProjectDetail(kOwnProject);
    QTRY_VERIFY_WITH_TIMEOUT(detail.contains({kOwnProject}), 10000);
    CProjectDocPage own;
    own.resize(1100, 700);
    own.show();
    own.setProjectId(kOwnProject);
    // The state leaves 0 once the page has something to show. The count taken next is the base for
    // the check after the import, so it must not be read while the page is still loading.
    QTRY_VERIFY_WITH_TIMEOUT(own.shownState() != 0, 10000);
    const int before = own.explorer()->documentCount();
    own.toolButton(QStringLiteral("btnImportTemplate"))->click();
    auto *import = qobject_cast<CImportTemplateWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(import);
    // Searches the list afresh on every call and returns null when the id is not there. Items must
    // not be kept between calls, because a new listing replaces them.
    const auto rowOf = [import](qint64 id) -> QListWidgetItem * {
        for (int i = 0; i < import->listWidget()->count(); ++i) {
            if (import->listWidget()->item(i)->data(explorerrole::Id).toLongLong() == id)
                return import->listWidget()->item(i);
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(8760001), 10000);
    import->itemClicked(rowOf(8760001));
    // Both templates have to be listed before they are chosen, as choose() uses the rows without
    // testing them for null.
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(8760009) && rowOf(8760008), 10000);
    // The folder's listing may be made anew by a late answer while the event
    // loop runs (a slow machine), which drops the rows' choice: the two are
    // chosen again right before the click, as a person would see them.
    const auto choose = [&] {
        // Chooses both templates through their row widgets. Every call is preceded by a wait for
        // the two rows, which this loop takes for granted.
        for (qint64 id : {8760008, 8760009})
            static_cast<CFileInfoItemWidget *>(import->listWidget()->itemWidget(rowOf(id)))
                ->setSelected(true, true);
    };
    choose();
    QVERIFY(QTest::qWaitForWindowExposed(import));
    QVERIFY(orvtest::saveWindowShot(import, QStringLiteral("e2e_31_template_import")));
    QSignalSpy imported(CProjectManager::instance(), &CProjectManager::signal_response_importtemplate);
    // Waiting for the window and taking the shot may have let a new listing in, so the rows are
    // awaited again. From the choice to the click no event loop runs that could drop it.
    QTRY_VERIFY(rowOf(8760009) && rowOf(8760008));
    choose();
    import->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(imported.count() == 1, 10000);
    // The second argument of the answer tells whether the import succeeded; the answer alone would
    // not show that.
    QVERIFY(imported.first().at(1).toBool());
    // Two templates were imported, so the page must grow by exactly two over the count taken
    // before, whatever the project held at the start.
    QTRY_COMPARE_WITH_TIMEOUT(own.explorer()->documentCount(), before + 2, 10000);
    QVERIFY(orvtest::saveWindowShot(&own, QStringLiteral("e2e_31_project_after_import")));
}

} // namespace

ORV_WALK_STEP(1700, "document lists", [](e2etest::OffscreenWalk &walk) { walkDocumentLists(walk.main); });
// The document list step before it may have left the whole root cached, which is why
// walkCloudDrive accepts 30 or more documents at first and not exactly 30.
ORV_WALK_STEP(1800, "cloud drive", [](e2etest::OffscreenWalk &walk) { walkCloudDrive(walk.main); });
ORV_WALK_STEP(1900, "upload dialogs", [](e2etest::OffscreenWalk &) { walkUploadDialogs(); });
ORV_WALK_STEP(2000, "copy to", [](e2etest::OffscreenWalk &) { walkCopyTo(); });
ORV_WALK_STEP(2100, "owner documents", [](e2etest::OffscreenWalk &) { walkOwnerDocuments(); });
