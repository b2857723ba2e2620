// CImageViewManager: shows the picture documents of the file lists in the
// image viewer (reached through the bridge, CSessionWindowHelper) and pages
// through the pictures of the list on screen with the viewer's previous and
// next buttons. The document pages register the list they show; a click on
// a picture row calls viewDocument; a picture not in the local cache is
// downloaded from the service's picture address and shown when it arrives.
//
// The current picture is kept by document id, never by a pointer into a
// list, so a reloaded list still pages from it. Every download names the
// stored file it is for: its bytes go only to that file's cache entry,
// written whole, so overlapping downloads each land in their own file and a
// download cut short is never cached; the viewer shows only the picture last
// asked for. A failed download ends the loading picture with a tip. The
// picture address carries the user's token, so it is never logged.
//
// Where the messaging side has installed no viewer and no paging callback,
// the first use installs CPictureViewer and this manager's paging.
//
// Static operations over process-wide state, GUI thread only; the download
// runs on the web service's thread and its answer arrives queued.
#pragma once

#include <QObject>
#include <QString>

class IFileProvider;
class QListWidget;
class QListWidgetItem;

class CImageViewManager : public QObject
{
    Q_OBJECT
public:
    static void registerPictureList(QListWidget *list);
    static void switchPictureList(QListWidget *list);
    static void unregisterPictureList(QListWidget *list);
    static void viewDocument(qint64 resourceId, QListWidgetItem *item);
    static void viewLocalPicture(const QString &path);
    static void downloadAndView(qint64 resourceId);
    static void showNext();
    static void showPrevious();
    static void updateNavigation();

    static bool hasNext();
    static bool hasPrevious();
    static qint64 currentDocumentId();
    static QListWidget *registeredList();
    // Where documents are looked up (the document hub unless a test sets one).
    static void setFileProvider(IFileProvider *provider);
    // Forgets the current picture and the registration (tests).
    static void resetForTesting();

private slots:
    void onPictureLoaded(qlonglong fileId, const QByteArray &data, bool ok);

private:
    CImageViewManager() = default;
    static CImageViewManager *receiver();
    static void ensureViewer();
    static void preview(const QString &path);
    static bool isPictureRow(QListWidgetItem *item);
    static void findNeighbours();
    static QListWidgetItem *findNextPicture();
    static QListWidgetItem *findPreviousPicture();
    static void step(bool next);
};
