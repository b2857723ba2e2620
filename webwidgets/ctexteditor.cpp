/*
 * Shows HTML in an embedded web view, either inside the editor page, where text can be set and
 * read back, or as a document that runs no script. While no page is ready, setHtml keeps its text
 * in m_html, and onInitFinished hands it over after the load. Reading goes the other way: html()
 * sends a script and waits in a nested event loop until onTextEditHtml brings the answer. When the
 * view is absent or fails, an error label takes its place and html() returns the last stored text.
 */
#include "ctexteditor.h"
#include "ui_ctexteditor.h"

#include <core/cconfigmanager.h>
#include <webwidgets/interactive.h>
#include <webwidgets/iwebengine.h>
#include <webwidgets/logcategories.h>
#include <webwidgets/webengineloader.h>
#include <widgets/desktopopen.h>

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTimer>
#include <QUrl>

namespace {

const char kEditorPage[] = "./WangEditor/wangEditor.html";
const char kEmptyParagraph[] = "<p><br></p>";

// The document that setViewHtml() builds runs no script and loads nothing
// but the service's pictures ("%1"); only inline styles apply.
const char kViewHead[]
    = "<html><head><meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "img-src %1; style-src 'unsafe-inline'\"><meta http-equiv=\"x-dns-prefetch-control\" "
      "content=\"off\"></head><body>";

// What the editor page's policy names in place of the service's addresses.
const char kServiceOriginsToken[] = "orv-service-origins";

// Only a text that is exactly one empty paragraph is stored as empty; two of them in a row are
// kept as they are.
QString storedHtml(const QString &html)
{
    return html == QLatin1String(kEmptyParagraph) ? QString() : html;
}

} // namespace

