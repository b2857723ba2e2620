// Loads the web engine plugin (iwebengine.h) the first time a page needs it.
//
// The plugin is liborvwebengine.so beside the program. Before it is loaded,
// the process's shared OpenGL context is made, which the engine draws with
// and which Qt would otherwise make at every start (Qt::AA_ShareOpenGLContexts):
// no window has a context before a web page is shown, so sharing made late is
// sharing made in time. Where windows are raster only (the client's choice,
// Qt::AA_ForceRasterWidgets) or no OpenGL context can be made, no context is
// made and the plugin draws in software.
//
// A load that fails is tried again at the next call; a loaded plugin stays
// until the process ends. GUI thread only.
#pragma once

#include <QString>

class IWebEngineKit;

namespace webengine {

// The plugin's kit, or null when it cannot be loaded (loadError() says why).
IWebEngineKit *kit();
bool isLoaded();
QString loadError();

// The plugin file; setPluginPath (tests) takes effect at the next load.
QString pluginPath();
void setPluginPath(const QString &path);

} // namespace webengine
