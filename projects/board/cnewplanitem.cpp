/*
 * Keeps the board's owner until the button is clicked, then passes it to the opener; before
 * setProjectId runs, id and kind are 0.
 */
#include "cnewplanitem.h"
#include "ui_cnewplanitem.h"

#include <app/mainpages/windowopeners.h>

CNewPlanItem::CNewPlanItem(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CNewPlanItem)
{
    ui->setupUi(this);
}

CNewPlanItem::~CNewPlanItem()
{
    delete ui;
}

void CNewPlanItem::setProjectId(qint64 ownerId, int ownerKind)
{
    m_ownerId = ownerId;
    m_ownerKind = ownerKind;
}

void CNewPlanItem::on_pushButton_clicked()
{
    windowopeners::planDialog(nullptr, m_ownerId, m_ownerKind);
}
