// The rows of the home page's recent projects: CZJXMItemWidget shows one
// project (icon, name, manager) with a fold-out list of its sub-projects,
// one CZJXMCItemWidget each. A press on either kind of row asks the projects
// manager whether the user may enter that row's project; the row whose id
// the answer names opens the project's home when it allows it.
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>

#include <QWidget>

class CElidedLabel;
class QLabel;
class QListWidget;
class QPushButton;

// Asks whether the user may enter the project; the answer arrives as
// CProjectManager::signal_response_isgointoxm.
void askToEnterProject(qint64 projectId);
// The project's home, when the answer is (projectId, 0).
void openProjectOnAnswer(qint64 projectId, qint64 answerId, int result);

class CZJXMCItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 48;

    explicit CZJXMCItemWidget(QWidget *parent = nullptr);
    void setProject(const TaskBo &project);
    qint64 projectId() const { return m_project.summaryBean.id; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onResponseGetProjectDetial(qlonglong id, int result);

private:
    TaskBo m_project;
    CElidedLabel *m_name;
};

class CZJXMItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 72;

    explicit CZJXMItemWidget(QWidget *parent = nullptr);
    void setProject(const TaskBo &project);
    int childCount() const;
    qint64 projectId() const { return m_project.summaryBean.id; }
    QPushButton *foldButton() const { return m_fold; }
    QListWidget *childList() const { return m_children; }

signals:
    void signal_expand(qlonglong projectId, int expanded);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_pushButton_clicked(bool checked);
    void onResponseGetProjectDetial(qlonglong id, int result);

private:
    TaskBo m_project;
    CElidedLabel *m_name;
    CElidedLabel *m_manager;
    QLabel *m_marker;
    QPushButton *m_fold;
    QWidget *m_childPage;
    QListWidget *m_children;
};
