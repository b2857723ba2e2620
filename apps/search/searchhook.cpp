// The main window's title bar gets the search box through its search hook:
// this library links the main window's, not the other way round.
#include <app/mainpages/mainwindowhooks.h>
#include <app/mainpages/taskinfoopener.h>
#include <apps/search/csearchcontrollerpanle.h>
#include <apps/search/csearchpagewidget.h>
#include <apps/search/searchnavigate.h>

#include <QHBoxLayout>

namespace {

void placeBox(QWidget *holder)
{
    auto *layout = holder->layout() ? holder->layout() : new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CSearchControllerPanle(holder));
}

// A task hit opens the task's information dialog over the search; the
// results stay behind it.
void openTaskInformation(int source, qint64 ownerId, qint64 groupId, qint64 taskId)
{
    taskinfo::open(QStringLiteral("任务详情"), source, ownerId, groupId, taskId);
}

const bool g_hooked = [] {
    mainwindowhooks::setSearchHooks({placeBox, [] { CSearchPageWidget::closePage(); },
        [](int width, int height) { CSearchPageWidget::fitToMainWindow(width, height); }});
    searchnav::setTaskOpener(openTaskInformation);
    return true;
}();

} // namespace
