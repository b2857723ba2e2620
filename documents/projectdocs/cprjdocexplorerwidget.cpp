/*
 * Adapts the shared owner document list to projects by supplying the row widget and the column
 * numbers.
 */
#include "cprjdocexplorerwidget.h"

#include "cxmfileinfoitemwidget.h"

const QList<int> CPrjDocExplorerWidget::kRowColumns {2, 5, 7, 11};

CPrjDocExplorerWidget::CPrjDocExplorerWidget(QWidget *parent)
    : COwnerDocExplorer(parent)
{
}

CFileInfoItemWidget *CPrjDocExplorerWidget::createRow(QWidget *parent)
{
    return new CXmFileInfoItemWidget(parent);
}
