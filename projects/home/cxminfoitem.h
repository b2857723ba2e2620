// The project and sub-project rows of the project tree.
//
// CXmInfoItem shows one project under its company row: an importance bar, the
// project icon, an unread dot, the name and an expand mark (none when the
// project has no sub-projects). CZxmInfoItem shows one sub-project: an unread
// dot and the name. A press on either emits signal_projectClicked with its
// project's id; the tree relays it and the projects list frame checks with the
// service whether the user may enter before the project opens. A project row
// that hears a refusal for its collapsed project with sub-projects expands.
//
// The rows' items (and the sub-project items below a project's item) are made
// by the company row (CGsInfoItem); these widgets are made by the tree only
// while their rows are in view, so what must last (expanded or not) is read
// from the item.
//
// GUI thread only.
#pragma once

#include <projects/home/projecttreerow.h>

#include <core/records/taskbo.h>
#include <widgets/lists/imessagetip.h>
#include <widgets/lists/iselectableitem.h>

#include <QPersistentModelIndex>

class CElidedLabel;
class QLabel;
class CXmTreeWidget;
class QTreeWidgetItem;

class CXmInfoItem : public ProjectTreeRow, public ISelectAbleItem, public IMessageTip
{
    Q_OBJECT
public:
    explicit CXmInfoItem(QWidget *parent = nullptr);

    void setTree(CXmTreeWidget *tree) { m_tree = tree; }
    void setInfo(QTreeWidgetItem *item, const TaskBo &project);
    // Shows another project's row in this kept row, as a new row would.
    void refill(QTreeWidgetItem *item, const TaskBo &project);
    qint64 projectId() const { return m_project.summaryBean.id; }
    // The "status" of the expand mark: "expand", "collapse" or "null".
    QString expandStatus() const;
    QString importanceStatus() const;

    // Whether the project or any of its sub-projects has unread chat.
    static bool hasUnread(const TaskBo &project);

    void setSelected(bool selected, bool notify) override;
    bool isSelected() override { return true; }
    void setTip(int count) override;
    bool hasTip() override;

signals:
    void signal_projectClicked(qlonglong projectId);
    // Declared for the tree's makers; never emitted.
    void signal_expand(qlonglong projectId, int state);

public slots:
    void onResponseGetProjectDetial(qlonglong projectId);
    void onResponseComingChatMessage(int type, qlonglong senderId, qlonglong receiverId);
    void onResponseIsGoIntoXm(qlonglong projectId, int code);

protected:
    bool bodyPressed() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void toggle();
    void updateExpandMark();
    void setImportance(int important);
    // The row's item; null once it was removed (the widget goes later).
    QTreeWidgetItem *ownItem() const;

    CXmTreeWidget *m_tree = nullptr;
    QPersistentModelIndex m_item;
    TaskBo m_project;
    bool m_unread = false;
    QLabel *m_bar;
    QWidget *m_dot;
    CElidedLabel *m_title;
    QLabel *m_expand;
};

class CZxmInfoItem : public ProjectTreeRow, public ISelectAbleItem, public IMessageTip
{
    Q_OBJECT
public:
    explicit CZxmInfoItem(QWidget *parent = nullptr);

    void setInfo(const TaskBo &project);
    // Shows another sub-project in this kept row, as a new row would.
    void refill(const TaskBo &project);
    qint64 projectId() const { return m_project.summaryBean.id; }

    void setSelected(bool selected, bool notify) override;
    bool isSelected() override { return true; }
    void setTip(int count) override;
    bool hasTip() override { return m_unread; }

signals:
    void signal_projectClicked(qlonglong projectId);

public slots:
    void onResponseGetProjectDetial(qlonglong projectId);
    void onResponseComingChatMessage(int type, qlonglong senderId, qlonglong receiverId);

protected:
    bool bodyPressed() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    TaskBo m_project;
    bool m_unread = false;
    QLabel *m_dot;
    CElidedLabel *m_name;
};
