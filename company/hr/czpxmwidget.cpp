/*
 * Lets the user tick projects for a set of members and sends the choice as one assignment request.
 * setMembers fills the list from the department manager's cache; the rows report back through
 * onItemExpand, which resizes them, and onItemChecked, which updates the footer sentence.
 * Confirming asks the rows themselves for the selected ids, while m_ticked serves the footer
 * alone. The dialog closes without waiting, so the result tip comes from a helper object that
 * belongs to the department manager and matches the answer by its tag.
 */
#include <company/hr/czpxmwidget.h>

#include <company/hr/czpxmitemwidgets.h>
#include <company/hr/hrforms.h>
#include <company/organization/orgforms.h>
#include <company/workspace/cteampagewidget.h>
#include <core/methodtype.h>
#include <core/records/taskbo.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/ctools.h>
#include <widgets/lists/nofocusdelegate.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kScrollBarStyle[] = "QScrollBar{background:transparent;width:10px;}"
                               "QScrollBar::handle{background:lightgray;border:2px solid transparent;"
                               "border-radius:5px;}"
                               "QScrollBar::handle:hover{background:gray;}"
                               "QScrollBar::sub-line,QScrollBar::add-line{background:transparent;}";

QLabel *summaryLabel(const QString &text, const char *color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:%1;").arg(QLatin1String(color)));
    return label;
}

// Tells the user how the assignment ended once the service answered; it
// outlives the dialog, which closes when the request is sent. The request's
// tag is its own: two assignments sent in a row are told apart, whichever
// answer comes first (the company whose lists are read again goes beside it).
qint64 tipWhenAnswered()
{
    // Counts up from 1 and is never reset, so a tag is not reused while the program runs. The
    // increment has no lock and relies on the GUI thread.
    static qint64 lastRequest = 0;
    const qint64 request = ++lastRequest;
    // The watcher is the context object of both connections below: deleting it drops the two
    // together, so whichever signal answers first also ends the wait for the other.
    auto *watcher = new QObject(CDepartmentManager::instance());
    QObject::connect(CDepartmentManager::instance(), &CDepartmentManager::signal_response_orgaction, watcher,
        [watcher, request](int type, qlonglong tag, bool ok, const QString &message) {
            // The manager's signal is shared by other kinds of action and by other assignments
            // still under way, so both type and tag must match.
            if (type != MethodType_GetTdZpxm || tag != request)
                return;
            CTools::showTip(ok ? QStringLiteral("指派项目成功")
                               : (message.isEmpty() ? QStringLiteral("指派项目失败") : message));
            // Deleted later because this code runs inside a call made on the watcher's behalf.
            watcher->deleteLater();
        });
    QObject::connect(CDepartmentManager::instance(), &CDepartmentManager::signal_request_failed, watcher,
        [watcher, request](int type, const QVariant &tag, int) {
            // A tag that is not a number converts to 0, which no request carries, so it is ignored
            // here.
            if (type != MethodType_GetTdZpxm || tag.toLongLong() != request)
                return;
            CTools::showTip(QStringLiteral("指派项目失败"));
            watcher->deleteLater();
        });
    return request;
}

} // namespace

