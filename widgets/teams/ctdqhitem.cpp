/*
 * Fits a company name into its row.
 */
#include "ctdqhitem.h"
#include "ui_ctdqhitem.h"

CTDQHItem::CTDQHItem(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTDQHItem)
{
    ui->setupUi(this);
}

CTDQHItem::~CTDQHItem()
{
    delete ui;
}

void CTDQHItem::setName(const QString &name)
{
    ui->tdnamelabel->setToolTip(name);
    // Polishing brings in the style sheet's font; without it the name could be measured in another
    // font and cut at the wrong place.
    ui->tdnamelabel->ensurePolished();
    const QFontMetrics metrics(ui->tdnamelabel->font());
    ui->tdnamelabel->setText(metrics.elidedText(name, Qt::ElideRight, 130));
}

QString CTDQHItem::shownName() const
{
    return ui->tdnamelabel->text();
}
