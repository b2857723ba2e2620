// The cloud drive's two growing lists against a plain QListView over the
// same names: the drive page's list filled from the document hub's cache of
// a folder of ORV_BENCH_ROWS documents (default 10,000; one answer), and
// the recycle bin's list filled from a bin page of as many; time from the
// hub's answer to the rows shown, one scroll through, and the row widgets
// that exist at the end.
#include <core/cconfigmanager.h>
#include <core/serviceurls.h>
#include <data/documents/cdocumentcenter.h>
#include <documents/cmydocexplorerwidget.h>
#include <documents/drive/crecyclebinexplorerwidget.h>
#include <support/loopbackserver.h>
#include <widgets/lists/clistwidget.h>

#include "benchdoclists.h"

#include <QApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rowCount = orvbench::rows();
    orvtest::LoopbackServer server;
    const QString base = server.listen();
    if (base.isEmpty())
        return 1;
    ServiceUrls::build(base);
    server.setDefaultAnswer(orvtest::Answer::envelope(200));

    QStringList names;
    QVariantList documents;
    for (int i = 0; i < rowCount; ++i) {
        const QString title = QStringLiteral("云盘资料第%1份.xlsx").arg(i + 1);
        names << title;
        documents << QVariantMap {{"id", QString::number(8500000 + i)}, {"title", title}, {"atype", 3},
            {"parentId", "1"}, {"asize", 2048 * (i + 1)}, {"ownerName", QStringLiteral("陈思远")},
            {"createDate", QString::number(1765756800000LL + qint64(i) * 60000)},
            {"operateDate", QString::number(1765756800000LL + qint64(i) * 60000)}};
    }
    const QVariant page = QVariantMap {{"count", rowCount}, {"list", documents}};
    server.route(
        "POST", QStringLiteral("/tc/knowledgeService/findArcSummarys"), orvtest::Answer::envelope(200, page));
    server.route("POST", QStringLiteral("/tc/knowledgeService/showPersonalRecycleBin"),
        orvtest::Answer::envelope(200, page));
    CDocumentCenter *hub = CDocumentCenter::instance();

    CMyDocExplorerWidget drive;
    QSignalSpy listed(hub, &CDocumentCenter::signal_response_getdocument);
    hub->requestSortedFolderDocuments(1, 10000003, 1, 1, 0, rowCount);
    if (!listed.wait(60000))
        return 1;
    orvbench::documentsBeside(
        QStringLiteral("drive documents"), drive, names, [&drive] { drive.loadItems(1); });

    CRecycleBinExplorerWidget bin;
    QSignalSpy binListed(hub, &CDocumentCenter::signal_response_getrecyclebinfilelist);
    hub->requestRecycleBin(1, 0, {}, false, 0, rowCount);
    if (!binListed.wait(60000))
        return 1;
    orvbench::documentsBeside(QStringLiteral("deleted documents"), bin, names, [&bin] { bin.refresh(); });
    return 0;
}
