/*
 * Drives a search box with two states, told apart by whether its line is hidden. Typing stores the
 * keyword and refreshes the tip panel; a confirmed search or onCkgdjgClicked closes the box and
 * passes the stored keyword to the search page. A captured target outside box and panel, a
 * deactivated window, or lost focus while the panel is hidden also end in closeSearch. The keyword
 * lives apart from the line because closing empties the line.
 */
#include <apps/search/csearchcontrollerpanle.h>

#include <apps/logcategories.h>
#include <apps/search/csearchpagewidget.h>
#include <apps/search/csearchtippanel.h>
#include <widgets/inputs/csearchlineedit.h>

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// Points at the box constructed last. The destructor resets it only if it still names the dying
// box, so an older box cannot unset a newer one.
CSearchControllerPanle *g_box = nullptr;

// Where the tip panel opens, in its parent's coordinates: under the title
// bar, lined up with the search line (its shadow just outside the line).
QPoint tipOrigin(const QWidget *line, const QWidget *panelParent)
{
    constexpr int kTop = 60;
    constexpr int kShadow = 5;
    // mapTo needs panelParent to be an ancestor of the line. A line at x 500 gives the origin
    // (495, 60); without a parent the result is (-5, 60).
    const QPoint lineAt = panelParent ? line->mapTo(panelParent, QPoint(0, 0)) : QPoint();
    return QPoint(lineAt.x() - kShadow, kTop);
}

} // namespace

CSearchControllerPanle::CSearchControllerPanle(QWidget *parent)
    : QWidget(parent)
    , m_line(new CSearchLineEdit(this))
    , m_button(new QPushButton(this))
{
    setObjectName(QStringLiteral("searchwidget"));
    resize(350, 38);
    setMaximumWidth(350);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    m_line->setObjectName(QStringLiteral("lineEdit"));
    // 320 wide where the title bar has the room.
    m_line->setFixedHeight(34);
    m_line->setMinimumWidth(200);
    m_line->setMaximumWidth(320);
    m_line->setFocusPolicy(Qt::StrongFocus);
    m_line->setPlaceholderText(QStringLiteral("输入关键字搜索"));
    m_line->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid #dbdbdb; border-radius:17px;"
                                         " color:rgb(102, 102, 102); background:#ffffff;}"
                                         "QLineEdit:focus, QLineEdit:hover{border:1px solid #73bbff;}"));
    layout->addWidget(m_line);
    m_button->setObjectName(QStringLiteral("btnSearch"));
    m_button->setFixedSize(16, 16);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("<html><head/><body><p>全局搜索</p></body></html>"));
    m_button->setStyleSheet(
        QStringLiteral("QPushButton{border:none; image: url(:/style/blue/search/header_icon_search_n.png);}"
                       "QPushButton:hover{image: url(:/style/blue/search/header_icon_search_h.png);}"));
    layout->addWidget(m_button);

    g_box = this;
    m_line->setFocusSwap(true);
    m_line->hide();
    connect(m_button, &QPushButton::clicked, this, &CSearchControllerPanle::onBtnSearchClicked);
    connect(m_line, &CSearchLineEdit::signal_search, this, &CSearchControllerPanle::onLineEditSearch);
    connect(m_line, &CSearchLineEdit::signal_focusout, this, &CSearchControllerPanle::onLineEditFocusout);
    connect(m_line, &QLineEdit::textChanged, this, &CSearchControllerPanle::onTextChanged);
    CCapturerManager::instance()->addHandler(this);
}

CSearchControllerPanle::~CSearchControllerPanle()
{
    // The manager was given this object as a handler, so it must be taken out before the object is
    // gone.
    CCapturerManager::instance()->removeHandler(this);
    if (g_box == this)
        g_box = nullptr;
}

CSearchControllerPanle *CSearchControllerPanle::activeBox()
{
    return g_box;
}

void CSearchControllerPanle::closeActiveSearch()
{
    if (g_box)
        g_box->closeSearch();
}

bool CSearchControllerPanle::isOpen() const
{
    // isHidden reads the line's own state, so an open box still counts as open while its window is
    // not on screen.
    return !m_line->isHidden();
}

bool CSearchControllerPanle::tipPanelVisible() const
{
    CSearchTipPanel *panel = CSearchTipPanel::existing();
    return panel && panel->isVisible();
}

void CSearchControllerPanle::onBtnSearchClicked()
{
    m_keyword.clear();
    m_line->clear();
    m_line->setSearchMode(true);
    m_line->show();
    m_button->hide();
}

void CSearchControllerPanle::onTextChanged(const QString &text)
{
    CSearchTipPanel *panel = CSearchTipPanel::instance(this);
    // Returns before m_keyword is touched: closeSearch clears the line and comes through here, and
    // the keyword must outlive that for openSearchPage.
    if (text.isEmpty()) {
        panel->hide();
        return;
    }
    m_keyword = text;
    panel->search(m_line->text());
    // Worked out again on every change, so the panel follows the line when the title bar layout
    // has moved it.
    panel->move(tipOrigin(m_line, panel->parentWidget()));
    panel->popup();
}

void CSearchControllerPanle::closeSearch()
{
    m_line->clear();
    m_line->hide();
    m_button->show();
    // Needed besides the clear above, since clearing an already empty line emits no textChanged
    // and would leave the panel alone.
    if (CSearchTipPanel *panel = CSearchTipPanel::existing())
        panel->hide();
}

void CSearchControllerPanle::handleCapturedWindow(QWidget *target)
{
    if (!isOpen())
        return;
    const CSearchTipPanel *panel = CSearchTipPanel::existing();
    // isAncestorOf is false for the widget itself, hence the separate comparison. A null target
    // lies in neither area and closes the box.
    const bool inBox = target && (target == this || isAncestorOf(target));
    const bool inPanel = target && panel && (target == panel || panel->isAncestorOf(target));
    if (!inBox && !inPanel)
        closeSearch();
}

bool CSearchControllerPanle::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate && isOpen()) {
        qCDebug(lcSearch) << "QEvent::WindowDeactivate\n";
        closeSearch();
    }
    return QWidget::event(event);
}

void CSearchControllerPanle::focusOutEvent(QFocusEvent *event)
{
    // A visible panel keeps the box open, so that moving from the line to the results does not
    // close them; handleCapturedWindow deals with targets outside both.
    if (!tipPanelVisible())
        closeSearch();
    QWidget::focusOutEvent(event);
}

void CSearchControllerPanle::onLineEditFocusout()
{
    if (!tipPanelVisible())
        closeSearch();
}

void CSearchControllerPanle::onLineEditSearch(const QString &text)
{
    if (text.isEmpty()) {
        closeSearch();
        return;
    }
    // Stored before closing, as openSearchPage reads the member and not the line.
    m_keyword = text;
    closeSearch();
    openSearchPage(0);
}

void CSearchControllerPanle::onCkgdjgClicked(int kind)
{
    closeSearch();
    openSearchPage(kind);
}

void CSearchControllerPanle::openSearchPage(int tab)
{
    CSearchPageWidget *page = CSearchPageWidget::instance();
    if (!page)
        return;
    // The order matters: openTab empties the page's keyword and picks the tab, then searchFor
    // hands the keyword to the tab now current.
    page->openTab(tab);
    page->searchFor(m_keyword);
}
