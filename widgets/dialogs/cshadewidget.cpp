#include "cshadewidget.h"
#include "ui_cshadewidget.h"

#include <platform/windowlooks/translucency.h>

CShadeWidget::CShadeWidget(QWidget *parent, Placement placement)
    : QWidget(parent)
    , ui(new Ui::CShadeWidget)
{
    ui->setupUi(this);
    if (placement == Placement::OwnWindowWhereTranslucent && translucency::available()) {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setWindowOpacity(1.0);
        translucency::makeTranslucent(this);
    }
    // Otherwise it stays a child of the window it shades, which paints it
    // over its own content: a translucent window of its own would be black.
}

void CShadeWidget::cover(QWidget *window)
{
    if (isWindow()) {
        resize(window->size());
        move(window->pos());
    } else {
        setGeometry(window->rect());
        raise();
    }
}

CShadeWidget::~CShadeWidget()
{
    delete ui;
}
