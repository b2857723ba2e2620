// The reference program of bench_startup: a bare Qt widgets program that
// shows one empty window and says so once its event loop runs.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(354, 464);
    window.show();
    QTimer::singleShot(0, [] {
        std::fputs("window shown\n", stderr);
        std::fflush(stderr);
    });
    return app.exec();
}
