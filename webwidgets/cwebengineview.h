// The web view inside the rich-text editor.
//
// A link that wants a new window (a link with a target, a script opening a
// window) gets a fresh, never shown view; signal_webEngineView hands it to
// the editor, which opens the address in the system browser once the view
// has loaded it. GUI thread only.
#pragma once

#include <QWebEngineView>

class CWebEngineView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit CWebEngineView(QWidget *parent = nullptr);

    // Turns off what a page showing other members' text must not do: reach
    // local files (from scripts or as local content reaching remote
    // addresses), open windows by script, or run plug-ins.
    static void restrictSettings(QWebEngineSettings *settings);

signals:
    void signal_webEngineView(QWebEngineView *view);

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;
};
