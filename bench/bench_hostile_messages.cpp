// What a stranger's message costs the chat window: texts of 100 KB and 1 MB
// in one word, a megabyte of ordinary words, the same megabyte pasted into
// the input box, and pictures of 30000 x 30000 (a few megabytes of PNG,
// 3.6 GB decoded), 10000 x 10000 (both refused), 8000 x 4000 in grey (the
// largest PNG shown, decoded whole by the PNG reader) and a 6000 x 4000
// photo, each received through the IM stand-in into an open chat window as
// a peer sends it; then the last two in the viewer.
//
// For each: the time until the chat shows it (or its placeholder), the time
// until its thumbnail is there, the longest the GUI thread was busy without
// handling events meanwhile (a timer ticks every 10 ms), and the peak
// resident memory above the idle chat window (the kernel's high-water mark,
// reset before each case). Offscreen; one line per case.
#include <im/callback/session/talk_callback.h>
#include <im/capture/image_preview_manager.h>
#include <im/gui/session/msg_bubble_image.h>
#include <im/gui/session/msg_bubble_text.h>
#include <im/gui/session/session_form.h>
#include <im/gui/session/session_util.h>
#include <im/module/service/im_services.h>
#include <im/module/session/session_manager.h>
#include <platform/ui/richedit.h>
#include <support/hostilepicture.h>
#include <tests/im/imfixture.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts the kernel's peak count again from the present size.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The longest stretch the GUI thread did not handle its events.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setInterval(10);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { m_worst = std::max(m_worst, m_last.restart()); });
    }
    void start()
    {
        m_worst = 0;
        m_last.start();
        m_timer.start();
    }
    qint64 stop()
    {
        m_worst = std::max(m_worst, m_last.elapsed());
        m_timer.stop();
        return m_worst;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_last;
    qint64 m_worst = 0;
};

bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Result
{
    qint64 shownMs = -1;
    qint64 settledMs = -1;
    qint64 stallMs = 0;
    qint64 peakMb = 0;
};

void print(const char *what, const Result &r)
{
    std::printf("%-36s shown %6lld ms   settled %6lld ms   longest stall %6lld ms   peak +%5lld MB\n", what,
        static_cast<long long>(r.shownMs), static_cast<long long>(r.settledMs),
        static_cast<long long>(r.stallMs), static_cast<long long>(r.peakMb));
    std::fflush(stdout);
}

// Runs act, then the loop until shown and settled hold (60 s at most each).
Result measure(qint64 idleKb, StallMeter &meter, const std::function<void()> &act,
    const std::function<bool()> &shown, const std::function<bool()> &settled)
{
    Result r;
    resetPeak();
    meter.start();
    QElapsedTimer timer;
    timer.start();
    act();
    if (runUntil(shown, 60000))
        r.shownMs = timer.elapsed();
    if (runUntil(settled, 60000))
        r.settledMs = timer.elapsed();
    r.stallMs = meter.stop();
    r.peakMb = (statusKb("VmHWM:") - idleKb) / 1024;
    return r;
}

