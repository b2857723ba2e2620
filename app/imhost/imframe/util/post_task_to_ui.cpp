#include <app/imhost/imframe/util/post_task_to_ui.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/kitbase/uimessageloop.h>

#include <QCoreApplication>

#include <atomic>

namespace dvz_comp {

namespace {

    // The queue for tasks posted while thread 0 is not registered. Never
    // destroyed: posts may come during exit.
    std::atomic<kitbase::UiMessageLoop *> g_fallbackLoop {nullptr};

    // Made on the application's thread as the application starts, so that
    // the queue's receiver belongs to that thread from the first.
    void makeFallbackLoop()
    {
        if (!g_fallbackLoop.load(std::memory_order_acquire))
            g_fallbackLoop.store(new kitbase::UiMessageLoop, std::memory_order_release);
    }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(makeFallbackLoop)

void PostTaskToUi(kitbase::Closure task)
{
    if (kitbase::ThreadManager::IsRegistered(kitbase::kThreadUI)
        && kitbase::ThreadManager::PostTask(kitbase::kThreadUI, task))
        return;
    if (!QCoreApplication::instance())
        return;
    if (kitbase::UiMessageLoop *loop = g_fallbackLoop.load(std::memory_order_acquire))
        loop->PostTask(std::move(task));
}

} // namespace dvz_comp
