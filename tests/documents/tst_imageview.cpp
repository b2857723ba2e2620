/*
 * Tests how document pictures are opened, paged, downloaded and cached. A list item goes to
 * CImageViewManager::viewDocument() with a resource id; the manager takes the cached file or
 * fetches it from the test service, then hands a path and two button flags to the preview hooks,
 * which record them in m_previews. Manager, hooks and cache folder are shared by the whole
 * process, so init() resets them before each test. Two tests clear the hooks so that the real
 * CPictureViewer opens, and the last one uses a viewer directly.
 */
#include "explorerfixture.h"

#include <app/imhost/imsdk/session_window_helper.h>
#include <core/cuserdata.h>
#include <core/serviceurls.h>
#include <data/documents/fileaddresses.h>
#include <documents/cimageviewmanager.h>
#include <documents/cpictureviewer.h>
#include <documents/explorerroles.h>
#include <support/hostilepicture.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace doctest;

namespace {

// One call of the viewer: the path and its two flags.
struct Preview
{
    // Empty when the call just refreshes the two buttons and leaves the shown picture as it is.
    QString path;
    bool next = false;
    bool previous = false;
};

// The colour makes the encoded bytes differ from picture to picture, so a cached file's content
// tells which download it came from.
QByteArray pngBytes(const QColor &colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes into the byte array it was given, so the array is complete once save()
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Puts a file where the manager looks for a finished download, so opening that resource needs no
// request. A failed QVERIFY leaves just this helper; the calling test runs on, already marked as
// failed.
void cache(qint64 resource, const QByteArray &bytes)
{
    QFile file(CUserData::cachePath(resource));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Test routes are matched by path, so scheme and host are dropped. The closing slash ends the
// segment, and the parts of the address that vary follow it.
QString showImgPrefix()
{
    return QUrl(g_url_spaceService_showImg).path() + QLatin1Char('/');
}

} // namespace

// The provider is handed to the manager by address and the hooks capture this object, so init()
// and cleanup() have to stay a pair.
class TestImageView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pagingStepsFromPictureToPicture_data();
    void pagingStepsFromPictureToPicture();
    void anotherPagesListIsPagedFromItsFirstPicture();
    void noRegisteredListTurnsBothButtonsOff();
    void pictureViewedTwiceIsDownloadedOnce();
    void overlappingDownloadsLandInTheirOwnFiles();
    void failedDownloadIsNeverCached_data();
    void failedDownloadIsNeverCached();
    void viewerButtonsAndKeysAskForNeighbours();
    void oversizedDocumentPictureIsNeverDecoded();
    void aBrokenAnimationSaysSoInsteadOfLoading();

private:
    // Builds the list from a layout: P picture, F folder, X other type,
    // U a document the hub does not know, N a picture without access.
    void buildList(QListWidget &list, const QString &layout, qint64 firstId);

    servicetest::ServiceFixture m_service;
    RecordProvider m_provider;
    QList<Preview> m_previews;
};

// Runs ahead of the first init(), which deletes a whole cache folder. By then, locations taken
// from QStandardPaths are the test ones.
void TestImageView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestImageView::init()
{
    QVERIFY(m_service.start());
    m_previews.clear();
    m_provider.records.clear();
    // The id 1 is just a way to ask for the folder: cachePath() gives a file in it, and its parent
    // is removed with all earlier downloads.
    QDir(QFileInfo(CUserData::cachePath(1)).absolutePath()).removeRecursively();
    // The result is dropped on purpose, as the call is made for its effect on the folder just
    // removed. cache() needs that folder, and QFile does not create missing ones.
    CUserData::cachePath(1);
    CImageViewManager::resetForTesting();
    CImageViewManager::setFileProvider(&m_provider);
    auto &hooks = dvz_comp::SessionWindowHooks::Get();
    // The hook passes its flags as integers, so anything but zero counts as true.
    hooks.previewImage = [this](const std::wstring &path, int next, int previous) {
        m_previews.append({QString::fromStdWString(path), next != 0, previous != 0});
    };
    // This hook brings a path without flags, so such calls are recorded with both buttons off.
    hooks.previewImageList = [this](const std::wstring &path) {
        m_previews.append({QString::fromStdWString(path), false, false});
    };
}

// The hooks hold lambdas that capture this object. Clearing them keeps later tests in the process
// from recording into it.
void TestImageView::cleanup()
{
    CImageViewManager::resetForTesting();
    dvz_comp::SessionWindowHooks::Get().previewImage = nullptr;
    dvz_comp::SessionWindowHooks::Get().previewImageList = nullptr;
}

// Each letter makes one row and takes one id; blanks take neither. "P F P" from 100 gives rows 0
// to 2 with documents 100 to 102 and resources 1100 to 1102.
void TestImageView::buildList(QListWidget &list, const QString &layout, qint64 firstId)
{
    // Clearing deletes the old items, so item pointers taken before a rebuild are no longer valid.
    // The ids start over from firstId, which lets the manager find its place again.
    list.clear();
    qint64 id = firstId;
    for (QChar kind : layout) {
        if (kind == QLatin1Char(' '))
            continue;
        // F becomes type 0 and X type 2. P, U and N are all type 7, so the last two differ from a
        // picture in their record or access alone.
        const int atype = kind == QLatin1Char('F') ? 0 : kind == QLatin1Char('X') ? 2 : 7;
        DocumentRecord doc = record(id, QStringLiteral("文档%1").arg(id), atype, id + 1000);
        // The row for U is still added to the list, but asking the provider for its id finds
        // nothing.
        if (kind != QLatin1Char('U'))
            m_provider.records.insert(id, doc);
        auto *item = new QListWidgetItem(&list);
        item->setData(explorerrole::Id, id);
        item->setData(explorerrole::ResourceId, id + 1000);
        item->setData(explorerrole::Access, kind == QLatin1Char('N') ? -1 : 0);
        // U and N get a cached file too, so when paging skips them, a missing file cannot be the
        // reason.
        if (atype == 7)
            cache(id + 1000, pngBytes(Qt::darkCyan));
        ++id;
    }
}

// A shownRow of -1 means the action must bring no new picture. The two flags are then those of the
// picture that stays open.
void TestImageView::pagingStepsFromPictureToPicture_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("current"); // row opened first
    QTest::addColumn<QString>("action"); // "", "next", "previous", "reload next"
    QTest::addColumn<int>("shownRow"); // row shown by the action, -1 none
    QTest::addColumn<bool>("next");
    QTest::addColumn<bool>("previous");

