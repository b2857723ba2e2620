// CProjectInfoItem: the card of one project in a list of projects (one list
// item per card): a priority stripe, the state icon, the picture with an
// unread-chat dot, the name, the person in charge, the days left or overdue
// with a progress bar (none without an end date), the pinned mark, an
// optional month header above the card, and a fold-out list of the
// project's sub-projects, one CProjectCInfoItem per sub-project the projects
// manager holds.
//
// The card is fed a record by setProjectInfo and refreshes itself when the
// projects manager reports new details of its project or a team chat
// message arrives. Sub-project rows are kept by id: a fill adds the rows of
// new ids (in ascending id order), refreshes the rows that exist and
// removes those whose id left the project. A press on the card emits
// signal_projectClicked with the project's id (the list decides what to
// open); a press on the fold arrow folds or unfolds the sub-projects and
// emits signal_expand, so that the list resizes the card's item from
// expandedHeight().
//
// GUI thread only; it reads the managers' caches and sends nothing.
#pragma once

#include <core/records/taskbo.h>

#include <QMap>
#include <QWidget>

#include <memory>

class CElidedLabel;
class CProjectCInfoItem;
class QLabel;
class ProjectRowWidth;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QVBoxLayout;

class CProjectInfoItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSubRowHeight = 60;
    // The fold footer's height; a card without sub-projects hides it.
    static constexpr int kFooterHeight = 30;
    // The width the card's form is drawn for; narrower (the lists in a
    // 1280 px window), the card closes up (ProjectRowWidth).
    static constexpr int kFullWidth = 880;

    explicit CProjectInfoItem(QWidget *parent = nullptr);
    ~CProjectInfoItem() override;

    void setProjectInfo(const TaskBo &project);
    // Takes effect at the next setProjectInfo.
    void setShowCompanyName(bool show);
    // Shows the month header above the card; the first argument is unused.
    void setExpandButtonVisible(bool unused, bool visible);
    // The card's height with the shown headers, without sub-project rows.
    int expandedHeight() const;
    // The same for a card not made yet, with or without its month header.
    static int heightFor(bool monthHeader);
    // Whether the card of a project shows its fold footer.
    static bool showsFoldFooter(const TaskBo &project);
    // The sub-project records the project carries.
    int childCount() const;
    QDate startDate() const;
    // The day whose month the header of a project's card names.
    static QDate startDateOf(const TaskBo &project);

    const TaskBo &project() const { return m_project; }
    bool isExpanded() const { return m_expanded; }
    // The sub-project rows from the top, and the row of one id.
    QList<CProjectCInfoItem *> subProjectRows() const;
    CProjectCInfoItem *subProjectRow(qint64 id) const;
    // What the card shows, for the pages and tests that read it.
    QLabel *daysLabel() const { return m_days; }
    QProgressBar *progressBar() const { return m_progress; }
    CElidedLabel *titleLabel() const { return m_title; }
    CElidedLabel *managerLabel() const { return m_manager; }
    // The month header's label, made with the header when first shown.
    QLabel *monthLabel() const { return m_month; }
    QLabel *stripe() const { return m_stripe; }
    QWidget *unreadDot() const { return m_dot; }
    QLabel *pinnedMark() const { return m_pinned; }
    QWidget *body() const { return m_body; }
    QWidget *footer() const { return m_footer; }
    QLabel *foldArrow() const { return m_arrow; }
    // The fold-out page, made with the first sub-project row: none before.
    QWidget *childPage() const { return m_childPage; }

signals:
    void signal_projectClicked(qint64 projectId);
    void signal_expand(qint64 projectId, int expanded);

public slots:
    void onResponseGetProjectDetial(qlonglong id);
    void onResponseComingChatMessage(int type, qlonglong senderId, qlonglong receiverId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    QListWidget *subProjectList();
    void makeMonthHeader();
    void setMonthText();
    void setExpanded(bool expanded);
    void refreshSubProjects();
    void updateUnreadDot();

    TaskBo m_project;
    QMap<qint64, QListWidgetItem *> m_childRows;
    bool m_expanded = false;
    bool m_showCompanyName = false;

    QVBoxLayout *m_bagLayout = nullptr;
    QWidget *m_monthHeader = nullptr;
    QLabel *m_month = nullptr;
    QWidget *m_body = nullptr;
    std::unique_ptr<ProjectRowWidth> m_width;
    QLabel *m_stripe = nullptr;
    QLabel *m_state = nullptr;
    QLabel *m_picture = nullptr;
    QWidget *m_dot = nullptr;
    CElidedLabel *m_title = nullptr;
    CElidedLabel *m_manager = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_days = nullptr;
    QLabel *m_pinned = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
    QWidget *m_childPage = nullptr;
    QListWidget *m_list = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_arrow = nullptr;
};
