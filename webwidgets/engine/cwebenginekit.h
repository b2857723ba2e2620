// The web engine plugin's entry: the object QPluginLoader hands out, which
// makes the views (CWebEngineView).
//
// It prepares the engine before the first view: the engine's helper
// processes run without their sandbox where it cannot work (for root, which
// it refuses outright, or without user namespaces), and Qt Quick draws in
// software where no OpenGL context could be shared with the engine.
//
// GUI thread only.
#pragma once

#include <webwidgets/iwebengine.h>

#include <QObject>

class CWebEngineKit : public QObject, public IWebEngineKit
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IWebEngineKit_iid)
    Q_INTERFACES(IWebEngineKit)
public:
    CWebEngineKit();

    QString problem() const override;
    IWebView *createView(QWidget *parent) override;

    // The engine's helper program as the engine looks for it:
    // QTWEBENGINEPROCESS_PATH when set, else in Qt's folder of helper
    // programs or beside the program; empty when none is there.
    static QString helperProgram();

    // True when the helper processes' sandbox cannot start here: for root,
    // or when this user may not make the namespaces it needs.
    static bool sandboxUnavailable();

private:
    void prepareEngine();

    bool m_prepared = false;
};
