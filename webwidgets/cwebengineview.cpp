/*
 * Builds a web view with restricted settings and answers a request for a new window with a
 * separate hidden view, restricted the same way and announced by a signal.
 */
#include "cwebengineview.h"

#include <QWebEngineSettings>

CWebEngineView::CWebEngineView(QWidget *parent)
    : QWebEngineView(parent)
{
    restrictSettings(settings());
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

QWebEngineView *CWebEngineView::createWindow(QWebEnginePage::WebWindowType)
{
    // It has no parent and is not deleted here, so whoever receives the signal has to end it.
    auto *view = new QWebEngineView;
    restrictSettings(view->settings());
    view->resize(size());
    emit signal_webEngineView(view);
    return view;
}
