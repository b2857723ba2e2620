/*
 * Paints a colour into one label through a style sheet, its alpha dropped, writes text to a second
 * and keeps a type number; each setInfo call replaces all three.
 */
#include "cnavitem.h"
#include "ui_cnavitem.h"

CNavItem::CNavItem(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CNavItem)
{
    ui->setupUi(this);
}

CNavItem::~CNavItem()
{
    delete ui;
}

void CNavItem::setInfo(const QColor &color, const QString &text, int type)
{
    ui->label->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);")
                                 .arg(color.red())
                                 .arg(color.green())
                                 .arg(color.blue()));
    ui->label_2->setText(text);
    m_type = type;
}
