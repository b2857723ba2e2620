// CTaskWidget: one column of the task board: the header of one task group
// (its title and the menu icon), a "新建任务" button and the group's tasks as
// cards in a droppable list. Holding the header puts the column into drag
// mode; it follows the mouse and the board places it on release. A quick
// click on the title fetches the group and opens its statistics.
//
// The column reads its tasks only from the task manager's cache and never
// rebuilds at once: manager signals mark it dirty and the cards follow at
// its next paint. Cards exist only for the rows in view (CDropListWidget).
//
// GUI thread only.
#pragma once

#include <core/records/schedulerecords.h>

#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class CDropListWidget;
class CTaskControlWidget;
class CTaskItem;
class QLabel;
class QListWidgetItem;
class QPushButton;

class CTaskWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 350;

    explicit CTaskWidget(QWidget *parent = nullptr);
    ~CTaskWidget() override;

    void setOwner(qint64 ownerId, int resourceType);
    void setGroup(const ScheduleSummaryBo &group);
    void updateGroup(const ScheduleSummaryBo &group);
    qint64 groupId() const { return m_group.summaryBean.id; }
    const ScheduleSummaryBo &group() const { return m_group; }
    int orderNo() const { return m_group.summaryBean.orderNo; }

    void remapRows();
    bool canManageGroup() const;
    void updateMenuIcon();

    // Card guides: mode 0 the drag guide, 1 the priority guide, 2 both.
    // -1 for a column without rows; 1 when a priority step was shown, else 0.
    // The guide runs on its own; nothing waits here.
    int showCardGuides(int mode);
    // The point under the header's bottom centre, global.
    QPoint guideAnchor() const;
    // The header's title has been laid out (a guide anchored before that
    // would point at the window's corner).
    bool anchorReady() const;

    CDropListWidget *list() const { return m_list; }
    QWidget *header() const { return m_header; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *menuIcon() const { return m_menuIcon; }
    CTaskControlWidget *menu() const;
    bool dragMode() const { return m_dragMode; }
    QTimer *holdTimer() { return &m_holdTimer; }
    bool isDirty() const { return m_dirty; }
    // Rebuilds the cards from the cache now (a paint does it when dirty).
    void rebuildCards();

signals:
    void release_signal();
    void drag_signal();
    void clicked();
    void signal_updateItems();
    void signal_rwjhdeleted(qlonglong groupId);

public slots:
    void on_pushButton_2_clicked();
    void hold_slot();
    void on_pushButton_clicked();
    void onResponseSummaryItem(qlonglong id);
    void onResponseGetRwList(qlonglong id);
    void onResponseGetRwjhInfo(qlonglong id, int code);
    void onResponseTaskDynamicMessage();
    // A task the manager stored in a group (a save or a copy): a task of
    // this column's group without a card yet gets one.
    void onResponseTaskStored(qlonglong groupId, qlonglong taskId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showTitle();
    void markDirty();
    void startHold(int interval, const QPoint &globalPos);
    CTaskItem *makeCard(QListWidgetItem *row);
    void addRows(const QList<const ScheduleItemBean *> &tasks);
    void updateRow(QListWidgetItem *row, const ScheduleItemBean &task);
    void removeRow(qint64 taskId);

    ScheduleSummaryBo m_group;
    qint64 m_ownerId = 0;
    int m_resourceType = 0;
    QMap<qint64, QListWidgetItem *> m_rows;
    // The tasks the rows show, for the cards made as rows scroll in.
    QMap<qint64, ScheduleItemBean> m_tasks;
    QTimer m_holdTimer;
    bool m_dragMode = false;
    QPoint m_pressOffset;
    bool m_headerClickPending = false;
    bool m_menuClickPending = false;
    bool m_openStatistics = false;
    bool m_dirty = false;
    QPointer<CTaskControlWidget> m_menu;

    QWidget *m_header;
    QLabel *m_title;
    QLabel *m_menuIcon;
    QPushButton *m_newTask;
    CDropListWidget *m_list;
};
