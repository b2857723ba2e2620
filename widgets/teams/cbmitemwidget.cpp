/*
 * Shows one department and turns a press on the inner widget into signal_bmclicked with the id
 * stored by setDepartmentInfo, or 0 before that call. The selected look goes through applyStatus,
 * which the constructor also calls so that the row starts as "normal".
 */
#include "cbmitemwidget.h"
#include "ui_cbmitemwidget.h"

#include <QEvent>
#include <QStyle>

CBmItemWidget::CBmItemWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CBmItemWidget)
{
    ui->setupUi(this);
    applyStatus();
    ui->widget->installEventFilter(this);
}

CBmItemWidget::~CBmItemWidget()
{
    delete ui;
}

void CBmItemWidget::setDepartmentInfo(const DepartmentInfo &info)
{
    m_info = info;
    m_departmentId = info.id;
    ui->labelName->setElidedText(info.name);
    ui->label_rs->setText(QStringLiteral("(%1)").arg(info.counter));
}

void CBmItemWidget::setSelected(bool selected, bool)
{
    m_selected = selected;
    applyStatus();
}

void CBmItemWidget::applyStatus()
{
    ui->widget->setProperty("status", m_selected ? QStringLiteral("selected") : QStringLiteral("normal"));
    // Qt does not evaluate style sheet rules again when a dynamic property changes; unpolish and
    // polish make the new status visible.
    ui->widget->style()->unpolish(ui->widget);
    ui->widget->style()->polish(ui->widget);
}

bool CBmItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->widget && event->type() == QEvent::MouseButtonPress)
        emit signal_bmclicked(m_departmentId);
    return QWidget::eventFilter(watched, event);
}
