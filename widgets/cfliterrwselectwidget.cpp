/*
 * Fills the filter with three fixed task states and no search box.
 */
#include "cfliterrwselectwidget.h"

CFliterRwSelectWidget::CFliterRwSelectWidget(QWidget *parent)
    : CFliterSelectWidget(parent)
{
    m_filterType = 0;
    // The entry for all tasks uses -1 because 0 already means unfinished tasks.
    m_currentId = -1;
    m_defaultId = -1;
    m_currentText = QStringLiteral("所有任务");
    m_caption = QStringLiteral("任务状态");
    setSearchVisible(false);
    addFilterItem(QStringLiteral("所有任务"), true, -1);
    addFilterItem(QStringLiteral("未完成任务"), false, 0);
    addFilterItem(QStringLiteral("已完成任务"), false, 1);
    setFixedWidth(150);
    refreshHeight();
}
