// CGSSWidget: the work hours the user submitted on one day, under the day's
// title, one row per record kept by record id; a press on a row opens
// "填报工时" on that day for the page's company.
//
// GUI thread only.
#pragma once

#include <core/records/workhourrecords.h>

#include <QDate>
#include <QMap>
#include <QWidget>

class CGSSItem;
class QLabel;
class QListWidget;
class QListWidgetItem;

class CGSSWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CGSSWidget(QWidget *parent = nullptr);

    void setRecords(const QList<WorkHourRecord> &records);
    void setTitle(const QString &text);
    void setTeamId(qint64 companyId) { m_teamId = companyId; }
    // The day the group holds, as the service means it.
    void setDay(const QDate &day) { m_day = day; }
    int rowsHeight() const;

    // The parts tests look at.
    QListWidget *listWidget() const { return m_list; }
    QList<qint64> rowIds() const;
    CGSSItem *row(qint64 recordId) const;
    QString title() const;

signals:
    void signal_addHeight();

public slots:
    void on_listWidget_itemClicked(QListWidgetItem *item);

private:
    void addRecordRow(const WorkHourRecord &record);

    qint64 m_teamId = 0;
    QDate m_day;
    QLabel *m_title;
    QListWidget *m_list;
    QMap<qint64, QListWidgetItem *> m_rows;
};
