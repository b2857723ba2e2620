/*
 * Keeps two views of one project in a stack and flips between them when either reports a click on
 * its switch. setProject gives the project to both views, then tells the current one to load
 * through setTabActive. The board sits in a scroll area inside a frame widget, so calls for it
 * pass through that frame, while the tree is called directly.
 */
#include "cprojectrwpage.h"

#include "cprojectrwtreepage.h"
#include "ctaskdragwidget.h"

#include <app/guide/cbubguidmanager.h>

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

CProjectRwStoryMapPage::CProjectRwStoryMapPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CProjectRwStoryMapPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea_2"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollBar{background:transparent; height: 10px;}"
        "QScrollBar::handle{background:lightgray; border:2px solid transparent; border-radius:5px;}"
        "QScrollBar::handle:hover{background:gray;}"
        "QScrollBar::sub-line,QScrollBar::add-line{background:transparent;}"));
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    m_board = new CTaskDragWidget(content);
    m_board->setObjectName(QStringLiteral("widget_task"));
    contentColumn->addWidget(m_board);
    scroll->setWidget(content);
    column->addWidget(scroll);
    connect(m_board, &CTaskDragWidget::signal_switch_clicked, this,
        &CProjectRwStoryMapPage::signal_switch_clicked);
}

// The id alone is not enough, since the board takes the owner kind as well; setProject delivers
// both.
void CProjectRwStoryMapPage::setProjectId(qint64 projectId)
{
    Q_UNUSED(projectId)
}

void CProjectRwStoryMapPage::setTabActive(bool active)
{
    Q_UNUSED(active)
    m_board->reloadIfSet();
}

void CProjectRwStoryMapPage::showTabGuide(bool show)
{
    Q_UNUSED(show)
    m_board->playSwitchAnimation();
}

void CProjectRwStoryMapPage::setProject(qint64 projectId, int resourceType)
{
    m_board->setProjectId(projectId, resourceType);
}

CProjectRwPage::CProjectRwPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CProjectRwPage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_tree = new CProjectRwTreePage(m_stack);
    m_tree->setObjectName(QStringLiteral("treepage"));
    m_storyMap = new CProjectRwStoryMapPage(m_stack);
    m_storyMap->setObjectName(QStringLiteral("storymappage"));
    // The order of these two calls fixes the indexes flip() relies on: 0 is the tree, 1 the board.
    m_stack->addWidget(m_tree);
    m_stack->addWidget(m_storyMap);
    m_stack->setCurrentIndex(0);
    row->addWidget(m_stack);
    connect(m_tree, &CProjectRwTreePage::signal_switch_clicked, this, &CProjectRwPage::onTreeSwitchClicked);
    connect(m_storyMap, &CProjectRwStoryMapPage::signal_switch_clicked, this,
        &CProjectRwPage::onStoryMapSwitchClicked);
}

void CProjectRwPage::setProjectId(qint64 projectId)
{
    Q_UNUSED(projectId)
}

void CProjectRwPage::setProject(qint64 projectId, int resourceType)
{
    m_projectId = projectId;
    m_storyMap->setProject(projectId, resourceType);
    m_tree->setProject(projectId, resourceType);
    // currentWidget() gives a plain QWidget; the cast crosses to its ITabWidget side, and a page
    // without one is skipped. The call comes last because the tree's own setProject asks for
    // nothing while the tree is hidden, whereas setTabActive forces the request with the project
    // just stored.
    if (auto *current = dynamic_cast<ITabWidget *>(m_stack->currentWidget()))
        current->setTabActive(true);
}

void CProjectRwPage::onTreeSwitchClicked()
{
    flip();
}

void CProjectRwPage::onStoryMapSwitchClicked()
{
    flip();
}

void CProjectRwPage::flip()
{
    m_stack->setCurrentIndex(m_stack->currentIndex() == 0 ? 1 : 0);
    if (auto *current = dynamic_cast<ITabWidget *>(m_stack->currentWidget())) {
        // A hidden tree skips its unforced loads, so it has to load when it comes up, or it would
        // still show the groups from before it was hidden.
        current->setTabActive(true);
        current->showTabGuide(true);
    }
}

void CProjectRwPage::handOverGuide()
{
    // The guide goes to the board even while the tree is the view on show.
    CTaskDragWidget *board = m_storyMap->board();
    if (CBubGuidManager::instance()->needsProjectPlanGuide()) {
        board->reloadIfSet();
        board->showPlanGuide();
    } else {
        board->onGuidClose();
    }
}
