/*
 * Keeps the tab pictures and the pages' active state in step with the tab that is current. A press
 * on the tab bar swaps the pictures first and then tells the pages, while selectTab tells the
 * pages after a switch made by code. The constructor fills the picture paths, and setProjectId
 * hands the id to the pages and sets the pictures again.
 */
#include "ctabwidget.h"

#include <widgets/containers/itabwidget.h>

#include <QTabBar>

CTabWidget::CTabWidget(QWidget *parent)
    : QTabWidget(parent)
{
    setupTabIcons();
}

void CTabWidget::setupTabIcons()
{
    const QString folder = QStringLiteral(":/style/blue/Project_details_file/");
    m_normalIcons[0] = folder + QStringLiteral("Project details_file.png");
    m_normalIcons[1] = folder + QStringLiteral("Project details_dynamic.png");
    m_currentIcons[0] = folder + QStringLiteral("Project details_file_hover.png");
    m_currentIcons[1] = folder + QStringLiteral("Project details_dynamic_hover.png");
    m_currentIcons[2] = folder + QStringLiteral("Project details_chat_hover.png");
    for (int i = 2; i < 7; ++i)
        m_normalIcons[i] = folder + QStringLiteral("Project details_chat.png");
    for (int i = 3; i < 7; ++i)
        m_currentIcons[i] = folder + QStringLiteral("Project details_chat.png");
    setIconSize(QSize(50, 34));
    // Does nothing in the constructor, where no tab exists yet. Tabs added later get their
    // pictures from setProjectId, a press or a direct updateTabIcons call.
    updateTabIcons(currentIndex());
    // Connected once, however often the page runs the set-up again.
    connect(this, &QTabWidget::tabBarClicked, this, &CTabWidget::tabBarClicked, Qt::UniqueConnection);
    tabBar()->setStyleSheet(QStringLiteral("background-color:rgb(247,247,247);"));
}

QString CTabWidget::normalIcon(int index) const
{
    // The cap keeps the lookup inside the seven entries: index 9 reads entry 6.
    return index < 0 ? QString() : m_normalIcons[qMin(index, 6)];
}

QString CTabWidget::currentIcon(int index) const
{
    return index < 0 ? QString() : m_currentIcons[qMin(index, 6)];
}

void CTabWidget::updateTabIcons(int currentIndex)
{
    for (int i = 0; i < count(); ++i)
        setTabIcon(i, QIcon(i == currentIndex ? currentIcon(i) : normalIcon(i)));
}

void CTabWidget::activateTab(int currentIndex)
{
    for (int i = 0; i < count(); ++i) {
        if (auto *page = dynamic_cast<ITabWidget *>(widget(i)))
            page->setTabActive(i == currentIndex);
    }
}

void CTabWidget::setProjectId(qint64 projectId)
{
    for (int i = 0; i < count(); ++i)
        setPageProjectId(i, projectId);
    updateTabIcons(currentIndex());
}

void CTabWidget::setPageProjectId(int index, qint64 projectId)
{
    QWidget *page = widget(index);
    if (!page)
        return;
    page->setObjectName(QStringLiteral("centerWidget"));
    // The id selector keeps the border rule off the page's child widgets, so it depends on the
    // object name set just before.
    page->setStyleSheet(QStringLiteral("QWidget#centerWidget{border:0px solid;}"));
    if (auto *tab = dynamic_cast<ITabWidget *>(page))
        tab->setProjectId(projectId);
}

void CTabWidget::selectTab(int index)
{
    if (index < 0 || index >= count())
        return;
    setCurrentIndex(index);
    // setCurrentIndex does not emit tabBarClicked, so the pages must be told here.
    activateTab(index);
}

void CTabWidget::setTabActiveAt(int index, bool active)
{
    // An index without a page gives a null widget, and the cast then yields null too.
    if (auto *page = dynamic_cast<ITabWidget *>(widget(index)))
        page->setTabActive(active);
}

void CTabWidget::tabBarClicked(int index)
{
    updateTabIcons(index);
    activateTab(index);
}
