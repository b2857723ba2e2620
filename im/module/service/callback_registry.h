// CallbackRegistry: the listeners of one kind of IM service event (a team
// removed, a name card changed, a head picture ready), shared by the team,
// user and photo services.
//
// Each registration gets an id from a counter (never the address of the
// stored copy: an address does not fit an int on a 64-bit build, and two
// truncated addresses may collide). Listeners run in ascending id. A run
// works on a snapshot, so a listener may register or unregister itself or
// another while it is being called: one unregistered during the run is not
// called afterwards, one registered during the run waits for the next event,
// and a listener that removes itself finishes its call safely.
//
// MakeUnregister binds the removal to the owning service's weak flag: the
// closure does nothing once the service is gone, or when run a second time.
//
// Threads: GUI thread only (kit thread 0), like the services that own it.
#pragma once

#include <platform/kitbase/weakcallback.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace dvz_comp {

// What a Reg* operation returns: run it to end the registration.
using UnregisterCallback = std::function<void()>;

template <typename... Args>
class CallbackRegistry
{
public:
    using Callback = std::function<void(Args...)>;

    // An empty callable is not stored; its id is still valid to remove.
    int Add(Callback callback)
    {
        const int id = ++m_lastId;
        if (callback)
            m_entries.emplace(id, std::make_shared<Callback>(std::move(callback)));
        return id;
    }

    void Remove(int id) { m_entries.erase(id); }

    bool Empty() const { return m_entries.empty(); }
    size_t Size() const { return m_entries.size(); }

    template <typename... CallArgs>
    void Run(CallArgs &&...args) const
    {
        std::vector<std::pair<int, std::shared_ptr<Callback>>> snapshot(m_entries.begin(), m_entries.end());
        for (const auto &entry : snapshot) {
            // Unregistered by an earlier listener of this run: skip it.
            if (m_entries.find(entry.first) == m_entries.end())
                continue;
            (*entry.second)(args...);
        }
    }

private:
    int m_lastId = 0;
    std::map<int, std::shared_ptr<Callback>> m_entries;
};

// The unregister closure of one registration of a registry that owner holds.
template <typename Registry>
UnregisterCallback MakeUnregister(const kitbase::SupportWeakCallback &owner, Registry &registry, int id)
{
    return owner.ToWeakCallback([&registry, id] { registry.Remove(id); });
}

} // namespace dvz_comp