    QTest::newRow("lone picture") << "P" << 0 << "" << 0 << false << false;
    QTest::newRow("lone picture among others") << "F P X" << 1 << "next" << -1 << false << false;
    QTest::newRow("first picture") << "P F P X P" << 0 << "" << 0 << true << false;
    // Nothing lies before row 0, so the call carries an empty path and repeats the flags for row
    // 0: next on, previous off.
    QTest::newRow("previous of the first only refreshes")
        << "P F P X P" << 0 << "previous" << -1 << true << false;
    QTest::newRow("last picture") << "P F P X P" << 4 << "" << 4 << false << true;
    QTest::newRow("next of the last only refreshes") << "P F P X P" << 4 << "next" << -1 << false << true;
    // Rows 1 to 3 are a folder, another type and an unknown document. The step lands on row 4, the
    // last picture, so next goes off.
    QTest::newRow("next steps over folders and others") << "P F X U P" << 0 << "next" << 4 << false << true;
    // Going back from row 4 passes row 3 and stops at row 2. Pictures at 0 and 4 leave both
    // buttons on.
    QTest::newRow("previous steps back over them") << "P F P X P" << 4 << "previous" << 2 << true << true;
    QTest::newRow("pictures without access are skipped") << "P N P" << 0 << "next" << 2 << false << true;
    // Document 102 is open when the list is rebuilt. Its row is found again by that id, and the
    // next picture is 104 in row 4.
    QTest::newRow("reloaded list keeps the place by id")
        << "P F P X P" << 2 << "reload next" << 4 << false << true;
}

