/*
 * Sends each typed text to the search manager and, when the answer comes back, refills four
 * stacked blocks and fits its own height to them. The text travels with the request and returns as
 * the signal's tag, which onResponseSearchYss compares with m_keyword; answers that arrive while
 * the panel is hidden are dropped, so popup has to come before the answer. A click on a block's
 * button is passed on through the panel's own signal to the search box. The margin around the
 * blocks is left free for the shadow that paintEvent draws.
 */
#include <apps/search/csearchtippanel.h>

#include <app/imhost/imcalls.h>
#include <apps/search/csearchcontrollerpanle.h>
#include <apps/search/csearchresultpanel.h>
#include <data/csearchmanager.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/cflowwindowmanager.h>

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The main window owns the panel and deletes it with its other children. The QPointer then turns
// null, so existing returns null and instance builds a new panel instead of using a dead one.
QPointer<CSearchTipPanel> g_panel;

constexpr int kShadow = 5;

} // namespace

CSearchTipPanel *CSearchTipPanel::instance(CSearchControllerPanle *box)
{
    // The box matters only when the panel is made; a different box passed later is neither
    // connected nor used as parent.
    if (!g_panel) {
        g_panel = new CSearchTipPanel(box ? box->window() : nullptr);
        g_panel->hide();
        connect(g_panel, &CSearchTipPanel::signal_ckgdjg, box, &CSearchControllerPanle::onCkgdjgClicked);
    }
    return g_panel;
}

CSearchTipPanel *CSearchTipPanel::existing()
{
    return g_panel;
}

CSearchTipPanel::CSearchTipPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CSearchTipPanel"));
    translucency::makeTranslucent(this);
    resize(320, 780);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("bjwidget"));
    layout->addWidget(background);
    auto *inner = new QVBoxLayout(background);
    inner->setContentsMargins(kShadow, kShadow, kShadow, kShadow);
    inner->setSpacing(0);
    m_panels << new CSearchResultXmtdPanel(background) << new CSearchResultRwPanel(background)
             << new CSearchResultWjPanel(background) << new CSearchResultTxlPanel(background);
    // Matched to m_panels by index, so both lists must keep the same order and length.
    const QStringList names {QStringLiteral("xmtdwidget"), QStringLiteral("rwwidget"),
        QStringLiteral("wjwidget"), QStringLiteral("txlwidget")};
    for (int i = 0; i < m_panels.size(); ++i) {
        CSearchResultPanel *panel = m_panels.at(i);
        panel->setObjectName(names.at(i));
        // A QWidget subclass does not paint a style sheet background by itself; without this
        // attribute the white set below would not appear.
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setStyleSheet(QStringLiteral("#%1{background-color: rgb(255, 255, 255);}").arg(names.at(i)));
        inner->addWidget(panel);
        connect(panel, &CSearchResultPanel::signal_ckgdjg, this, &CSearchTipPanel::signal_ckgdjg);
    }
    inner->addStretch();
    connect(CSearchManager::instance(), &CSearchManager::signal_searchyss, this,
        &CSearchTipPanel::onResponseSearchYss);
}

CSearchTipPanel::~CSearchTipPanel() = default;

QList<CSearchResultPanel *> CSearchTipPanel::panels() const
{
    return m_panels;
}

void CSearchTipPanel::search(const QString &keyword)
{
    m_keyword = keyword;
    // The page size of 4 is one more than the three rows a block shows, so a fourth hit is enough
    // to bring up its button.
    CSearchManager::instance()->SearchEngines(keyword, 0, kQuickPageSize);
}

void CSearchTipPanel::popup()
{
    show();
    raise();
    // Keeps the panel within the window until the next accepted answer, which replaces this limit
    // with a fixed height.
    if (QWidget *host = parentWidget())
        setMaximumHeight(host->height() - 70);
    imcalls::showSessionWindow(false);
}

void CSearchTipPanel::onResponseSearchYss(const QVariant &tag)
{
    const QString keyword = tag.toString();
    if (!isVisible() || keyword != m_keyword)
        return;
    int height = 2 * kShadow;
    for (CSearchResultPanel *panel : qAsConst(m_panels)) {
        // The height may be read only after the refill. Blocks with 4, 0, 2 and 0 hits give 195 +
        // 95 + 145 + 95, and with the 10 pixels of shadow the panel becomes 540 high.
        panel->setKeyword(keyword);
        height += panel->panelHeight();
    }
    setMaximumHeight(QWIDGETSIZE_MAX);
    setFixedHeight(height);
}

void CSearchTipPanel::hideEvent(QHideEvent *event)
{
    CFlowWindowManager::instance()->closeFlowWindow();
    QWidget::hideEvent(event);
}

void CSearchTipPanel::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // A soft shadow: each edge fades from transparent outside to a light
    // grey at the white panels.
    QPainter painter(this);
    const QColor inner(0, 0, 0, 20);
    const QColor outer(0, 0, 0, 0);
    const QRect r = rect();
    // Fills one strip, with from at the outer rim and to at the white area. The strips stop 5
    // pixels short of the corners, which stay unpainted.
    auto edge = [&](const QRect &area, QPointF from, QPointF to) {
        QLinearGradient gradient(from, to);
        gradient.setColorAt(0, outer);
        gradient.setColorAt(1, inner);
        painter.fillRect(area, gradient);
    };
    edge(QRect(r.left(), kShadow, kShadow, r.height() - 2 * kShadow), QPointF(r.left(), 0),
        QPointF(r.left() + kShadow, 0));
    // QRect::right() is the last pixel inside, hence the + 1. At a width of 320 it is 319: the
    // strip covers 315 to 319 and the gradient runs from 320 back to 315. The bottom edge works
    // the same way.
    edge(QRect(r.right() - kShadow + 1, kShadow, kShadow, r.height() - 2 * kShadow),
        QPointF(r.right() + 1, 0), QPointF(r.right() + 1 - kShadow, 0));
    edge(QRect(kShadow, r.top(), r.width() - 2 * kShadow, kShadow), QPointF(0, r.top()),
        QPointF(0, r.top() + kShadow));
    edge(QRect(kShadow, r.bottom() - kShadow + 1, r.width() - 2 * kShadow, kShadow),
        QPointF(0, r.bottom() + 1), QPointF(0, r.bottom() + 1 - kShadow));
    painter.fillRect(r.adjusted(kShadow, kShadow, -kShadow, -kShadow), Qt::white);
}
