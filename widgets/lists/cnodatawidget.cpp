/*
 * Builds the panel from its form and deletes the form object with it.
 */
#include "cnodatawidget.h"
#include "ui_cnodatawidget.h"

CNoDataWidget::CNoDataWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CNoDataWidget)
{
    ui->setupUi(this);
}

CNoDataWidget::~CNoDataWidget()
{
    delete ui;
}
