// dvz::Test: the control surface of the local stand-in SDK (its dvz_test_*
// entries), for tests and development runs. Against a real SDK every call
// fails (the entries do not exist).
#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <string>

namespace dvz {

class Test
{
public:
    static void Reset(bool keepCallbacks = true);
    // Accounts, friends, teams, peers and files, in the seed file's form.
    static bool Seed(const QJsonObject &seed);
    static void SetNextResult(const std::string &entry, int code);
    static void SetDelay(const std::string &entry, int delayMs);
    static void SetTime(int64_t timeMs);
    static void SetDataRoot(const std::string &path);
    // Waits until every queued SDK callback ran (its handler is then posted
    // to the GUI thread, which still has to run it).
    static bool Flush(int timeoutMs = 5000);
    static bool Inject(const std::string &event, const QJsonObject &json = {});
    static QJsonObject QueryObject(const std::string &what);
    static QJsonArray QueryArray(const std::string &what);
    // Every recorded call of one entry, oldest first.
    static QJsonArray Calls(const std::string &entry);

    // The audio module's stand-in.
    static void AudioReset();
    static void AudioSetNextResult(const std::string &entry, int code);
    static void AudioSetPlayMs(int playMs);
    static bool AudioFlush(int timeoutMs = 5000);
};

} // namespace dvz
