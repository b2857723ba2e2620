/*
 * Forwards control calls to test entries, looked up through DVZ_ENTRY for the main module and
 * DVZ_AUDIO_ENTRY for the audio one. A missing entry turns a void method into a no-op and makes a
 * bool method return false. State is read through Query, whose JSON text QueryObject and
 * QueryArray parse.
 */
#include <platform/sdk/wrapper/dvztest.h>

#include <platform/sdk/api/dvzapi.h>
#include <platform/sdk/wrapper/dvzloader.h>
#include <platform/sdk/wrapper/dvztypes.h>

namespace dvz {

namespace {
    std::string Query(const std::string &what)
    {
        auto fn = DVZ_ENTRY(dvz_test_query);
        const char *text = fn ? fn(what.c_str()) : nullptr;
        // The null check is needed because building a std::string from a null pointer is
        // undefined. A missing entry and a null answer both end as empty text.
        return text ? std::string(text) : std::string();
    }
} // namespace

void Test::Reset(bool keepCallbacks)
{
    if (auto fn = DVZ_ENTRY(dvz_test_reset))
        fn(keepCallbacks);
}

bool Test::Seed(const QJsonObject &seed)
{
    auto fn = DVZ_ENTRY(dvz_test_seed);
    // The short circuit avoids calling a null entry; a false result does not say whether the entry
    // was missing or the seed was refused.
    return fn && fn(ToJsonText(seed).c_str());
}

void Test::SetNextResult(const std::string &entry, int code)
{
    if (auto fn = DVZ_ENTRY(dvz_test_set_next_result))
        fn(entry.c_str(), code);
}

void Test::SetDelay(const std::string &entry, int delayMs)
{
    if (auto fn = DVZ_ENTRY(dvz_test_set_delay))
        fn(entry.c_str(), delayMs);
}

void Test::SetTime(int64_t timeMs)
{
    if (auto fn = DVZ_ENTRY(dvz_test_set_time))
        fn(timeMs);
}

void Test::SetDataRoot(const std::string &path)
{
    if (auto fn = DVZ_ENTRY(dvz_test_set_data_root))
        fn(path.c_str());
}

bool Test::Flush(int timeoutMs)
{
    auto fn = DVZ_ENTRY(dvz_test_flush);
    return fn && fn(timeoutMs);
}

bool Test::Inject(const std::string &event, const QJsonObject &json)
{
    auto fn = DVZ_ENTRY(dvz_test_inject);
    return fn && fn(event.c_str(), ToJsonText(json).c_str());
}

QJsonObject Test::QueryObject(const std::string &what)
{
    return ParseJsonObject(Query(what));
}

QJsonArray Test::QueryArray(const std::string &what)
{
    return ParseJsonArray(Query(what));
}

QJsonArray Test::Calls(const std::string &entry)
{
    // An entry of "x" asks for "calls:x". An empty array can mean no calls or no answer.
    return QueryArray("calls:" + entry);
}

void Test::AudioReset()
{
    if (auto fn = DVZ_AUDIO_ENTRY(dvz_test_audio_reset))
        fn();
}

void Test::AudioSetNextResult(const std::string &entry, int code)
{
    if (auto fn = DVZ_AUDIO_ENTRY(dvz_test_audio_set_next_result))
        fn(entry.c_str(), code);
}

void Test::AudioSetPlayMs(int playMs)
{
    if (auto fn = DVZ_AUDIO_ENTRY(dvz_test_audio_set_play_ms))
        fn(playMs);
}

bool Test::AudioFlush(int timeoutMs)
{
    auto fn = DVZ_AUDIO_ENTRY(dvz_test_audio_flush);
    return fn && fn(timeoutMs);
}

} // namespace dvz
