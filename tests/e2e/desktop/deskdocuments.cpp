// The cloud drive at the desktop: a document's colour-tag picker, the
// delete confirmation of a checked document, the upload dialog with its
// file chooser, a document's versions from its row menu, and a folder path
// typed into the file chooser.
#include "deskwalk.h"

#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/cmydocexplorerwidget.h>
#include <documents/cselectcolorwidget.h>
#include <documents/cversionwidget.h>
#include <documents/drive/cyunpanpagewidget.h>
#include <documents/upload/cuploadfilewidget.h>
#include <selvane/selvanetesting.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

using namespace e2etest;

// Returns the drive's page, and clicks its entry in the navigation bar only when another page is
// current, so consecutive drive steps go on from the page as it stands.
CYunpanPageWidget *openDrive(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    // A failed click is only warned about: the QVERIFY macros leave with a bare return, which a
    // function that returns a pointer cannot use.
    if (main->currentNavId() != NavigateParam::kCloudDrive
        && !d.click(main->navigateBar()->item(NavigateParam::kCloudDrive)))
        qWarning("%s", d.why());
    CYunpanPageWidget *page = nullptr;
    // Each poll reads the shown page again, as it changes some time after the click; the cast
    // gives null while another page stands there. A list that has loaded 29 documents is polled
    // again, one with 30 ends the wait.
    d.waitFor([&] {
        page = qobject_cast<CYunpanPageWidget *>(main->shownPage());
        return page && page->isVisible() && page->explorer()->documentCount() >= 30;
    });
    return page;
}

// The first document row in view whose widget shows `child` (by name).
CFileInfoItemWidget *rowShowing(desk::Driver &d, CMyDocExplorerWidget *list, const QString &child)
{
    CFileInfoItemWidget *found = nullptr;
    // The search is repeated as a whole until a row qualifies; the loop condition stops it at the
    // first match from the top, and a timeout leaves null for the caller to check.
    d.waitFor([&] {
        for (int i = 0; i < list->listWidget()->count() && !found; ++i) {
            QListWidgetItem *item = list->listWidget()->item(i);
            // Items that are not documents get a null row here and fall through the checks below.
            CFileInfoItemWidget *row = list->isDocumentItem(item) ? list->rowWidget(item) : nullptr;
            QWidget *part = row ? row->findChild<QWidget *>(child) : nullptr;
            // isVisible() is also true for a part scrolled out of the list, so its rectangle is
            // mapped to the viewport and must lie wholly inside. In a viewport 600 px high, a cell
            // 20 px high at y 590 ends at 609 and is passed over, since a click on it could miss.
            if (part && part->isVisible()
                && list->listWidget()->viewport()->rect().contains(
                    QRect(part->mapTo(list->listWidget()->viewport(), QPoint()), part->size())))
                found = row;
        }
        return found != nullptr;
    });
    return found;
}

// A document's colour cell opens the colour-tag picker beside it; a colour
// chosen closes it.
void walkColourTagPicker(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CYunpanPageWidget *page = openDrive(walk);
    QVERIFY2(page, "the drive did not show its documents");
    CFileInfoItemWidget *row = rowShowing(d, page->explorer(), QStringLiteral("widget_tag"));
    QVERIFY2(row, "no document row with a colour cell in view");
    QVERIFY2(d.click(row->findChild<QWidget *>(QStringLiteral("widget_tag"))), d.why());
    CSelectColorWidget *picker = waitForShown<CSelectColorWidget>(d);
    DESK_VERIFY(desk::isShown(d, picker));
    DESK_VERIFY(desk::isAbove(d, picker, walk.main));
    // Raised only after the stacking check above: brought to the front first, the picker would
    // pass that check wherever it had opened.
    QVERIFY(bringToFront(d, picker));
    DESK_VERIFY(desk::isInsideScreen(d, picker));
    DESK_VERIFY(desk::isSizedToContent(picker));
    DESK_VERIFY(desk::hasOwnTitle(d, picker));
    DESK_VERIFY(desk::hasNoBlackFrame(d, picker));
    QVERIFY(desk::shoot(d, QStringLiteral("drive_colour_tag_picker")));
    QVERIFY2(d.click(picker->findChild<QPushButton *>(QStringLiteral("btnC2"))), d.why());
    QVERIFY(d.waitFor([picker] { return !picker->isVisible(); }));
}

