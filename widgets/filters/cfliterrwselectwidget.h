// The filter drop-down with fixed rows for the task-state drop-down of the task board and the project task
// tree: all tasks, unfinished, finished. Filter type 0. GUI thread only.
#pragma once

#include <widgets/filters/cfliterselectwidget.h>

class CFliterRwSelectWidget : public CFliterSelectWidget
{
    Q_OBJECT
public:
    explicit CFliterRwSelectWidget(QWidget *parent = nullptr);
};
