// Customer statistics ("客户统计", work type 16): channel resources, work
// statistics and customer sources behind three tabs. Members who are not
// administrators of the company see only the work statistics, without tabs.
//
// GUI thread only.
#pragma once

#include <company/teamframe/csalesframepage.h>

class CTeamKHTJPage : public CSalesFramePage
{
    Q_OBJECT
public:
    explicit CTeamKHTJPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;

public slots:
    void onBtttonClicked(int index) override;

protected:
    void updateTeamInfo() override;
};
