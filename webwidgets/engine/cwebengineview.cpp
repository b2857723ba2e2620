/*
 * Adapts the engine's view to the interface its owner uses. Load results and process ends become
 * hook calls, scripts go to the current page, and published objects share one web channel made on
 * first use. The end of the page's process is remembered until the next setHtml(), which then
 * moves the objects to a new channel before it loads the document. New windows become hidden views
 * whose address is passed on after a successful load.
 */
#include "cwebengineview.h"

#include <QPointer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineSettings>

CWebEngineView::CWebEngineView(QWidget *parent)
    : QWebEngineView(parent)
{
    restrictSettings(settings());
    // A hook may end the view's owner, and the view with it: each call works
    // on a copy of the hook.
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        const auto hook = m_hooks.loadFinished;
        if (hook)
            hook(ok);
    });
    connect(this, &QWebEngineView::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            // Set before the hook runs, so a setHtml() called from inside the hook already
            // replaces the channel.
            m_pageEnded = true;
            const auto hook = m_hooks.pageFailed;
            if (hook)
                hook(terminationReason(status, exitCode));
        });
}

void CWebEngineView::restrictSettings(QWebEngineSettings *settings)
{
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // Looking up the hosts of links would tell their name servers the text was read.
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
}

QString CWebEngineView::terminationReason(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return QStringLiteral("the page process ended (exit code %1)").arg(exitCode);
    case QWebEnginePage::AbnormalTerminationStatus:
        return QStringLiteral("the page process failed (exit code %1)").arg(exitCode);
    case QWebEnginePage::CrashedTerminationStatus:
        return QStringLiteral("the page process crashed (exit code %1)").arg(exitCode);
    case QWebEnginePage::KilledTerminationStatus:
        return QStringLiteral("the page process was killed (exit code %1)").arg(exitCode);
    }
    // Reached only by a status outside the four cases: status 7 with exit code 1 gives "the page
    // process ended (status 7, exit code 1)".
    return QStringLiteral("the page process ended (status %1, exit code %2)").arg(int(status)).arg(exitCode);
}

void CWebEngineView::setHtml(const QString &html, const QUrl &base)
{
    // A channel whose page's process ended no longer reaches the next page:
    // the objects move to a new one.
    if (m_pageEnded && m_channel) {
        // The names and objects are copied first, and the page lets go of the old channel before
        // that is deleted.
        const QHash<QString, QObject *> objects = m_channel->registeredObjects();
        page()->setWebChannel(nullptr);
        m_channel->deleteLater();
        m_channel = new QWebChannel(this);
        m_channel->registerObjects(objects);
        page()->setWebChannel(m_channel);
    }
    m_pageEnded = false;
    QWebEngineView::setHtml(html, base);
}

qint64 CWebEngineView::pageProcessId() const
{
    return page()->renderProcessPid();
}

void CWebEngineView::setLocalFilesReadable(bool readable)
{
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, readable);
}

void CWebEngineView::runJavaScript(const QString &script)
{
    page()->runJavaScript(script);
}

void CWebEngineView::evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> done)
{
    // The result arrives later, when this view may be gone; the guarded pointer then drops it and
    // done is not called.
    QPointer<CWebEngineView> self(this);
    page()->runJavaScript(script, [self, done](const QVariant &result) {
        if (self && done)
            done(result);
    });
}

void CWebEngineView::publishObject(const QString &name, QObject *object)
{
    if (!m_channel) {
        m_channel = new QWebChannel(this);
        page()->setWebChannel(m_channel);
    }
    m_channel->registerObject(name, object);
}

void CWebEngineView::withdrawObject(QObject *object)
{
    if (m_channel)
        m_channel->deregisterObject(object);
}

QWebEngineView *CWebEngineView::createWindow(QWebEnginePage::WebWindowType)
{
    auto *view = new QWebEngineView;
    restrictSettings(view->settings());
    view->resize(size());
    QPointer<CWebEngineView> self(this);
    // The hidden view outlives this one if the owner closes early, so it then deletes itself.
    connect(view, &QWebEngineView::loadFinished, view, [self, view](bool ok) {
        if (self)
            self->onLinkViewLoaded(view, ok);
        else
            view->deleteLater();
    });
    emit signal_webEngineView(view);
    return view;
}

void CWebEngineView::onLinkViewLoaded(QWebEngineView *view, bool ok)
{
    // The view has served its purpose once its address is known.
    const QUrl url = view->url();
    // Deletion is deferred because this runs inside the view's own loadFinished signal.
    view->deleteLater();
    // Copied because the hook may delete this object; nothing here touches members after the call.
    // A failed load calls no hook.
    const auto hook = m_hooks.linkOpened;
    if (ok && hook)
        hook(url);
}
