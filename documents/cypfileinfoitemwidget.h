// CYpFileInfoItemWidget: the row of the cloud-drive list: the file row with
// its colour tag shown as a dot in the tag cell. A click on that cell
// toggles the one colour picker all cloud-drive rows share, next to the
// cell; the picker sends the choice, and the list recolours the row when
// the document hub confirms it. GUI thread only.
#pragma once

#include "cfileinfoitemwidget.h"

class CSelectColorWidget;

class CYpFileInfoItemWidget : public CFileInfoItemWidget
{
    Q_OBJECT
public:
    explicit CYpFileInfoItemWidget(QWidget *parent = nullptr);

    void setColorTag(int tag);
    int colorTag() const { return m_colorTag; }

    // The picker shared by every cloud-drive row (made on first use).
    static CSelectColorWidget *sharedPicker();
    // The resource path of a tag's dot picture (empty for none).
    static QString tagPicture(int tag);

public slots:
    void updateContent() override;
    void layoutColumns() override;

private:
    int m_colorTag = 0;
};
