/*
 * Splits a folder path between two labels: everything above the last folder goes to the head, the
 * last folder to the tail, and fitHeadAndTail cuts them when their joint width is too large. An
 * empty path leaves the labels as they were.
 */
#include "cpathdisplaywidget.h"
#include "ui_cpathdisplaywidget.h"

#include <QFontMetrics>

CPathDisplayWidget::CPathDisplayWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CPathDisplayWidget)
{
    ui->setupUi(this);
}

CPathDisplayWidget::~CPathDisplayWidget() = default;

QString CPathDisplayWidget::headText() const
{
    return ui->headLjlabel->text();
}

QString CPathDisplayWidget::tailText() const
{
    return ui->tailLjlabel->text();
}

void CPathDisplayWidget::setPath(const QList<DirPathNode> &path, int width)
{
    if (path.isEmpty())
        return;
    // Both texts are measured in the head label's font, so the widths fit the tail only if its
    // label uses the same font.
    const QFontMetrics metrics(ui->headLjlabel->font());
    if (path.size() == 1) {
        ui->headLjlabel->setText(metrics.elidedText(path.first().name, Qt::ElideRight, width));
        // A tail left from a longer path would read as a folder below this one.
        ui->tailLjlabel->clear();
        return;
    }
    QString head;
    for (int i = 0; i < path.size() - 1; ++i)
        head += path.at(i).name + QStringLiteral(" > ");
    QString tail = path.last().name;
    fitHeadAndTail(metrics, head, tail, width);
    ui->headLjlabel->setText(head);
    ui->tailLjlabel->setText(tail);
}

void CPathDisplayWidget::fitHeadAndTail(const QFontMetrics &metrics, QString &head, QString &tail, int width)
{
    const int whole = metrics.horizontalAdvance(head + tail);
    if (whole <= width)
        return;
    const int headWidth = metrics.horizontalAdvance(head);
    const int tailWidth = metrics.horizontalAdvance(tail);
    int headRoom = headWidth;
    // In a width of 400, a head under 200 stays whole. Head 600 and tail 200 give the head 600/800
    // of 400, which is 300, and the tail 100. Head 940 and tail 60 would give 376, above 300; the
    // tail is under a quarter, so the head gets 340 and the tail its full 60.
    if (headWidth >= width / 2) {
        const int quarter = width / 4;
        headRoom = int(double(headWidth) / whole * width);
        if (headRoom > 3 * quarter)
            headRoom = tailWidth < quarter ? width - tailWidth : 3 * quarter;
        head = metrics.elidedText(head, Qt::ElideRight, headRoom) + QStringLiteral("> ");
    }
    tail = metrics.elidedText(tail, Qt::ElideRight, width - headRoom);
}
