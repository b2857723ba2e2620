// dvz_comp::Ring: the short sounds of the messaging kit (new message,
// calling, ringing, no answer, busy, refused), once or in a loop, from
// "res/audio/" beside the program. Nothing starts while the process-wide
// prompt-tone switch is off (a loop already running goes on until stopped).
//
// The sounds play through Qt Multimedia; the player reports the end of a
// sound as mode 525 (stopped), on which a looping sound starts again.
//
// Threads: GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace dvz_comp {

class Ring
{
public:
    enum Type {
        kNewMessage = 0,
        kConnecting = 1,
        kNoResponse = 2,
        kPeerBusy = 3,
        kPeerReject = 4,
        kRinging = 5
    };
    // The player's mode once a sound has ended.
    static constexpr int kModeStopped = 525;

    // What plays the sound files: Qt Multimedia in the program.
    class Player
    {
    public:
        virtual ~Player() = default;
        // False when the file cannot be opened.
        virtual bool Open(const std::string &path) = 0;
        virtual void Play() = 0;
        // From the start again.
        virtual void Replay() = 0;
        // Stops and closes the file.
        virtual void Stop() = 0;
        // Receives the mode reports (kModeStopped at the end of a sound).
        std::function<void(int mode)> notifyMode;
    };
    using PlayerFactory = std::function<std::unique_ptr<Player>()>;

    Ring();
    virtual ~Ring();

    // Makes the player; false when it cannot be made.
    bool Init(QWidget *parent = nullptr);
    void Play(int type, bool loop);
    void Replay();
    void Stop();
    void OnNotifyMode(int mode);

    bool IsLooping() const { return m_loop; }
    // The file of a sound type: the program's folder + "res/audio/" + its name.
    static std::string SoundPath(int type);

    static void SetPromptTone(bool on);
    static bool IsPromptToneOn();
    // Tests replace the player; an empty factory restores Qt Multimedia's.
    static void SetPlayerFactory(PlayerFactory factory);

private:
    std::unique_ptr<Player> m_player;
    bool m_loop = false;
};

} // namespace dvz_comp