CTextEditor::CTextEditor(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CTextEditor>())
{
    ui->setupUi(this);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CTextEditor"));

    m_interactive = new Interactive(this);
    connect(m_interactive, &Interactive::signal_textEdit, this, &CTextEditor::onTextEditHtml);
    connect(m_interactive, &Interactive::signal_editHight, this, &CTextEditor::onTextEditHight);

    // Built before the view, because showError needs the label when no view can be created.
    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("labelWebError"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setMinimumHeight(60);
    m_errorLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_errorLabel->setStyleSheet(QStringLiteral(
        "QLabel#labelWebError{font: 12px \"微软雅黑\"; color: #999999; background-color: #f7f7f7;"
        " border: 1px solid #dbdbdb;}"));
    m_errorLabel->hide();
    ui->verticalLayout->addWidget(m_errorLabel);

    IWebEngineKit *kit = webengine::kit();
    m_view = kit ? kit->createView(this) : nullptr;
    if (!m_view) {
        showError(QStringLiteral("网页组件无法加载，内容暂时无法显示。"));
        return;
    }
    m_viewWidget = m_view->widget();
    m_viewWidget->setContextMenuPolicy(Qt::NoContextMenu);
    // The hooks are held by the view and could be called when the editor is gone; the guarded
    // pointer then reads null and the call does nothing.
    QPointer<CTextEditor> self(this);
    WebViewHooks hooks;
    hooks.loadFinished = [self](bool ok) {
        if (self)
            self->onInitFinished(ok);
    };
    hooks.pageFailed = [self](const QString &reason) {
        if (self)
            self->onPageFailed(reason);
    };
    hooks.linkOpened = [self](const QUrl &url) {
        if (self)
            self->onOpenUrl(url);
    };
    m_view->setHooks(hooks);
    m_view->publishObject(QStringLiteral("Interactive"), m_interactive);
    ui->verticalLayout->insertWidget(0, m_viewWidget);
    m_viewWidget->show();
}

CTextEditor::~CTextEditor()
{
    if (m_viewWidget)
        m_view->setHooks({});
    // A caller still waiting in html() gets its answer.
    if (m_htmlLoop)
        m_htmlLoop->quit();
}

IWebView *CTextEditor::view() const
{
    return m_viewWidget ? m_view : nullptr;
}

QString CTextEditor::errorText() const
{
    // isHidden() tells whether the label itself was hidden, so the text is also found while the
    // surrounding window is not on screen.
    return m_errorLabel->isHidden() ? QString() : m_errorLabel->text();
}

void CTextEditor::showError(const QString &text)
{
    // With the flag down, html() and setHtml() work on m_html alone and send no script to the
    // page.
    m_pageReady = false;
    m_errorLabel->setText(text);
    m_errorLabel->show();
    if (m_viewWidget)
        m_viewWidget->hide();
    emit signal_pageFailed(text);
}

// Works by plain replacement over the whole text, without parsing: every "true" becomes "false",
// even within a longer word. A change to the editor page can therefore change what the read-only
// form does.
QString CTextEditor::readOnlyPageText(QString page)
{
    page.remove(QStringLiteral("#menu"));
    page.remove(QStringLiteral("height: 350px;"));
    page.replace(QStringLiteral("dbdbdb"), QStringLiteral("ffffff"));
    page.replace(QStringLiteral("true"), QStringLiteral("false"));
    return page;
}

void CTextEditor::loadEditorPage(bool readOnly)
{
    if (!view()) {
        qCWarning(lcWebWidgets).noquote() << "CTextEditor: no web view:" << webengine::loadError();
        return;
    }
    // Relative references of the page resolve against the working folder;
    // the trailing slash makes the folder, not its parent, the base.
    const QUrl base = QUrl::fromLocalFile(QDir::currentPath() + QLatin1Char('/'));
    QFile file(QString::fromLatin1(kEditorPage));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcWebWidgets) << "CTextEditor: cannot open the editor page"
                                << QFileInfo(file).absoluteFilePath();
        showError(QStringLiteral("编辑器页面缺失，内容暂时无法显示。"));
        return;
    }
    QString page = QString::fromUtf8(file.readAll());
    if (readOnly)
        page = readOnlyPageText(page);
    // Done after readOnlyPageText, whose replacements would otherwise also alter an address
    // containing "true" or "dbdbdb".
    page.replace(QLatin1String(kServiceOriginsToken), serviceImageOrigins().join(QLatin1Char(' ')));
    // Lowered before the load begins, so that text set in the meantime is held back until
    // onInitFinished.
    m_pageReady = false;
    // The page loads its own scripts and styles from the working folder; once
    // it has loaded, local files are out of its reach again (and its content
    // security policy allows nothing else local meanwhile).
    m_view->setLocalFilesReadable(true);
    m_view->setHtml(page, base);
}

QString CTextEditor::setHtmlScript(const QString &html)
{
    QString text = html;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A JSON string literal is a JavaScript string literal: quotes,
    // backslashes and control characters are escaped. The two separators
    // that older script engines end a line at are escaped as well.
    const QByteArray json = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    // A JSON document needs an array or object around the string, and this strips the brackets
    // again: a text of one letter a gives ["a"], 5 bytes, of which the middle 3 are the quoted
    // literal.
    QString literal = QString::fromUtf8(json.mid(1, json.size() - 2));
    literal.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    literal.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return QStringLiteral("setHtml(%1)").arg(literal);
}

// The height is asked for after the text has been handed over.
void CTextEditor::runSetHtml(const QString &html)
{
    m_view->runJavaScript(setHtmlScript(html));
    m_view->runJavaScript(QStringLiteral("getHight()"));
}

// Stored first, so html() can answer before the page is ready. Several calls during a load
// overwrite each other, and only the last text reaches the page.
void CTextEditor::setHtml(const QString &html)
{
    m_html = storedHtml(html);
    m_htmlPending = !m_pageReady;
    if (m_pageReady)
        runSetHtml(html);
}

void CTextEditor::setViewHtml(const QString &html)
{
    if (!view())
        return;
    m_pageReady = false;
    // Text still waiting for the editor page is not sent to this document, which has no setHtml
    // function to receive it.
    m_htmlPending = false;
    m_view->setLocalFilesReadable(false);
    const QString sources
        = (QStringList {QStringLiteral("data:")} + serviceImageOrigins()).join(QLatin1Char(' '));
    // Only the head passes through arg(); the content is appended afterwards, so a "%1" inside it
    // stays as written.
    m_view->setHtml(
        QString::fromLatin1(kViewHead).arg(sources) + html + QStringLiteral("</body></html>"), QUrl());
}

