// CTaskItem: the card of one task in a board column: the urgency bar at the
// left edge, a status icon that finishes or reopens the task, the title, a
// due badge (grey once finished, red when overdue) and the avatar and name
// of the person in charge. A click opens the task dialog; the droppable list
// asks the card whether the user may drag it and takes the drag data from it.
//
// GUI thread only.
#pragma once

#include <app/guide/cbubguidwidget.h>
#include <core/records/schedulerecords.h>
#include <core/timewindow.h>

#include <QList>
#include <QWidget>

class CElidedLabel;
class CLabel;
class QLabel;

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
    // The look of the cards of a list, set once on the list: a card in such
    // a list takes it from there instead of parsing its own.
    static QString listLook();
    void setSharedLook();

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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool showsFinished() const;
    void layOutCard(QWidget *person);
    void layOutRow(QWidget *person);
    void toggleStatus();
    void openTask();

    const Look m_look;
    ScheduleItemBean m_task;
    qint64 m_groupId = 0;
    int m_resourceType = 0;
    bool m_statusPending = false;
    bool m_sharedLook = false;
    int m_lookState = -1; // finished (1) or not (0) as last drawn
    TimeWindow m_statusWindow;

    QWidget *m_body;
    QLabel *m_bar;
    QLabel *m_statusIcon;
    CElidedLabel *m_title;
    QWidget *m_badge;
    QLabel *m_time;
    CLabel *m_head;
    CElidedLabel *m_name;
};