// A checked document's 删除 in the operation bar asks first; cancelled, the
// document stays.
void walkDeleteConfirmation(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CYunpanPageWidget *page = openDrive(walk);
    QVERIFY2(page, "the drive did not show its documents");
    CFileInfoItemWidget *row = rowShowing(d, page->explorer(), QStringLiteral("checkBox"));
    QVERIFY2(row, "no document row with a check box in view");
    // The same box is kept for the end of the step, where it is clicked again to show that the row
    // outlived the cancelled deletion.
    auto *check = row->findChild<QCheckBox *>(QStringLiteral("checkBox"));
    QVERIFY2(d.click(check), d.why());
    QVERIFY(d.waitFor([check] { return check->isChecked(); }));
    QPushButton *remove = nullptr;
    // The button is looked for by its visible text, and polled, because the bar may offer it only
    // a moment after the check.
    QVERIFY(d.waitFor([&] {
        for (QPushButton *button : page->explorer()->findChildren<QPushButton *>()) {
            if (button->isVisible() && button->text() == QStringLiteral("删除"))
                remove = button;
        }
        return remove != nullptr;
    }));
    QVERIFY(desk::shoot(d, QStringLiteral("drive_checked")));
    QVERIFY2(d.click(remove), d.why());
    CWarnWidget *warn = waitForShown<CWarnWidget>(d);
    DESK_VERIFY(desk::isShown(d, warn));
    DESK_VERIFY(desk::isAbove(d, warn, walk.main));
    DESK_VERIFY(desk::isInsideScreen(d, warn));
    DESK_VERIFY(desk::isSizedToContent(warn));
    DESK_VERIFY(desk::hasOwnTitle(d, warn));
    DESK_VERIFY(desk::hasNoBlackFrame(d, warn));
    QVERIFY(desk::shoot(d, QStringLiteral("drive_delete_confirmation")));
    // The dialog may be deleted as it closes; the QPointer then turns null, which counts as closed
    // just as a hidden window does.
    QPointer<CWarnWidget> open(warn);
    QVERIFY2(d.click(warn->findChild<QPushButton *>(QStringLiteral("btnCancel"))), d.why());
    QVERIFY(d.waitFor([&] { return !open || !open->isVisible(); }));
    // The drive page stays open between steps, so the document is unchecked again and the next
    // step does not start with a selection.
    QVERIFY2(d.click(check), d.why());
    QVERIFY(d.waitFor([check] { return !check->isChecked(); }));
}

// 上传文件 opens the upload dialog; its 添加文件 the file chooser above it,
// cancelled.
void walkUploadChooser(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CYunpanPageWidget *page = openDrive(walk);
    QVERIFY2(page, "the drive did not show its documents");
    QVERIFY2(d.click(page->findChild<QPushButton *>(QStringLiteral("btnUpFile"))), d.why());
    CUploadFileWidget *upload = waitForShown<CUploadFileWidget>(d);
    DESK_VERIFY(desk::isShown(d, upload));
    DESK_VERIFY(desk::isAbove(d, upload, walk.main));
    DESK_VERIFY(desk::isInsideScreen(d, upload));
    DESK_VERIFY(desk::isSizedToContent(upload));
    DESK_VERIFY(desk::hasOwnTitle(d, upload));
    DESK_VERIFY(desk::hasNoBlackFrame(d, upload));
    QVERIFY(desk::shoot(d, QStringLiteral("drive_upload")));
    // The chooser runs its own modal loop: what the walk does there runs
    // once it is on screen, from inside that loop (acting still only
    // through the X server).
    bool chooserSeen = false;
    // Set before the click that opens the chooser, so that the hook is in place when its loop
    // starts. The lambda works on this function's locals by reference.
    SelvaneSetDialogHook([&](QFileDialog *chooser) {
        chooserSeen = true;
        DESK_VERIFY(desk::isShown(d, chooser));
        DESK_VERIFY(desk::isAbove(d, chooser, upload));
        bringToFront(d, chooser);
        DESK_VERIFY(desk::isInsideScreen(d, chooser));
        DESK_VERIFY(desk::hasOwnTitle(d, chooser));
        DESK_VERIFY(desk::hasNoBlackFrame(d, chooser));
        desk::shoot(d, QStringLiteral("drive_upload_chooser"));
        auto *box = chooser->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        // The step cannot go on while the chooser's loop runs, so there are two ways out: its
        // Cancel button, or Escape when the button box or the button is not found.
        if (QPushButton *cancel = box ? box->button(QDialogButtonBox::Cancel) : nullptr)
            d.click(cancel);
        else
            d.pressKey(Qt::Key_Escape);
        d.waitFor([chooser] { return !chooser->isVisible(); });
    });
    QVERIFY2(d.click(upload->findChild<QPushButton *>(QStringLiteral("btnSelectFile"))), d.why());
    // The click travels through the X server, so the chooser may open only while this wait handles
    // events. The flag also tells a chooser that never came from one that was cancelled.
    QVERIFY(d.waitFor([&] { return chooserSeen; }));
    // Emptied while the locals it refers to still live; a later chooser would otherwise call into
    // a finished step.
    SelvaneSetDialogHook({});
    // The cancelled chooser has queued nothing, so the dialog closes without the question that
    // walkTypedPathInChooser has to answer.
    QVERIFY(closeWindow(d, upload));
}