CZpxmWidget::CZpxmWidget(QWidget *parent)
    : CUserDialog(parent)
{
    QVBoxLayout *column
        = hrforms::dialogFrame(this, "CZpxmWidget", QSize(720, 650), QStringLiteral("指派项目"));

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_2"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("#widget_2{background:#f8f8f8;}"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(30, 30, 30, 20);
    // The list sits inside an outer scroll area. Once a row has been expanded or collapsed,
    // onItemExpand fixes the height of m_content to hold the rows, and from then on this area does
    // the scrolling.
    m_scroll = new QScrollArea(body);
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->verticalScrollBar()->setStyleSheet(QString::fromUtf8(kScrollBarStyle));
    m_content = new QWidget(m_scroll);
    m_content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_content->setStyleSheet(QStringLiteral("#scrollAreaWidgetContents{background:#f8f8f8;}"));
    auto *contentColumn = new QVBoxLayout(m_content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(m_content);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QString::fromUtf8(hrforms::kGreyListStyle));
    m_list->setItemDelegate(new NoFocusDelegate(m_list));
    // The choice lives in the tick boxes of the row widgets, not in the list's own selection.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    contentColumn->addWidget(m_list);
    m_scroll->setWidget(m_content);
    bodyColumn->addWidget(m_scroll);
    column->addWidget(body, 1);

    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("widget_footer"));
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setMinimumHeight(68);
    footer->setStyleSheet(QStringLiteral("#widget_footer{background:#ffffff;border-top:1px solid #dbdbdb;}"));
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(30, 0, 30, 0);
    m_summary = new QWidget(footer);
    m_summary->setObjectName(QStringLiteral("summaryWidget"));
    auto *summaryRow = new QHBoxLayout(m_summary);
    summaryRow->setContentsMargins(0, 0, 0, 0);
    summaryRow->setSpacing(2);
    m_projectTitle = summaryLabel(QString(), "#666666", m_summary);
    m_projectTitle->setObjectName(QStringLiteral("labelProject"));
    m_memberName = summaryLabel(QString(), "#666666", m_summary);
    m_memberName->setObjectName(QStringLiteral("labelMember"));
    summaryRow->addWidget(summaryLabel(QStringLiteral("已选择将"), "#999999", m_summary));
    summaryRow->addWidget(m_projectTitle);
    summaryRow->addWidget(summaryLabel(QStringLiteral("等项目指派给"), "#999999", m_summary));
    summaryRow->addWidget(m_memberName);
    // Stays hidden until onItemChecked finds a title to put into the sentence.
    m_summary->hide();
    footerRow->addWidget(m_summary);
    footerRow->addStretch(1);
    m_confirm = orgforms::button(
        footer, "qrzpButton", QStringLiteral("确认指派"), 90, 34, orgforms::kAccentButtonStyle);
    m_confirm->setFixedSize(90, 34);
    footerRow->addWidget(m_confirm);
    column->addWidget(footer);

    connect(m_confirm, &QPushButton::clicked, this, &CZpxmWidget::onBtnZpClicked);
}

// Stores the members before the loop because isAssignable reads them from m_members. Rows are
// appended and earlier ones are not cleared, so it expects a newly made dialog. When the cache has
// no ids for the company the list stays empty.
void CZpxmWidget::setMembers(qint64 teamId, const QList<qint64> &memberIds)
{
    m_teamId = teamId;
    m_members = memberIds;
    CDepartmentManager *departments = CDepartmentManager::instance();
    QSet<qint64> ids;
    if (!departments->cachedIdSet(teamId, ids))
        return;
    // A QSet has no defined order; sorting by id gives the rows the same order each time the
    // dialog opens.
    QList<qint64> ordered(ids.cbegin(), ids.cend());
    std::sort(ordered.begin(), ordered.end());
    for (qint64 id : qAsConst(ordered)) {
        // An id may have no project behind it, hence the null check. With ids 7, 3 and 5, where 5
        // has tstate 3 and nobody chosen has joined the others, the rows are 3 and then 7.
        const TaskBo *project = departments->companyProject(id);
        if (project && project->summaryBean.tstate == 2 && isAssignable(*project))
            addProjectRow(*project);
    }
}

// One shared member is enough to leave a project out: with members 4 and 9 chosen, a project that
// already has 9 is refused although 4 is missing from it. The test reads the project's own
// memberBeans and does not descend into subList. With no members chosen it accepts any project.
bool CZpxmWidget::isAssignable(const TaskBo &project) const
{
    for (const TaskMemberBean &member : project.memberBeans) {
        if (m_members.contains(member.resourceId))
            return false;
    }
    return true;
}

