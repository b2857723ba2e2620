// The rich-text editor of the task forms: a web view showing the local editor
// page "./WangEditor/wangEditor.html", editable or, loaded read-only, a
// display of stored HTML.
//
// The program talks to the page by running its functions setHtml(text),
// getHight() and getHtml(); the page answers through the bridge object
// "Interactive" published over the editor's own web channel. Members' HTML
// is handed to the page as a JSON string literal (never spliced into script
// text) and cleaned by the page; the view reaches no local files, and links
// leave only as http or https addresses to the system browser. Shown text
// fetches nothing by itself but the pictures the service keeps (the origins
// of the configured service addresses): a stranger's picture or background
// in a description stays blank, and no stranger learns it was read.
//
// The web view comes from the web engine plugin (webengineloader.h), loaded
// when the first editor is made. Where the engine cannot be loaded, its page
// fails to load or its helper process ends, the editor shows an error in
// its place instead; it keeps the HTML it was last given or last read, and
// html() answers with that at once, so a form saved meanwhile keeps its
// description. HTML given before the page has loaded reaches it once it has.
//
// GUI thread only. html() runs a nested event loop, bounded by
// htmlTimeoutMs(), while it waits for the page.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <memory>

class IWebView;
class Interactive;
class QEventLoop;
class QLabel;

namespace Ui {
class CTextEditor;
}

class CTextEditor : public QWidget
{
    Q_OBJECT
public:
    explicit CTextEditor(QWidget *parent = nullptr);
    ~CTextEditor() override;

    // Loads the editor page from the working folder; read-only turns it into
    // a display without toolbar, fixed height or border. Without the page
    // the error shows instead.
    void loadEditorPage(bool readOnly);

    void setHtml(const QString &html);
    // Replaces the whole page by a document holding the HTML in its body,
    // where no script runs.
    void setViewHtml(const QString &html);

    // The page's current HTML, empty for the page's empty paragraph. Waits
    // for the page's answer while events go on, at most htmlTimeoutMs().
    // Without a working page (none yet, or it failed), and when the page does
    // not answer in time, the HTML last given or read.
    QString html();

    // Whether the editor page has loaded and takes text.
    bool isPageReady() const { return m_pageReady; }

    int htmlTimeoutMs() const { return m_htmlTimeoutMs; }
    void setHtmlTimeoutMs(int ms) { m_htmlTimeoutMs = ms; }

    // The page's text after the read-only edits; exposed for tests.
    static QString readOnlyPageText(QString page);
    // The script that hands the HTML to the page's setHtml().
    static QString setHtmlScript(const QString &html);
    // Only these addresses are handed to the system browser.
    static bool isBrowserUrl(const QUrl &url);
    // The origins pictures may come from: those of services_url, web_url and
    // dlweb_url ("http://host:port").
    static QStringList serviceImageOrigins();

    // The web view; null when the engine could not be loaded.
    IWebView *view() const;
    // The error shown in place of the page; empty while there is none.
    QString errorText() const;

signals:
    void signal_initFinished();
    void signal_editHight(int hight);
    // An address was handed to the system browser; for tests and logs.
    void signal_urlOpened(const QUrl &url);
    // The page could not be shown, or stopped; the error is on screen.
    void signal_pageFailed(const QString &error);

protected slots:
    void onTextEditHtml(const QString &html);
    void onTextEditHight(int hight);
    void onOpenUrl(const QUrl &url);
    void onInitFinished(bool ok);
    void onPageFailed(const QString &reason);

private:
    void showError(const QString &text);
    void runSetHtml(const QString &html);

    std::unique_ptr<Ui::CTextEditor> ui;
    IWebView *m_view = nullptr;
    QPointer<QWidget> m_viewWidget;
    QLabel *m_errorLabel = nullptr;
    Interactive *m_interactive = nullptr;
    QEventLoop *m_htmlLoop = nullptr;
    // The page has loaded and its process runs: scripts reach it.
    bool m_pageReady = false;
    // Given before the page was ready; handed over once it is.
    bool m_htmlPending = false;
    QString m_html;
    bool m_htmlAnswered = false;
    int m_htmlTimeoutMs = 5000;
};
