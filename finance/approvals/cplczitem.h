// CPLCZItem: one member's block in the batch work-hour dialog: a check box,
// the member's avatar and name, a title, the hours and "查看更多", which
// shows the member's single records (CPLCZCItem).
//
// The ids a decision sends are read from the member's record, not from the
// lines shown, so a block never painted still sends its records, and only
// the records still waiting go (decided ones are left out).
//
// GUI thread only.
#pragma once

#include <core/records/workhourrecords.h>
#include <finance/approvals/cbatchapprovalrow.h>

#include <QMap>

class CElidedLabel;
class CLabel;
class CListWidget;
class CPLCZCItem;
class QLabel;
class QListWidgetItem;
class QPushButton;

class CPLCZItem : public CBatchApprovalRow
{
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 60;
    static constexpr int kLineHeight = 50;

    explicit CPLCZItem(QWidget *parent = nullptr);

    void setRecord(const WorkHourRecord &record);
    const WorkHourRecord &record() const { return m_record; }
    int expandedHeight() const;
    // The records of the member that still wait, in the record's order.
    QList<qint64> recordIds() const;

    // The parts tests look at.
    QPushButton *toggle() const { return m_toggle; }
    QList<CPLCZCItem *> lines() const;

signals:
    void signal_open(bool open);

public slots:
    void on_pushButton_clicked(bool checked);

private:
    void rebuildRows();

    WorkHourRecord m_record;
    CLabel *m_avatar;
    CElidedLabel *m_name;
    QLabel *m_title;
    QLabel *m_hours;
    QPushButton *m_toggle;
    QWidget *m_linesArea;
    CListWidget *m_list;
    QMap<qint64, QListWidgetItem *> m_lines;
};
