#include "cwebenginekit.h"

#include "cwebengineview.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cerrno>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcEngine, "orv.webwidgets.engine")

const char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";

// Whether a child of this process may enter new user, process and network
// namespaces, as the helpers' sandbox does. The child only asks the kernel
// and ends.
bool userNamespacesWork()
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
        ::_exit(::unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET) == 0 ? 0 : 1);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

CWebEngineKit::CWebEngineKit() = default;

bool CWebEngineKit::sandboxUnavailable()
{
    return ::geteuid() == 0 || !userNamespacesWork();
}

void CWebEngineKit::prepareEngine()
{
    if (m_prepared)
        return;
    m_prepared = true;
    // Read by the engine when it starts, which is at the first view.
    if (qEnvironmentVariableIsEmpty(kDisableSandbox) && sandboxUnavailable()) {
        qCInfo(lcEngine) << "web pages run without the sandbox: it cannot start for this user here";
        qputenv(kDisableSandbox, "1");
    }
    // Without a context to share, the engine cannot draw through OpenGL;
    // Qt Quick's software renderer still shows its pages.
    const QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    if ((!shared || !shared->isValid()) && QQuickWindow::sceneGraphBackend().isEmpty()) {
        qCInfo(lcEngine) << "web pages are drawn in software: no OpenGL context to share";
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    }
}

QString CWebEngineKit::helperProgram()
{
    const QString name = QStringLiteral("QtWebEngineProcess");
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!fromEnvironment.isEmpty()) {
        candidates << fromEnvironment;
    } else {
        candidates << QLibraryInfo::location(QLibraryInfo::LibraryExecutablesPath) + QLatin1Char('/') + name
                   << QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    }
    for (const QString &candidate : qAsConst(candidates)) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

QString CWebEngineKit::problem() const
{
    // The engine ends the process when it cannot find its helper.
    if (helperProgram().isEmpty())
        return QStringLiteral("the web engine's helper program QtWebEngineProcess is missing");
    return QString();
}

IWebView *CWebEngineKit::createView(QWidget *parent)
{
    if (!problem().isEmpty())
        return nullptr;
    prepareEngine();
    return new CWebEngineView(parent);
}
