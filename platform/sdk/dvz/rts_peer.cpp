// The simulated peer of a whiteboard session: a seeded peer with
// "whiteboard": "accept" answers the account's invitation, joins the data
// channel (and the audio channel when asked) and draws a few strokes, so a
// running client shows a live board.
//
// Threads: runs on the SDK thread, as the other simulated answers.
#include <platform/sdk/api/dvzstrokes.h>
#include <platform/sdk/dvz/server.h>

#include <string>

namespace dvzsim {

namespace {
    const char kRtsPeerEntry[] = "rts_peer";
    const int kDataChannel = 1;
    const int kAudioChannel = 4;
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
        for (const std::string &stroke : dvzlink::FaceStrokes())
            s.Fire<dvz_rts_rec_data_cb_func>("dvz_rts_set_rec_data_cb_func", id.c_str(), kDataChannel,
                uid.c_str(), stroke.data(), int(stroke.size()));
    });
}

} // namespace dvzsim
