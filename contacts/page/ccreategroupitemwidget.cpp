/*
 * Builds a row of an icon button and a caption, and turns a press on either into signal_add with
 * kType. The button gets there through its clicked signal and onAddClicked, the rest of the row
 * through event(), so a receiver cannot tell the two apart.
 */
#include <contacts/page/ccreategroupitemwidget.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CCreateGroupItemWidget::CCreateGroupItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_add(new QPushButton(this))
{
    setObjectName(QStringLiteral("CCreateGroupItemWidget"));
    setFocusPolicy(Qt::NoFocus);
    resize(179, 50);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setFixedSize(32, 32);
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;border-radius:3px;background-color:transparent;"
        "background-image:url(:/style/blue/fastnew/xinjian_guanli_btn_addpeople_n.png);"
        "background-position:center;background-repeat:no-repeat;}"
        "QPushButton:hover{background-image:url(:/style/blue/fastnew/xinjian_guanli_btn_addpeople_h.png);}"));
    auto *label = new QLabel(QStringLiteral("新建分组"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setStyleSheet(
        QStringLiteral("color:rgb(76,175,240);background:transparent;font:11pt \"微软雅黑\";"));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(20, 0, 50, 0);
    layout->addWidget(m_add);
    layout->addWidget(label);
    // The stretch takes the spare width, so the icon and the caption stay together at the left.
    layout->addStretch();
    connect(m_add, &QPushButton::clicked, this, &CCreateGroupItemWidget::onAddClicked);
}

void CCreateGroupItemWidget::onAddClicked()
{
    emit signal_add(kType);
}

bool CCreateGroupItemWidget::event(QEvent *event)
{
    // A press on the button itself reaches the button, not the row.
    if (event->type() == QEvent::MouseButtonPress)
        emit signal_add(kType);
    // Directly connected slots have already run by now, so a receiver must not delete this row
    // inside its slot. The second press of a double click arrives as MouseButtonDblClick and emits
    // nothing more.
    return QWidget::event(event);
}
