// The company filter drop-down (filter type 2): "所有公司" and one row per
// cached company of CTeamManager, newest first, with a search over the
// names. Shown, it asks for the company list and shows the cache at once; an
// answer while it is open is taken in at its next paint. GUI thread.
#pragma once

#include <widgets/filters/cfliterselectwidget.h>

class CFliterTdSelectWidget : public CFliterSelectWidget
{
    Q_OBJECT
public:
    explicit CFliterTdSelectWidget(QWidget *parent = nullptr);

    void Show() override;
    void loadItems() override;
    void refreshTds();

public slots:
    void onResponseGetProjects();
};
