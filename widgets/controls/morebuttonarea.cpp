/*
 * Fills one section's layout with buttons, restyling them unless addButton() is told to keep their
 * look. Both add methods ignore null, set the minimum height and then insert before the layout's
 * last item, so buttons keep the order in which they were added.
 */
#include "morebuttonarea.h"
#include "ui_morebuttonarea.h"

MoreButtonArea::MoreButtonArea(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MoreButtonArea)
{
    ui->setupUi(this);
}

MoreButtonArea::~MoreButtonArea()
{
    delete ui;
}

void MoreButtonArea::insertAboveBottomSpacer(QWidget *button)
{
    // With 3 items in the layout the index is 2, so the last item, the spacer, stays at the
    // bottom.
    ui->verticalLayout->insertWidget(ui->verticalLayout->count() - 1, button);
}

void MoreButtonArea::addButton(QWidget *button, bool keepStyle)
{
    if (!button)
        return;
    button->setMinimumHeight(28);
    if (!keepStyle)
        button->setStyleSheet(QStringLiteral(
            "QPushButton{background-color: rgb(255, 255, 255);border:1px solid #ffffff;font: 9pt "
            "\"微软雅黑\";} "
            "QPushButton::hover{background-color: rgb(242, 242, 242);border:1px solid #f2f2f2;}"));
    insertAboveBottomSpacer(button);
}

void MoreButtonArea::addToolButton(QWidget *button)
{
    if (!button)
        return;
    button->setMinimumHeight(28);
    // These rules match QToolButton and its subclasses only.
    button->setStyleSheet(QStringLiteral(
        "QToolButton{background-color: rgb(255, 255, 255);border:1px solid #ffffff;font: 9pt \"微软雅黑\";"
        "color:#888888;}QToolButton::hover{background-color: rgb(242, 242, 242);border:1px solid #f2f2f2;}"));
    insertAboveBottomSpacer(button);
}
