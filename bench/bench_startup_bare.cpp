// The reference program of bench_startup: a bare Qt widgets program that
// shows one empty window and says so when the window first reaches the
// screen (its first expose), as OrvClient does for its login window.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

class FirstExpose : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            std::fputs("window shown\n", stderr);
            std::fflush(stderr);
            watched->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(354, 464);
    FirstExpose report;
    window.winId();
    window.windowHandle()->installEventFilter(&report);
    window.show();
    return app.exec();
}
