#include "webengineloader.h"

#include <webwidgets/iwebengine.h>
#include <webwidgets/logcategories.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QPluginLoader>

// Exported by Qt Gui but declared in no public header: the engine itself
// sets the process's shared context with it when it is linked from the start.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace webengine {

namespace {

    struct LoaderState
    {
        QString path;
        QString error;
        QPluginLoader *loader = nullptr;
        IWebEngineKit *kit = nullptr;
    };

    LoaderState &state()
    {
        static LoaderState loader;
        return loader;
    }

    // Software rendering needs no context: asked for by the environment, or
    // the only kind windows of raster only can show.
    bool softwareRendering()
    {
        return qgetenv("QT_QUICK_BACKEND") == "software"
            || QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets);
    }

    // The engine's libraries, when loaded after the application object,
    // warn that no OpenGL context is shared, as if by mistake; without
    // OpenGL (software drawing) there is nothing to share, so the line says
    // nothing true and is dropped while the plugin loads.
    QtMessageHandler g_previousHandler = nullptr;

    void dropShareWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg
            && message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")))
            return;
        if (g_previousHandler)
            g_previousHandler(type, context, message);
    }

    void shareOpenGlContext()
    {
        if (QOpenGLContext::globalShareContext() || softwareRendering())
            return;
        auto *context = new QOpenGLContext(QCoreApplication::instance());
        if (!context->create()) {
            qCInfo(lcWebWidgets) << "no OpenGL context for web pages; they are drawn in software";
            delete context;
            return;
        }
        qt_gl_set_global_share_context(context);
    }

} // namespace

QString pluginPath()
{
    const QString &path = state().path;
    return path.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/liborvwebengine.so")
                          : path;
}

void setPluginPath(const QString &path)
{
    state().path = path;
}

IWebEngineKit *kit()
{
    LoaderState &loader = state();
    if (loader.kit)
        return loader.kit;
    const QString path = pluginPath();
    if (!QFileInfo(path).isFile()) {
        loader.error = QStringLiteral("the web engine plugin %1 is missing").arg(path);
        qCWarning(lcWebWidgets).noquote() << loader.error;
        return nullptr;
    }
    shareOpenGlContext();
    auto *plugin = new QPluginLoader(path);
    const bool software = !QOpenGLContext::globalShareContext();
    if (software)
        g_previousHandler = qInstallMessageHandler(dropShareWarning);
    QObject *instance = plugin->instance();
    if (software) {
        qInstallMessageHandler(g_previousHandler);
        g_previousHandler = nullptr;
    }
    auto *kit = qobject_cast<IWebEngineKit *>(instance);
    if (!kit) {
        loader.error = instance ? QStringLiteral("%1 is not the web engine plugin").arg(path)
                                : QStringLiteral("cannot load %1: %2").arg(path, plugin->errorString());
        qCWarning(lcWebWidgets).noquote() << loader.error;
        delete plugin;
        return nullptr;
    }
    // Loaded, but unable to make views here: as good as missing.
    const QString problem = kit->problem();
    if (!problem.isEmpty()) {
        loader.error = problem;
        qCWarning(lcWebWidgets).noquote() << loader.error;
        delete plugin;
        return nullptr;
    }
    qCInfo(lcWebWidgets).noquote() << "web engine loaded from" << path;
    loader.loader = plugin;
    loader.kit = kit;
    loader.error.clear();
    return kit;
}

bool isLoaded()
{
    return state().kit != nullptr;
}

QString loadError()
{
    return state().error;
}

} // namespace webengine
