// What the call tests share: a scheduler whose clock the test moves (so a
// 45-second time-out runs at once), a ring player that records what it was
// asked to play, and the seeded peers of the stand-in that pick up, refuse or
// are busy.
#pragma once

#include "imservicefixture.h"

#include <im/callback/audio/ring.h>
#include <im/gui/video/call_scheduler.h>
#include <im/gui/video/video_form.h>
#include <im/gui/video/video_manager.h>
#include <platform/sdk/wrapper/dvztest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace imtest {

class ManualScheduler : public dvz_comp::CallScheduler
{
public:
    void PostDelayed(const kitbase::WeakCallbackFlag &flag, kitbase::Closure task, int64_t delay) override
    {
        m_tasks.push_back({m_now + delay, flag.GetWeakFlag(), std::move(task), 0});
    }
    void PostRepeated(const kitbase::WeakCallbackFlag &flag, kitbase::Closure task, int64_t delay) override
    {
        m_tasks.push_back({m_now + delay, flag.GetWeakFlag(), std::move(task), delay});
    }
    int64_t NowSeconds() override { return m_now / 1000000; }

    // Moves the clock on, running every task that falls due on the way in
    // the order of its time.
    void Advance(int64_t micros)
    {
        const int64_t target = m_now + micros;
        for (;;) {
            auto next = std::min_element(
                m_tasks.begin(), m_tasks.end(), [](const Task &a, const Task &b) { return a.due < b.due; });
            if (next == m_tasks.end() || next->due > target)
                break;
            Task task = *next;
            m_tasks.erase(next);
            if (task.flag.expired())
                continue;
            m_now = task.due;
            if (task.every > 0)
                m_tasks.push_back({task.due + task.every, task.flag, task.task, task.every});
            task.task();
        }
        m_now = target;
    }
    void AdvanceSeconds(int seconds) { Advance(int64_t(seconds) * 1000000); }

private:
    struct Task
    {
        int64_t due;
        std::weak_ptr<kitbase::WeakFlag> flag;
        kitbase::Closure task;
        int64_t every;
    };
    int64_t m_now = int64_t(1765000000) * 1000000;
    std::vector<Task> m_tasks;
};

// Records the sounds asked for: "open <file>", "play", "replay", "stop".
class RecordingPlayer : public dvz_comp::Ring::Player
{
public:
    explicit RecordingPlayer(QStringList *log)
        : m_log(log)
    {
    }
    bool Open(const std::string &path) override
    {
        *m_log << QStringLiteral("open ") + QString::fromStdString(path).section('/', -1);
        return QFileInfo(QString::fromStdString(path)).isFile();
    }
    void Play() override { *m_log << QStringLiteral("play"); }
    void Replay() override { *m_log << QStringLiteral("replay"); }
    void Stop() override { *m_log << QStringLiteral("stop"); }

private:
    QStringList *m_log;
};

// The sample people with call habits: 1002 picks up and sends video, 1003
// refuses, 1004 is busy, 1005 never answers (and is no simulated peer).
inline QJsonObject callSeed()
{
    QJsonObject seed = orvtest::DvzSdkFixture::sampleSeed();
    QJsonArray accounts = seed.value(QStringLiteral("accounts")).toArray();
    for (const auto &[accid, name] : {std::pair {"1004", "赵磊"}, std::pair {"1005", "陈静"}})
        accounts.append(QJsonObject {{QStringLiteral("accid"), QLatin1String(accid)},
            {QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("icon"), QString()}});
    seed.insert(QStringLiteral("accounts"), accounts);
    auto peer = [](const char *accid, const char *call) {
        return QJsonObject {{QStringLiteral("accid"), QLatin1String(accid)},
            {QStringLiteral("replies"), true}, {QStringLiteral("call"), QLatin1String(call)}};
    };
    seed.insert(QStringLiteral("peers"),
        QJsonArray {peer("1002", "accept"), peer("1003", "refuse"), peer("1004", "busy")});
    return seed;
}

class CallFixture : public ImServiceFixture
{
public:
    CallFixture()
        : ImServiceFixture(callSeed())
    {
        dvz::Test::SetDelay("vchat_peer", 0);
        dvz_comp::CallScheduler::Set(&scheduler);
        dvz_comp::Ring::SetPlayerFactory([this] { return std::make_unique<RecordingPlayer>(&sounds); });
        dvz_comp::Ring::SetPromptTone(true);
        dvz_comp::VideoManager::GetInstance()->ResetForTesting();
    }
    ~CallFixture()
    {
        dvz_comp::WindowsManager::GetInstance()->DestroyWindows();
        settle();
        dvz_comp::VideoManager::GetInstance()->ResetForTesting();
        dvz_comp::Ring::SetPlayerFactory({});
        dvz_comp::CallScheduler::Set(nullptr);
    }

    dvz_comp::VideoForm *form() const { return dvz_comp::VideoManager::GetInstance()->GetVideoForm(); }

    // The control types the account sent in this call, in order.
    static QList<int> controls()
    {
        QList<int> types;
        for (const QJsonValue &call : dvz::Test::Calls("dvz_vchat_control"))
            types << call.toObject().value(QStringLiteral("type")).toInt();
        return types;
    }

    // The sound files opened, in order.
    QStringList opened() const { return sounds.filter(QStringLiteral("open ")); }

    ManualScheduler scheduler;
    QStringList sounds;
};

} // namespace imtest