// A document saved three times (产品需求说明书.docx): its row menu offers
// 版本, which opens the version list over the main window.
void walkDocumentVersions(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    // The document is looked up by this id, not by its name, and the version list opened at the
    // end must carry the same id.
    constexpr qint64 kVersioned = 8200006;
    CYunpanPageWidget *page = openDrive(walk);
    QVERIFY2(page, "the drive did not show its documents");
    CMyDocExplorerWidget *list = page->explorer();
    QListWidgetItem *item = list->itemOf(kVersioned);
    QVERIFY2(item, "the drive does not list the document with versions");
    // Scrolled to as a person does, with the wheel.
    const auto inView = [&] {
        // Only the row's centre has to be in the viewport, because the right click below lands at
        // half its height. A row 40 px high that starts at y -15 has its centre at 4 and counts as
        // in view.
        CFileInfoItemWidget *row = list->rowWidget(item);
        return row && row->isVisible()
            && list->listWidget()->viewport()->rect().contains(
                list->listWidget()->visualItemRect(item).center());
    };
    // Scrolls one way only, so the row has to be in view already or further along. After 20 turns
    // of 3 the check below fails the step; a wait that times out within a turn just leads to the
    // next one.
    for (int turns = 0; turns < 20 && !inView(); ++turns) {
        QVERIFY2(d.scroll(list->listWidget()->viewport(), 3), d.why());
        d.waitFor([&] { return inView(); }, 500);
    }
    QVERIFY2(inView(), "the document with versions did not come into view");
    QPointer<QMenu> menu;
    // Connected before the right click so that the signal cannot be missed, and disconnected once
    // the menu is up, because the lambda writes to a local of this function.
    QMetaObject::Connection shown = QObject::connect(
        list, &CExplorerWidget::signal_rowmenushown, [&menu](QMenu *opened) { menu = opened; });
    CFileInfoItemWidget *row = list->rowWidget(item);
    // A point inside the row at a fifth of its width and half its height: (200, 20) in a row of
    // 1000 by 40.
    QVERIFY2(d.rightClick(row, QPoint(row->width() / 5, row->height() / 2)), d.why());
    QVERIFY(d.waitFor([&] { return menu && menu->isVisible(); }));
    QObject::disconnect(shown);
    QAction *versions = menu->findChild<QAction *>(QStringLiteral("action4"));
    QVERIFY2(versions && versions->isVisible(), "the row menu of a document with versions has no 版本");
    QVERIFY(desk::shoot(d, QStringLiteral("drive_row_menu_versions")));
    // An action is no widget that could be clicked itself, so the click goes to the menu at the
    // centre of the action's rectangle.
    QVERIFY2(d.click(menu, menu->actionGeometry(versions).center()), d.why());
    CVersionWidget *dialog = waitForShown<CVersionWidget>(d);
    QVERIFY2(dialog, "版本 opened no version list");
    DESK_VERIFY(desk::isShown(d, dialog));
    DESK_VERIFY(desk::isAbove(d, dialog, walk.main));
    DESK_VERIFY(desk::hasOwnTitle(d, dialog));
    // Shows that the list belongs to the row that was clicked, not merely that some version list
    // opened.
    QCOMPARE(dialog->arcId(), kVersioned);
    QVERIFY(desk::shoot(d, QStringLiteral("drive_versions")));
    QVERIFY(closeWindow(d, dialog));
}

