// The dialog "指派项目": adds the chosen members of the company to projects
// and sub-projects that are in progress and that none of them has joined,
// in one request. The company's projects come from the department manager's
// cache of the company's project schedule.
//
// The summary line names the most recently ticked project that is still
// ticked ("等项目" stands for the others). "指派项目成功" is shown when the
// service has accepted the assignment, a failure tip when it refused.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QHash>
#include <QList>
#include <QMap>

class CZpxmXmItemWidget;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
struct TaskBo;

class CZpxmWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CZpxmWidget(QWidget *parent = nullptr);

    void setMembers(qint64 teamId, const QList<qint64> &memberIds);
    bool isAssignable(const TaskBo &project) const;
    QList<qint64> selectedProjectIds() const;

    QListWidget *list() const { return m_list; }
    CZpxmXmItemWidget *projectRow(qint64 projectId) const;
    QWidget *summary() const { return m_summary; }
    QLabel *projectTitleLabel() const { return m_projectTitle; }
    QLabel *memberNameLabel() const { return m_memberName; }
    QPushButton *confirmButton() const { return m_confirm; }

public slots:
    void onBtnZpClicked();
    void onItemExpand(qlonglong id, int expand);
    void onItemChecked(qlonglong id, bool checked);

private:
    void addProjectRow(const TaskBo &project);

    qint64 m_teamId = 0;
    QList<qint64> m_members;
    QMap<qint64, QListWidgetItem *> m_rows;
    QHash<qint64, QString> m_titles;
    QList<qint64> m_ticked; // in the order they were ticked
    QScrollArea *m_scroll;
    QWidget *m_content;
    QListWidget *m_list;
    QWidget *m_summary;
    QLabel *m_projectTitle;
    QLabel *m_memberName;
    QPushButton *m_confirm;
};
