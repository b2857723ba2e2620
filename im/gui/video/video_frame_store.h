// dvz_comp::VideoFrameStore: the newest I420 frame of the own camera and of
// every peer, written by the SDK's frame handlers and pulled by the call and
// settings windows every 70 ms, fitted, mirrored and converted to ARGB.
//
// A frame is copied once on arrival into a buffer that only grows; it is
// converted once per pull. A pull returns nothing when the frame is not newer
// than the caller's last one or older than one second, so a stalled sender
// leaves the last picture on screen without redrawing it.
//
// Threads: AddVideoFrame runs on SDK threads, GetVideoFrame on the GUI
// thread; both hold the store's lock for their whole work.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace dvz_comp {

class VideoFrameStore
{
public:
    // Milliseconds since 1970; the wall clock unless a test gives its own.
    using Clock = std::function<int64_t()>;

    explicit VideoFrameStore(Clock clock = {});

    // One frame from the SDK: captured (the own camera) or received, whose
    // JSON names the sending "account". A received frame without an account,
    // a frame with a side below 1 or fewer bytes than its planes need is dropped.
    void AddVideoFrame(
        bool captured, const char *data, int size, int width, int height, const std::string &json);

    // The newest frame of account ("" for the own camera), fitted into
    // width x height (both in/out: the fitted size, even), mirrored when asked,
    // written to out as ARGB32 (4 bytes a pixel, stride 4 x width) or as I420.
    // out must hold width x height x 4 bytes. False when there is no newer
    // frame under one second old; lastTime (in/out) is the frame's time.
    bool GetVideoFrame(const std::string &account, int64_t &lastTime, uint8_t *out, int &width, int &height,
        bool mirror, bool toArgb);

    // Forgets every frame (tests).
    void Reset();

    // The fitted size of a W x H picture in a w x h area (kept even).
    static void FitSize(int sourceWidth, int sourceHeight, int &width, int &height);

private:
    struct Frame
    {
        std::vector<uint8_t> data;
        int size = 0;
        int width = 0;
        int height = 0;
        int64_t time = 0;
    };

    int64_t Now() const;

    std::mutex m_mutex;
    Clock m_clock;
    Frame m_captured;
    std::map<std::string, Frame> m_received;
    std::vector<uint8_t> m_scaled;
    std::vector<uint8_t> m_mirrored;
};

} // namespace dvz_comp
