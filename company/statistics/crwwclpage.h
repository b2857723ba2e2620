// The tab "任务完成率" of the project overview dialog: one card of the
// project (title, manager, period, remaining or overdue days, completion,
// all and open tasks) that opens to one row of the same figures per
// sub-project.
//
// It asks once, when given the project, and builds the card once per
// accepted reply while shown; a later reply replaces the card. Only the
// reply to its own request is taken (the member's project-dynamics dialog
// sends the same request kind).
//
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>

#include <QListWidget>
#include <QVariantMap>
#include <QWidget>

class DeferredWork;
class QLabel;
class QListWidgetItem;

// The figures of a project as the card and its sub-project rows show them.
struct ProjectFigures
{
    QLabel *title = nullptr;
    QLabel *manager = nullptr;
    QLabel *period = nullptr;
    QLabel *days = nullptr;
    QLabel *completion = nullptr;
    QLabel *total = nullptr;
    QLabel *open = nullptr;

    // Builds the labels into `row` (icon first) on `parent`.
    void build(
        QWidget *parent, class QHBoxLayout *row, const QString &iconStyle, const QMargins &figureMargins);
    // `transparentDays` adds a transparent background to the days colour.
    void fill(const TaskBo &project, bool transparentDays);

    // "yyyy-MM-dd - yyyy-MM-dd", or only the start and " - " without a valid end.
    static QString periodText(const QDate &start, const QDate &end);
};

class CZxmrwwclItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 76;

    explicit CZxmrwwclItemWidget(QWidget *parent = nullptr);
    void setData(const TaskBo &project);
    const ProjectFigures &figures() const { return m_figures; }

private:
    TaskBo m_project;
    ProjectFigures m_figures;
};

class CXmrwwclItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CXmrwwclItemWidget(QWidget *parent = nullptr);

    void setData(const TaskBo &project);
    const ProjectFigures &figures() const { return m_figures; }
    QLabel *arrow() const { return m_arrow; }
    QWidget *arrowBar() const { return m_arrowBar; }
    QWidget *childArea() const { return m_children; }
    bool isExpanded() const { return m_expanded; }

signals:
    void signal_expand(qint64 projectId, int expanded);

public slots:
    void onExpandClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TaskBo m_project;
    ProjectFigures m_figures;
    bool m_expanded = false;
    QListWidget *m_children;
    QWidget *m_arrowBar;
    QLabel *m_arrow;
};

class CRwwclPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCardHeight = 107;
    static constexpr int kArrowHeight = 30;

    explicit CRwwclPage(QWidget *parent = nullptr);

    // companyId 0: the company page's current company.
    void setProjectId(qint64 projectId, qint64 companyId = 0);

    QListWidget *list() const { return m_list; }
    CXmrwwclItemWidget *card() const;

public slots:
    void onResponseGetTdxmRwwcl(const QVariantMap &asked, bool ok, const TaskBo &project);
    void onItemExpand(qint64 projectId, int expanded);

private:
    void buildCard();

    qint64 m_projectId = 0;
    QVariantMap m_asked;
    TaskBo m_project;
    QListWidget *m_list;
    QListWidgetItem *m_item = nullptr;
    DeferredWork *m_build;
};
