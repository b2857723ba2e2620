/*
 * Gives a push button either a plain hover style or a popup menu whose entry is a widget action
 * holding a MoreButton panel. setDropdown(true) has to run before addSection, addButton and
 * setMenuWidth, because without a menu they return without doing anything. Buttons go into the
 * panel by area, and a click on one comes back to onBtnClicked, which hides the menu.
 */
#include "ccontrolpushbutton.h"

#include <QWidgetAction>

CControlPushButton::CControlPushButton(QWidget *parent)
    : QPushButton(parent)
{
}

CControlPushButton::~CControlPushButton()
{
    // The dropdown belongs to its anchor, but lives only as long as the button.
    delete m_menu;
    // The menu takes its QWidgetAction along, and that action owns the panel. m_panel is a
    // QPointer, so it is already null then and this delete does nothing.
    delete m_panel;
}

void CControlPushButton::setDropdown(bool dropdown, QWidget *anchor)
{
    if (!dropdown) {
        setStyleSheet(QStringLiteral(
            "QPushButton{border:1px solid #dbdbdb;border-radius:2px;background-color: rgba(255, 255, 255, "
            "255);}QPushButton::hover{background-color: rgb(76, 175, 240);color: rgb(255, 255, "
            "255);border:1px solid #4caff0;border-radius:2px;}"));
        return;
    }
    setStyleSheet(QStringLiteral(
        "QPushButton{border:1px solid #dbdbdb;border-radius:2px;text-align: center;padding-left: "
        "1px;background-color: rgb(255, 255, 255);font: 9pt \"微软雅黑\";color:#666666;}"
        "QPushButton::hover{background-color: #f2f2f2;border:1px solid #dbdbdb;border-radius:2px;}"
        "QPushButton::pressed{background-color: rgb(255, 255, 255);border:1px solid "
        "#dbdbdb;border-radius:2px;border-bottom: 0px;}QPushButton::menu-indicator {image: none;}"));
    // A repeated call only restyles the button: the first menu, panel and anchor stay, and so do
    // the buttons already added.
    if (m_menu)
        return;
    m_menu = new QMenu(anchor);
    m_menu->setObjectName(QStringLiteral("menu"));
    m_menu->setMinimumWidth(85);
    m_menu->setMaximumWidth(85);
    m_menu->setStyleSheet(QStringLiteral(
        "QMenu#menu{background-color: rgb(255, 255, 255);border:1px solid #dbdbdb;border-top: 0px;}"));
    setMenu(m_menu);
    m_panel = new MoreButton(anchor);
    auto *action = new QWidgetAction(m_menu);
    action->setDefaultWidget(m_panel);
    m_menu->addAction(action);
}

void CControlPushButton::addSection()
{
    if (m_menu && m_panel)
        m_panel->addArea();
}

void CControlPushButton::addButton(QPushButton *button, const QString &area)
{
    if (!m_menu || !m_panel)
        return;
    m_panel->addButton(button, area);
    connect(button, &QPushButton::clicked, this, &CControlPushButton::onBtnClicked);
}

bool CControlPushButton::hasButtons() const
{
    return m_menu && m_panel && m_panel->hasAreas();
}

void CControlPushButton::setMenuWidth(int width)
{
    if (!m_menu)
        return;
    // Equal minimum and maximum pin the width, replacing the 85 that setDropdown gave.
    m_menu->setMinimumWidth(width);
    m_menu->setMaximumWidth(width);
}

void CControlPushButton::onBtnClicked()
{
    if (m_menu)
        m_menu->hide();
}
