// The home page's task list with 10,000 tasks against a plain QListView over
// the same titles: time to fill the list, to reconcile the same list again
// (every row updated in place), to scroll from top to bottom page by page,
// and the most row widgets alive at once (rows get widgets only near the
// view). Offscreen; one line per measure.
#include <app/home/chomepagewidget.h>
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
    std::printf("%-30s home page %6lld ms   QListView %6lld ms\n", what, static_cast<long long>(page),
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
        // What the event loop does between two wheel turns: rows given back
        // are deleted later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        afterStep();
        ++*steps;
    }
    return timer.elapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QList<ScheduleItemBean> tasks;
    QStringList titles;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < kRows; ++i) {
        ScheduleItemBean task;
        task.id = 1 + i;
        task.title = QStringLiteral("第 %1 项任务：整理需求与排期").arg(i);
        task.status = i % 7 == 0 ? 1 : 0;
        task.endDate = i % 11 == 0 ? QDateTime() : now.addSecs((i % 200 - 100) * 3600);
        tasks << task;
        titles << task.title;
    }

    CHomePageWidget page;
    page.resize(1035, 641);
    page.show();
    QListView view;
    view.resize(560, 430);
    view.show();
    app.processEvents();

    QElapsedTimer timer;
    timer.start();
    page.showTasks(tasks);
    app.processEvents();
    const qint64 pageFill = timer.restart();
    QStringListModel model(titles);
    view.setModel(&model);
    app.processEvents();
    const qint64 plainFill = timer.restart();
    report("fill 10,000 rows", pageFill, plainFill);

    timer.restart();
    page.showTasks(tasks);
    app.processEvents();
    const qint64 pageAgain = timer.restart();
    model.setStringList(titles);
    app.processEvents();
    report("the same list again", pageAgain, timer.restart());

    int mostWidgets = page.rowWidgetCount();
    int pageSteps = 0;
    int plainSteps = 0;
    const qint64 pageScroll = scrollThrough(
        page.taskList(), [&] { mostWidgets = qMax(mostWidgets, page.rowWidgetCount()); }, &pageSteps);
    const qint64 plainScroll = scrollThrough(
        &view, [] {}, &plainSteps);
    report("scroll top to bottom", pageScroll, plainScroll);
    std::printf("%-30s home page %6d       QListView %6d\n", "pages scrolled", pageSteps, plainSteps);
    std::printf("%-30s %d of %d rows (most at once)\n", "row widgets", mostWidgets, page.taskRowCount());
    return page.taskRowCount() == kRows ? 0 : 1;
}
