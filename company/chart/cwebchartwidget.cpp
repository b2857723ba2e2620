#include <company/chart/cwebchartwidget.h>

#include <app/mainpages/mainwindowhooks.h>
#include <company/chart/cconnectobject.h>
#include <company/chart/logcategories.h>
#include <webwidgets/iwebengine.h>
#include <webwidgets/webengineloader.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char kBridgeName[] = "qt_html_connecter";
const char kConnected[] = "Client connected";
// What the chart gives up of the widget's height (the page's own margins).
constexpr int kHeightMargin = 50;

// The one web view of the process and what it shows.
struct SharedView
{
    // The view's widget; `view` is valid while it stands.
    QPointer<QWidget> widget;
    IWebView *view = nullptr;
    // The bridge published on the view's channel; the page talks to it.
    QPointer<CConnectObject> published;
    bool connected = false;
    // Why the page cannot be shown; empty while it can.
    QString error;
    QString pagePath;

    IWebView *liveView() const { return widget ? view : nullptr; }
};

SharedView &shared()
{
    static SharedView state;
    return state;
}

QString defaultPagePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/chart/xmtjchart.html");
}

// The widget the web view lives in: the main window, or the placeholder's
// own window where there is none.
QWidget *hostFor(QWidget *placeholder)
{
    if (QWidget *main = mainwindowhooks::window())
        return main;
    return placeholder->window();
}

} // namespace

CWebChartWidget::CWebChartWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CWebChartWidget"));
    setWindowTitle(QStringLiteral("CWebChartWidget"));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_background = new QLabel(this);
    m_background->setObjectName(QStringLiteral("label_bkg"));
    m_background->setAlignment(Qt::AlignCenter);
    m_background->setWordWrap(true);
    m_background->setStyleSheet(QStringLiteral("QLabel#label_bkg{font: 12px \"微软雅黑\"; color: #999999;}"));
    layout->addWidget(m_background);
}

CWebChartWidget::~CWebChartWidget()
{
    SharedView &state = shared();
    if (m_bridge && state.published == m_bridge) {
        state.published = nullptr;
        if (IWebView *view = state.liveView()) {
            view->withdrawObject(m_bridge);
            state.widget->hide();
            state.widget->clearFocus();
        }
    }
}

QWebEngineView *CWebChartWidget::webView()
{
    IWebView *view = shared().liveView();
    return view ? view->engineView() : nullptr;
}

QWidget *CWebChartWidget::viewWidget()
{
    return shared().widget;
}

bool CWebChartWidget::pageConnected()
{
    return shared().liveView() && shared().connected;
}

QString CWebChartWidget::errorText() const
{
    return m_background->text();
}

QString CWebChartWidget::pagePath()
{
    const QString &path = shared().pagePath;
    return path.isEmpty() ? defaultPagePath() : path;
}

void CWebChartWidget::setPagePath(const QString &path)
{
    shared().pagePath = path;
}

void CWebChartWidget::setChartData(const QString &text)
{
    m_chartData = text;
    onBtnRefreshClicked();
}

void CWebChartWidget::onBtnRefreshClicked()
{
    qCDebug(lcChart) << "onBtnRefreshClicked";
    const SharedView &state = shared();
    if (m_bridge && state.published == m_bridge && pageConnected())
        emit m_bridge->sendStringToHtmlSignal(m_chartData);
    updateViewGeometry();
}

void CWebChartWidget::onPageText(const QString &text)
{
    SharedView &state = shared();
    // Only the page talking to this widget's bridge can be ready for it.
    if (!text.contains(QLatin1String(kConnected)) || state.published != m_bridge)
        return;
    state.connected = true;
    m_background->clear();
    onBtnRefreshClicked();
}

// Shows why the chart cannot be drawn, in the placeholder, with the view
// out of sight; the next show of a chart loads the page again.
void CWebChartWidget::showPageError(const QString &text)
{
    SharedView &state = shared();
    state.error = text;
    state.connected = false;
    if (state.widget)
        state.widget->hide();
    m_background->setText(text);
}

