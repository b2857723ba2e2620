// The project notices and the task dynamics of the notification centre with
// 10,000 records each against a plain QListView over the same texts: time to
// build the rows, to scroll from top to bottom page by page, and the most row
// widgets alive at once (rows get widgets only near the view). Offscreen; one
// line per measure.
#include <contacts/cprojectnotifywidget.h>
#include <contacts/ctaskdynamicwidget.h>
#include <data/cmessagedb.h>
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

void report(const char *what, qint64 page, qint64 plain)
{
    std::printf("%-34s page %6lld ms   QListView %6lld ms\n", what, static_cast<long long>(page),
        static_cast<long long>(plain));
}

// Page by page from top to bottom; the time, and the number of pages in *steps.
template <typename Step>
qint64 scrollThrough(QAbstractScrollArea *view, Step afterStep, int *steps)
{
    QElapsedTimer timer;
    timer.start();
    QScrollBar *bar = view->verticalScrollBar();
    *steps = 0;
    for (int value = 0; value <= bar->maximum(); value += qMax(1, bar->pageStep())) {
        bar->setValue(value);
        QCoreApplication::processEvents();
        afterStep();
        ++*steps;
    }
    return timer.elapsed();
}

// Fills the page through the store's reply slot, then scrolls it through;
// the same for a QListView over the texts. True when every row is there.
template <typename Page, typename Fill>
bool measure(const char *name, Page &page, const QStringList &texts, Fill fill)
{
    page.resize(400, 600);
    page.show();
    QListView view;
    view.resize(400, 600);
    view.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    fill();
    page.repaint();
    QCoreApplication::processEvents();
    const qint64 pageFill = timer.restart();
    QStringListModel model(texts);
    view.setModel(&model);
    QCoreApplication::processEvents();
    const qint64 plainFill = timer.restart();
    std::printf("%s\n", name);
    report("  build 10,000 rows", pageFill, plainFill);

    int mostWidgets = page.rowWidgetCount();
    int pageSteps = 0;
    int plainSteps = 0;
    const qint64 pageScroll = scrollThrough(
        page.listWidget(), [&] { mostWidgets = qMax(mostWidgets, page.rowWidgetCount()); }, &pageSteps);
    const qint64 plainScroll = scrollThrough(
        &view, [] {}, &plainSteps);
    report("  scroll top to bottom", pageScroll, plainScroll);
    std::printf("  %-32s %d pages (QListView %d)\n", "pages scrolled", pageSteps, plainSteps);
    std::printf(
        "  %-32s %d of %d rows (most at once)\n", "row widgets", mostWidgets, page.listWidget()->count());
    return page.listWidget()->count() >= kRows;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QVariantList notices;
    QVariantList actions;
    QStringList texts;
    for (int i = 0; i < kRows; ++i) {
        const QString text = QStringLiteral("把你加入了项目「第 %1 期渠道拓展」").arg(i);
        texts << text;
        notices.append(QVariantMap {{QStringLiteral("id"), 1 + i},
            {QStringLiteral("personName"), QStringLiteral("王磊")}, {QStringLiteral("descript"), text},
            {QStringLiteral("createTime"), qint64(1765843200000) + i * 60000},
            {QStringLiteral("behType"), 101101100}, {QStringLiteral("taskId"), 4000001}});
        actions.append(QVariantMap {{QStringLiteral("id"), 1 + i},
            {QStringLiteral("personName"), QStringLiteral("李娜")}, {QStringLiteral("descript"), text},
            {QStringLiteral("createDate"), qint64(1765843200000) + i * 60000},
            {QStringLiteral("resourceType"), 40030001}, {QStringLiteral("itemId"), 7000000 + i}});
    }
    const QVariantMap noticeReply {{QStringLiteral("code"), 200},
        {QStringLiteral("data"),
            QVariantMap {
                {QStringLiteral("arcAuditBeanListObj"),
                    QVariantMap {{QStringLiteral("count"), 0}, {QStringLiteral("list"), QVariantList()}}},
                {QStringLiteral("taskBehListObj"),
                    QVariantMap {{QStringLiteral("count"), kRows}, {QStringLiteral("list"), notices}}}}}};
    const QVariantMap actionReply {{QStringLiteral("code"), 200},
        {QStringLiteral("data"), QVariantMap {{QStringLiteral("list"), actions}}}};

    CProjectNotifyWidget projects;
    const bool projectsOk = measure("project notices", projects, texts,
        [&] { CMessageDB::instance()->onResponseGetProjectMessage(QVariant(), noticeReply); });
    CTaskDynamicWidget tasks;
    const bool tasksOk = measure("task dynamics", tasks, texts,
        [&] { CMessageDB::instance()->onResponseGetTaskDynamicMessage(QVariant(), actionReply); });
    return projectsOk && tasksOk ? 0 : 1;
}