// A folder's path typed into the file chooser's name field and confirmed
// with Enter is what the upload dialog lists, not the folder the chooser
// showed.
void walkTypedPathInChooser(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    // The last part of the path, "picked", is the name the upload queue must show further down.
    const QString folder = walk.workFolder + QStringLiteral("/typed/picked");
    QVERIFY(QDir().mkpath(folder));
    // An empty folder is refused for upload: this one holds a note.
    QFile note(folder + QStringLiteral("/note.txt"));
    // Both the opening and the write are checked, and the close after them flushes the note to
    // disk before the upload dialog looks into the folder.
    QVERIFY(note.open(QIODevice::WriteOnly) && note.write("typed path\n") > 0);
    note.close();
    CYunpanPageWidget *page = openDrive(walk);
    QVERIFY2(page, "the drive did not show its documents");
    QVERIFY2(d.click(page->findChild<QPushButton *>(QStringLiteral("btnUpFile"))), d.why());
    CUploadFileWidget *upload = waitForShown<CUploadFileWidget>(d);
    QVERIFY(upload);
    bool typed = false;
    SelvaneSetDialogHook([&](QFileDialog *chooser) {
        bringToFront(d, chooser);
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name || !d.click(name)) {
            // Said, and the chooser let go: its loop would otherwise hold the walk.
            qWarning("the chooser's name field took no click: %s", d.why());
            desk::shoot(d, QStringLiteral("drive_chooser_not_typed"));
            chooser->reject();
            return;
        }
        // The keys go to whatever holds the keyboard, which is the name field only because the
        // click above succeeded.
        d.typeText(folder);
        desk::shoot(d, QStringLiteral("drive_chooser_typed_path"));
        d.pressKey(Qt::Key_Return);
        // Becomes true only when the chooser has gone after Enter; one that stays open leaves it
        // false and fails the wait after the click.
        typed = d.waitFor([chooser] { return !chooser->isVisible(); });
    });
    QVERIFY2(d.click(upload->findChild<QPushButton *>(QStringLiteral("btnSelectFile"))), d.why());
    QVERIFY2(d.waitFor([&] { return typed; }), "the chooser did not take the typed path with Enter");
    SelvaneSetDialogHook({});
    // The queue may fill a moment after the chooser closes, so it is awaited before its size is
    // compared.
    QVERIFY(d.waitFor([upload] { return !upload->queue().isEmpty(); }));
    QCOMPARE(upload->queue().size(), 1);
    // The folder itself is the single entry: "picked", neither its parent "typed" nor the note.txt
    // inside it.
    QCOMPARE(upload->queue().first().name, QStringLiteral("picked"));
    QVERIFY(desk::shoot(d, QStringLiteral("drive_upload_typed_path")));
    // Closing with a queued upload asks first; confirmed, nothing is sent.
    QPointer<CUploadFileWidget> open(upload);
    QVERIFY2(d.click(upload->findChild<QPushButton *>(QStringLiteral("btnClose"))), d.why());
    CWarnWidget *warn = waitForShown<CWarnWidget>(d);
    QVERIFY(warn);
    // Here btnOk agrees to close despite the queue; the upload dialog goes only after this second
    // click.
    QVERIFY2(d.click(warn->findChild<QPushButton *>(QStringLiteral("btnOk"))), d.why());
    QVERIFY(d.waitFor([&] { return !open || !open->isVisible(); }));
}

} // namespace

// These steps share one drive page, so each ends with the dialogs it opened closed again; a new
// step has to do the same.
ORV_DESK_STEP(2200, "colour-tag picker", walkColourTagPicker);
ORV_DESK_STEP(2300, "delete confirmation", walkDeleteConfirmation);
ORV_DESK_STEP(2400, "upload dialog and its file chooser", walkUploadChooser);
ORV_DESK_STEP(2410, "document versions from the row menu", walkDocumentVersions);
ORV_DESK_STEP(2420, "a typed path in the file chooser", walkTypedPathInChooser);
