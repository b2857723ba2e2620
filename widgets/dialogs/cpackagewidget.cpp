/*
 * Builds the dialog from its form and frees the form again.
 */
#include "cpackagewidget.h"
#include "ui_cpackagewidget.h"

CPackageWidget::CPackageWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CPackageWidget)
{
    ui->setupUi(this);
}

CPackageWidget::~CPackageWidget()
{
    delete ui;
}
