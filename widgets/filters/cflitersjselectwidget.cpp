/*
 * Builds five fixed rows at construction. Ids do not follow the row order: the last row has 0, the
 * unrestricted first row -1.
 */
#include "cflitersjselectwidget.h"

CFliterSjSelectWidget::CFliterSjSelectWidget(QWidget *parent)
    : CFliterSelectWidget(parent)
{
    initFilter(4, -1, QStringLiteral("所有时间"), QStringLiteral("截止时间"), false);
    addFilterItem(QStringLiteral("今天"), false, 1);
    addFilterItem(QStringLiteral("明天"), false, 2);
    addFilterItem(QStringLiteral("本周"), false, 3);
    addFilterItem(QStringLiteral("本周以后"), false, 0);
    setFixedWidth(150);
    refreshHeight();
}
