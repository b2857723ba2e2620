// The web engine prepares itself when the plugin loads (the sandbox where it
// cannot start, software drawing where no OpenGL context is shared), so the
// tests that show web pages need no settings of their own before the
// application is made. Only the GPU process is left out, which offscreen
// has nothing to draw with.
#include <QByteArray>
#include <QtGlobal>

namespace {

const bool g_noGpu = [] {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArrayLiteral("--disable-gpu"));
    return true;
}();

} // namespace
