// The filter drop-down with fixed rows for the deadline drop-down of the task board and the project task
// tree: all, today, tomorrow, this week, after this week. Filter type 4. GUI thread only.
#pragma once

#include <widgets/filters/cfliterselectwidget.h>

class CFliterSjSelectWidget : public CFliterSelectWidget
{
    Q_OBJECT
public:
    explicit CFliterSjSelectWidget(QWidget *parent = nullptr);
};
