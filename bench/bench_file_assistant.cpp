// The file assistant's two lists of ORV_BENCH_ROWS rows each (default
// 10,000) against a plain QListView over the same names: the download list
// filled with as many records, and the share-link list rebuilt from an
// answer of as many links; time to the rows shown, one scroll through, and
// how many row widgets exist at the end.
#include <core/cconfigmanager.h>
#include <core/cdownloadfiledb.h>
#include <core/cuserdata.h>
#include <core/serviceurls.h>
#include <data/documents/csharecenter.h>
#include <documents/assistant/cdownloadwidget.h>
#include <documents/assistant/csharelinkassistant.h>
#include <documents/assistant/csharelinkexplorerwidget.h>
#include <support/loopbackserver.h>
#include <widgets/lists/clistwidget.h>

#include "benchsupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rowCount = orvbench::rows();
    // The download store and its database in a folder of the bench's own.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dataFolder;
    CUserData::setDataFolder(dataFolder.path());

    orvtest::LoopbackServer server;
    const QString base = server.listen();
    if (base.isEmpty())
        return 1;
    ServiceUrls::build(base);
    g_webUrl = base;
    server.setDefaultAnswer(orvtest::Answer::envelope(200));

    // Downloads: every record as the store announces it.
    QStringList names;
    QList<DownloadFileInfo> records;
    for (int i = 0; i < rowCount; ++i) {
        DownloadFileInfo info;
        info.strKey = QStringLiteral("{bench-%1}").arg(i);
        info.strFileName = QStringLiteral("季度资料第%1份.docx").arg(i + 1);
        info.strFilePath = QStringLiteral("/tmp/") + info.strFileName;
        info.lFileSize = 1024 * (i + 1);
        info.iFileType = 2;
        info.iFileState = i % 5 == 0 ? DownloadState_Failed : DownloadState_Done;
        info.strDateTime = QStringLiteral("2026-12-17 09:30:00");
        records << info;
        names << info.strFileName;
    }
    CDownloadWidget downloads;
    orvbench::showBeside(QStringLiteral("download list"), names, QSize(450, 700), [&] {
        for (const DownloadFileInfo &info : qAsConst(records))
            downloads.onAddDownLoadItem(info);
        downloads.resize(450, 700);
        downloads.show();
        while (downloads.rowWidgetCount() == 0)
            QCoreApplication::processEvents();
        return downloads.tree();
    });
    std::printf("download list: %d row widgets\n", downloads.rowWidgetCount());

    // Share links: one answer with every link.
    QVariantList links;
    names.clear();
    for (int i = 0; i < rowCount; ++i) {
        const QString title = QStringLiteral("分享文档第%1份.pptx").arg(i + 1);
        names << title;
        links << QVariantMap {{"id", 9000000 + i}, {"title", title}, {"atype", 4}, {"shareType", i % 3},
            {"isPas", i % 3 == 1 ? 1 : 0}, {"url", QStringLiteral("share/%1").arg(i)},
            {"createDate", QString::number(1765756800000LL + qint64(i) * 60000)}, {"deleteShare", 0},
            {"arcId", QString::number(8200000 + i)}};
    }
    server.route("POST", QStringLiteral("/tc/KnowledgeShareService/getShareManagePage"),
        orvtest::Answer::envelope(200, QVariantMap {{"count", rowCount}, {"list", links}}));
    // The assistant makes the rows in its slot of the answer's signal: the
    // figure starts at that signal, before the assistant's slot.
    CShareCenter *centre = CShareCenter::instance();
    orvbench::StartAtSignal answer(centre, &CShareCenter::signal_response_getsharelinklist);
    answer.arm("share links: shown");
    CShareLinkExplorerWidget shareList;
    CShareLinkAssistant assistant;
    assistant.setListWidget(&shareList);
    shareList.resize(450, 700);
    shareList.show();
    QSignalSpy listed(centre, &CShareCenter::signal_response_getsharelinklist);
    assistant.reload(4);
    if (!listed.wait(60000))
        return 1;
    orvbench::showBeside(
        QStringLiteral("share links"), names, QSize(450, 700),
        [&shareList] {
            while (shareList.isRebuildPending() || shareList.rowWidgetCount() == 0)
                QCoreApplication::processEvents();
            return shareList.listWidget();
        },
        answer.take());
    std::printf("share links: %d row widgets\n", shareList.rowWidgetCount());
    return 0;
}
