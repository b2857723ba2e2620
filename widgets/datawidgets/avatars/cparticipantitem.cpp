/*
 * Puts a name and a person id into the form's labels; a click on the cross only emits
 * signal_deleteItem with the id last set, so the listener has to take the tag away.
 */
#include "cparticipantitem.h"
#include "ui_cparticipantitem.h"

CParticipantItem::CParticipantItem(const QString &name, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CParticipantItem)
{
    ui->setupUi(this);
    setName(name);
}

CParticipantItem::~CParticipantItem()
{
    delete ui;
}

void CParticipantItem::setName(const QString &name)
{
    // A style sheet's font reaches the label when it is polished; without this the 50 px cut could
    // be measured with another font.
    ui->label->ensurePolished();
    const QFontMetrics metrics(ui->label->font());
    ui->label->setText(metrics.elidedText(name, Qt::ElideRight, 50));
    ui->label->setToolTip(name);
    setMaximumWidth(120);
}

void CParticipantItem::setUserId(qint64 id)
{
    m_userId = id;
    ui->labelIcon->setUserId(id);
}

void CParticipantItem::hideDeleteButton()
{
    ui->pushButton->hide();
}

void CParticipantItem::setGrayStyle()
{
    setStyleSheet(QStringLiteral(
        "QWidget#widget{background-color: #f8f8f8; border: 1px solid #f8f8f8; border-radius: 3px;}"));
}

void CParticipantItem::on_pushButton_clicked()
{
    emit signal_deleteItem(m_userId);
}
