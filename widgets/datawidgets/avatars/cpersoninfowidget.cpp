/*
 * Keeps the person's record, passes it on to the inner tile, and while editable shows the delete
 * button from mouse enter to leave; a click on it only emits the stored id.
 */
#include "cpersoninfowidget.h"
#include "ui_cpersoninfowidget.h"

CPersonInfoWidget::CPersonInfoWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CPersonInfoWidget)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setFixedSize(72, 80);
    ui->Btn_del->hide();
    ui->label->hide();
    // Raised above their siblings, so the tile cannot cover them where they overlap.
    ui->Btn_del->raise();
    ui->label->raise();
}

CPersonInfoWidget::~CPersonInfoWidget()
{
    delete ui;
}

void CPersonInfoWidget::setInfo(const SelectInfo &info)
{
    m_info = info;
    ui->infoWidget->setInfo(info);
}

void CPersonInfoWidget::markAsOwner()
{
    // Call this after setEditable: a later setEditable(true) would bring the button back on hover.
    m_editable = false;
    ui->label->show();
}

void CPersonInfoWidget::on_Btn_del_clicked()
{
    emit signal_delPerson(m_info.id);
}

void CPersonInfoWidget::enterEvent(QEvent *event)
{
    if (m_editable)
        ui->Btn_del->show();
    QWidget::enterEvent(event);
}

void CPersonInfoWidget::leaveEvent(QEvent *event)
{
    if (m_editable)
        ui->Btn_del->hide();
    QWidget::leaveEvent(event);
}
