/*
 * Keeps raw I420 pictures by sender and hands out the newest one at the size a view asks for.
 * AddVideoFrame checks the size, picks the slot (one for the own camera, one for each account) and
 * overwrites it with a time-stamped copy. GetVideoFrame checks that stamp, then passes a picture
 * pointer through optional scaling and mirroring before the last step writes into the caller's
 * buffer. The two scratch buffers are shared by all pulls, so they may be used only under the
 * lock.
 */
#include <im/gui/video/video_frame_store.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <libyuv.h>

#include <chrono>
#include <cstring>

namespace dvz_comp {

namespace {
    const int64_t kStaleMs = 1000;

    // Rounds up, since the last pixel of an odd side still needs a chroma sample: 5 gives 3.
    int ChromaSide(int side)
    {
        return (side + 1) / 2;
    }

    // Bytes of one packed frame, a full Y plane and the smaller U and V: 4 x 2 takes 8 + 2 * 2 * 1
    // = 12.
    int I420Size(int width, int height)
    {
        return width * height + 2 * ChromaSide(width) * ChromaSide(height);
    }

    struct Planes
    {
        const uint8_t *y, *u, *v;
        int yStride, uvStride;
    };

    // Y, U and V follow each other with no row padding, so each stride is the plane's own width.
    // The pointers go stale once the buffer is resized.
    Planes PlanesOf(const uint8_t *data, int width, int height)
    {
        const uint8_t *u = data + width * height;
        return {data, u, u + ChromaSide(width) * ChromaSide(height), width, ChromaSide(width)};
    }

    struct MutablePlanes
    {
        uint8_t *y, *u, *v;
        int yStride, uvStride;
    };

    MutablePlanes PlanesOf(uint8_t *data, int width, int height)
    {
        uint8_t *u = data + width * height;
        return {data, u, u + ChromaSide(width) * ChromaSide(height), width, ChromaSide(width)};
    }
} // namespace

VideoFrameStore::VideoFrameStore(Clock clock)
    : m_clock(std::move(clock))
{
}

int64_t VideoFrameStore::Now() const
{
    if (m_clock)
        return m_clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Compares the two shapes by cross-multiplying in 64 bits and shrinks the side the picture cannot
// fill. For 640 x 480 in 300 x 300, 192000 is not below 144000, so the height becomes 480 * 300 /
// 640 = 225, then 224.
void VideoFrameStore::FitSize(int sourceWidth, int sourceHeight, int &width, int &height)
{
    if (int64_t(sourceWidth) * height < int64_t(sourceHeight) * width)
        width = int(int64_t(sourceWidth) * height / sourceHeight);
    else
        height = int(int64_t(sourceHeight) * width / sourceWidth);
    width -= width % 2;
    height -= height % 2;
}

void VideoFrameStore::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_captured = Frame();
    m_received.clear();
}

void VideoFrameStore::AddVideoFrame(
    bool captured, const char *data, int size, int width, int height, const std::string &json)
{
    // The SDK's sizes are trusted by nothing below: a frame that cannot hold
    // its own planes would be read past its end.
    if (!data || width < 1 || height < 1 || size < I420Size(width, height))
        return;
    std::string account;
    if (!captured) {
        const QJsonObject info = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
        account = info.value(QStringLiteral("account")).toString().toStdString();
        if (account.empty())
            return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Frame &frame = captured ? m_captured : m_received[account];
    // After a smaller frame the buffer stays longer than its content, so the size field, not
    // data.size(), tells what is valid.
    if (frame.data.size() < size_t(size))
        frame.data.resize(size_t(size));
    std::memcpy(frame.data.data(), data, size_t(size));
    frame.size = size;
    frame.width = width;
    frame.height = height;
    frame.time = Now();
}

bool VideoFrameStore::GetVideoFrame(const std::string &account, int64_t &lastTime, uint8_t *out, int &width,
    int &height, bool mirror, bool toArgb)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t now = Now();
    const Frame *frame = &m_captured;
    if (!account.empty()) {
        auto it = m_received.find(account);
        if (it == m_received.end())
            return false;
        frame = &it->second;
    }
    // Size 0 means the own camera has delivered nothing yet. With now at 5000, a frame stamped
    // 4000 is too old and 4001 still passes.
    if (frame->size == 0 || frame->time <= lastTime || frame->time <= now - kStaleMs)
        return false;
    int w = width, h = height;
    FitSize(frame->width, frame->height, w, h);
    // A very thin picture can round down to a side of 0, which leaves nothing to scale.
    if (w < 2 || h < 2)
        return false;
    // Written only after the last check, so a false return leaves the caller's time and area as
    // they were.
    lastTime = frame->time;
    width = w;
    height = h;

    const uint8_t *picture = frame->data.data();
    if (w != frame->width || h != frame->height) {
        m_scaled.resize(size_t(I420Size(w, h)));
        const Planes from = PlanesOf(picture, frame->width, frame->height);
        const MutablePlanes to = PlanesOf(m_scaled.data(), w, h);
        libyuv::I420Scale(from.y, from.yStride, from.u, from.uvStride, from.v, from.uvStride, frame->width,
            frame->height, to.y, to.yStride, to.u, to.uvStride, to.v, to.uvStride, w, h,
            libyuv::kFilterBilinear);
        picture = m_scaled.data();
    }
    if (mirror) {
        // Needs its own target, because picture may still point at the stored frame, which a later
        // pull may read again.
        m_mirrored.resize(size_t(I420Size(w, h)));
        const Planes from = PlanesOf(picture, w, h);
        const MutablePlanes to = PlanesOf(m_mirrored.data(), w, h);
        libyuv::I420Mirror(from.y, from.yStride, from.u, from.uvStride, from.v, from.uvStride, to.y,
            to.yStride, to.u, to.uvStride, to.v, to.uvStride, w, h);
        picture = m_mirrored.data();
    }
    if (toArgb) {
        const Planes from = PlanesOf(picture, w, h);
        libyuv::I420ToARGB(
            from.y, from.yStride, from.u, from.uvStride, from.v, from.uvStride, out, 4 * w, w, h);
    } else {
        // With even sides this is w * h * 3 / 2 bytes, less than the w * h * 4 that out must hold.
        std::memcpy(out, picture, size_t(I420Size(w, h)));
    }
    return true;
}

} // namespace dvz_comp
