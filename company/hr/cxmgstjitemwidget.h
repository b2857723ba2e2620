// One project of a member's work-hour list: icon, title and manager in a
// 300 px block, then a bar whose length is the project's hours against the
// list's largest, with the hours inside the bar or, on a short bar, beside it.
//
// GUI thread only.
#pragma once

#include <core/records/workhourrecords.h>

#include <QWidget>

#include <memory>

class HourBar;
class QLabel;

class CXmGstjItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 76;

    // Bar colours by 1-based position: n % 3 == 1 "#45a8cc", 2 "#2e64a0", 0 "#9fd6cc".
    static QString rankColor(int n);
    // The bar's width for the hours against the maximum in a row of that
    // width (the 300 px block and the 30 px margins take 360), never negative.
    static int barWidth(float hours, float maximum, int rowWidth);

    explicit CXmGstjItemWidget(QWidget *parent = nullptr);
    ~CXmGstjItemWidget() override;

    void setRecord(const WorkHourRecord &record);
    void setMaximum(float maximum);
    void setRank(int n);

    const WorkHourRecord &record() const { return m_record; }
    QWidget *bar() const;
    QLabel *innerLabel() const;
    QLabel *outerLabel() const;
    QLabel *titleLabel() const { return m_title; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    WorkHourRecord m_record;
    float m_maximum = -1;
    QLabel *m_title;
    QLabel *m_manager;
    std::unique_ptr<HourBar> m_bar;
};
