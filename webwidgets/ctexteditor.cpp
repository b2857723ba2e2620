#include "ctexteditor.h"
#include "ui_ctexteditor.h"

#include <core/cconfigmanager.h>
#include <webwidgets/cwebengineview.h>
#include <webwidgets/interactive.h>
#include <webwidgets/logcategories.h>

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineSettings>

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

} // namespace

CTextEditor::CTextEditor(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTextEditor)
{
    ui->setupUi(this);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CTextEditor"));

    m_interactive = new Interactive(this);
    connect(m_interactive, &Interactive::signal_textEdit, this, &CTextEditor::onTextEditHtml);
    connect(m_interactive, &Interactive::signal_editHight, this, &CTextEditor::onTextEditHight);

    m_view = new CWebEngineView(this);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_view, &CWebEngineView::signal_webEngineView, this, &CTextEditor::onOpenUrl);
    connect(m_view, &QWebEngineView::loadFinished, this, &CTextEditor::onInitFinished);

    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("Interactive"), m_interactive);
    m_view->page()->setWebChannel(m_channel);

    ui->verticalLayout->addWidget(m_view);
    m_view->show();
}

CTextEditor::~CTextEditor()
{
    // A caller still waiting in html() gets its empty answer.
    if (m_htmlLoop)
        m_htmlLoop->quit();
    delete m_popupView;
    delete ui;
}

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
    // Relative references of the page resolve against the working folder;
    // the trailing slash makes the folder, not its parent, the base.
    const QUrl base = QUrl::fromLocalFile(QDir::currentPath() + QLatin1Char('/'));
    QFile file(QString::fromLatin1(kEditorPage));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcWebWidgets) << "CTextEditor: cannot open the editor page"
                                << QFileInfo(file).absoluteFilePath();
        return;
    }
    QString page = QString::fromUtf8(file.readAll());
    if (readOnly)
        page = readOnlyPageText(page);
    page.replace(QLatin1String(kServiceOriginsToken), serviceImageOrigins().join(QLatin1Char(' ')));
    // The page loads its own scripts and styles from the working folder; once
    // it has loaded, local files are out of its reach again (and its content
    // security policy allows nothing else local meanwhile).
    m_view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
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
    QString literal = QString::fromUtf8(json.mid(1, json.size() - 2));
    literal.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    literal.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return QStringLiteral("setHtml(%1)").arg(literal);
}

void CTextEditor::setHtml(const QString &html)
{
    m_view->page()->runJavaScript(setHtmlScript(html));
    m_view->page()->runJavaScript(QStringLiteral("getHight()"));
}

void CTextEditor::setViewHtml(const QString &html)
{
    m_view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    const QString sources
        = (QStringList {QStringLiteral("data:")} + serviceImageOrigins()).join(QLatin1Char(' '));
    m_view->setHtml(
        QString::fromLatin1(kViewHead).arg(sources) + html + QStringLiteral("</body></html>"), QUrl());
}

QString CTextEditor::html()
{
    QPointer<CTextEditor> self(this);
    QEventLoop loop;
    QEventLoop *outer = m_htmlLoop;
    m_htmlLoop = &loop;
    m_htmlAnswered = false;

    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.setTimerType(Qt::PreciseTimer);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_view->page()->runJavaScript(QStringLiteral("getHtml()"));
    timeout.start(m_htmlTimeoutMs);
    loop.exec();

    if (!self)
        return QString();
    m_htmlLoop = outer;
    const bool answered = m_htmlAnswered;
    m_htmlAnswered = false;
    if (!answered) {
        qCWarning(lcWebWidgets) << "CTextEditor: the editor page did not answer within" << m_htmlTimeoutMs
                                << "ms";
        return QString();
    }
    return m_html;
}

void CTextEditor::onTextEditHtml(const QString &html)
{
    if (html == QLatin1String(kEmptyParagraph))
        m_html.clear();
    else
        m_html = html;
    if (m_htmlLoop) {
        m_htmlAnswered = true;
        m_htmlLoop->quit();
    }
}

void CTextEditor::onTextEditHight(int hight)
{
    emit signal_editHight(hight);
}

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

void CTextEditor::onOpenUrl(QWebEngineView *view)
{
    m_popupView = view;
    connect(view, &QWebEngineView::loadFinished, this, &CTextEditor::onLoadFinished);
}

void CTextEditor::onLoadFinished(bool ok)
{
    // The address opened is the one of the view that finished loading; the
    // view has served its purpose then and goes.
    auto *view = qobject_cast<QWebEngineView *>(sender());
    if (!view)
        return;
    const QUrl url = view->url();
    if (ok && isBrowserUrl(url)) {
        QDesktopServices::openUrl(url);
        emit signal_urlOpened(url);
    } else if (ok) {
        qCWarning(lcWebWidgets) << "CTextEditor: not opening a link of scheme" << url.scheme();
    }
    view->deleteLater();
}

void CTextEditor::onInitFinished(bool ok)
{
    m_view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    if (ok)
        emit signal_initFinished();
}
