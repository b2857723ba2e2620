// The rows of the assign-projects dialog: a project with a tick, its title
// and manager and an expandable list of its sub-projects (CZpxmXmItemWidget),
// and one sub-project with its own tick (CZpxmZxmItemWidget). Ticks are
// independent: ticking a project does not tick its sub-projects.
//
// Also ProjectCard, the card these project rows and the rows of "工作评价"
// are drawn in.
//
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>
#include <widgets/lists/iselectableitem.h>

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QVBoxLayout;

// The card a project row of the HR pages is drawn in: a 1 px #dbdbdb border
// round the given background, the white header (82 px, its row starting
// 30 px in) at its top, and below, what the row adds to the card's column,
// ending with the arrow that opens and closes the card's lower part.
class ProjectCard : public QWidget
{
    Q_OBJECT
protected:
    // `bottomGap` px of space under the card.
    ProjectCard(int bottomGap, const QString &background, QWidget *parent);

    // "open" while closed, "close" while open.
    static QString arrowStyle(bool expanded);
    // Adds the arrow, centred, to the foot's row; the card's event filter
    // sees its presses.
    QLabel *addArrow(QHBoxLayout *row);

    QWidget *m_back;
    QVBoxLayout *m_column;
    QWidget *m_header;
    QHBoxLayout *m_headerRow;
};

class CZpxmZxmItemWidget : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 72;

    explicit CZpxmZxmItemWidget(QWidget *parent = nullptr);

    void setSubProject(const TaskBo &subProject);
    void setSelected(bool selected, bool notify = false) override;
    bool isSelected() override { return m_ticked; }

    qint64 projectId() const { return m_id; }
    QLabel *tick() const { return m_tick; }
    QLabel *icon() const { return m_icon; }

signals:
    void signal_checked(qlonglong id, bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_id = 0;
    bool m_ticked = false;
    QLabel *m_tick;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_manager;
};

class CZpxmXmItemWidget : public ProjectCard, public ISelectAbleItem
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 127;

    explicit CZpxmXmItemWidget(QWidget *parent = nullptr);

    void setProject(const TaskBo &project);
    // Ticked sub-projects in list order, then the project when ticked.
    QList<qint64> selectedIds() const;
    void setSelected(bool selected, bool notify = false) override;
    bool isSelected() override { return m_ticked; }

    qint64 projectId() const { return m_id; }
    int subProjectCount() const;
    CZpxmZxmItemWidget *subProjectRow(int row) const;
    QLabel *tick() const { return m_tick; }
    QLabel *arrow() const { return m_arrow; }
    QWidget *childPage() const { return m_childPage; }

signals:
    void signal_checked(qlonglong id, bool checked);
    void signal_expand(qlonglong id, int expanded);

public slots:
    void onExpandClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_id = 0;
    bool m_ticked = false;
    bool m_expanded = false;
    QLabel *m_tick;
    QLabel *m_title;
    QLabel *m_manager;
    QWidget *m_childPage;
    QListWidget *m_children;
    QLabel *m_arrow;
};
