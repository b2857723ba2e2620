/*
 * Builds its four fixed rows at construction; 0 is the default id, and the height is taken last,
 * from the finished list.
 */
#include "cfliterjzlxselectwidget.h"

CFliterJzlxSelectWidget::CFliterJzlxSelectWidget(QWidget *parent)
    : CFliterSelectWidget(parent)
{
    initFilter(5, 0, QStringLiteral("全部类型"), QStringLiteral("全部类型"), false);
    addFilterItem(QStringLiteral("支出"), false, 1);
    addFilterItem(QStringLiteral("收入"), false, 2);
    addFilterItem(QStringLiteral("合同金额"), false, 3);
    setFixedWidth(180);
    refreshHeight();
}
