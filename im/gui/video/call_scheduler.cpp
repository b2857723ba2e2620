/*
 * Posts the call windows' delayed and repeated tasks to the GUI thread, each wrapped by its flag
 * so that a cancelled flag drops it, and reads the wall clock.
 */
#include <im/gui/video/call_scheduler.h>

#include <platform/kitbase/threadmanager.h>

#include <ctime>

namespace dvz_comp {

namespace {
    CallScheduler *g_scheduler = nullptr;
}

void CallScheduler::PostDelayed(
    const kitbase::WeakCallbackFlag &flag, kitbase::Closure task, int64_t delayMicros)
{
    kitbase::ThreadManager::PostDelayedTask(
        kitbase::kThreadUI, flag.ToWeakCallback(std::move(task)), delayMicros);
}

void CallScheduler::PostRepeated(
    const kitbase::WeakCallbackFlag &flag, kitbase::Closure task, int64_t delayMicros)
{
    kitbase::ThreadManager::PostRepeatedTask(
        kitbase::kThreadUI, flag.ToWeakCallback(std::move(task)), delayMicros);
}

int64_t CallScheduler::NowSeconds()
{
    return int64_t(std::time(nullptr));
}

CallScheduler *CallScheduler::Get()
{
    // Built on the first call and used while no other scheduler is set; one given to Set is only
    // borrowed, never deleted here.
    static CallScheduler standard;
    return g_scheduler ? g_scheduler : &standard;
}

void CallScheduler::Set(CallScheduler *scheduler)
{
    g_scheduler = scheduler;
}

} // namespace dvz_comp
