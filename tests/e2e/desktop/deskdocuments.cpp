// The cloud drive at the desktop: a document's colour-tag picker, the
// delete confirmation of a checked document, and the upload dialog with its
// file chooser.
#include "deskwalk.h"

#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/cmydocexplorerwidget.h>
#include <documents/cselectcolorwidget.h>
#include <documents/drive/cyunpanpagewidget.h>
#include <documents/upload/cuploadfilewidget.h>
#include <selvane/selvanetesting.h>
#include <widgets/clistwidget.h>
#include <widgets/cwarnwidget.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

using namespace e2etest;

CYunpanPageWidget *openDrive(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    if (main->currentNavId() != NavigateParam::kCloudDrive
        && !d.click(main->navigateBar()->item(NavigateParam::kCloudDrive)))
        qWarning("%s", d.why());
    CYunpanPageWidget *page = nullptr;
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
    d.waitFor([&] {
        for (int i = 0; i < list->listWidget()->count() && !found; ++i) {
            QListWidgetItem *item = list->listWidget()->item(i);
            CFileInfoItemWidget *row = list->isDocumentItem(item) ? list->rowWidget(item) : nullptr;
            QWidget *part = row ? row->findChild<QWidget *>(child) : nullptr;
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
    auto *check = row->findChild<QCheckBox *>(QStringLiteral("checkBox"));
    QVERIFY2(d.click(check), d.why());
    QVERIFY(d.waitFor([check] { return check->isChecked(); }));
    QPushButton *remove = nullptr;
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
    QPointer<CWarnWidget> open(warn);
    QVERIFY2(d.click(warn->findChild<QPushButton *>(QStringLiteral("btnCancel"))), d.why());
    QVERIFY(d.waitFor([&] { return !open || !open->isVisible(); }));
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
        if (QPushButton *cancel = box ? box->button(QDialogButtonBox::Cancel) : nullptr)
            d.click(cancel);
        else
            d.pressKey(Qt::Key_Escape);
        d.waitFor([chooser] { return !chooser->isVisible(); });
    });
    QVERIFY2(d.click(upload->findChild<QPushButton *>(QStringLiteral("btnSelectFile"))), d.why());
    QVERIFY(d.waitFor([&] { return chooserSeen; }));
    SelvaneSetDialogHook({});
    QVERIFY(closeWindow(d, upload));
}

} // namespace

ORV_DESK_STEP(2200, "colour-tag picker", walkColourTagPicker);
ORV_DESK_STEP(2300, "delete confirmation", walkDeleteConfirmation);
ORV_DESK_STEP(2400, "upload dialog and its file chooser", walkUploadChooser);