void CZpxmWidget::addProjectRow(const TaskBo &project)
{
    auto *row = new CZpxmXmItemWidget;
    row->setProject(project);
    connect(row, &CZpxmXmItemWidget::signal_expand, this, &CZpxmWidget::onItemExpand);
    connect(row, &CZpxmXmItemWidget::signal_checked, this, &CZpxmWidget::onItemChecked);
    // Sub-project titles are stored next to the project's own, so onItemChecked can name either
    // kind of id without asking the project manager.
    m_titles.insert(project.summaryBean.id, project.summaryBean.title);
    for (const TaskBo &sub : project.subList)
        m_titles.insert(sub.summaryBean.id, sub.summaryBean.title);
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(660, CZpxmXmItemWidget::kRowHeight));
    item->setData(Qt::UserRole + 1, project.summaryBean.id);
    m_rows.insert(project.summaryBean.id, item);
    // The item must be in the list before a widget can be set on it. The list then owns both item
    // and row; m_rows merely points at the items.
    m_list->addItem(item);
    m_list->setItemWidget(item, row);
}

// Returns null for an id without a row, since the map yields a null item for an unknown key.
CZpxmXmItemWidget *CZpxmWidget::projectRow(qint64 projectId) const
{
    QListWidgetItem *item = m_rows.value(projectId);
    return item ? qobject_cast<CZpxmXmItemWidget *>(m_list->itemWidget(item)) : nullptr;
}

void CZpxmWidget::onItemExpand(qlonglong id, int expand)
{
    QListWidgetItem *item = m_rows.value(id);
    CZpxmXmItemWidget *row = projectRow(id);
    if (!item || !row)
        return;
    // The height is worked out afresh from the row's state, so repeated signals do not add up. A
    // row with 3 sub-projects grows by three sub-row heights when expanded and falls back to
    // kRowHeight when collapsed.
    const int height = CZpxmXmItemWidget::kRowHeight
        + (expand != 0 ? CZpxmZxmItemWidget::kRowHeight * row->subProjectCount() : 0);
    item->setSizeHint(QSize(0, height));
    int sum = 0;
    for (QListWidgetItem *each : qAsConst(m_rows))
        sum += each->sizeHint().height();
    // Never lower than the visible area, so that the list fills it: in an area 400 high, rows
    // adding up to 300 give 400, and rows adding up to 900 give 900.
    m_content->setFixedHeight(qMax(sum, m_scroll->height()));
}

void CZpxmWidget::onItemChecked(qlonglong id, bool checked)
{
    // Removing first keeps an id from appearing twice and moves a project ticked again to the end,
    // where the newest tick belongs.
    m_ticked.removeAll(id);
    if (checked)
        m_ticked.append(id);
    QString title;
    // Walks back from the newest tick to the first one with a title. After ticking 3, 8 and 5 and
    // then unticking 5, m_ticked is 3, 8 and the sentence names 8. An id missing from m_titles is
    // looked up in the project manager, and one still without a title is passed over.
    for (int i = m_ticked.size() - 1; i >= 0 && title.isEmpty(); --i) {
        title = m_titles.value(m_ticked.at(i));
        TaskBo project;
        if (title.isEmpty() && CProjectManager::instance()->projectById(project, m_ticked.at(i), false))
            title = project.summaryBean.title;
    }
    m_projectTitle->setText(title);
    m_summary->setVisible(!title.isEmpty());
    PersonBean person;
    // Just the first member is named, however many were chosen; if the lookup fails the label
    // keeps its text.
    if (!m_members.isEmpty() && CUserManager::instance()->personById(m_members.first(), person, true))
        m_memberName->setText(person.displayName());
}

// Reads the row widgets in ascending project id, as m_rows is sorted by key, so the order of
// ticking has no effect on the request.
QList<qint64> CZpxmWidget::selectedProjectIds() const
{
    QList<qint64> ids;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (auto *row = qobject_cast<CZpxmXmItemWidget *>(m_list->itemWidget(it.value())))
            ids << row->selectedIds();
    }
    return ids;
}

void CZpxmWidget::onBtnZpClicked()
{
    const QList<qint64> ids = selectedProjectIds();
    // Confirming with nothing ticked simply closes the dialog; no request is sent and no tip
    // appears.
    if (ids.isEmpty()) {
        close();
        return;
    }
    // The tag is an argument, so the watcher is connected before AddTaskMember starts, and even an
    // answer arriving during the call would be noticed.
    CDepartmentManager::instance()->AddTaskMember(tipWhenAnswered(), ids, m_members, m_teamId);
    close();
}
