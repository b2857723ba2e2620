// CProjectCInfoItem: one sub-project row (60 px) of a project card's
// fold-out list: its icon (greyed when the user may not enter), an
// unread-chat dot, the name and the person in charge. A press anywhere on
// the row emits signal_projectClicked with the sub-project's id. The row
// refreshes itself when the projects manager reports new details of its
// sub-project or a team chat message arrives.
//
// GUI thread only; it reads the managers' caches and sends nothing.
#pragma once

#include <core/records/taskbo.h>

#include <QWidget>

class CElidedLabel;
class QLabel;

class CProjectCInfoItem : public QWidget
{
    Q_OBJECT
public:
    explicit CProjectCInfoItem(QWidget *parent = nullptr);

    void setProjectInfo(const TaskBo &subProject);
    const TaskBo &project() const { return m_project; }

    QLabel *icon() const { return m_icon; }
    QWidget *unreadDot() const { return m_dot; }
    CElidedLabel *nameLabel() const { return m_name; }
    CElidedLabel *managerLabel() const { return m_manager; }
    QWidget *row() const { return m_row; }

signals:
    void signal_projectClicked(qint64 projectId);

public slots:
    void onResponseGetProjectDetial(qlonglong id);
    void onResponseComingChatMessage(int type, qlonglong senderId, qlonglong receiverId);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void updateUnreadDot();

    TaskBo m_project;
    QWidget *m_row;
    QLabel *m_icon;
    QWidget *m_dot;
    CElidedLabel *m_name;
    CElidedLabel *m_manager;
};
