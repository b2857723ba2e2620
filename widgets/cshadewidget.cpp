/*
 * Sets up a frameless dialog window whose translucent background lets through whatever the form
 * leaves unpainted.
 */
#include "cshadewidget.h"
#include "ui_cshadewidget.h"

CShadeWidget::CShadeWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CShadeWidget)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowOpacity(1.0);
    setAttribute(Qt::WA_TranslucentBackground);
}

CShadeWidget::~CShadeWidget()
{
    delete ui;
}
