// The sales-process records of one customer as a timeline, newest first:
// bgjlItem is one entry (time, description, remark), bgjlWidget the list. The
// list listens to CXsglManager::signal_listSaleProcess and brings its rows in
// line with the cached records at its next paint, however many answers came
// before: rows of records that left are removed, the others refilled, new
// ones added. An empty answer empties it; its height follows its rows.
//
// GUI thread only.
#pragma once

#include <core/records/activityrecords.h>

#include <QMap>
#include <QWidget>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTextEdit;

class bgjlItem : public QWidget
{
    Q_OBJECT
public:
    explicit bgjlItem(QWidget *parent = nullptr);

    void setData(const BehSummaryBean &record);
    // 0 first of several, 1 middle, 2 last of several, 3 the only row.
    void setTimelineState(int state);
    int timelineState() const { return m_state; }
    const BehSummaryBean &record() const { return m_record; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *descriptionLabel() const { return m_description; }
    QWidget *remarkBox() const { return m_remarkBox; }
    QTextEdit *remarkEdit() const { return m_remark; }
    QFrame *lineAbove() const { return m_above; }
    QFrame *lineBelow() const { return m_below; }
    QLabel *dot() const { return m_dot; }

public slots:
    void onTextAreaChanged();

private:
    BehSummaryBean m_record;
    int m_state = 1;
    QFrame *m_above;
    QFrame *m_below;
    QLabel *m_dot;
    QLabel *m_time;
    QLabel *m_description;
    QWidget *m_remarkBox;
    QTextEdit *m_remark;
};

class bgjlWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kIdRole = 257;

    explicit bgjlWidget(QWidget *parent = nullptr);

    void setCustomerId(qint64 customerId);
    qint64 customerId() const { return m_customerId; }
    QListWidget *list() const { return m_list; }
    bool refreshPending() const { return m_pending; }
    int refreshCount() const { return m_refreshes; }
    // The row widgets from the top.
    QList<bgjlItem *> rows() const;

public slots:
    void onResponseListSaleProcess(qlonglong customerId);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshRecords();
    void addRecord(const BehSummaryBean &record);
    void updateRecord(const BehSummaryBean &record);
    void removeRecord(qint64 id);
    void updateTimeline();
    void fitHeight();

    qint64 m_customerId = 0;
    bool m_pending = false;
    int m_refreshes = 0;
    QMap<qint64, QListWidgetItem *> m_rows;
    QListWidget *m_list;
};
