/*
 * Keeps the tile at a fixed size and filters the icon label's events: a press there is swallowed
 * and leaves as signal_clickAdd, while other events take their normal way.
 */
#include "caddmemberitem.h"
#include "ui_caddmemberitem.h"

#include <QMouseEvent>

CAddMemberItem::CAddMemberItem(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CAddMemberItem)
{
    ui->setupUi(this);
    setFixedSize(72, 80);
    ui->labelAdd->installEventFilter(this);
}

CAddMemberItem::~CAddMemberItem()
{
    delete ui;
}

bool CAddMemberItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->labelAdd && event->type() == QEvent::MouseButtonPress) {
        emit signal_clickAdd();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
