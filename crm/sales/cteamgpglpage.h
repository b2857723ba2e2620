// The public pool ("公盘管理", work type 15): the customers of the public
// pool and the customers waiting for approval behind two tabs, with a search
// box and a badge of the pending approvals on the second tab. Every member
// sees both tabs.
//
// GUI thread only.
#pragma once

#include <company/teamframe/csalesframepage.h>

class QLabel;

class CTeamGPGLPage : public CSalesFramePage
{
    Q_OBJECT
public:
    explicit CTeamGPGLPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;
    void selectTab(int index) override;

    QLabel *badge() const { return m_badge; }

public slots:
    void onBtttonClicked(int index) override;
    void onLineEditSearch(const QString &text);
    void onResetSearch();
    void onResponseGetXsglDspCountList(qlonglong id);

private:
    void setPendingCount(int count);

    QLabel *m_badge;
};
