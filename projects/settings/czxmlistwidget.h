// CZXMListWidget: the popup "项目导航" the project page opens from its
// sub-project button. A clickable header shows the main project (name,
// deadline text, progress, person in charge); below it one CZXMListItem per
// direct sub-project, ordered by title as plain UTF-16 text (case-sensitive,
// the same whatever the locale). A click on the header or a row opens that
// project when the user may enter it; otherwise the refusal shows and the
// popup stays. The popup runs down the right edge of the window it was
// opened over, 2 px from its edges.
//
// GUI thread only; it reads the projects manager's cache and sends nothing.
#pragma once

#include <core/records/taskbo.h>
#include <widgets/dialogs/cuserdialog.h>

class QLabel;
class QListWidget;
class QProgressBar;

class CZXMListItem : public QWidget
{
    Q_OBJECT
public:
    explicit CZXMListItem(QWidget *parent = nullptr);

    void setProject(const TaskBo &record);
    const TaskBo &project() const { return m_project; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *managerLabel() const { return m_manager; }

signals:
    void signal_projectClicked(qint64 projectId);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    TaskBo m_project;
    QLabel *m_name;
    QLabel *m_manager;
};

class CZXMListWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;

    explicit CZXMListWidget(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId);
    void addSubProject(qint64 projectId);
    void moveToParentCenter() override;

    QListWidget *list() const { return m_list; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *daysLabel() const { return m_days; }
    QProgressBar *progress() const { return m_progress; }
    // The sub-project titles from the top.
    QStringList rowTitles() const;

signals:
    void signal_projectClicked(qint64 projectId);

public slots:
    void onProjectClicked(qint64 projectId);
    void onWidgetClicked();

private:
    qint64 m_projectId = 0;
    QLabel *m_title;
    QLabel *m_manager;
    QLabel *m_days;
    QProgressBar *m_progress;
    QListWidget *m_list;
};
