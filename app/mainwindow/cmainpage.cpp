/*
 * Lays out a fixed-width navigation column beside a stretching page area, both starting below a
 * top margin. The title bar stays outside the layouts: it is placed by hand when it is set and
 * again on each resize.
 */
#include "cmainpage.h"

#include "cnavigatebarwidget.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

CMainPage::CMainPage(QWidget *parent)
    : QWidget(parent)
    , m_navigateBar(new CNavigateBarWidget(this))
    , m_pageArea(new QWidget(this))
    , m_pageLayout(new QVBoxLayout(m_pageArea))
{
    setObjectName(QStringLiteral("mainPage"));
    // Below this the navigation bar and the home page's two columns overlap.
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_navigateBar->setFixedWidth(kNavigateBarWidth);
    m_pageArea->setObjectName(QStringLiteral("pageArea"));
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_pageLayout->setSpacing(0);

    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(m_navigateBar);
    columns->addWidget(m_pageArea, 1);

    auto *frame = new QVBoxLayout(this);
    // The columns start at 64 and the title bar is 70 high, so it covers their top 6 pixels.
    frame->setContentsMargins(0, kPageTop, 0, 0);
    frame->setSpacing(0);
    frame->addLayout(columns, 1);
}

void CMainPage::setTitleBar(QWidget *titleBar)
{
    m_titleBar = titleBar;
    if (!titleBar)
        return;
    // Changing the parent hides a widget, hence the show(); raise() then puts the bar over the
    // columns.
    titleBar->setParent(this);
    titleBar->setGeometry(0, 0, width(), kTitleBarHeight);
    titleBar->show();
    titleBar->raise();
}

void CMainPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The QPointer turns null if the bar is deleted elsewhere, and the resize then skips it.
    if (m_titleBar)
        m_titleBar->setGeometry(0, 0, event->size().width(), kTitleBarHeight);
}
