#include "cypfileinfoitemwidget.h"

#include "cselectcolorwidget.h"

#include <core/iconhelpers.h>

#include <widgets/lists/rowpictures.h>

#include <QLabel>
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
    QLabel *dot = colorTagDot();
    // The form's dot gives way to the tag's picture once; a new colour is a
    // new pixmap, not a new look (which would polish the dot again).
    showTagPicture();
    rowpictures::show(dot, tagPicture(tag));
    showCell(colorTagCell());
}

QString CYpFileInfoItemWidget::tagPicture(int tag)
{
    // The picture the tag's style sheet names ("url(...)").
    const QString style = colorTagStyle(tag);
    const int from = style.indexOf(QLatin1String("url("));
    const int to = from < 0 ? -1 : style.indexOf(QLatin1Char(')'), from);
    return to < 0 ? QString() : style.mid(from + 4, to - from - 4);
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
