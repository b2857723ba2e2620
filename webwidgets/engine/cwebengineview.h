// The web view of the engine plugin: a QWebEngineView behind IWebView.
//
// Every view runs no plug-ins, opens no windows by script, reads no local
// files unless its owner allows it while its own page loads, and reaches
// nothing remote from local content. A link that wants a new window (a link
// with a target) gets a fresh, never shown view (signal_webEngineView);
// once that view has loaded the address, the address goes to the owner's
// linkOpened hook and the view goes. When the page's helper process ends,
// the owner hears it through pageFailed, whatever the reason: the process
// lives on and the owner shows the error.
//
// GUI thread only.
#pragma once

#include <webwidgets/iwebengine.h>

#include <QWebEngineView>

class QWebChannel;

class CWebEngineView : public QWebEngineView, public IWebView
{
    Q_OBJECT
public:
    explicit CWebEngineView(QWidget *parent = nullptr);

    static void restrictSettings(QWebEngineSettings *settings);
    // The text handed to pageFailed for a helper process's end.
    static QString terminationReason(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

    QWidget *widget() override { return this; }
    void setHooks(const WebViewHooks &hooks) override { m_hooks = hooks; }
    void setHtml(const QString &html, const QUrl &base) override;
    QUrl url() const override { return QWebEngineView::url(); }
    qint64 pageProcessId() const override;
    void setLocalFilesReadable(bool readable) override;
    void runJavaScript(const QString &script) override;
    void evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> done) override;
    void publishObject(const QString &name, QObject *object) override;
    void withdrawObject(QObject *object) override;
    QWebEngineView *engineView() override { return this; }

signals:
    void signal_webEngineView(QWebEngineView *view);

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;

private:
    void onLinkViewLoaded(QWebEngineView *view, bool ok);

    WebViewHooks m_hooks;
    QWebChannel *m_channel = nullptr;
    // The page's process ended since the last document was given.
    bool m_pageEnded = false;
};