QString CTextEditor::html()
{
    if (!m_pageReady)
        return m_html;
    QPointer<CTextEditor> self(this);
    QEventLoop loop;
    // A slot run by the waiting loop may call html() again. The inner call then receives the
    // answers, and the outer loop is put back when it returns.
    QEventLoop *outer = m_htmlLoop;
    m_htmlLoop = &loop;
    m_htmlAnswered = false;

    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.setTimerType(Qt::PreciseTimer);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_view->runJavaScript(QStringLiteral("getHtml()"));
    timeout.start(m_htmlTimeoutMs);
    loop.exec();

    // The editor can be deleted while the loop runs; its destructor ends the loop, and no member
    // may be touched after that.
    if (!self)
        return QString();
    m_htmlLoop = outer;
    const bool answered = m_htmlAnswered;
    m_htmlAnswered = false;
    // onPageFailed also ends the wait but lowers m_pageReady, so a stopped page is not logged as a
    // time-out.
    if (!answered && m_pageReady) {
        qCWarning(lcWebWidgets) << "CTextEditor: the editor page did not answer within" << m_htmlTimeoutMs
                                << "ms";
    }
    // After a time-out or failure this is the last text known, which can lag behind what the page
    // shows.
    return m_html;
}

void CTextEditor::onTextEditHtml(const QString &html)
{
    m_html = storedHtml(html);
    // The text is kept even when nobody is waiting; the loop is ended only for a caller inside
    // html().
    if (m_htmlLoop) {
        m_htmlAnswered = true;
        m_htmlLoop->quit();
    }
}

void CTextEditor::onTextEditHight(int hight)
{
    emit signal_editHight(hight);
}

// Cuts each address down to scheme, host and port, so a path such as /api or a user name does not
// end up in the page's policy. Two addresses on the same host and port give one entry, and an
// unusable address is skipped.
QStringList CTextEditor::serviceImageOrigins()
{
    QStringList origins;
    for (const QString &address : {g_servicesUrl, g_webUrl, g_dlwebUrl}) {
        const QUrl url(address);
        if (!isBrowserUrl(url))
            continue;
        const QString origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                                      | QUrl::RemoveUserInfo | QUrl::StripTrailingSlash)
                                   .toString();
        if (!origins.contains(origin))
            origins.append(origin);
    }
    return origins;
}

bool CTextEditor::isBrowserUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

void CTextEditor::onOpenUrl(const QUrl &url)
{
    if (!isBrowserUrl(url)) {
        qCWarning(lcWebWidgets) << "CTextEditor: not opening a link of scheme" << url.scheme();
        return;
    }
    desktopopen::open(url);
    emit signal_urlOpened(url);
}

void CTextEditor::onInitFinished(bool ok)
{
    // Withdrawn before the result is looked at, so a failed load does not leave local files
    // readable.
    m_view->setLocalFilesReadable(false);
    if (!ok) {
        qCWarning(lcWebWidgets) << "CTextEditor: the page did not load";
        showError(QStringLiteral("页面加载失败，内容暂时无法显示。"));
        return;
    }
    m_pageReady = true;
    m_errorLabel->hide();
    m_viewWidget->show();
    // The waiting text goes in before signal_initFinished, so text that a receiver sets in
    // response to the signal comes later and wins.
    if (m_htmlPending) {
        m_htmlPending = false;
        runSetHtml(m_html);
    }
    emit signal_initFinished();
}

void CTextEditor::onPageFailed(const QString &reason)
{
    qCWarning(lcWebWidgets).noquote() << "CTextEditor:" << reason;
    // This lowers m_pageReady, so a caller released from html() below gets the stored text at once
    // instead of waiting for the time limit.
    showError(QStringLiteral("页面已停止运行，请关闭后重新打开。"));
    if (m_htmlLoop)
        m_htmlLoop->quit();
}
