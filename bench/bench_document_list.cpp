// The document list (CExplorerWidget with the file rows) over ORV_BENCH_ROWS
// documents (default 10,000) beside a plain QListView over the same names:
// time to fill (until the rows in view are drawn), to scroll through it, and
// to check every row.
#include <core/records/documentrecords.h>
#include <documents/cexplorerwidget.h>
#include <widgets/lists/clistwidget.h>

#include "benchsupport.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = orvbench::rows();

    QList<DocumentRecord> records;
    QStringList texts;
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0));
    for (int i = 0; i < rows; ++i) {
        DocumentRecord record;
        record.id = 100000 + i;
        record.title = QStringLiteral("项目文档 %1.docx").arg(i);
        record.atype = i % 12;
        record.asize = 1024 * (i + 1);
        record.operateDate = start.addSecs(i * 60);
        record.tag = i % 7;
        records << record;
        texts << record.title;
    }

    CExplorerWidget list;
    list.resize(1100, 700);
    list.show();
    orvbench::settle();
    const orvbench::ListTiming plain
        = orvbench::showBeside(QStringLiteral("document list"), texts, QSize(1100, 700), [&] {
              for (const DocumentRecord &record : qAsConst(records))
                  list.addDocumentItem(record);
              list.refreshRows();
              return list.listWidget();
          });
    std::printf("document list: %d row widgets for %d rows\n", list.madeRowCount(), rows);

    QElapsedTimer timer;
    timer.start();
    list.onCheckAllStateChanged(true);
    list.repaint();
    orvbench::settle();
    orvbench::report("document list: check every row", rows, orvbench::elapsedMs(timer), plain.shownMs);
    return 0;
}
