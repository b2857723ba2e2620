// One task of the home page's list: a status picture (open or finished) and
// the title, grey and struck through once the task is finished. A click asks
// the task manager whether the user may still open the task and, when the
// answer for this row's task allows it, shows the task's details.
// GUI thread only.
#pragma once

#include <core/records/schedulerecords.h>

#include <QWidget>

class QLabel;

class CWdRwItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CWdRwItemWidget(QWidget *parent = nullptr);

    void setTaskInfo(const ScheduleItemBean &task);
    const ScheduleItemBean &task() const { return m_task; }
    bool isFinished() const { return m_task.status != 0; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private slots:
    void onResponseIsGoIntoItem(qlonglong itemId, int code);

private:
    ScheduleItemBean m_task;
    QLabel *m_status;
    QLabel *m_title;
    QLabel *m_end;
    bool m_openPending = false;
};
