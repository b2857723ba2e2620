// The filter drop-down with fixed rows for the bookkeeping-type drop-down of the bookkeeping page: all,
// expenditure, income, contract amount. Filter type 5. GUI thread only.
#pragma once

#include <widgets/filters/cfliterselectwidget.h>

class CFliterJzlxSelectWidget : public CFliterSelectWidget
{
    Q_OBJECT
public:
    explicit CFliterJzlxSelectWidget(QWidget *parent = nullptr);
};
