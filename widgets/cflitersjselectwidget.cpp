/*
 * Fills the filter with five fixed due-time ranges and no search box.
 */
#include "cflitersjselectwidget.h"

CFliterSjSelectWidget::CFliterSjSelectWidget(QWidget *parent)
    : CFliterSelectWidget(parent)
{
    m_filterType = 4;
    m_currentId = -1;
    m_defaultId = -1;
    m_currentText = QStringLiteral("所有时间");
    m_caption = QStringLiteral("截止时间");
    setSearchVisible(false);
    // The ids do not follow the display order: -1 is all times, and 0 belongs to the last entry,
    // after this week.
    addFilterItem(QStringLiteral("所有时间"), true, -1);
    addFilterItem(QStringLiteral("今天"), false, 1);
    addFilterItem(QStringLiteral("明天"), false, 2);
    addFilterItem(QStringLiteral("本周"), false, 3);
    addFilterItem(QStringLiteral("本周以后"), false, 0);
    setFixedWidth(150);
    refreshHeight();
}
