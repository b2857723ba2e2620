// One member of the project overview's work-hour tab: avatar, name and
// position, the accumulated overtime, and an hour bar against the project's
// largest hours with the hours inside it.
//
// GUI thread only.
#pragma once

#include <company/statistics/hourrankrow.h>
#include <core/records/statisticsrecords.h>

class CElidedLabel;
class CLabel;
class QLabel;

class CGrxmgsItemWidget : public HourRankRow
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 76;
    // The row's width less this is the room of a full bar.
    static constexpr int kReserved = 475;

    explicit CGrxmgsItemWidget(QWidget *parent = nullptr);
    ~CGrxmgsItemWidget() override;

    void setData(const WorkHourStatBean &record);
    void setIndex(int position) { setRank(position); }
    void updateTimeBar() { updateBar(); }

    CElidedLabel *nameLabel() const { return m_name; }
    CElidedLabel *positionLabel() const { return m_position; }
    QLabel *overtimeLabel() const { return m_overtime; }

protected:
    float hours() const override { return float(m_record.sumHaur); }

private:
    WorkHourStatBean m_record;
    CLabel *m_avatar;
    CElidedLabel *m_name;
    CElidedLabel *m_position;
    QLabel *m_overtime;
};