void TestImageView::pagingStepsFromPictureToPicture()
{
    QFETCH(QString, layout);
    QFETCH(int, current);
    QFETCH(QString, action);
    QFETCH(int, shownRow);
    QFETCH(bool, next);
    QFETCH(bool, previous);
    QListWidget list;
    buildList(list, layout, 100);
    CImageViewManager::registerPictureList(&list);
    QListWidgetItem *opened = list.item(current);
    CImageViewManager::viewDocument(opened->data(explorerrole::ResourceId).toLongLong(), opened);
    // Opening a cached picture makes exactly one call. The record is then emptied so that what
    // follows comes from the action.
    QCOMPARE(m_previews.size(), 1);
    m_previews.clear();
    // The rebuild deletes the item behind opened. Only the branch for an empty action reads it
    // again, and a reload does not get there.
    if (action.startsWith(QLatin1String("reload")))
        buildList(list, layout, 100);
    // Matching the end of the word covers both "next" and "reload next". With no action, the
    // record is put together from hasNext() and hasPrevious(), so the checks below test those two
    // answers as well.
    if (action.endsWith(QLatin1String("next")))
        CImageViewManager::showNext();
    else if (action == QLatin1String("previous"))
        CImageViewManager::showPrevious();
    else
        m_previews.append({CUserData::cachePath(opened->data(explorerrole::ResourceId).toLongLong()),
            CImageViewManager::hasNext(), CImageViewManager::hasPrevious()});

    QVERIFY(!m_previews.isEmpty());
    const Preview last = m_previews.last();
    if (shownRow == -1) {
        QVERIFY(last.path.isEmpty());
    } else {
        // The expected path is read from the list as it is now, so after a reload it comes from
        // the new items.
        QCOMPARE(last.path,
            CUserData::cachePath(list.item(shownRow)->data(explorerrole::ResourceId).toLongLong()));
        QCOMPARE(
            CImageViewManager::currentDocumentId(), list.item(shownRow)->data(explorerrole::Id).toLongLong());
    }
    QCOMPARE(last.next, next);
    QCOMPARE(last.previous, previous);
}

void TestImageView::anotherPagesListIsPagedFromItsFirstPicture()
{
    QListWidget first;
    QListWidget other;
    buildList(first, QStringLiteral("P P P"), 100);
    buildList(other, QStringLiteral("F P X P"), 200);
    CImageViewManager::registerPictureList(&first);
    // Resource 1101 belongs to document 101 in row 1, which has a neighbour on either side in its
    // own list.
    CImageViewManager::viewDocument(1101, first.item(1));
    CImageViewManager::switchPictureList(&other);
    // Document 101 is not in the new list, so there is no place to step back from. Paging starts
    // at that list's first picture, row 1 with resource 1201.
    CImageViewManager::showPrevious();
    QCOMPARE(m_previews.last().path, CUserData::cachePath(1201));
    // Row 2 is of another type, so the step goes from row 1 to row 3, resource 1203. That is the
    // last picture, hence no next.
    CImageViewManager::showNext();
    QCOMPARE(m_previews.last().path, CUserData::cachePath(1203));
    QVERIFY(!m_previews.last().next);
    QVERIFY(m_previews.last().previous);
}

void TestImageView::noRegisteredListTurnsBothButtonsOff()
{
    QListWidget list;
    buildList(list, QStringLiteral("P P"), 100);
    CImageViewManager::registerPictureList(&list);
    CImageViewManager::viewDocument(1100, list.item(0));
    // Shows that the button was on with the list registered, so its going off below is due to the
    // removal.
    QVERIFY(CImageViewManager::hasNext());
    CImageViewManager::unregisterPictureList(&list);
    m_previews.clear();
    CImageViewManager::showNext();
    // The call must still reach the viewer once, with an empty path, or its buttons would stay as
    // they were.
    QCOMPARE(m_previews.size(), 1);
    QVERIFY(m_previews.last().path.isEmpty());
    QVERIFY(!m_previews.last().next && !m_previews.last().previous);
}

// The first view has to fetch the picture and store it; the second has to be served from that file
// with no further request.
void TestImageView::pictureViewedTwiceIsDownloadedOnce()
{
    const QByteArray bytes = pngBytes(Qt::red);
    m_service.server.routePrefix("GET", showImgPrefix(), orvtest::Answer::raw(bytes, "image/png"));
    QListWidget list;
    CImageViewManager::registerPictureList(&list);
    auto *item = new QListWidgetItem(&list);
    item->setData(explorerrole::Id, 7);
    // A file left in the cache would be shown without a request, and the count below would be
    // wrong.
    QVERIFY(!CUserData::hasCache(5007));
    CImageViewManager::viewDocument(5007, item);
    QTRY_VERIFY(!m_previews.isEmpty() && m_previews.last().path == CUserData::cachePath(5007));
    QCOMPARE(m_service.server.requests().size(), 1);
    const QString path = m_service.server.requests().first().decodedPath();
    // The address carries the token the service asks for, then the stored file.
    QVERIFY(path.endsWith(QStringLiteral("/%1/5007/0/0").arg(servicetest::kToken)));
    QFile cached(CUserData::cachePath(5007));
    QVERIFY(cached.open(QIODevice::ReadOnly));
    // The file must hold the bytes as the service sent them, not a picture encoded anew.
    QCOMPARE(cached.readAll(), bytes);

    CImageViewManager::viewDocument(5007, item);
    // Checked without waiting: a cached picture is shown within the call itself.
    QCOMPARE(m_previews.last().path, CUserData::cachePath(5007));
    // Replies are settled before counting, so that a second request on its way would not be
    // missed.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(servicetest::sentPaths(m_service).size(), 1);
}