QByteArray jpegPhoto(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), (x ^ y) & 0xff);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    dvz_comp::InstallImServices();
    imtest::ImFixture im;
    dvz_comp::TalkCallback::Install();
    if (!im.login("1001")) {
        std::printf("login failed\n");
        return 1;
    }
    dvz::Test::Seed(
        QJsonObject {{"peers", QJsonArray {QJsonObject {{"accid", "1002"}, {"replies", false}}}}});
    dvz_comp::SessionForm *form = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("1002", 0);
    im.sdk().settle();
    if (!form) {
        std::printf("no chat window\n");
        return 1;
    }
    runUntil([] { return false; }, 300);
    const qint64 idleKb = statusKb("VmRSS:");
    std::printf("idle chat window: %lld MB resident\n", static_cast<long long>(idleKb / 1024));
    StallMeter meter;
    int next = 0;

    auto bubble = [form](const QString &id) { return form->GetMsgList()->FindSubControl(id); };
    auto receiveText = [&](const char *what, const QString &text) {
        const QString id = QStringLiteral("t%1").arg(++next);
        const Result r = measure(
            idleKb, meter,
            [&] {
                dvz::Test::Inject("receive_msg",
                    QJsonObject {{"to_type", 0}, {"from_id", "1002"}, {"msg_type", 0}, {"client_msg_id", id},
                        {"msg_body", text}});
            },
            [&] {
                ui::Control *b = bubble(id);
                if (b)
                    form->GetMsgList()->repaint();
                return b != nullptr;
            },
            [] { return true; });
        print(what, r);
    };
    receiveText("text: 100 KB in one word", QString(100 * 1024, QLatin1Char('x')));
    receiveText("text: 1 MB in one word", QString(1024 * 1024, QLatin1Char('a')));
    receiveText("text: 1 MB of words", QStringLiteral("word ").repeated(200 * 1024));

    {
        auto *data = new QMimeData;
        data->setText(QString(1024 * 1024, QLatin1Char('p')));
        QGuiApplication::clipboard()->setMimeData(data);
        auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
        const Result r = measure(
            idleKb, meter,
            [&] {
                if (input) {
                    input->SetFocus();
                    input->Paste();
                }
            },
            [&] {
                if (input)
                    input->repaint();
                return true;
            },
            [] { return true; });
        print("pasted: 1 MB in one word", r);
        std::printf("%-36s %d characters kept\n", "", input ? input->GetTextLength() : -1);
        if (input)
            input->SetText(std::u16string());
    }

    auto receivePicture = [&](const char *what, const QByteArray &bytes) {
        const QString id = QStringLiteral("p%1").arg(++next);
        const QString url = QStringLiteral("http://nos.example/") + id;
        im.seedBytes(url, bytes);
        const QString images = QString::fromStdU16String(dvz_comp::UserImageFolder());
        const Result r = measure(
            idleKb, meter,
            [&] {
                const QJsonObject attach {{"md5", id}, {"url", url}};
                dvz::Test::Inject("receive_msg",
                    QJsonObject {{"to_type", 0}, {"from_id", "1002"}, {"msg_type", 1}, {"client_msg_id", id},
                        {"msg_attach", QString::fromUtf8(QJsonDocument(attach).toJson())}});
            },
            [&] {
                dvz::Test::Flush(0);
                return bubble(id) != nullptr && QFile::exists(images + id);
            },
            [&] {
                auto *b = dynamic_cast<dvz_comp::MsgBubbleImage *>(bubble(id));
                if (!b)
                    return false;
                const bool done = b->IsTooLarge() || !b->GetImageControl()->GetBkImage().isEmpty();
                if (done)
                    form->GetMsgList()->repaint();
                return done;
            });
        print(what, r);
        return images + id;
    };
    receivePicture("picture: 30000 x 30000 PNG", orvtest::hugePng(QSize(30000, 30000)));
    receivePicture("picture: 10000 x 10000 PNG", orvtest::hugePng(QSize(10000, 10000)));
    const QString big = receivePicture("picture: 8000 x 4000 grey PNG", orvtest::hugePng(QSize(8000, 4000)));
    const QString photo = receivePicture("picture: 6000 x 4000 JPEG", jpegPhoto(QSize(6000, 4000)));

    auto view = [&](const char *what, const QString &path) {
        const Result r = measure(
            idleKb, meter,
            [&] {
                dvz_comp::ImagePreviewManager::GetInstance()->ShowImage(path.toStdU16String(), true, false);
            },
            [&] {
                QWidget *viewer = dvz_comp::ImagePreviewManager::GetInstance()->GetViewer();
                if (viewer)
                    viewer->repaint();
                return viewer && viewer->isVisible();
            },
            [] { return true; });
        print(what, r);
        dvz_comp::ImagePreviewManager::GetInstance()->Close();
        runUntil([] { return !dvz_comp::ImagePreviewManager::GetInstance()->GetViewer(); }, 5000);
    };
    view("viewer: 8000 x 4000 grey PNG", big);
    view("viewer: 6000 x 4000 JPEG", photo);

    form->Close(1);
    runUntil([] { return !dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"); }, 5000);
    return 0;
}
