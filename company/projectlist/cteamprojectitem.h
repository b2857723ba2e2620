// The rows of the company project list: CTeamProjectItem shows one company
// project under optional year and month strips (the list is a timeline by
// creation month) with its level, state, title, manager, progress and the
// days left, and a toggle that opens its sub-projects (CTeamCProjectItem).
// Both rows report a click with the project's id; the page decides whether
// the user may enter it.
//
// The rows set no style sheet of their own: the list that holds them carries
// CTeamProjectItem::listStyle(), so that rows made while scrolling stay
// cheap. Titles and names are plain text.
//
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>

#include <QDate>
#include <QMap>
#include <QWidget>

#include <memory>

class CElidedLabel;
class ProjectRowWidth;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;

class CTeamCProjectItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;

    explicit CTeamCProjectItem(QWidget *parent = nullptr);

    void setProject(const TaskBo &project);
    qint64 projectId() const { return m_project.summaryBean.id; }

    QLabel *nameLabel() const { return m_name; }
    QLabel *iconLabel() const { return m_icon; }
    QWidget *container() const { return m_container; }

signals:
    void signal_projectClicked(qint64 projectId);

public slots:
    void onResponseGetProjectDetial(qint64 projectId);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    TaskBo m_project;
    QWidget *m_container;
    QLabel *m_icon;
    QLabel *m_name;
    QLabel *m_manager;
};

class CTeamProjectItem : public QWidget
{
    Q_OBJECT
public:
    // The row without strips and without sub-projects, a strip, the toggle.
    static constexpr int kCardHeight = 105;
    static constexpr int kStripHeight = 33;
    static constexpr int kToggleHeight = 30;
    // Narrower than this (the list in a 1280 px window), the row closes up
    // (ProjectRowWidth).
    static constexpr int kFullWidth = 800;

    explicit CTeamProjectItem(QWidget *parent = nullptr);
    ~CTeamProjectItem() override;

    // The style of the list that holds the rows.
    static QString listStyle();

    void setProject(const TaskBo &project);
    // How many of its parts the card would style anew to show `project`:
    // the list gives a row the kept card that shows most of its looks.
    int restylesFor(const TaskBo &project) const;
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    // The row's height without its sub-project page.
    int baseHeight() const;
    void setHeadersVisible(bool year, bool month);
    int subProjectCount() const { return m_project.subList.size(); }
    // The day it was made at the service's zone: the day its year and month
    // heading and the list's grouping read.
    QDate createDate() const;
    qint64 projectId() const { return m_project.summaryBean.id; }

    QWidget *levelBar() const { return m_level; }
    QLabel *stateLabel() const { return m_state; }
    QLabel *titleLabel() const;
    QLabel *managerLabel() const;
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *daysLabel() const { return m_days; }
    QWidget *projectBlock() const { return m_block; }
    QWidget *toggleBar() const { return m_toggleBar; }
    QLabel *toggle() const { return m_toggle; }
    QWidget *childPage() const { return m_childPage; }
    QListWidget *childList() const { return m_children; }
    QWidget *yearStrip() const { return m_yearStrip; }
    QWidget *monthStrip() const { return m_monthStrip; }
    QLabel *yearLabel() const { return m_year; }
    QLabel *monthLabel() const { return m_month; }

signals:
    void signal_projectClicked(qint64 projectId);
    void signal_expand(qint64 projectId, int expanded);

public slots:
    void onResponseGetProjectDetial(qint64 projectId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncSubProjects();

    TaskBo m_project;
    QMap<qint64, QListWidgetItem *> m_subRows;
    bool m_expanded = false;
    QWidget *m_yearStrip;
    QWidget *m_monthStrip;
    QLabel *m_year;
    QLabel *m_month;
    QWidget *m_block;
    std::unique_ptr<ProjectRowWidth> m_width;
    QWidget *m_level;
    QLabel *m_state;
    QLabel *m_picture;
    CElidedLabel *m_title;
    CElidedLabel *m_manager;
    QProgressBar *m_progress;
    QLabel *m_days;
    QWidget *m_childPage;
    QListWidget *m_children;
    QWidget *m_toggleBar;
    QLabel *m_toggle;
};
