// One member of the project overview's work-hour tab: avatar, name and
// position, the accumulated overtime, and an hour bar against the project's
// largest hours with the hours inside it.
//
// GUI thread only.
#pragma once

#include <core/records/statisticsrecords.h>

#include <QWidget>

#include <memory>

class CElidedLabel;
class CLabel;
class HourBar;
class QLabel;

class CGrxmgsItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 76;
    // The row's width less this is the room of a full bar.
    static constexpr int kReserved = 475;

    explicit CGrxmgsItemWidget(QWidget *parent = nullptr);
    ~CGrxmgsItemWidget() override;

    void setData(const WorkHourStatBean &record);
    void setMaxHours(float maximum);
    void setIndex(int position);
    void updateTimeBar();

    CElidedLabel *nameLabel() const { return m_name; }
    CElidedLabel *positionLabel() const { return m_position; }
    QLabel *overtimeLabel() const { return m_overtime; }
    QWidget *bar() const;
    QLabel *barLabel() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    WorkHourStatBean m_record;
    float m_maximum = -1;
    CLabel *m_avatar;
    CElidedLabel *m_name;
    CElidedLabel *m_position;
    QLabel *m_overtime;
    std::unique_ptr<HourBar> m_bar;
};
