#include <app/imframe/util/post_task_to_ui.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/kitbase/uimessageloop.h>

#include <QCoreApplication>

namespace dvz_comp {

namespace {

    // The queue for tasks posted while thread 0 is not registered, served by
    // the application's thread. Never destroyed: posts may come during exit.
    kitbase::UiMessageLoop &fallbackLoop(QCoreApplication *app)
    {
        static kitbase::UiMessageLoop *loop = new kitbase::UiMessageLoop(app->thread());
        return *loop;
    }

} // namespace

void PostTaskToUi(kitbase::Closure task)
{
    if (kitbase::ThreadManager::IsRegistered(kitbase::kThreadUI)
        && kitbase::ThreadManager::PostTask(kitbase::kThreadUI, task))
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        fallbackLoop(app).PostTask(std::move(task));
}

} // namespace dvz_comp
