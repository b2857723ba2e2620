// CWFQDWidget: one member's group on the approver's work-hour page: the
// member's avatar and name, the group's state, the hours filed that day and
// "查看更多", which shows the member's records (CWFQDItem), kept by record id
// and refilled in place when the group gets a newer record.
//
// GUI thread only.
#pragma once

#include <core/records/workhourrecords.h>

#include <QMap>
#include <QWidget>

class CElidedLabel;
class CLabel;
class CListWidget;
class CWFQDItem;
class QLabel;
class QListWidgetItem;
class QPushButton;

class CWFQDWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 60;
    static constexpr int kRowHeight = 50;

    explicit CWFQDWidget(QWidget *parent = nullptr);

    void setData(const WorkHourRecord &record);
    const WorkHourRecord &record() const { return m_record; }
    // The hours the day's totals count: none for a refused group.
    float countedHours() const;
    // The header, plus a row each while the records are shown.
    int openHeight() const;
    bool isOpen() const;

    // The parts tests look at.
    QList<qint64> rowIds() const;
    CWFQDItem *row(qint64 recordId) const;
    QLabel *stateLabel() const { return m_state; }
    QLabel *hoursLabel() const { return m_hours; }
    QPushButton *toggle() const { return m_toggle; }

signals:
    void signal_open(bool open);
    // A row of the group sent its decision (2 pass, 3 refuse).
    void signal_decided(qint64 recordId, int state);

public slots:
    void on_pushButton_clicked(bool checked);

private:
    void rebuildRows();

    WorkHourRecord m_record;
    CLabel *m_avatar;
    CElidedLabel *m_name;
    QLabel *m_state;
    QLabel *m_hours;
    QPushButton *m_toggle;
    CListWidget *m_list;
    QMap<qint64, QListWidgetItem *> m_rows;
};
