// The seam between the pages that show web content and the web engine.
//
// The web engine is big (its libraries alone take most of a start's loading
// time and tens of MiB), and most runs never open a page that needs it. So
// the program does not link it: the engine lives in a plugin (engine/), a
// shared library that webengine::kit() (webengineloader.h) loads the first
// time a page asks for a view. The pages know only these two interfaces;
// what crosses the seam are Qt's own types and plain callbacks, never a class
// of the program, so the plugin links nothing of it.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWebEngineView;
class QWidget;

// What a view tells its page's owner. Every member may be left empty.
struct WebViewHooks
{
    // The view's document finished loading, or failed to.
    std::function<void(bool ok)> loadFinished;
    // The page's helper process ended (crashed, was killed or could not
    // start): the page is gone and shows nothing until it is loaded again.
    std::function<void(const QString &reason)> pageFailed;
    // A link that asked for a new window has loaded in a hidden view; its
    // address is handed over, the view is gone.
    std::function<void(const QUrl &url)> linkOpened;
};

// One web view; its widget is a child of the parent given at creation and
// owns this interface: deleting the widget ends both.
class IWebView
{
public:
    virtual ~IWebView() = default;

    virtual QWidget *widget() = 0;
    virtual void setHooks(const WebViewHooks &hooks) = 0;

    // Shows a document; relative references resolve against `base`.
    virtual void setHtml(const QString &html, const QUrl &base) = 0;
    virtual QUrl url() const = 0;
    // The page's helper process, 0 while none runs (for logs and tests).
    virtual qint64 pageProcessId() const = 0;
    // Whether the document may read local files (its own scripts and styles
    // while it loads); off by default.
    virtual void setLocalFilesReadable(bool readable) = 0;

    virtual void runJavaScript(const QString &script) = 0;
    // Runs a script and hands its result over; `done` is not called when the
    // view goes first.
    virtual void evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> done) = 0;

    // Publishes an object to the page over the view's own web channel.
    virtual void publishObject(const QString &name, QObject *object) = 0;
    virtual void withdrawObject(QObject *object) = 0;

    // The engine's own view, for tests that reach into the page; callers
    // that do not link the engine only pass it on.
    virtual QWebEngineView *engineView() = 0;
};

class IWebEngineKit
{
public:
    virtual ~IWebEngineKit() = default;

    // Why no view can be made here (the engine's helper program is
    // missing, which would end the whole process at the first view); empty
    // when views can be made.
    virtual QString problem() const = 0;

    // A new view that runs no plug-ins, opens no windows by script, reads no
    // local files and reaches nothing remote from local content.
    virtual IWebView *createView(QWidget *parent) = 0;
};

#define IWebEngineKit_iid "org.orvclient.IWebEngineKit/2"
Q_DECLARE_INTERFACE(IWebEngineKit, IWebEngineKit_iid)