// Makes the process's web view when there is none and puts this widget's
// bridge on its channel. The page is (re)loaded whenever the bridge changes:
// a page only looks its bridge up once, when it starts.
void CWebChartWidget::publishBridge()
{
    if (!m_bridge)
        m_bridge = new CConnectObject(this);
    SharedView &state = shared();
    if (!state.liveView()) {
        IWebEngineKit *kit = webengine::kit();
        if (!kit) {
            m_background->setText(QStringLiteral("图表组件无法加载，暂时无法显示图表。"));
            return;
        }
        state.view = kit->createView(hostFor(this));
        state.widget = state.view->widget();
        state.widget->setObjectName(QStringLiteral("s_pWebView"));
        state.widget->setContextMenuPolicy(Qt::NoContextMenu);
        state.widget->hide();
        // The page shows the service's texts: no plug-ins, no windows, nothing
        // local beyond its own files, nothing remote.
        state.view->setLocalFilesReadable(true);
        state.published = nullptr;
        state.connected = false;
    }
    // The hooks reach whichever chart the page serves now.
    QPointer<CWebChartWidget> self(this);
    WebViewHooks hooks;
    hooks.loadFinished = [self](bool ok) {
        if (self && !ok) {
            qCWarning(lcChart) << "CWebChartWidget: the chart page did not load";
            self->showPageError(QStringLiteral("图表加载失败，请稍后重试。"));
        }
    };
    hooks.pageFailed = [self](const QString &reason) {
        qCWarning(lcChart).noquote() << "CWebChartWidget:" << reason;
        if (self)
            self->showPageError(QStringLiteral("图表页面已停止运行，请重新打开此页。"));
    };
    state.view->setHooks(hooks);
    if (state.published == m_bridge && state.error.isEmpty())
        return;
    if (state.published)
        state.view->withdrawObject(state.published);
    state.view->publishObject(QString::fromLatin1(kBridgeName), m_bridge);
    state.published = m_bridge;
    state.connected = false;
    state.error.clear();
    state.widget->hide();
    m_background->clear();

    QFile file(pagePath());
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcChart) << "CWebChartWidget: cannot open the chart page"
                           << QFileInfo(file).absoluteFilePath();
        m_background->setText(QStringLiteral("图表加载失败，请稍后重试。"));
        return;
    }
    // The page names its scripts and styles relative to its own folder.
    const QUrl base = QUrl::fromLocalFile(QFileInfo(file).absolutePath() + QLatin1Char('/'));
    state.view->setHtml(QString::fromUtf8(file.readAll()), base);
    qCDebug(lcChart) << "showEvent init";
}

void CWebChartWidget::updateViewGeometry()
{
    SharedView &state = shared();
    if (!isVisible() || !m_bridge || !state.liveView() || state.published != m_bridge || !state.connected)
        return;
    QWidget *view = state.widget;
    QWidget *host = view->parentWidget();
    view->resize(size());
    view->move(host ? host->mapFromGlobal(mapToGlobal(QPoint(0, 0))) : mapToGlobal(QPoint(0, 0)));
    view->show();
    view->raise();
    emit m_bridge->sendHeightToHtmlSignal(height() - kHeightMargin);
    view->clearFocus();
}

// The placeholder moves with its ancestors without being told (a layout
// above it changes): they are watched while it is shown.
void CWebChartWidget::watchAncestors(bool watch)
{
    for (const QPointer<QWidget> &widget : qAsConst(m_watched)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_watched.clear();
    if (!watch)
        return;
    for (QWidget *widget = parentWidget(); widget && !widget->isWindow(); widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_watched.append(widget);
    }
}

bool CWebChartWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        updateViewGeometry();
    return QWidget::eventFilter(watched, event);
}

void CWebChartWidget::showEvent(QShowEvent *event)
{
    publishBridge();
    watchAncestors(true);
    if (shared().liveView()) {
        updateViewGeometry();
        qCDebug(lcChart) << "showEvent show";
    }
    QWidget::showEvent(event);
}

void CWebChartWidget::hideEvent(QHideEvent *event)
{
    watchAncestors(false);
    SharedView &state = shared();
    if (state.liveView() && state.published == m_bridge)
        state.widget->hide();
    QWidget::hideEvent(event);
}

void CWebChartWidget::moveEvent(QMoveEvent *event)
{
    updateViewGeometry();
    QWidget::moveEvent(event);
}

void CWebChartWidget::resizeEvent(QResizeEvent *event)
{
    updateViewGeometry();
    QWidget::resizeEvent(event);
}