void TestImageView::overlappingDownloadsLandInTheirOwnFiles()
{
    const QByteArray slow = pngBytes(Qt::blue);
    const QByteArray fast = pngBytes(Qt::green);
    // The answer is chosen when a request arrives. The one for 6001 is held until "slow" is
    // released, which lets the later request for 6002 finish first.
    m_service.server.routePrefix(
        "GET", showImgPrefix(), orvtest::Script([&](const orvtest::RecordedRequest &request) {
            return request.decodedPath().contains(QStringLiteral("/6001/"))
                ? orvtest::Answer::raw(slow, "image/png").heldUntil("slow")
                : orvtest::Answer::raw(fast, "image/png");
        }));
    QListWidget list;
    CImageViewManager::registerPictureList(&list);
    auto *first = new QListWidgetItem(&list);
    first->setData(explorerrole::Id, 61);
    auto *second = new QListWidgetItem(&list);
    second->setData(explorerrole::Id, 62);
    CImageViewManager::viewDocument(6001, first);
    CImageViewManager::viewDocument(6002, second);
    // The first picture comes last.
    QTRY_VERIFY(CUserData::hasCache(6002));
    m_service.server.release("slow");
    QTRY_VERIFY(CUserData::hasCache(6001) && CUserData::hasCache(6002));
    QFile a(CUserData::cachePath(6001));
    QFile b(CUserData::cachePath(6002));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Were both downloads to write to one shared place, a file would hold the other's colour or a
    // mixture of the two.
    QCOMPARE(a.readAll(), slow);
    QCOMPARE(b.readAll(), fast);
    // Only the picture asked for last is shown.
    QStringList shown;
    for (const Preview &preview : qAsConst(m_previews)) {
        if (preview.path.startsWith(QFileInfo(CUserData::cachePath(1)).absolutePath()))
            shown << QFileInfo(preview.path).fileName();
    }
    // 6001 arrives after 6002 but was asked for earlier. It goes to the cache without taking the
    // place of the newer picture.
    QCOMPARE(shown, QStringList {QStringLiteral("6002")});
}

void TestImageView::failedDownloadIsNeverCached_data()
{
    QTest::addColumn<int>("answerKind");
    QTest::newRow("reply cut short") << 0;
    QTest::newRow("http error") << 1;
    QTest::newRow("error envelope") << 2;
}

// Three ways to fail end alike: the loading picture gives way to the failure picture, a tip
// appears, and no cache file is left.
void TestImageView::failedDownloadIsNeverCached()
{
    QFETCH(int, answerKind);
    const QByteArray bytes = pngBytes(Qt::yellow);
    // Kind 0 stops after half of the bytes, kind 1 answers with status 500, and kind 2 sends an
    // error message where a picture was expected.
    orvtest::Answer answer = answerKind == 0 ? orvtest::Answer::cutShort(bytes, bytes.size() / 2)
        : answerKind == 1                    ? orvtest::Answer::httpStatus(500)
                          : orvtest::Answer::envelope(403, QVariant(), QStringLiteral("没有权限"));
    m_service.server.routePrefix("GET", showImgPrefix(), answer);
    QListWidget list;
    auto *item = new QListWidgetItem(&list);
    item->setData(explorerrole::Id, 8);
    CImageViewManager::viewDocument(7008, item);
    // Set within the call, before the event loop has handled any reply.
    QCOMPARE(m_previews.last().path, g_loadingGifPath);
    QTRY_COMPARE(m_previews.last().path, QStringLiteral(":/style/blue/documents/picture_failed.png"));
    QVERIFY(CTools::currentTip() && CTools::currentTip()->isVisible());
    // A file left here would count as the finished picture, and the next view would show it
    // instead of downloading again.
    QVERIFY(!CUserData::hasCache(7008));
}

