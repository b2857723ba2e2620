// CGanttTask: the left-tree editor of a task-group row of the project Gantt:
// the group's title (a press opens the group's statistics) and the button
// that collapses or expands the group's tasks (hidden for a group without
// tasks), checked while they are collapsed. The tree's delegate keeps the
// editors that scroll away and fills them again.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class CGanttTask : public QWidget
{
    Q_OBJECT
public:
    explicit CGanttTask(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSummary(qint64 summaryId);
    // Shows the button as the group's tasks are: collapsed or not.
    void setCollapsed(bool collapsed);
    qint64 summaryId() const { return m_summaryId; }

    QLabel *titleLabel() const { return m_label; }
    QPushButton *expandButton() const { return m_button; }

signals:
    void signal_expand(bool collapse, qint64 summaryId);

private slots:
    void on_pushButton_clicked(bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_summaryId = 0;
    QLabel *m_label = nullptr;
    QPushButton *m_button = nullptr;
};
