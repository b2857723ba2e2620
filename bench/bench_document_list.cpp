// The document list (CExplorerWidget with the file rows) over 10,000
// documents against a plain QListView over the same names: time to fill
// (until the rows in view are drawn), to scroll from top to bottom page by
// page, and to check every row. Offscreen; prints one line per measure.
#include <core/records/documentrecords.h>
#include <documents/cexplorerwidget.h>
#include <widgets/clistwidget.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

#include <cstdio>

namespace {

const int kRows
    = qEnvironmentVariableIsSet("ORV_BENCH_ROWS") ? qEnvironmentVariableIntValue("ORV_BENCH_ROWS") : 10000;

void report(const char *what, qint64 list, qint64 plain)
{
    std::printf("%-28s CExplorerWidget %6lld ms   QListView %6lld ms\n", what, static_cast<long long>(list),
        static_cast<long long>(plain));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QList<DocumentRecord> records;
    QStringList texts;
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0));
    for (int i = 0; i < kRows; ++i) {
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
    QListView view;
    view.resize(1100, 700);
    view.show();
    app.processEvents();

    QElapsedTimer timer;
    timer.start();
    for (const DocumentRecord &record : qAsConst(records))
        list.addDocumentItem(record);
    list.refreshRows();
    list.repaint();
    app.processEvents();
    const qint64 listFill = timer.restart();
    QStringListModel model(texts);
    view.setModel(&model);
    view.repaint();
    app.processEvents();
    const qint64 plainFill = timer.restart();
    report("fill 10,000 rows", listFill, plainFill);

    QScrollBar *bar = list.listWidget()->verticalScrollBar();
    int listPages = 0;
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        list.refreshRows();
        list.listWidget()->viewport()->repaint();
        ++listPages;
    }
    const qint64 listScroll = timer.restart();
    QScrollBar *plainBar = view.verticalScrollBar();
    int plainPages = 0;
    while (plainBar->value() < plainBar->maximum()) {
        plainBar->setValue(plainBar->value() + plainBar->pageStep());
        view.viewport()->repaint();
        ++plainPages;
    }
    const qint64 plainScroll = timer.restart();
    report("scroll top to bottom", listScroll, plainScroll);
    std::printf("%-28s CExplorerWidget %6d       QListView %6d\n", "pages scrolled", listPages, plainPages);
    std::printf(
        "%-28s %d row widgets made for %d rows\n", "rows made after the scroll", list.madeRowCount(), kRows);

    list.onCheckAllStateChanged(true);
    list.repaint();
    const qint64 listCheck = timer.restart();
    view.selectAll();
    view.viewport()->repaint();
    const qint64 plainCheck = timer.restart();
    report("check every row", listCheck, plainCheck);
    return 0;
}
