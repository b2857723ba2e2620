// The home page's task list with ORV_BENCH_ROWS tasks (default 10,000)
// beside a plain QListView over the same titles: time to fill and show the
// list, to scroll through it, to reconcile the same list again (every row
// updated in place), and the row widgets alive at the end (rows get widgets
// only near the view).
#include <app/home/chomepagewidget.h>
#include <widgets/lists/clistwidget.h>

#include "benchsupport.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = orvbench::rows();

    QList<ScheduleItemBean> tasks;
    QStringList titles;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < rows; ++i) {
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
    orvbench::settle();
    const orvbench::ListTiming plain
        = orvbench::showBeside(QStringLiteral("home page tasks"), titles, QSize(560, 430), [&] {
              page.showTasks(tasks);
              return page.taskList();
          });
    QElapsedTimer timer;
    timer.start();
    orvbench::CountedPart counted("home page tasks: the same list again");
    page.showTasks(tasks);
    orvbench::settle();
    counted.finish();
    orvbench::report("home page tasks: the same list again", rows, orvbench::elapsedMs(timer), plain.shownMs);
    std::printf("home page tasks: %d of %d rows with widgets\n", page.rowWidgetCount(), page.taskRowCount());
    return page.taskRowCount() == rows ? 0 : 1;
}
