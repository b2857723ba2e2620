// CGsFileInfoItemWidget: the row of the company document list: the file row
// with its colour tag, picked and sized as on the cloud drive (the one
// colour picker of the process serves both lists). GUI thread only.
#pragma once

#include <documents/cypfileinfoitemwidget.h>

class CGsFileInfoItemWidget : public CYpFileInfoItemWidget
{
    Q_OBJECT
public:
    using CYpFileInfoItemWidget::CYpFileInfoItemWidget;
};
