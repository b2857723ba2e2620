// How the dvz wrapper hands SDK callbacks to the client (wrapper-internal).
//
// A one-shot callback travels to the SDK as the user data of its call: a
// heap copy that the trampoline takes back (and frees) when the SDK answers,
// or that the wrapper frees when the entry could not be called. A registered
// callback is a heap copy kept for the rest of the process: the SDK may call
// it from its thread at any time, even during exit.
//
// The trampolines copy the SDK's arguments into values and post the handler
// to kit thread 0 (the GUI thread); calls and audio handlers run on the SDK
// thread, where their owners post them themselves.
#pragma once

#include <platform/kitbase/threadmanager.h>
#include <platform/sdk/wrapper/dvzloader.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <memory>
#include <string>
#include <utility>

// Calls an SDK entry with the arguments (evaluated only when the entry is
// found) and returns true from the calling function; false when it is missing.
#define DVZ_CALL_WITH(resolve, name, ...)                                                                    \
    do {                                                                                                     \
        auto entry_ = resolve(name);                                                                         \
        if (!entry_)                                                                                         \
            return false;                                                                                    \
        entry_(__VA_ARGS__);                                                                                 \
        return true;                                                                                         \
    } while (0)
#define DVZ_CALL(name, ...) DVZ_CALL_WITH(DVZ_ENTRY, name, __VA_ARGS__)
#define DVZ_AUDIO_CALL(name, ...) DVZ_CALL_WITH(DVZ_AUDIO_ENTRY, name, __VA_ARGS__)

namespace dvz::detail {

inline void PostToUi(kitbase::Closure task)
{
    kitbase::ThreadManager::PostTask(kitbase::kThreadUI, std::move(task));
}

template <typename Cb>
const void *Hold(const Cb &cb)
{
    return cb ? new Cb(cb) : nullptr;
}

template <typename Cb>
Cb Take(const void *ud)
{
    std::unique_ptr<Cb> held(static_cast<Cb *>(const_cast<void *>(ud)));
    return held ? *held : Cb();
}

template <typename Cb>
void Drop(const void *ud)
{
    delete static_cast<Cb *>(const_cast<void *>(ud));
}

template <typename Cb>
const void *Keep(const Cb &cb)
{
    return new Cb(cb);
}

template <typename Cb>
const Cb &Kept(const void *ud)
{
    return *static_cast<const Cb *>(ud);
}

inline std::string Text(const char *text)
{
    return text ? std::string(text) : std::string();
}

} // namespace dvz::detail
