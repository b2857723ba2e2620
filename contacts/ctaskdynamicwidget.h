// The task dynamics of the notification centre: what happened on the user's
// tasks and task groups (the message store's kind 11), newest first, one
// notice row per action. A click asks the task manager whether the task may
// be opened, or fetches the task group, and opens the task-information or
// group-statistics dialog when the answer for that row comes back.
//
// Rows are added at the next paint after the store reports (several
// reports, one rebuild); a shown action keeps its row until the list is
// cleared. Scrolling to the end asks for the page after the actions cached
// and stops asking once a page brings nothing new. Row widgets exist only
// for the rows near the view; those that scroll away are kept and refilled
// for the rows coming into view. GUI thread only.
#pragma once

#include <contacts/imessagepage.h>
#include <core/records/schedulerecords.h>

#include <QMap>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace Ui {
class CTaskDynamicWidget;
}

class CListWidget;
class CNewsItemWidget;
class LazyRowWidgets;
class PagedRecordList;
class QListWidgetItem;

class CTaskDynamicWidget : public QWidget, public IMessagePage
{
    Q_OBJECT
public:
    static constexpr int kMessageIdRole = Qt::UserRole + 1;
    static constexpr int kResourceTypeRole = Qt::UserRole + 6;
    static constexpr int kTaskIdRole = Qt::UserRole + 8;
    static constexpr int kCategoryRole = Qt::UserRole + 20;
    static constexpr int kSummaryIdRole = Qt::UserRole + 22;
    static constexpr int kItemIdRole = Qt::UserRole + 23;
    // resourceType of an action on a task group; tCategory of a company task.
    static constexpr int kTaskGroupType = 40020001;
    static constexpr int kCompanyTaskCategory = 5;
    // Narrower than the panel, so that a row spans the list and its date shows.
    static constexpr int kRowWidth = 360;
    static constexpr int kRowHeight = 58;

    explicit CTaskDynamicWidget(QWidget *parent = nullptr);
    ~CTaskDynamicWidget() override;

    void reloadPage(int, int) override;
    void activatePage(int) override;
    // The rows on the list.
    int unreadCount() override;
    void clearAll() override;
    void onCentreClosed() override;
    void markAllRead() override;

    CListWidget *listWidget() const;
    bool showsEmptyPage() const;
    int rowWidgetCount() const;
    // The row widget of a shown action when the row has one, else null.
    CNewsItemWidget *rowWidget(qint64 actionId) const;
    QWidget *taskInfo() const { return m_taskInfo; }

public slots:
    void onItemClicked(qint64 id, int action);
    void onResponseTaskDynamicMessage();
    void onReachedBottom();
    void onListWidgetItemClicked(QListWidgetItem *item);
    void onResponseIsGoIntoItem(qlonglong itemId, int result);
    void onResponseGetRwjhInfo(qlonglong summaryId, int result);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeRowWidget(QListWidgetItem *item);
    // Shows the row's action in a row widget, new or kept from another row.
    void fillRowWidget(CNewsItemWidget *row, QListWidgetItem *item) const;
    void removeAllRows();
    void openTaskInfo(QListWidgetItem *item);
    void openSummary(qint64 summaryId);

    std::unique_ptr<Ui::CTaskDynamicWidget> ui;
    LazyRowWidgets *m_rows;
    bool m_reloadPending = false;
    // The pages asked for, their answers and failures, the empty page.
    PagedRecordList *m_paging = nullptr;
    QMap<qint64, QListWidgetItem *> m_shownRows;
    QMap<qint64, ActionBean> m_records; // of the rows
    QPointer<QWidget> m_taskInfo;
    QListWidgetItem *m_currentItem = nullptr;
    bool m_clickPending = false;
};
