#include <app/imframe/util/post_task_to_ui.h>
#include <platform/kitbase/threadmanager.h>

#include <QCoreApplication>
#include <QMetaObject>

namespace dvz_comp {

void PostTaskToUi(kitbase::Closure task)
{
    if (kitbase::ThreadManager::IsRegistered(kitbase::kThreadUI)
        && kitbase::ThreadManager::PostTask(kitbase::kThreadUI, task))
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

} // namespace dvz_comp
