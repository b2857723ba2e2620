/*
 * Fills the filter with four fixed entries, ids 0 to 3, and no search box.
 */
#include "cfliterjzlxselectwidget.h"

CFliterJzlxSelectWidget::CFliterJzlxSelectWidget(QWidget *parent)
    : CFliterSelectWidget(parent)
{
    m_filterType = 5;
    // Current and default id must match the id of the entry for all types added below.
    m_currentId = 0;
    m_defaultId = 0;
    m_currentText = QStringLiteral("全部类型");
    m_caption = QStringLiteral("全部类型");
    setSearchVisible(false);
    addFilterItem(QStringLiteral("全部类型"), true, 0);
    addFilterItem(QStringLiteral("支出"), false, 1);
    addFilterItem(QStringLiteral("收入"), false, 2);
    addFilterItem(QStringLiteral("合同金额"), false, 3);
    setFixedWidth(180);
    refreshHeight();
}
