/*
 * Plays one sound at a time through a Player that Init makes, either from the factory set or on
 * QMediaPlayer. The player reports the end of a sound through notifyMode, and OnNotifyMode starts
 * it again while m_loop is set. Init must come before Play, which does nothing without a player.
 */
#include <im/callback/audio/ring.h>

#include <platform/kitbase/fileutil.h>
#include <platform/kitbase/logger.h>

#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include <atomic>

namespace dvz_comp {

namespace {
    // Indexed by Ring::Type, so the order must match the enum: kPeerBusy = 3 is
    // "voip_peer_busy.mp3".
    const char *const kSoundFiles[] = {"new_message.wav", "voip_connecting.mp3", "voip_no_response.mp3",
        "voip_peer_busy.mp3", "voip_peer_reject.mp3", "voip_ring.mp3"};

    std::atomic<bool> g_promptTone {true};

    Ring::PlayerFactory &Factory()
    {
        static Ring::PlayerFactory factory;
        return factory;
    }

    class MediaPlayer : public Ring::Player
    {
    public:
        MediaPlayer()
        {
            QObject::connect(
                &m_player, &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::EndOfMedia && notifyMode)
                        notifyMode(Ring::kModeStopped);
                });
        }
        bool Open(const std::string &path) override
        {
            const QString file = QString::fromStdString(path);
            // Checked here because setMedia returns before the file is loaded and reports no
            // failure to the caller.
            if (!QFileInfo(file).isFile())
                return false;
            m_player.setMedia(QUrl::fromLocalFile(file));
            return true;
        }
        void Play() override { m_player.play(); }
        void Replay() override
        {
            m_player.setPosition(0);
            m_player.play();
        }
        void Stop() override
        {
            m_player.stop();
            // Empty media makes the player let go of the file.
            m_player.setMedia(QMediaContent());
        }

    private:
        QMediaPlayer m_player;
    };
} // namespace

Ring::Ring() = default;

Ring::~Ring()
{
    m_loop = false;
    if (m_player)
        m_player->Stop();
}

bool Ring::Init(QWidget *)
{
    // An existing player is kept, so a factory set later does not affect this Ring.
    if (m_player)
        return true;
    m_player = Factory() ? Factory()() : std::make_unique<MediaPlayer>();
    if (!m_player) {
        KITLOG_ERR("Ring player error {0}") << 0;
        return false;
    }
    m_player->notifyMode = [this](int mode) { OnNotifyMode(mode); };
    return true;
}

std::string Ring::SoundPath(int type)
{
    std::string path = kitbase::GetProgramFolder() + "res/audio/";
    // A type outside 0 to 5 leaves the bare folder path, which MediaPlayer::Open refuses because
    // it is not a file.
    if (type >= kNewMessage && type <= kRinging)
        path += kSoundFiles[type];
    return path;
}

void Ring::Play(int type, bool loop)
{
    if (!g_promptTone || !m_player)
        return;
    // Looping is off while the old sound stops, so a stopped report from it cannot restart it; the
    // new value is set before the new sound can end.
    m_loop = false;
    m_player->Stop();
    m_loop = loop;
    if (!m_player->Open(SoundPath(type))) {
        KITLOG_ERR("Ring open error {0}") << SoundPath(type);
        m_loop = false;
        return;
    }
    m_player->Play();
}

void Ring::Replay()
{
    if (m_player)
        m_player->Replay();
}

void Ring::Stop()
{
    // Cleared before stopping, since a player that reports kModeStopped from Stop() would
    // otherwise be replayed.
    m_loop = false;
    if (m_player)
        m_player->Stop();
}

void Ring::OnNotifyMode(int mode)
{
    if (mode == kModeStopped && m_loop)
        Replay();
}

void Ring::SetPromptTone(bool on)
{
    g_promptTone = on;
}

bool Ring::IsPromptToneOn()
{
    return g_promptTone;
}

void Ring::SetPlayerFactory(PlayerFactory factory)
{
    Factory() = std::move(factory);
}

} // namespace dvz_comp
