// The project filter drop-down of the home page (filter type 1): "所有项目"
// and one row per cached project of CProjectManager, newest first, with a
// search over the titles. Shown, it syncs at once from the cache; a changed
// project list while it is open is taken in at its next paint. GUI thread.
#pragma once

#include <widgets/filters/cfliterselectwidget.h>

class CFliterXmSelectWidget : public CFliterSelectWidget
{
    Q_OBJECT
public:
    explicit CFliterXmSelectWidget(QWidget *parent = nullptr);

    void Show() override;
    void loadItems() override;

public slots:
    void onResponseGetProjects();
};
