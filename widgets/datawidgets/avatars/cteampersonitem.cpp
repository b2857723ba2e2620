/*
 * Fills a fixed-size tile from one person record: the id goes to the avatar label, the name to the
 * text label.
 */
#include "cteampersonitem.h"
#include "ui_cteampersonitem.h"

CTeamPersonItem::CTeamPersonItem(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTeamPersonItem)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setFixedSize(72, 80);
}

CTeamPersonItem::~CTeamPersonItem()
{
    delete ui;
}

void CTeamPersonItem::setInfo(const SelectInfo &info)
{
    m_personId = info.id;
    ui->labelHead->setUserId(info.id);
    ui->labelName->setToolTip(info.name);
    // Polished first, so that the 60 px cut is measured with the style sheet's font.
    ui->labelName->ensurePolished();
    const QFontMetrics metrics(ui->labelName->font());
    ui->labelName->setText(metrics.elidedText(info.name, Qt::ElideRight, 60));
}
