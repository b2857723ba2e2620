// The simulated peer of a whiteboard session: a seeded peer with
// "whiteboard": "accept" answers the account's invitation, joins the data
// channel (and the audio channel when asked) and draws a few strokes, so a
// running client shows a live board.
//
// Threads: runs on the SDK thread, as the other simulated answers.
#include <platform/sdk/dvz/server.h>

#include <QByteArray>

#include <cmath>
#include <string>
#include <vector>

namespace dvzsim {

namespace {
    const char kRtsPeerEntry[] = "rts_peer";
    const int kDataChannel = 1;
    const int kAudioChannel = 4;

    std::string Item(int op, double x, double y)
    {
        // Written as the clients write it, whatever the locale.
        return (QByteArray::number(op) + ':' + QByteArray::number(x, 'f', 6) + ','
            + QByteArray::number(y, 'f', 6) + ';')
            .toStdString();
    }

    // A smiling face: the outline, two eyes and the mouth, one message per stroke.
    std::vector<std::string> FaceStrokes()
    {
        std::vector<std::string> strokes;
        auto arc = [](double cx, double cy, double rx, double ry, double from, double to, int steps) {
            std::string data;
            for (int i = 0; i <= steps; ++i) {
                const double a = from + (to - from) * i / steps;
                data += Item(i == 0 ? 1 : (i == steps ? 3 : 2), cx + rx * std::cos(a), cy + ry * std::sin(a));
            }
            return data;
        };
        const double pi = 3.14159265358979;
        strokes.push_back(arc(0.72, 0.45, 0.14, 0.28, 0, 2 * pi, 48));
        strokes.push_back(arc(0.67, 0.36, 0.015, 0.03, 0, 2 * pi, 12));
        strokes.push_back(arc(0.77, 0.36, 0.015, 0.03, 0, 2 * pi, 12));
        strokes.push_back(arc(0.72, 0.5, 0.08, 0.12, 0.15 * pi, 0.85 * pi, 20));
        return strokes;
    }
} // namespace

void PeerJoinsWhiteboard(Server &s, const QString &session, const QString &peer, int type)
{
    QString behaviour;
    {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        behaviour = s.peers.value(peer).whiteboard;
    }
    if (behaviour != QLatin1String("accept"))
        return; // nobody answers: the inviter's wait ends it
    s.Post(kRtsPeerEntry, [&s, session, peer, type] {
        {
            std::lock_guard<std::recursive_mutex> lock(s.mutex);
            if (!s.rts.contains(session))
                return; // hung up meanwhile
        }
        const std::string id = session.toStdString(), uid = peer.toStdString();
        s.Fire<dvz_rts_ack_notify_cb_func>(
            "dvz_rts_set_ack_notify_cb_func", id.c_str(), type, true, uid.c_str());
        s.Fire<dvz_rts_connect_notify_cb_func>(
            "dvz_rts_set_connect_notify_cb_func", id.c_str(), kDataChannel, int(kOk), "{}");
        if (type & kAudioChannel)
            s.Fire<dvz_rts_connect_notify_cb_func>(
                "dvz_rts_set_connect_notify_cb_func", id.c_str(), kAudioChannel, int(kOk), "{}");
        s.Fire<dvz_rts_member_change_cb_func>(
            "dvz_rts_set_member_change_cb_func", id.c_str(), kDataChannel, uid.c_str(), 0);
        for (const std::string &stroke : FaceStrokes())
            s.Fire<dvz_rts_rec_data_cb_func>("dvz_rts_set_rec_data_cb_func", id.c_str(), kDataChannel,
                uid.c_str(), stroke.data(), int(stroke.size()));
    });
}

} // namespace dvzsim
