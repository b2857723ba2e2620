// One refresh tick of a call window's large view: a 1280 x 720 I420 frame
// from the frame store fitted into 500 x 410, mirrored, converted to ARGB and
// painted, against QImage::scaled of the same picture already in ARGB. The
// window refreshes every 70 ms, so a tick must take a small part of that.
// Offscreen; prints one line per measure.
#include <im/gui/video/bitmap_control.h>
#include <im/gui/video/video_frame_store.h>
#include <platform/ui/globalmanager.h>

#include "benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
double medianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

std::string i420(int w, int h)
{
    std::string frame(size_t(w * h * 3 / 2), char(128));
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            frame[size_t(row * w + col)] = char((row + col) % 256);
    return frame;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::GlobalManager::Startup();
    const int w = 1280, h = 720, rounds = 60;
    int64_t now = 1000;
    dvz_comp::VideoFrameStore store([&now] { return now; });
    ui::CBitmapControl view(&store);
    view.SetAccount("1002");
    view.resize(500, 410);
    const std::string frame = i420(w, h);
    QImage canvas(500, 410, QImage::Format_ARGB32_Premultiplied);

    std::vector<double> ticks;
    for (int i = 0; i < rounds; ++i) {
        ++now;
        store.AddVideoFrame(false, frame.data(), int(frame.size()), w, h, R"({"account":"1002"})");
        QElapsedTimer timer;
        timer.start();
        view.Refresh(false, true);
        view.render(&canvas);
        ticks.push_back(timer.nsecsElapsed() / 1e6);
    }

    QImage argb(w, h, QImage::Format_ARGB32);
    argb.fill(QColor(0x40, 0x9c, 0xf2));
    std::vector<double> scaled;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QImage fitted
            = argb.scaled(500, 410, Qt::KeepAspectRatio, Qt::SmoothTransformation).mirrored(true, false);
        QPainter painter(&canvas);
        painter.drawImage(0, 0, fitted);
        scaled.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf(
        "video frame tick (1280x720 I420 -> 500x410, mirrored, ARGB, painted): median %.2f ms of 70 ms\n",
        medianMs(ticks));
    std::printf("QImage::scaled of the same picture (ARGB, smooth, mirrored, painted):  median %.2f ms\n",
        medianMs(scaled));
    orvbench::report("call video frame tick, 1280x720 into 500x410 (baseline: QImage::scaled)", 0,
        medianMs(ticks), medianMs(scaled));
    return 0;
}
