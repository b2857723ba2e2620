#include "cypfileinfoitemwidget.h"

#include "cselectcolorwidget.h"

#include <core/iconhelpers.h>

#include <QPointer>

CYpFileInfoItemWidget::CYpFileInfoItemWidget(QWidget *parent)
    : CFileInfoItemWidget(parent)
{
}

CSelectColorWidget *CYpFileInfoItemWidget::sharedPicker()
{
    static QPointer<CSelectColorWidget> picker;
    if (!picker)
        picker = new CSelectColorWidget;
    return picker;
}

void CYpFileInfoItemWidget::setColorTag(int tag)
{
    m_colorTag = tag;
    // Restyling the dot polishes it again: only for another colour.
    if (colorTagDot()->styleSheet() != colorTagStyle(tag))
        colorTagDot()->setStyleSheet(colorTagStyle(tag));
    colorTagCell()->show();
}

void CYpFileInfoItemWidget::updateContent()
{
    CSelectColorWidget *picker = sharedPicker();
    picker->setTarget(fileId(), m_colorTag);
    picker->toggleBeside(colorTagCell());
}

void CYpFileInfoItemWidget::layoutColumns()
{
    sizeColumns(160);
}
