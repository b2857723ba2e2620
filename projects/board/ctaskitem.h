// CTaskItem: the card of one task in a board column: the urgency bar at the
// left edge, a status icon that finishes or reopens the task, the title, a
// due badge (grey once finished, red when overdue) and the avatar and name
// of the person in charge. A click opens the task dialog; the droppable list
// asks the card whether the user may drag it and takes the drag data from it.
// The card is one painted widget (projects/looks/taskrowdrawing.h): a column
// refills its few kept cards as it scrolls and polishes nothing.
//
// GUI thread only.
#pragma once

#include <app/guide/cbubguidwidget.h>
#include <core/records/schedulerecords.h>
#include <core/timewindow.h>
#include <projects/looks/taskrowdrawing.h>

#include <QList>
#include <QWidget>

class CTaskItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 72;

    explicit CTaskItem(QWidget *parent = nullptr);

    void setGroup(qint64 groupId, int resourceType);
    qint64 groupId() const { return m_groupId; }
    int resourceType() const { return m_resourceType; }

    void setTask(const ScheduleItemBean &task);
    ScheduleItemBean task() const { return m_task; }

    void setEmergencyGrade(int grade);
    void setDueDate(const QDate &date, bool finished);
    void updateFinishedLook();
    // The look of the cards' tool tips, set once on the list they are made
    // in (the card itself is painted).
    static QString listLook();

    // What the card shows and where its parts lie; the pointer's place.
    const taskrow::Shown &shown() const { return m_shown; }
    taskrow::Places places() const;
    taskrow::Hover hover() const { return m_hover; }

    // The user manages the task or administers the project (company) the
    // board shows.
    bool mayDrag() const;

    QList<BubGuidStep> dragGuideSteps() const;
    QList<BubGuidStep> priorityGuideSteps() const;

public slots:
    void onResponseUpdateRwItem(qlonglong groupId, qlonglong taskId, bool ok);

protected:
    // A card of a board column, or one line of a task table.
    enum class Look { Card, Row };
    CTaskItem(Look look, QWidget *parent);
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    taskrow::Shape shape() const;
    bool showsFinished() const;
    void setHover(taskrow::Hover hover);
    void toggleStatus();
    void openTask();

    const Look m_look;
    ScheduleItemBean m_task;
    qint64 m_groupId = 0;
    int m_resourceType = 0;
    bool m_statusPending = false;
    bool m_pressedOnIcon = false;
    TimeWindow m_statusWindow;
    taskrow::Shown m_shown;
    taskrow::Hover m_hover = taskrow::Hover::None;
};
