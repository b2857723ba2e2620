// CXmFileInfoItemWidget: the row of the project document list. Its name cell
// takes a share of the row and its middle cells split what is left after the
// 150 pixels of the size and control cells. GUI thread only.
#pragma once

#include <documents/cfileinfoitemwidget.h>

class CXmFileInfoItemWidget : public CFileInfoItemWidget
{
    Q_OBJECT
public:
    explicit CXmFileInfoItemWidget(QWidget *parent = nullptr);

public slots:
    void layoutColumns() override;
};
