/*
 * Builds a chip whose label shows the cut name and whose tool tip holds the whole one; name()
 * reads the tool tip, so changing that text changes the name reported.
 */
#include "cteamnameitem.h"
#include "ui_cteamnameitem.h"

CTeamNameItem::CTeamNameItem(const QString &name, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTeamNameItem)
{
    ui->setupUi(this);
    setMaximumWidth(90);
    ui->label->ensurePolished();
    const QFontMetrics metrics(ui->label->font());
    ui->label->setText(metrics.elidedText(name, Qt::ElideRight, 55));
    ui->label->setToolTip(name);
}

CTeamNameItem::~CTeamNameItem()
{
    delete ui;
}

QString CTeamNameItem::name() const
{
    return ui->label->toolTip();
}
