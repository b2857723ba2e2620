// CGSSItem: one work-hour record the user submitted: the first and last
// approver with their states, the project and the hours.
//
// GUI thread only.
#pragma once

#include <core/records/workhourrecords.h>

#include <QWidget>

class CElidedLabel;
class CLabel;
class QLabel;

class CGSSItem : public QWidget
{
    Q_OBJECT
public:
    explicit CGSSItem(QWidget *parent = nullptr);

    void setRecord(const WorkHourRecord &record);
    const WorkHourRecord &record() const { return m_record; }

    static QString stateText(int state);
    static QString stateStyle(int state);

    // The parts tests look at.
    QWidget *part(const QString &objectName) const;

private:
    WorkHourRecord m_record;
    CLabel *m_oneHeader;
    CElidedLabel *m_oneName;
    QLabel *m_oneStatus;
    CLabel *m_twoHeader;
    CElidedLabel *m_twoName;
    QLabel *m_twoStatus;
    CElidedLabel *m_project;
    QLabel *m_hours;
};
