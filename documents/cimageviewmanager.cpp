/*
 * Decides which picture the viewer shows and whether its paging buttons are on. State shared by
 * the whole process holds the registered list, the current document id, the stored file being
 * waited for and the two paging flags. viewDocument sets the current id, recomputes the flags from
 * the list and then shows the cached file or starts a download; onPictureLoaded finishes the
 * second path. Paging comes back through step, which finds the neighbouring row and calls
 * viewDocument again. The flags reach the viewer only as arguments of a preview, so they have to
 * be right before each one.
 */
#include "cimageviewmanager.h"

#include "cpictureviewer.h"
#include "explorerroles.h"

#include <app/imhost/imsdk/host_callbacks.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <core/cuserdata.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/fileaddresses.h>
#include <widgets/ctools.h>
#include <widgets/lists/clistwidget.h>

#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QSaveFile>

namespace {

struct ViewState
{
    // A QPointer, so a list destroyed without being unregistered reads as null, which the code
    // below treats as no list.
    QPointer<QListWidget> list;
    // The document whose picture was last shown; -1 none.
    qint64 currentId = -1;
    // The stored file whose download the viewer waits for; 0 none.
    qint64 awaitedFileId = 0;
    bool hasNext = false;
    bool hasPrevious = false;
    IFileProvider *provider = nullptr;
};

ViewState &state()
{
    static ViewState s;
    return s;
}

QPointer<CPictureViewer> &viewer()
{
    static QPointer<CPictureViewer> window;
    return window;
}

// Creates the viewer on first use and again if it has been destroyed, since the QPointer is then
// null. The paging callback is looked up at each click, so a callback installed after the window
// was made is the one that runs.
CPictureViewer *viewerWindow()
{
    if (!viewer()) {
        viewer() = new CPictureViewer;
        QObject::connect(viewer(), &CPictureViewer::signal_paging, [](int next) {
            if (const auto &paging = dvz_ui::HostCallbacks::Get().imagePaging)
                paging(next);
        });
    }
    return viewer();
}

const QString kFailedPicture = QStringLiteral(":/style/blue/documents/picture_failed.png");

} // namespace

// Gives the static operations an object that can receive a signal. It is made and connected once,
// on the first download, and kept for the life of the process.
CImageViewManager *CImageViewManager::receiver()
{
    static CImageViewManager *object = [] {
        auto *made = new CImageViewManager;
        // Queued, so the slot runs in the receiver's thread even when the signal is emitted from
        // another; the slot touches the shared state and the viewer without a lock.
        connect(CDocumentCenter::instance(), &CDocumentCenter::signal_pictureLoaded, made,
            &CImageViewManager::onPictureLoaded, Qt::QueuedConnection);
        return made;
    }();
    return object;
}

// Fills only the slots that are empty, so callbacks already installed by the host stay in place.
// It runs before each preview and costs just a few checks once the slots are set.
void CImageViewManager::ensureViewer()
{
    auto &hooks = dvz_comp::SessionWindowHooks::Get();
    if (!hooks.previewImage) {
        hooks.previewImage = [](const std::wstring &path, int next, int previous) {
            viewerWindow()->showPicture(QString::fromStdWString(path), next != 0, previous != 0);
        };
    }
    if (!hooks.previewImageList) {
        hooks.previewImageList
            = [](const std::wstring &path) { viewerWindow()->showSingle(QString::fromStdWString(path)); };
    }
    auto &host = dvz_ui::HostCallbacks::Get();
    if (!host.imagePaging)
        host.imagePaging = [](int next) { step(next != 0); };
}

void CImageViewManager::preview(const QString &path)
{
    ensureViewer();
    dvz_comp::CSessionWindowHelper::PreviewImage(
        path.toStdString(), state().hasNext ? 1 : 0, state().hasPrevious ? 1 : 0);
}

void CImageViewManager::registerPictureList(QListWidget *list)
{
    state().list = list;
    if (list) {
        state().hasNext = false;
        state().hasPrevious = false;
    }
}

void CImageViewManager::switchPictureList(QListWidget *list)
{
    // Switching to the list already registered returns early, so its paging flags survive; a
    // different list starts with both off until the next scan.
    if (!list || list == state().list)
        return;
    state().list = list;
    state().hasNext = false;
    state().hasPrevious = false;
}

void CImageViewManager::unregisterPictureList(QListWidget *list)
{
    state().hasNext = false;
    state().hasPrevious = false;
    // Clears the registration only if it still names this list, so a page that unregisters late
    // does not remove a list another page has registered since.
    if (state().list == list)
        state().list = nullptr;
}

// Two ids are in play: resourceId names the stored file and its cache entry, while currentId is
// the document id taken from the row and used to find neighbours. Without an item, currentId
// becomes -1 and no row counts as current.
void CImageViewManager::viewDocument(qint64 resourceId, QListWidgetItem *item)
{
    state().currentId = item ? item->data(explorerrole::Id).toLongLong() : -1;
    updateNavigation();
    if (CUserData::hasCache(resourceId)) {
        // Stops waiting for an earlier download, so its late arrival cannot replace the cached
        // picture shown now.
        state().awaitedFileId = 0;
        preview(CUserData::cachePath(resourceId));
        return;
    }
    downloadAndView(resourceId);
}

void CImageViewManager::viewLocalPicture(const QString &path)
{
    // With a current document the picture is shown with paging flags; with none (-1) it goes
    // through the list hook, which takes a path alone.
    if (state().currentId != -1) {
        preview(path);
        return;
    }
    ensureViewer();
    dvz_comp::CSessionWindowHelper::PreviewImageList(path.toStdString());
}

