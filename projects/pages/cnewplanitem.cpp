/*
 * Opens the task group dialog on a click and hands it the stored owner.
 */
#include "cnewplanitem.h"
#include "ui_cnewplanitem.h"

#include <projects/pages/cnewplanwidget.h>
#include <widgets/showwidgetbyname.h>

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

// Must run before the click, because the owner is read only then and passed to prepareNew.
void CNewPlanItem::setProjectId(qint64 ownerId, int ownerKind)
{
    m_ownerId = ownerId;
    m_ownerKind = ownerKind;
}

void CNewPlanItem::on_pushButton_clicked()
{
    auto *dialog
        = qobject_cast<CNewPlanWidget *>(ShowWidgetByName<CNewPlanWidget>(QStringLiteral("CNewPlanWidget")));
    if (dialog)
        dialog->prepareNew(m_ownerId, m_ownerKind);
}
