// The whiteboard and the picture viewer: a stroke's repaint per pointer move
// on a board holding 10 and 10,000 finished strokes (the cached picture
// keeps both alike), the full rebuild after an undo on both, and the
// viewer's zoom step and pan on a 6000 x 4000 picture. Offscreen; prints
// one line per measure.
#include <im/gui/image_view/uiimageview.h>
#include <im/gui/rts/board_control.h>
#include <platform/ui/globalmanager.h>

#include "benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Takes its own copy, so sorting leaves the caller's order alone. The samples must not be empty;
// for an even count the upper of the two middle values is returned, so 60 samples yield index 30,
// the 31st smallest.
double medianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

struct BoardTimes
{
    double perMove = 0;
    double rebuild = 0;
};

BoardTimes board(int strokes)
{
    ui::BoardControl surface;
    surface.resize(1000, 700);
    std::vector<ui::DrawOpInfo> steps;
    for (int s = 0; s < strokes; ++s) {
        // Strokes start on a 100 by 100 grid: s = 1234 gives x = 0.34 and y = 0.12. 10,000 strokes
        // use each grid point once, and the small offsets below keep every coordinate under 1.
        const float x = float(s % 100) / 100, y = float(s / 100 % 100) / 100;
        for (int p = 0; p < 20; ++p) {
            ui::DrawOpInfo info;
            // The first of a stroke's 20 points carries 1, the last 3 and the 18 between them 2.
            info.op = p == 0 ? 1 : (p == 19 ? 3 : 2);
            info.x = x + p * 0.0005f;
            info.y = y + (p % 3) * 0.002f;
            steps.push_back(info);
        }
    }
    surface.OnRecvDrawInfos(steps);
    QImage target(surface.size(), QImage::Format_RGB32);
    // Untimed, so that taking in the finished strokes does not weigh on the first move's sample.
    surface.render(&target); // the picture takes the peer's strokes in
    BoardTimes times;
    std::vector<double> samples;
    // The button stays down through the whole loop, so all 60 moves belong to one unfinished
    // stroke on top of the finished ones.
    surface.OnLButtonDown(100, 100);
    for (int i = 1; i <= 60; ++i) {
        surface.OnMouseMove(100 + i * 5, 100 + (i % 7) * 3);
        QElapsedTimer timer;
        timer.start();
        surface.render(&target);
        // Nanoseconds divided down keep the fraction of a millisecond, which elapsed() would cut
        // off.
        samples.push_back(timer.nsecsElapsed() / 1e6);
    }
    surface.OnLButtonUp(420, 120);
    times.perMove = medianMs(samples);
    // The undo itself is outside the timer; the one repaint after it is the rebuild figure, a
    // single sample and not a median.
    surface.MyUndo();
    QElapsedTimer timer;
    timer.start();
    surface.render(&target);
    times.rebuild = timer.nsecsElapsed() / 1e6;
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before the QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::GlobalManager::Startup();
    for (int strokes : {10, 10000}) {
        const BoardTimes t = board(strokes);
        const QByteArray figure = QStringLiteral(
            "whiteboard of %1 strokes, repaint per move (baseline: the rebuild after an undo)")
                                      .arg(strokes)
                                      .toUtf8();
        orvbench::report(figure.constData(), 0, t.perMove, t.rebuild);
    }

    // Removes the folder and the picture when it goes out of scope, after the view declared later
    // is gone.
    QTemporaryDir dir;
    QImage big(6000, 4000, QImage::Format_RGB32);
    big.fill(QColor("#4a90d9"));
    // The temporary painter ends with this statement, so the image is no longer being painted on
    // when it is saved.
    QPainter(&big).fillRect(0, 0, 3000, 2000, QColor("#203040"));
    const QString path = dir.filePath("big.jpg");
    big.save(path, "JPEG", 90);
    dvz_comp::UiImageView view;
    view.resize(1200, 800);
    QElapsedTimer load;
    load.start();
    view.Load(path);
    const double loadMs = load.nsecsElapsed() / 1e6;
    QImage target(view.size(), QImage::Format_RGB32);
    // The first paint of the picture counts neither as load time nor as a zoom sample.
    view.render(&target);
    std::vector<double> zoom, pan;
    for (int i = 0; i < 10; ++i) {
        view.Zoom(dvz_comp::UiImageView::kZoomIn);
        QElapsedTimer timer;
        timer.start();
        view.render(&target);
        zoom.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Panning starts from the zoom the ten steps above left, not from the view as loaded.
    for (int i = 0; i < 30; ++i) {
        view.PanBy(7, 5);
        QElapsedTimer timer;
        timer.start();
        view.render(&target);
        pan.push_back(timer.nsecsElapsed() / 1e6);
    }
    orvbench::report(
        "picture viewer, 6000x4000: zoom step repaint (baseline: the load)", 0, medianMs(zoom), loadMs);
    orvbench::report("picture viewer, 6000x4000: pan repaint (baseline: the load)", 0, medianMs(pan), loadMs);
    return 0;
}
