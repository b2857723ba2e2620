// Weak callbacks of the IM kit: a callback bound weakly to its owner does
// nothing once the owner is gone.
//
// An owner derives from SupportWeakCallback, which holds a flag that lives as
// long as the owner. ToWeakCallback wraps a callable together with a weak
// reference to that flag; calling the wrapper runs the callable only while the
// flag is alive, otherwise it returns a default value. WeakCallbackFlag is a
// standalone flag an owner keeps per kind of pending task: Cancel() drops
// every callback bound to it so far, later bindings use the fresh flag.
//
// Threads: the check "owner alive, then run" is only sound when the callback
// runs on the thread that destroys the owner (IM windows and services live on
// the GUI thread and have their callbacks posted there). Cancel(), copying and
// destroying an owner happen on that thread; the flag itself may be read from
// any thread.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace kitbase {

using Closure = std::function<void()>;
using StdClosure = Closure;

// The token whose lifetime a weak callback follows; it carries no data.
struct WeakFlag
{
};

template <typename Callable>
class WeakCallback
{
public:
    WeakCallback() = default;
    WeakCallback(std::weak_ptr<WeakFlag> flag, Callable callable)
        : m_flag(std::move(flag))
        , m_callable(std::move(callable))
    {
    }
    // Lets a WeakCallback of a lambda become, for instance, a WeakCallback<Closure>.
    template <typename Other, typename = std::enable_if_t<std::is_constructible_v<Callable, const Other &>>>
    WeakCallback(const WeakCallback<Other> &other)
        : m_flag(other.Flag())
        , m_callable(other.callable())
    {
    }

    // Runs the callable while the owner lives; returns a default value otherwise.
    template <typename... Args>
    auto operator()(Args &&...args) const -> decltype(std::declval<Callable &>()(std::forward<Args>(args)...))
    {
        using Result = decltype(std::declval<Callable &>()(std::forward<Args>(args)...));
        if (!m_flag.expired())
            return m_callable(std::forward<Args>(args)...);
        if constexpr (!std::is_void_v<Result>)
            return Result();
    }

    bool Expired() const { return m_flag.expired(); }
    const std::weak_ptr<WeakFlag> &Flag() const { return m_flag; }
    const Callable &callable() const { return m_callable; }

private:
    std::weak_ptr<WeakFlag> m_flag;
    mutable Callable m_callable;
};

template <typename Callable>
WeakCallback<std::decay_t<Callable>> MakeWeakCallback(
    const std::weak_ptr<WeakFlag> &flag, Callable &&callable)
{
    return WeakCallback<std::decay_t<Callable>>(flag, std::forward<Callable>(callable));
}

class SupportWeakCallback
{
public:
    SupportWeakCallback()
        : m_flag(std::make_shared<WeakFlag>())
    {
    }
    // A copy is another owner: it gets a flag of its own.
    SupportWeakCallback(const SupportWeakCallback &)
        : m_flag(std::make_shared<WeakFlag>())
    {
    }
    SupportWeakCallback &operator=(const SupportWeakCallback &) { return *this; }
    virtual ~SupportWeakCallback() = default;

    template <typename Callable>
    WeakCallback<std::decay_t<Callable>> ToWeakCallback(Callable &&callable) const
    {
        return MakeWeakCallback(GetWeakFlag(), std::forward<Callable>(callable));
    }

    std::weak_ptr<WeakFlag> GetWeakFlag() const { return m_flag; }

protected:
    // Replaces the flag: every callback bound so far expires.
    void ResetWeakFlag() { m_flag = std::make_shared<WeakFlag>(); }

private:
    std::shared_ptr<WeakFlag> m_flag;
};

// A flag of its own for one kind of pending task (a delayed close, a repeating
// clock): resetting it cancels what was bound to it.
class WeakCallbackFlag final : public SupportWeakCallback
{
public:
    void Cancel() { ResetWeakFlag(); }
};

} // namespace kitbase
