// The attachment rows of the task pages: the list's height, the preview by
// file type, the name proposed for a download, and a cancelled save that
// starts nothing.
#include <projects/task/ctaskbase.h>

#include "taskfixture.h"

#include <core/cconfigmanager.h>
#include <core/cuserdata.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/documenthelpers.h>
#include <support/testregistry.h>

#include <QDesktopServices>
#include <QFile>
#include <QListWidget>
#include <QScopeGuard>
#include <QtTest>

using namespace tasktest;

namespace {
// Identifies the one document of the preview cases. The row's data, the cache path, the click and
// the expected "video:" entry are all built from it, so they can't drift apart.
constexpr qint64 kArc = 4120101;
} // namespace

// Collects the addresses handed to the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // The desktop services call this slot by its name, given as text in init(). Renaming it still
    // compiles, but no address would arrive here any more.
    void openUrl(const QUrl &url) { urls << url; }
};

class TestTaskBase : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsSetTheListHeight();
    void previewByFileType_data();
    void previewByFileType();
    void proposedDownloadName_data();
    void proposedDownloadName();
    void cancelledSaveStartsNothing();

private:
    void loadArcs(const QVariantList &arcs);
    servicetest::ServiceFixture m_service;
    UrlCatcher m_browser;
    // Holds "picture:<path>" or "video:<id>", one entry per call of a viewer hook.
    QStringList m_shown;
    // The proposal exactly as the save dialog got it. It may begin with a folder, so the cases
    // compare its end.
    QString m_proposed;
};

void TestTaskBase::init()
{
    QVERIFY(m_service.start());
    m_browser.urls.clear();
    m_shown.clear();
    m_proposed.clear();
    // Both schemes are caught, since a page opened under either one would otherwise start the
    // system's browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "openUrl");
    DocumentHelperHooks hooks;
    hooks.viewLocalPicture = [this](const QString &path) { m_shown << QStringLiteral("picture:") + path; };
    hooks.playVideo = [this](qint64 id, const QString &) { m_shown << QStringLiteral("video:%1").arg(id); };
    // Keeps the proposed name, then returns an empty path, which is how a cancelled dialog looks
    // to the caller.
    hooks.saveFileDialog = [this](const QString &, const QString &proposed, const QString &) {
        m_proposed = proposed;
        return QString(); // the user cancels
    };
    DocumentHelperHooks::install(hooks);
}

void TestTaskBase::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The installed hooks capture this object, so empty ones replace them before the next case or
    // test class runs.
    DocumentHelperHooks::install(DocumentHelperHooks());
}

// Fetches the given documents through the real request path, so that the manager holds them as it
// would in the program. The rows need only id, title and type; the task they belong to is filled
// in here.
void TestTaskBase::loadArcs(const QVariantList &given)
{
    QVariantList arcs;
    for (const QVariant &arc : given) {
        QVariantMap entry = arc.toMap();
        // Written into a copy: the caller's list stays as it was, and a parent or task given there
        // would be replaced.
        entry.insert("parentId", kTask);
        entry.insert("taskId", kTask);
        arcs << entry;
    }
    m_service.answer(QStringLiteral("/tc/knowledgeService/findArcSummarys"),
        servicetest::ServiceFixture::json(QVariantMap {{"list", arcs}}));
    // Watches before the request goes out, so the reply can't be missed. The wait below ends once
    // that one reply is in, and only then may a case read the rows.
    servicetest::ReplyWatcher arcsIn(&CWebService::signal_response_gettaskdocument);
    CSummaryManager::instance()->findArcSummarys(kTask);
    QTRY_COMPARE(arcsIn.count, 1);
}

