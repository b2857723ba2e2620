// The main window's title bar gets the search box through its search hook:
// this library links the main window's, not the other way round.
#include <app/mainwindow/cmainwindow.h>
#include <apps/search/csearchcontrollerpanle.h>
#include <apps/search/csearchpagewidget.h>

#include <QHBoxLayout>

namespace {

void placeBox(QWidget *holder)
{
    auto *layout = holder->layout() ? holder->layout() : new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CSearchControllerPanle(holder));
}

const bool g_hooked = [] {
    CMainWindow::setSearchHooks({placeBox, [] { CSearchPageWidget::closePage(); },
        [](int width, int height) { CSearchPageWidget::fitToMainWindow(width, height); }});
    return true;
}();

} // namespace
