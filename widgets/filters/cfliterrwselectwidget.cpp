/*
 * Builds three fixed rows at construction; the unrestricted row has id -1, as 0 already means
 * unfinished tasks.
 */
#include "cfliterrwselectwidget.h"

CFliterRwSelectWidget::CFliterRwSelectWidget(QWidget *parent)
    : CFliterSelectWidget(parent)
{
    initFilter(0, -1, QStringLiteral("所有任务"), QStringLiteral("任务状态"), false);
    addFilterItem(QStringLiteral("未完成任务"), false, 0);
    addFilterItem(QStringLiteral("已完成任务"), false, 1);
    setFixedWidth(150);
    refreshHeight();
}
