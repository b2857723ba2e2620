// Screen capture: the blur of a 1920 x 1080 picture at strengths 2 and 30
// (its time must not grow with the strength), on the vector and the element
// path, and the surface's repaint during a drag over a history of 2 and of
// 200 shapes (the composite cache keeps both alike). Offscreen; prints one
// line per measure.
#include <im/capture/capture_edit.h>
#include <im/capture/capture_filters.h>
#include <platform/ui/globalmanager.h>

#include "benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace dvz_comp;

namespace {

QImage desktopPicture()
{
    QImage image(1920, 1080, QImage::Format_ARGB32);
    QRandomGenerator rng(42);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(0xf5, 0xf7, 0xfa));
    for (int i = 0; i < 400; ++i)
        p.fillRect(rng.bounded(1900), rng.bounded(1060), 20 + rng.bounded(200), 10 + rng.bounded(120),
            QColor::fromRgb(rng.generate() | 0xff000000u));
    return image;
}

double medianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

struct BlurTimes
{
    double vectorMs = 0;
    double elementMs = 0;
};

// Both paths in turn, round after round, so that a busy moment of a shared
// machine falls on both alike; each path's fastest round counts (what the
// code costs, without the waits of others' work). The first round also pays
// for fresh memory; it is not counted.
BlurTimes blurMs(const QImage &source, float sigma)
{
    std::vector<double> vector;
    std::vector<double> element;
    for (int i = 0; i < 16; ++i) {
        for (bool useVector : {i % 2 == 0, i % 2 != 0}) {
            QImage picture = source.copy();
            QElapsedTimer timer;
            timer.start();
            GaussianBlurImage(picture, sigma, useVector);
            if (i > 1)
                (useVector ? vector : element).push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    BlurTimes times;
    times.vectorMs = *std::min_element(vector.begin(), vector.end());
    times.elementMs = *std::min_element(element.begin(), element.end());
    std::printf(
        "blur at strength %.0f: vector path %.2f ms (median %.2f), element path %.2f ms (median %.2f)\n",
        double(sigma), times.vectorMs, medianMs(vector), times.elementMs, medianMs(element));
    return times;
}

struct DragTimes
{
    double replay = 0; // the first paint after the history changed
    double perMove = 0; // median paint per pointer move
};

DragTimes dragOver(int shapes, const QImage &desktop, int tool)
{
    CCaptureEdit surface;
    surface.resize(1920, 1080);
    surface.SetBackground(desktop, 1.0);
    surface.SetClip(CaptureRect(100, 100, 1800, 1000));
    QRandomGenerator rng(7);
    const int tools[] = {CCaptureEdit::kToolRectangle, CCaptureEdit::kToolArrow, CCaptureEdit::kToolBrush,
        CCaptureEdit::kToolEllipse, CCaptureEdit::kToolMosaic};
    for (int i = 0; i < shapes; ++i) {
        surface.SetTool(tools[i % 5]);
        const int x = 120 + rng.bounded(1500);
        const int y = 120 + rng.bounded(700);
        surface.BeginDrawing(x, y, CaptureRect());
        for (int s = 1; s <= 8; ++s)
            surface.TrackMouse(x + s * 15, y + s * 9, CaptureRect());
        surface.FinishUnit(x + 130, y + 80);
    }
    QPixmap target(1920, 1080);
    QElapsedTimer timer;
    timer.start();
    surface.render(&target);
    DragTimes times;
    times.replay = timer.nsecsElapsed() / 1e6;

    surface.SetTool(tool);
    surface.BeginDrawing(300, 300, CaptureRect());
    std::vector<double> samples;
    for (int i = 1; i <= 60; ++i) {
        surface.TrackMouse(300 + i * 12, 300 + i * 6, CaptureRect());
        timer.restart();
        surface.render(&target);
        samples.push_back(timer.nsecsElapsed() / 1e6);
    }
    surface.FinishUnit(1020, 660);
    times.perMove = medianMs(samples);
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::GlobalManager::Startup();
    const QImage desktop = desktopPicture();

    std::printf("SIMD level %d (the surface takes the vector path above 1)\n", GetSimdLevel());
    for (float sigma : {2.0f, 30.0f}) {
        const QByteArray figure
            = QStringLiteral("capture blur of 1920x1080 at strength %1 (baseline: the element path)")
                  .arg(double(sigma))
                  .toUtf8();
        const BlurTimes times = blurMs(desktop, sigma);
        orvbench::report(figure.constData(), 0, times.vectorMs, times.elementMs);
    }
    for (int tool : {int(CCaptureEdit::kToolRectangle), int(CCaptureEdit::kToolBrush)}) {
        const char *name = tool == CCaptureEdit::kToolBrush ? "brush" : "rectangle";
        for (int shapes : {2, 200}) {
            const DragTimes t = dragOver(shapes, desktop, tool);
            const QByteArray figure = QStringLiteral(
                "capture: a %1 dragged over %2 shapes, repaint per move (baseline: the first "
                "paint, replaying the history)")
                                          .arg(QLatin1String(name))
                                          .arg(shapes)
                                          .toUtf8();
            orvbench::report(figure.constData(), 0, t.perMove, t.replay);
        }
    }
    return 0;
}