// The receiver is connected before the request goes out, so the answer finds a listener.
void CImageViewManager::downloadAndView(qint64 resourceId)
{
    receiver();
    const bool next = state().hasNext;
    const bool previous = state().hasPrevious;
    // The flags are off only while the loading picture is sent, which shows it without paging.
    // They are put back at once because onPictureLoaded reads them when the real picture is shown.
    state().hasNext = false;
    state().hasPrevious = false;
    preview(fileaddresses::loadingPicture());
    state().hasNext = next;
    state().hasPrevious = previous;
    state().awaitedFileId = resourceId;
    CUserData::setCurrentId(resourceId);
    CDocumentCenter::instance()->requestStoredPicture(resourceId);
}

// Stores the data whether or not the viewer still waits for it. If file 10 is requested and then
// file 12, awaitedFileId is 12: the answer for 10 is cached and the slot returns, and the answer
// for 12 is cached and shown.
void CImageViewManager::onPictureLoaded(qlonglong fileId, const QByteArray &data, bool ok)
{
    const bool awaited = fileId == state().awaitedFileId;
    if (ok && !CUserData::hasCache(fileId)) {
        QSaveFile file(CUserData::cachePath(fileId));
        // QSaveFile writes to a temporary file and puts it in place on commit, so a short write
        // leaves no cache entry. A failure here clears ok and is shown like a failed download.
        ok = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    }
    if (!awaited)
        return;
    state().awaitedFileId = 0;
    if (!ok) {
        preview(kFailedPicture);
        CTools::showTip(QStringLiteral("图片加载失败，请稍后重试"));
        return;
    }
    viewLocalPicture(CUserData::cachePath(fileId));
}

// The loading row is tested first because it stands for no document. Rows with access -1 and rows
// whose id the provider cannot find are skipped too, so paging steps over them.
bool CImageViewManager::isPictureRow(QListWidgetItem *item)
{
    if (!item || item->data(CListWidget::LoadingRowRole).toBool())
        return false;
    if (item->data(explorerrole::Access).toInt() == -1)
        return false;
    IFileProvider *provider = state().provider ? state().provider : CDocumentCenter::instance();
    DocumentNode node;
    if (!provider->findFile(item->data(explorerrole::Id).toLongLong(), node, false))
        return false;
    return node.record.atype == 7;
}

void CImageViewManager::updateNavigation()
{
    if (!state().list) {
        state().hasNext = false;
        state().hasPrevious = false;
        preview(QString());
        return;
    }
    findNeighbours();
}

// Scans picture rows in list order. With pictures 3, 5, 8 and current 5, row 3 sets hasPrevious,
// row 5 sets met, and row 8 sets hasNext and ends the scan. If the current id is not in the list,
// any picture sets hasPrevious and hasNext stays false.
void CImageViewManager::findNeighbours()
{
    state().hasNext = false;
    state().hasPrevious = false;
    QListWidget *list = state().list;
    if (!list || list->count() <= 1)
        return;
    bool met = false;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (!isPictureRow(item))
            continue;
        if (met) {
            state().hasNext = true;
            return;
        }
        if (item->data(explorerrole::Id).toLongLong() == state().currentId)
            met = true;
        else
            state().hasPrevious = true;
    }
}

QListWidgetItem *CImageViewManager::findNextPicture()
{
    QListWidget *list = state().list;
    QListWidgetItem *first = nullptr;
    bool met = false;
    for (int i = 0; list && i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (!isPictureRow(item))
            continue;
        if (!first)
            first = item;
        if (met)
            return item;
        if (item->data(explorerrole::Id).toLongLong() == state().currentId)
            met = true;
    }
    // Null means the current picture is the last one. If the current document is no longer in the
    // list, paging restarts at the first picture.
    return met ? nullptr : first;
}

QListWidgetItem *CImageViewManager::findPreviousPicture()
{
    QListWidget *list = state().list;
    QListWidgetItem *first = nullptr;
    QListWidgetItem *latest = nullptr;
    for (int i = 0; list && i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (!isPictureRow(item))
            continue;
        if (!first)
            first = item;
        // latest trails one picture behind the scan: with 3, 5, 8 and current 8 it is 5, and with
        // current 3 it is still null, meaning there is nothing before it.
        if (item->data(explorerrole::Id).toLongLong() == state().currentId)
            return latest;
        latest = item;
    }
    return first;
}

void CImageViewManager::step(bool next)
{
    if (!state().list) {
        state().hasNext = false;
        state().hasPrevious = false;
        preview(QString());
        return;
    }
    QListWidgetItem *target = next ? findNextPicture() : findPreviousPicture();
    if (target) {
        viewDocument(target->data(explorerrole::ResourceId).toLongLong(), target);
        return;
    }
    // No row to go to, for instance because the list changed after the flags were sent. The flags
    // are recomputed and passed on with an empty path.
    findNeighbours();
    preview(QString());
}

void CImageViewManager::showNext()
{
    step(true);
}

void CImageViewManager::showPrevious()
{
    step(false);
}

bool CImageViewManager::hasNext()
{
    return state().hasNext;
}

bool CImageViewManager::hasPrevious()
{
    return state().hasPrevious;
}

qint64 CImageViewManager::currentDocumentId()
{
    return state().currentId;
}

QListWidget *CImageViewManager::registeredList()
{
    return state().list;
}

void CImageViewManager::setFileProvider(IFileProvider *provider)
{
    state().provider = provider;
}

void CImageViewManager::resetForTesting()
{
    // Also drops the test's file provider, so lookups go back to the document centre. Viewer hooks
    // already installed stay.
    state() = ViewState();
}
