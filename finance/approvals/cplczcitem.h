// CPLCZCItem: one single record in a member's block of the batch work-hour
// dialog: its approval number, project (elided to 80 px) and hours.
//
// GUI thread only.
#pragma once

#include <core/records/workhourrecords.h>

#include <QWidget>

class CElidedLabel;
class QLabel;

class CPLCZCItem : public QWidget
{
    Q_OBJECT
public:
    explicit CPLCZCItem(QWidget *parent = nullptr);

    void setRecord(const WorkHourRecord &record);
    const WorkHourRecord &record() const { return m_record; }
    // The record's id while it still waits for approval; 0 once decided.
    qint64 approvableRecordId() const;
    // The id of a record that still waits, read from the record itself.
    static qint64 approvableId(const WorkHourRecord &record);

    // The parts tests look at.
    CElidedLabel *projectLabel() const { return m_project; }

private:
    WorkHourRecord m_record;
    QLabel *m_code;
    CElidedLabel *m_project;
    QLabel *m_hours;
};
