// The project and company document lists against a plain QListView over the
// same names: each filled from the document hub's cache of a folder of
// ORV_BENCH_ROWS documents (default 10,000; one answer); time from the fill
// request to the rows shown, one scroll through, and the row widgets that
// exist at the end.
#include <core/serviceurls.h>
#include <data/documents/cdocumentcenter.h>
#include <documents/companydocs/cteamwjexplorer.h>
#include <documents/projectdocs/cprjdocexplorerwidget.h>
#include <support/loopbackserver.h>
#include <widgets/lists/clistwidget.h>

#include "benchdoclists.h"

#include <QApplication>

namespace {

constexpr qint64 kFolder = 4000005;

} // namespace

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
        const QString title = QStringLiteral("项目资料第%1份.docx").arg(i + 1);
        names << title;
        documents << QVariantMap {{"id", QString::number(8700000 + i)}, {"title", title},
            {"atype", i % 10 == 0 ? 0 : 2}, {"parentId", QString::number(kFolder)}, {"asize", 2048 * (i + 1)},
            {"ownerName", QStringLiteral("陈思远")}, {"tag", i % 7},
            {"lockPerId", i % 50 == 1 ? "1000003" : "0"}, {"authorityType", i % 3},
            {"createDate", QString::number(1765756800000LL + qint64(i) * 60000)},
            {"operateDate", QString::number(1765756800000LL + qint64(i) * 60000)}};
    }
    server.route("POST", QStringLiteral("/tc/taskService/findTaskArcTreeByParent"),
        orvtest::Answer::envelope(200, QVariantMap {{"count", rowCount}, {"list", documents}}));
    CDocumentCenter *hub = CDocumentCenter::instance();
    QSignalSpy listed(hub, &CDocumentCenter::signal_response_getprojectdoc);
    hub->requestProjectFolderDocuments(0, kFolder, kFolder, 0, rowCount);
    if (!listed.wait(60000))
        return 1;

    CPrjDocExplorerWidget project;
    orvbench::documentsBeside(
        QStringLiteral("project documents"), project, names, [&project] { project.loadItems(kFolder); });

    CTeamWJExplorer company;
    orvbench::documentsBeside(
        QStringLiteral("company documents"), company, names, [&company] { company.loadItems(kFolder); });
    return 0;
}
