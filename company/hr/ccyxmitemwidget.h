// A card of the participating projects page: the project's state icon, title
// and manager, its task counters (completion, total, unfinished) and an
// expandable list of its sub-projects (CCyxmChildItemWidget). In evaluation
// mode the card carries a "项目评价" button that opens the member's evaluation
// for the project.
//
// The card sets no style sheet of its own: the list that holds it carries
// hrforms::projectCardListStyle(), so that cards made while scrolling stay
// cheap.
//
// GUI thread only.
#pragma once

#include <core/records/statisticsrecords.h>
#include <core/records/taskbo.h>

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

// The counters of a project or sub-project: completion, total, unfinished.
struct TaskCounters
{
    QLabel *completion = nullptr;
    QLabel *total = nullptr;
    QLabel *open = nullptr;
    QWidget *block = nullptr;

    void fill(const TaskSummaryBean &summary);
};

class CCyxmChildItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 72;

    explicit CCyxmChildItemWidget(QWidget *parent = nullptr);

    void setEvaluationMode(bool on);
    void setProject(const TaskBo &project);

    QLabel *titleLabel() const { return m_title; }
    const TaskCounters &counters() const { return m_counters; }

public slots:
    void onTimer();

private:
    TaskBo m_project;
    QLabel *m_icon;
    QLabel *m_title;
    QWidget *m_placeholder;
    TaskCounters m_counters;
    QTimer *m_timer;
};

class CCyxmItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCardHeight = 107;
    static constexpr int kFooterHeight = 30;

    explicit CCyxmItemWidget(QWidget *parent = nullptr);

    void setEvaluationMode(bool on);
    void setProjectId(qint64 id) { m_projectId = id; }
    void setProject(const TaskBo &project);
    void setAssessBean(const MemberAssessBean &assessment);
    int childCount() const { return m_childCount; }
    bool isExpanded() const { return m_expanded; }
    // Opens or closes the card without telling the list (which knows).
    void setExpanded(bool expanded);

    QLabel *titleLabel() const { return m_title; }
    QLabel *managerLabel() const { return m_manager; }
    QLabel *stateLabel() const { return m_state; }
    QLabel *arrow() const { return m_arrow; }
    QWidget *footer() const { return m_footer; }
    QWidget *childPage() const { return m_childPage; }
    QPushButton *evaluationButton() const { return m_evaluate; }
    const TaskCounters &counters() const { return m_counters; }

signals:
    void signal_expand(qint64 id, int expand);

public slots:
    void onExpandClicked();
    void onBtnXmpjClicked();
    void onTimer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showChildren();

    TaskBo m_project;
    qint64 m_projectId = 0;
    bool m_expanded = false;
    bool m_childrenShown = false;
    int m_childCount = 0;
    bool m_evaluationMode = false;
    MemberAssessBean m_assessment;
    QLabel *m_state;
    QLabel *m_title;
    QLabel *m_manager;
    TaskCounters m_counters;
    QPushButton *m_evaluate;
    QWidget *m_childPage;
    QListWidget *m_children = nullptr;
    QWidget *m_footer;
    QLabel *m_arrow;
    QTimer *m_timer;
};