void TestImageView::viewerButtonsAndKeysAskForNeighbours()
{
    auto &hooks = dvz_comp::SessionWindowHooks::Get();
    // With no hook in place, the manager opens its own viewer, which is what this test needs.
    hooks.previewImage = nullptr;
    hooks.previewImageList = nullptr;
    QListWidget list;
    // Makes pictures 1300, 1302 and 1303 with a folder after the first. Opening row 2 leaves a
    // neighbour on both sides.
    buildList(list, QStringLiteral("P F P P"), 300);
    CImageViewManager::registerPictureList(&list);
    CImageViewManager::viewDocument(1302, list.item(2));
    CPictureViewer *viewer = nullptr;
    // The manager does not hand out its viewer here, so it is picked from the top-level windows by
    // type.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<CPictureViewer *>(widget))
            viewer = found;
    }
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->isVisible());
    QCOMPARE(viewer->currentPath(), CUserData::cachePath(1302));
    QVERIFY(viewer->canGoNext());
    QVERIFY(viewer->canGoPrevious());
    // Other keys leave the picture where it is.
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Space, Qt::Key_A})
        QTest::keyClick(viewer, key);
    QCOMPARE(viewer->currentPath(), CUserData::cachePath(1302));
    QTest::keyClick(viewer, Qt::Key_Right);
    // The files are all cached by buildList(), so the path can be compared straight after the key
    // press.
    QCOMPARE(viewer->currentPath(), CUserData::cachePath(1303));
    QVERIFY(!viewer->canGoNext());
    // Right at the last picture asks for nothing.
    QTest::keyClick(viewer, Qt::Key_Right);
    QCOMPARE(viewer->currentPath(), CUserData::cachePath(1303));
    // The button has to lead to the same step as the keys: from 1303 back to 1302.
    viewer->findChild<QPushButton *>(QStringLiteral("btnPrevious"))->click();
    QCOMPARE(viewer->currentPath(), CUserData::cachePath(1302));
    QVERIFY(orvtest::saveWindowShot(viewer, QStringLiteral("documents_picture_viewer")));
    viewer->close();
}

// A document picture that claims 30000 x 30000 pixels (3.6 GB decoded) is
// refused by its header, in words, and never decoded.
void TestImageView::oversizedDocumentPictureIsNeverDecoded()
{
    auto &hooks = dvz_comp::SessionWindowHooks::Get();
    hooks.previewImage = nullptr;
    hooks.previewImageList = nullptr;
    QListWidget list;
    buildList(list, QStringLiteral("P"), 400);
    // Has to come after buildList(), which stores a small valid picture under the same resource;
    // this call overwrites it.
    cache(1400, orvtest::hugePng(QSize(30000, 30000), false));
    CImageViewManager::registerPictureList(&list);
    CImageViewManager::viewDocument(1400, list.item(0));
    CPictureViewer *viewer = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<CPictureViewer *>(widget))
            viewer = found;
    }
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->isVisible());
    // The refused picture still counts as the current one. The refusal shows in the text alone.
    QCOMPARE(viewer->currentPath(), CUserData::cachePath(1400));
    QCOMPARE(viewer->shownText(), QStringLiteral("图片过大，无法显示"));
    viewer->close();
}

// A GIF document that is no readable animation ends the look of loading:
// nothing more will come for it.
void TestImageView::aBrokenAnimationSaysSoInsteadOfLoading()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.gif"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("no picture at all");
    // Closing writes out what QFile still buffers, so the viewer reads the whole text and not an
    // empty file.
    file.close();
    CPictureViewer viewer;
    viewer.showSingle(path);
    // Read right after showSingle(), so the failure has to be known without waiting for a later
    // event.
    QCOMPARE(viewer.shownText(), QStringLiteral("无法显示该图片"));
    // The stand-in of a picture still downloading keeps saying so.
    viewer.showSingle(fileaddresses::loadingPicture());
    // The text may be empty or say that the picture is loading, but it must not be the message of
    // the broken file before it.
    QVERIFY(viewer.shownText().isEmpty() || viewer.shownText() == QStringLiteral("图片加载中..."));
    viewer.close();
}

ORV_TEST_CLASS(TestImageView, "net");
#include "tst_imageview.moc"
