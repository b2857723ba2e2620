// Runs before the shared test main makes the application: the web engine
// needs its OpenGL contexts shared from the start, and headless here it
// draws with Qt Quick's software back end and runs without the sandbox,
// which it cannot set up for root.
#include <QCoreApplication>
#include <QtGlobal>

namespace {

void setDefault(const char *name, const QByteArray &value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

struct WebEngineEnvironment
{
    WebEngineEnvironment()
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        setDefault("QT_QUICK_BACKEND", "software");
        setDefault("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        setDefault("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
};

const WebEngineEnvironment environment;

} // namespace