void TestTaskBase::rowsSetTheListHeight()
{
    QVariantList arcs;
    // Ids run from 100 to 110, so the row at index 3 must carry 103 if the order is kept.
    for (int i = 0; i < 11; ++i)
        arcs << QVariantMap {{"id", 100 + i}, {"title", QStringLiteral("附件%1.txt").arg(i)}, {"atype", 6}};
    loadArcs(arcs);
    CTaskBase page;
    QListWidget list;
    for (const DocumentNode &node : CSummaryManager::instance()->itemArcs(kTask))
        page.addAttachmentRow(node, &list, true);
    QCOMPARE(list.count(), 11);
    // 11 rows of 60 pixels and 2 more for the list: 11 * 60 + 2 = 662.
    QCOMPARE(list.height(), 662);
    QCOMPARE(list.item(3)->data(CTaskBase::kArcIdRole).toLongLong(), qint64(103));
    CTaskBase::clearAttachmentList(&list);
    QCOMPARE(list.count(), 0);
}

void TestTaskBase::previewByFileType_data()
{
    QTest::addColumn<int>("atype");
    QTest::addColumn<int>("transcoded");
    QTest::addColumn<bool>("cached");
    // The prefix picks the branch of checks in previewByFileType(), and the rest is the text to
    // compare. An empty string means no viewer, no address and no tip.
    QTest::addColumn<QString>("expected"); // office, pdf, tip:<text>, shown:<entry>, or nothing
    QTest::newRow("pdf: the preview page") << 5 << 0 << false << QStringLiteral("pdf");
    QTest::newRow("text: the preview page") << 6 << 0 << false << QStringLiteral("pdf");
    QTest::newRow("word: the office editor's open is recorded")
        << 2 << 0 << false << QStringLiteral("office");
    QTest::newRow("spreadsheet: the office editor") << 3 << 0 << false << QStringLiteral("office");
    QTest::newRow("slides: the office editor") << 4 << 0 << false << QStringLiteral("office");
    QTest::newRow("picture not cached: nothing") << 7 << 0 << false << QString();
    // Ends after the prefix because the cache path differs between machines; the check compares
    // only the beginning.
    QTest::newRow("picture cached: the viewer") << 7 << 0 << true << QStringLiteral("shown:picture:");
    QTest::newRow("video still transcoding")
        << 9 << 0 << false << QStringLiteral("tip:视频转码中，请稍后...");
    QTest::newRow("video ready") << 12 << 1 << false << QStringLiteral("shown:video:%1").arg(kArc);
    QTest::newRow("archive") << 11 << 0 << false << QStringLiteral("tip:该格式暂不支持预览");
}

