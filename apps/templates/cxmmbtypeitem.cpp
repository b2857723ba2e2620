/*
 * Shows one category as a row with a centred, shortened name and a selected look. The full name is
 * kept as the label's tool tip, and categoryName() reads it back from there. Selection is a
 * property on the panel that its sheet matches.
 */
#include <apps/templates/cxmmbtypeitem.h>

#include <widgets/controls/celidedlabel.h>

#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>

CXmmbTypeItem::CXmmbTypeItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CXmmbTypeItem"));
    setMaximumSize(300, 60);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("widget"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral(
        "QWidget#widget{background-color: #ffffff; border-bottom: 1px solid #dbdbdb;}"
        "QWidget#widget:hover, QWidget#widget[status=\"selected\"]{background-color: #f5f5f5;}"));
    auto *panelColumn = new QVBoxLayout(m_panel);
    panelColumn->setContentsMargins(20, 5, 20, 5);
    m_name = new CElidedLabel(m_panel);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #666666;"));
    panelColumn->addWidget(m_name);
    column->addWidget(m_panel);
    // Gives the row its normal status from the start; it has to follow the creation of the panel,
    // which setSelected() restyles.
    setSelected(false);
}

void CXmmbTypeItem::setCategoryName(const QString &name)
{
    m_name->setElidedText(name);
}

QString CXmmbTypeItem::categoryName() const
{
    return m_name->toolTip();
}

void CXmmbTypeItem::setSelected(bool selected, bool notify)
{
    Q_UNUSED(notify)
    m_selected = selected;
    m_panel->setProperty(
        "status", QVariant(selected ? QStringLiteral("selected") : QStringLiteral("normal")));
    // The sheet's status selector is matched on polishing, so without this the panel would keep
    // its former background.
    m_panel->style()->unpolish(m_panel);
    m_panel->style()->polish(m_panel);
}
