// The baseline of the working day's memory: a bare Qt program that makes,
// shows and closes as many web views (QWebEngineView, a small page each) as
// the day's client made, drawn as the client draws them (raster windows,
// the pages in software, no OpenGL driver). Prints its resident memory in
// MiB before the first view and after the last one was deleted: "before
// after".
//
//   bench_working_day_bare VIEWS
#include "benchsupport.h"

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    // No OpenGL driver: the engine finds no configuration to ask the X
    // server for, as in the client (app/startup/softwaredrawing.h).
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // As the client's engine starts where no context is shared and no
    // sandbox can start.
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    const int views = argc > 1 ? QByteArray(argv[1]).toInt() : 1;
    const double before = orvbench::residentMiB();
    for (int i = 0; i < views; ++i) {
        auto *view = new QWebEngineView;
        view->resize(600, 400);
        bool loaded = false;
        QObject::connect(view, &QWebEngineView::loadFinished, [&loaded] { loaded = true; });
        view->setHtml(QStringLiteral("<html><body><p>第%1页</p></body></html>").arg(i + 1));
        view->show();
        if (!orvbench::waitUntil([&loaded] { return loaded; }, 60000))
            return 1;
        view->close();
        delete view;
        orvbench::settle();
    }
    // What the last view left for the loop is deleted.
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    orvbench::settle();
    std::printf("%.1f %.1f\n", before, orvbench::residentMiB());
    return 0;
}
