// CGsInfoItem: the top-level row of the project tree for one company, or for
// the user's personal projects (id 1, "个人项目"). It owns the rows below it:
// one project item per project of the company that the projects manager
// holds (with an item per sub-project below it), and a load-more row while
// the company has more projects on the service than rows here. Every
// setInfo rebuilds those items from the cache: gone rows are removed, known
// rows updated, missing rows made apart from the tree and put in at their
// sorted places in one go (the children stay sorted, so no rebuild sorts the
// whole tree). The widgets of those rows are made by the tree while in view
// (CXmTreeWidget).
//
// A press on the row expands or collapses it; a press on a company's icon
// offers to switch to that company's workspace. A red dot tells that a
// project below has unread chat.
//
// GUI thread only.
#pragma once

#include <projects/home/projecttreerow.h>

#include <core/records/taskbo.h>

#include <QHash>
#include <QMap>
#include <QTimer>

class CElidedLabel;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class CGsInfoItem : public ProjectTreeRow
{
    Q_OBJECT
public:
    static constexpr qint64 kPersonalId = 1;
    static constexpr int kMessageDelayMs = 500;

    explicit CGsInfoItem(QWidget *parent = nullptr);

    void setTree(QTreeWidget *tree);
    // Returns false when the row was destroyed while it rebuilt (nothing of
    // it may be touched then).
    bool setInfo(QTreeWidgetItem *item, const TaskBo &company);
    void clearRows();

    qint64 companyId() const { return m_company.summaryBean.id; }
    bool isExpanded() const { return m_expanded; }
    bool dotShown() const;
    // Whether the company's next page was asked for and has not arrived.
    bool isLoadingMore() const { return m_loadingMore; }
    int rowCount() const { return m_rows.size(); }
    QTreeWidgetItem *rowItem(qint64 id) const { return m_rows.value(id); }
    QTimer *messageTimer() { return &m_messageTimer; }

    // The sort key of a project or sub-project row.
    static QString sortKey(const TaskBo &project);

signals:
    void signal_jzgdclicked(qlonglong companyId, int loaded);
    // Declared for the tree's makers; never emitted.
    void signal_projectClicked(qlonglong projectId);
    void signal_expand(qlonglong companyId, int state);

public slots:
    void onJzgdClicked(qlonglong companyId);
    void onMsgTimer();
    void onSelectJump();
    void onResponseIsGoIntoXmItem(qlonglong id, int code);
    void onResponseGetProjectDetial(qlonglong id);
    void onResponseComingChatMessage(int type, qlonglong senderId, qlonglong receiverId);
    void onResponsePageFailed(qlonglong ownerId);

protected:
    bool bodyPressed() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The rows that have a widget now, with it.
    using RowWidgets = QHash<QTreeWidgetItem *, QWidget *>;

    bool refreshProjects();
    // A project's item with its sub-project items, in no tree yet.
    QTreeWidgetItem *makeProjectRow(const TaskBo &project);
    // True when the row's sort key changed; a widget of the row in `shown`
    // shows the record again.
    bool updateProjectRow(QTreeWidgetItem *item, const TaskBo &project, const RowWidgets &shown);
    // Brings the sub-project items below a project item in line with the
    // project's sub-projects.
    void refreshSubProjects(QTreeWidgetItem *item, const TaskBo &project, const RowWidgets &shown);
    void removeRow(qint64 id);
    void addLoadMoreRow();
    void toggle();
    void updateExpandMark();
    void openJumpConfirmation();

    QTreeWidget *m_tree = nullptr;
    QTreeWidgetItem *m_item = nullptr;
    QMap<qint64, QTreeWidgetItem *> m_rows;
    TaskBo m_company;
    bool m_expanded = false;
    bool m_loadingMore = false;
    int m_generation = 0;
    QTimer m_messageTimer;
    QLabel *m_kind;
    QLabel *m_dot;
    CElidedLabel *m_title;
    QLabel *m_expand;
};
