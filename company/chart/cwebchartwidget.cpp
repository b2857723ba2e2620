#include <company/chart/cwebchartwidget.h>

#include <app/mainwindow/cmainwindow.h>
#include <company/chart/cconnectobject.h>
#include <company/chart/logcategories.h>
#include <webwidgets/cwebengineview.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

const char kBridgeName[] = "qt_html_connecter";
const char kConnected[] = "Client connected";
// What the chart gives up of the widget's height (the page's own margins).
constexpr int kHeightMargin = 50;

// The one web view of the process and what it shows.
struct SharedView
{
    QPointer<QWebEngineView> view;
    QPointer<QWebChannel> channel;
    // The bridge published on the channel; the page in the view talks to it.
    QPointer<CConnectObject> published;
    bool connected = false;
    QString pagePath;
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
    if (QWidget *main = CMainWindow::instance())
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
    auto *background = new QLabel(this);
    background->setObjectName(QStringLiteral("label_bkg"));
    layout->addWidget(background);
}

CWebChartWidget::~CWebChartWidget()
{
    SharedView &state = shared();
    if (m_bridge && state.published == m_bridge) {
        if (state.channel)
            state.channel->deregisterObject(m_bridge);
        state.published = nullptr;
        if (state.view) {
            state.view->hide();
            state.view->clearFocus();
        }
    }
}

QWebEngineView *CWebChartWidget::webView()
{
    return shared().view;
}

bool CWebChartWidget::pageConnected()
{
    return shared().view && shared().connected;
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
    onBtnRefreshClicked();
}

// Makes the process's web view when there is none and puts this widget's
// bridge on its channel. The page is (re)loaded whenever the bridge changes:
// a page only looks its bridge up once, when it starts.
void CWebChartWidget::publishBridge()
{
    if (!m_bridge)
        m_bridge = new CConnectObject(this);
    SharedView &state = shared();
    if (!state.view) {
        state.view = new QWebEngineView(hostFor(this));
        state.view->setObjectName(QStringLiteral("s_pWebView"));
        state.view->setContextMenuPolicy(Qt::NoContextMenu);
        state.view->hide();
        // The page shows the service's texts: no plug-ins, no windows, nothing
        // local beyond its own files, nothing remote.
        CWebEngineView::restrictSettings(state.view->settings());
        state.view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        state.channel = new QWebChannel(state.view->page());
        state.view->page()->setWebChannel(state.channel);
        state.published = nullptr;
        state.connected = false;
    }
    if (state.published == m_bridge)
        return;
    if (state.published && state.channel)
        state.channel->deregisterObject(state.published);
    state.channel->registerObject(QString::fromLatin1(kBridgeName), m_bridge);
    state.published = m_bridge;
    state.connected = false;
    state.view->hide();

    QFile file(pagePath());
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcChart) << "CWebChartWidget: cannot open the chart page"
                           << QFileInfo(file).absoluteFilePath();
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
    if (!isVisible() || !m_bridge || !state.view || state.published != m_bridge || !state.connected)
        return;
    QWidget *host = state.view->parentWidget();
    state.view->resize(size());
    state.view->move(host ? host->mapFromGlobal(mapToGlobal(QPoint(0, 0))) : mapToGlobal(QPoint(0, 0)));
    state.view->show();
    state.view->raise();
    emit m_bridge->sendHeightToHtmlSignal(height() - kHeightMargin);
    state.view->clearFocus();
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
    if (shared().view) {
        updateViewGeometry();
        qCDebug(lcChart) << "showEvent show";
    }
    QWidget::showEvent(event);
}

void CWebChartWidget::hideEvent(QHideEvent *event)
{
    watchAncestors(false);
    SharedView &state = shared();
    if (state.view && state.published == m_bridge)
        state.view->hide();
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
