/*
 * Lays out its columns through the base row's sizing, passing 150.
 */
#include "cxmfileinfoitemwidget.h"

CXmFileInfoItemWidget::CXmFileInfoItemWidget(QWidget *parent)
    : CFileInfoItemWidget(parent)
{
}

void CXmFileInfoItemWidget::layoutColumns()
{
    sizeColumns(150);
}
