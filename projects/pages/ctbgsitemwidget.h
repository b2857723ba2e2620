// CTbgsItemWidget: one filing row of the work-hour dialog: a project's
// record of the day, its approvers (or the notice that it has none) and the
// hours, changed in steps of 0.5. It refuses hours that are no multiple of
// 0.5 or that would lift the day above 24 hours (workHourDayTotal), and
// announces every accepted change with signal_updatexmrgs. An approved
// record shows its hours without the field.
//
// The approvals pages complete it; GUI thread only.
#pragma once

#include <core/records/workhourrecords.h>

#include <QWidget>

namespace Ui {
class CTbgsItemWidget;
}

// The hours filed on the day the work-hour dialog shows, kept by the dialog
// and read by its rows for the 24-hour limit.
float workHourDayTotal();
void setWorkHourDayTotal(float hours);

class CTbgsItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr float kDayLimit = 24.0f;

    explicit CTbgsItemWidget(QWidget *parent = nullptr);
    ~CTbgsItemWidget() override;

    void setRecord(const WorkHourRecord &record);
    const WorkHourRecord &record() const { return m_record; }
    float hours() const;
    WorkHourRecord editedRecord() const;
    bool hasApprover() const;
    bool isHoursShown() const;
    bool isSubmittable() const;

    // Enters hours as the user would; false, with the tip shown and the
    // field back at its value, when refused.
    bool enterHours(double hours);

signals:
    void signal_updatexmrgs();

private slots:
    void onHoursEdited();

private:
    Ui::CTbgsItemWidget *ui;
    WorkHourRecord m_record;
    double m_hours = 0;
};
