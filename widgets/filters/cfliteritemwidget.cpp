/*
 * Keeps the whole text in the tool tip and shows a copy cut to the label's width. itemText reads
 * the tool tip back, so the tool tip is the only store of the full text: giving it other content
 * would change what a picked row reports.
 */
#include "cfliteritemwidget.h"
#include "ui_cfliteritemwidget.h"

#include <widgets/keyboard/keyclicks.h>

CFliterItemWidget::CFliterItemWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CFliterItemWidget)
{
    ui->setupUi(this);
}

CFliterItemWidget::~CFliterItemWidget()
{
    delete ui;
}

void CFliterItemWidget::setItemText(const QString &text, bool highlighted)
{
    setToolTip(text);
    ui->fliteritemTextLabel->setStyleSheet(highlighted
            ? QStringLiteral(
                "font: 14px \"微软雅黑\";color: #409cf2; background-color: rgba(255, 255, 255, 0);")
            : QStringLiteral(
                "font: 14px \"微软雅黑\";color: #666666; background-color: rgba(255, 255, 255, 0);"));
    // The font comes from the style sheet: polish first so it is measured.
    ui->fliteritemTextLabel->ensurePolished();
    const QFontMetrics metrics(ui->fliteritemTextLabel->font());
    // The cut is at 134 pixels in the label's own font; a longer text ends in an ellipsis.
    ui->fliteritemTextLabel->setText(metrics.elidedText(text, Qt::ElideRight, 134));
}

void CFliterItemWidget::setKeyboardCurrent(bool current)
{
    keyclicks::markCurrent(ui->fliteritemwidget, current);
}

QString CFliterItemWidget::itemText() const
{
    return toolTip();
}
