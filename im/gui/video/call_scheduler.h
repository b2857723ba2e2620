// dvz_comp::CallScheduler: the clock and the delayed and repeated tasks of
// the call windows (time-outs, the talk clock, frame refresh, tip clearing).
// By default tasks are the kit's posted tasks on the GUI thread and the clock
// is the wall clock; tests put a scheduler of their own in its place so that
// a 45-second time-out runs without waiting for it.
//
// Every task is bound to a flag: cancelling the flag (or destroying it with
// its window) drops what was bound to it.
//
// Threads: GUI thread only.
#pragma once

#include <platform/kitbase/weakcallback.h>

#include <cstdint>

namespace dvz_comp {

class CallScheduler
{
public:
    virtual ~CallScheduler() = default;
    virtual void PostDelayed(
        const kitbase::WeakCallbackFlag &flag, kitbase::Closure task, int64_t delayMicros);
    virtual void PostRepeated(
        const kitbase::WeakCallbackFlag &flag, kitbase::Closure task, int64_t delayMicros);
    // Unix seconds.
    virtual int64_t NowSeconds();

    static CallScheduler *Get();
    // null restores the default.
    static void Set(CallScheduler *scheduler);
};

} // namespace dvz_comp
