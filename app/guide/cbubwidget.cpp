#include <app/guide/cbubwidget.h>

#include "ui_cbubwidget.h"

#include <QEvent>

CBubWidget::CBubWidget(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::CBubWidget>())
{
    ui->setupUi(this);
    // No window type: a child widget of its parent, not a dialog window.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    installEventFilter(this);
}

CBubWidget::~CBubWidget() = default;

bool CBubWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        emit signal_next();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
