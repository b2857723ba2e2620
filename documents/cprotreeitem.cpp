/*
 * Wraps the form of one tree row: setters fill its labels, a click on the expander is passed on as
 * signal_clicked, and entering or leaving the row shows or hides the arrow.
 */
#include "cprotreeitem.h"
#include "ui_cprotreeitem.h"

CProTreeItem::CProTreeItem(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CProTreeItem)
{
    ui->setupUi(this);
    ui->pushButton->setStyleSheet(QString());
    ui->labelNext->hide();
}

// Defined here because the unique_ptr needs the complete form class, which the header only
// declares.
CProTreeItem::~CProTreeItem() = default;

void CProTreeItem::useListIcon()
{
    ui->pushButton->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;image: url(:/style/blue/DocCenter/my/list_icon.png);}"
        "QPushButton:checked{ border:none; image: url(:/style/blue/DocCenter/my/list_icon_active.png);}"));
}

void CProTreeItem::setIcon(const QString &path)
{
    ui->labelIcon->setStyleSheet(QStringLiteral("image: url(%1);").arg(path));
}

QString CProTreeItem::iconStyle() const
{
    return ui->labelIcon->styleSheet();
}

void CProTreeItem::setName(const QString &name)
{
    ui->labelFileName->setText(name);
    ui->labelFileName->setElidedText(name);
}

QString CProTreeItem::name() const
{
    // Reads the tooltip, not the visible text, so it relies on the label keeping the name there.
    return ui->labelFileName->toolTip();
}

void CProTreeItem::setSubText(const QString &text)
{
    ui->proWoker->setText(text);
    ui->proWoker->setElidedText(text);
}

// Connected by setupUi() through its name; renaming this slot or the button breaks the click.
void CProTreeItem::on_pushButton_clicked(bool checked)
{
    emit signal_clicked(checked);
}

void CProTreeItem::enterEvent(QEvent *event)
{
    ui->labelNext->show();
    QWidget::enterEvent(event);
}

void CProTreeItem::leaveEvent(QEvent *event)
{
    ui->labelNext->hide();
    QWidget::leaveEvent(event);
}
