/*
 * Shows the current choice in a label and offers the two entries in a popup menu built once in the
 * constructor. The menu is given one widget action, whose MoreButton panel stacks the entry
 * buttons. An entry's click runs a slot that updates the label, hides the menu and only then emits
 * its number.
 */
#include "cpushbuttonbox.h"
#include "ui_cpushbuttonbox.h"

#include <widgets/controls/morebutton.h>

#include <QMenu>
#include <QWidgetAction>

namespace {

QPushButton *choiceButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setFixedSize(70, 30);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{background-color: #ffffff;color: #666666;border: 1px solid #ffffff;border-radius: 3px;"
        "font: 14px \"微软雅黑\";}QPushButton:hover{background-color: #73bbff;color: #ffffff;"
        "border: 1px solid #73bbff;}"));
    return button;
}

} // namespace

CPushButtonBox::CPushButtonBox(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CPushButtonBox)
{
    ui->setupUi(this);
    setMinimumSize(72, 32);

    // Created without a parent, so the unique_ptr is its sole owner.
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("menu"));
    m_menu->setMinimumWidth(72);
    m_menu->setMaximumWidth(72);
    m_menu->setStyleSheet(QStringLiteral(
        "QMenu#menu{background-color: rgb(255, 255, 255);border:1px solid #dbdbdb;border-top: 0px;}"));
    m_moreButton = new MoreButton;
    auto *action = new QWidgetAction(m_menu.get());
    // The action takes ownership of the panel, and the menu owns the action.
    action->setDefaultWidget(m_moreButton);
    m_menu->addAction(action);

    // Needed before addButton(): with no unnamed section the panel drops the buttons.
    m_moreButton->addArea();
    QPushButton *approve = choiceButton(QStringLiteral("通过"));
    QPushButton *refuse = choiceButton(QStringLiteral("驳回"));
    // The buttons keep their own look; the panel only stacks them.
    m_moreButton->addButton(approve, QString(), true);
    m_moreButton->addButton(refuse, QString(), true);
    connect(approve, &QPushButton::clicked, this, &CPushButtonBox::onTongYi);
    connect(refuse, &QPushButton::clicked, this, &CPushButtonBox::onRefuseItem);
}

CPushButtonBox::~CPushButtonBox()
{
    delete ui;
}

void CPushButtonBox::openMenu()
{
    // 30 pixels below the box's top edge, so at the minimum height of 32 the menu overlaps the
    // last 2.
    m_menu->move(mapToGlobal(QPoint(0, 30)));
    m_menu->show();
}

void CPushButtonBox::mousePressEvent(QMouseEvent *event)
{
    openMenu();
    QWidget::mousePressEvent(event);
}

// Qt's connect-by-name in setupUi() goes by this slot's name, so renaming it would cut the link.
void CPushButtonBox::on_pushButton_2_clicked()
{
    openMenu();
}

void CPushButtonBox::onTongYi()
{
    ui->label->setText(QStringLiteral("通过"));
    m_menu->hide();
    emit signal_checked(1);
}

void CPushButtonBox::onRefuseItem()
{
    ui->label->setText(QStringLiteral("驳回"));
    m_menu->hide();
    emit signal_checked(2);
}