void TestTaskBase::previewByFileType()
{
    QFETCH(int, atype);
    QFETCH(int, transcoded);
    QFETCH(bool, cached);
    QFETCH(QString, expected);
    // The preview pages live under the configured web address.
    const QString pdfPage = g_pdfPreviewUrl;
    g_pdfPreviewUrl = QStringLiteral("http://127.0.0.1:9/tc_web/tc/knowledge/previewPdf/?arcId=%1&title=");
    // Restores the address through a guard, because a failed check leaves the function early and
    // later cases would keep the replaced one.
    const auto restorePage = qScopeGuard([pdfPage] { g_pdfPreviewUrl = pdfPage; });
    loadArcs({QVariantMap {
        {"id", kArc}, {"title", QStringLiteral("附件")}, {"atype", atype}, {"isTranscoding", transcoded}}});
    const QString cache = CUserData::cachePath(kArc);
    // A file left by an earlier row or run would turn the "not cached" picture row into the cached
    // one.
    QFile::remove(cache);
    if (cached) {
        QFile file(cache);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
    }
    // A marker tip: if it still stands after the click, the click showed no tip, and an older tip
    // can't pass for a new one.
    CTools::showTip(QStringLiteral("-"));
    CTaskBase page;
    // Invoked by name on the same thread, so the slot has run when this returns. A slot that isn't
    // found makes the check fail.
    QVERIFY(QMetaObject::invokeMethod(&page, "onClickFileItem", Q_ARG(qlonglong, kArc)));
    QFile::remove(cache);
    if (expected == QStringLiteral("office")) {
        // The office check names the document, whenever it arrives.
        const auto recorded = [this] {
            for (const auto &request : m_service.server.requests()) {
                if (servicetest::headerText(request, "arcId") == QString::number(kArc))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(recorded());
        QCOMPARE(currentTip(), QStringLiteral("-"));
        // Only the preview page is ruled out here; other addresses the office branch may open
        // don't matter to this row.
        QVERIFY(!m_browser.urls.contains(office::pdfPreviewUrl(kArc)));
    } else if (expected == QStringLiteral("pdf")) {
        // The preview page opens at once, for this document, with no check first.
        QCOMPARE(m_browser.urls, QList<QUrl> {office::pdfPreviewUrl(kArc)});
        QCOMPARE(currentTip(), QStringLiteral("-"));
    } else if (expected.startsWith(QStringLiteral("tip:"))) {
        QCOMPARE(currentTip(), expected.mid(4));
    } else if (expected.startsWith(QStringLiteral("shown:"))) {
        QCOMPARE(m_shown.size(), 1);
        // Dropping the six characters of "shown:" leaves the recorded form, such as
        // "video:4120101".
        QVERIFY(m_shown.first().startsWith(expected.mid(6)));
    } else {
        QVERIFY(m_shown.isEmpty());
        QVERIFY(m_browser.urls.isEmpty());
        QCOMPARE(currentTip(), QStringLiteral("-"));
    }
}

void TestTaskBase::proposedDownloadName_data()
{
    QTest::addColumn<QVariantList>("arcs");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("one file") << QVariantList {QVariantMap {{"id", 1}, {"title", "周报.txt"}, {"atype", 6}}}
                              << QStringLiteral("周报.txt");
    // Type 0 is the folder row: its title gets ".zip" added, while a single file keeps its title
    // unchanged.
    QTest::newRow("one folder") << QVariantList {QVariantMap {{"id", 1}, {"title", "资料"}, {"atype", 0}}}
                                << QStringLiteral("资料.zip");
    QTest::newRow("several") << QVariantList {QVariantMap {{"id", 1}, {"title", "a.txt"}, {"atype", 6}},
        QVariantMap {{"id", 2}, {"title", "b.txt"}, {"atype", 6}}}
                             << QStringLiteral("打包下载.zip");
    QTest::newRow("a title with a path stays a name")
        << QVariantList {QVariantMap {{"id", 1}, {"title", "../../etc/x.txt"}, {"atype", 6}}}
        << QStringLiteral("x.txt");
}

void TestTaskBase::proposedDownloadName()
{
    QFETCH(QVariantList, arcs);
    QFETCH(QString, proposed);
    loadArcs(arcs);
    QList<qint64> ids;
    for (const QVariant &arc : arcs)
        ids << arc.toMap().value("id").toLongLong();
    // The cancelled dialog's empty path has to come back to the caller as it is.
    QVERIFY(askAttachmentSavePath(ids, nullptr).isEmpty());
    QVERIFY2(m_proposed.endsWith(proposed), qPrintable(m_proposed));
    // Needed beside the check above: "../../etc/x.txt" also ends in "x.txt", so only this line
    // shows that the title's folders were dropped.
    QVERIFY(!m_proposed.contains(QStringLiteral("/etc/")));
}

void TestTaskBase::cancelledSaveStartsNothing()
{
    loadArcs({QVariantMap {{"id", 1}, {"title", "周报.txt"}, {"atype", 6}}});
    CTaskBase page;
    QVERIFY(QMetaObject::invokeMethod(
        &page, "onDownLoadItem", Q_ARG(QVariantMap, (QVariantMap {{"state", 100}, {"arcId", 1}}))));
    // Proves that the dialog was reached. Without it, a slot that returned early would also send
    // no download and pass.
    QCOMPARE(m_proposed.section(QLatin1Char('/'), -1), QStringLiteral("周报.txt"));
    // Lets outstanding replies finish before counting, as a download sent late would otherwise be
    // missed.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(
        servicetest::sentPaths(m_service).filter(QStringLiteral("download"), Qt::CaseInsensitive).size(), 0);
}

ORV_TEST_CLASS(TestTaskBase, "net");

#include "tst_ctaskbase.moc"
