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
// GUI thread only. html() runs a nested event loop, bounded by
// htmlTimeoutMs(), while it waits for the page.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class CWebEngineView;
class Interactive;
class QEventLoop;
class QWebChannel;
class QWebEngineView;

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
    // a display without toolbar, fixed height or border.
    void loadEditorPage(bool readOnly);

    void setHtml(const QString &html);
    // Replaces the whole page by a document holding the HTML in its body,
    // where no script runs.
    void setViewHtml(const QString &html);

    // The page's current HTML, empty for the page's empty paragraph. Waits
    // for the page's answer while events go on, at most htmlTimeoutMs(); a
    // page that does not answer in time gives an empty text.
    QString html();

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

    CWebEngineView *view() const { return m_view; }

signals:
    void signal_initFinished();
    void signal_editHight(int hight);
    // An address was handed to the system browser; for tests and logs.
    void signal_urlOpened(const QUrl &url);

protected slots:
    void onTextEditHtml(const QString &html);
    void onTextEditHight(int hight);
    void onOpenUrl(QWebEngineView *view);
    void onLoadFinished(bool ok);
    void onInitFinished(bool ok);

private:
    Ui::CTextEditor *ui;
    QPointer<QWebEngineView> m_popupView;
    CWebEngineView *m_view = nullptr;
    Interactive *m_interactive = nullptr;
    QWebChannel *m_channel = nullptr;
    QEventLoop *m_htmlLoop = nullptr;
    QString m_html;
    bool m_htmlAnswered = false;
    int m_htmlTimeoutMs = 5000;
};
