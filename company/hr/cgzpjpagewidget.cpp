/*
 * Fills a list with one CGzpjItemWidget per project that passes the state filter and has an
 * evaluation of the member. reload rebuilds the rows from the cached projects and keeps m_rows as
 * the way from a project id to its list item. When a row reports that it was opened or closed,
 * onItemExpand finds the item there and changes its size hint, since the list takes the row height
 * from the item.
 */
#include <company/hr/cgzpjpagewidget.h>

#include <company/hr/cgzpjitemwidget.h>
#include <company/hr/hrassess.h>
#include <company/hr/hrforms.h>
#include <data/organisation/cdepartmentmanager.h>
#include <widgets/lists/nofocusdelegate.h>

#include <QHBoxLayout>
#include <QListWidget>

#include <algorithm>

CGzpjPageWidget::CGzpjPageWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("gzpjpage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("CGzpjPageWidget{background:#f8f8f8;}"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 20, 0, 0);
    row->setSpacing(0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QString::fromUtf8(hrforms::kGreyListStyle));
    m_list->setItemDelegate(new NoFocusDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(m_list);
}

// Stores the ids without reloading; the former rows stay until reload or setStateFilter is called.
void CGzpjPageWidget::setMember(qint64 companyId, qint64 memberId)
{
    m_companyId = companyId;
    m_memberId = memberId;
}

void CGzpjPageWidget::setStateFilter(int filter)
{
    m_filter = filter;
    reload();
}

void CGzpjPageWidget::reload()
{
    // When the cache has no answer, the rows on screen are left as they are.
    QMap<qint64, TaskBo> projects;
    if (!CDepartmentManager::instance()->gzdtCyxmList(m_companyId, m_memberId, projects))
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    while (m_list->count() > 0) {
        QListWidgetItem *item = m_list->takeItem(0);
        delete m_list->itemWidget(item);
        delete item;
    }
    // Holds the item pointers just deleted, so it is cleared before the return below.
    m_rows.clear();
    const QMap<qint64, MemberAssessBean> index = hrassess::latestByProject(m_memberId);
    if (index.isEmpty())
        return;
    // values() comes in ascending id order and the stable sort keeps that for equal dates: ids 3,
    // 5, 9 created on days 20, 30, 20 end up as 5, 3, 9.
    QList<TaskBo> ordered = projects.values();
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const TaskBo &a, const TaskBo &b) { return a.summaryBean.createDate > b.summaryBean.createDate; });
    for (const TaskBo &project : qAsConst(ordered)) {
        const qint64 id = project.summaryBean.id;
        if (!hrforms::passesStateFilter(m_filter, project.summaryBean.tstate) || !index.contains(id))
            continue;
        auto *row = new CGzpjItemWidget(m_list);
        row->setProjectId(id);
        row->setMemberId(m_memberId);
        // Needs the member id set above, and has to come before rowHeight is read for the size
        // hint.
        row->setData(project);
        auto *item = new QListWidgetItem;
        item->setData(Qt::UserRole + 1, id);
        item->setSizeHint(QSize(0, row->rowHeight()));
        m_list->addItem(item);
        // The item must already be in the list, or the view has no index to attach the row to.
        m_list->setItemWidget(item, row);
        m_rows.insert(id, item);
        connect(row, &CGzpjItemWidget::signal_expand, this, &CGzpjPageWidget::onItemExpand);
    }
}

void CGzpjPageWidget::onItemExpand(qint64 projectId, int expanded)
{
    // An id without a row yields null and the call does nothing.
    QListWidgetItem *item = m_rows.value(projectId);
    auto *row = item ? qobject_cast<CGzpjItemWidget *>(m_list->itemWidget(item)) : nullptr;
    if (!row)
        return;
    item->setSizeHint(QSize(0, expanded != 0 ? row->rowHeight() : CGzpjItemWidget::kCollapsedHeight));
}
