/*
 * Asks CDepartmentManager for the members' hours of one project and shows three totals above a
 * list of member rows. setProjectId keeps the tag its request returns; the reply slot compares
 * tags, stores the records and schedules m_rebuild. rebuild then works from m_records alone: it
 * sorts them, fills the list, numbers the rows and writes the totals.
 */
#include <company/statistics/cxmgspage.h>

#include <company/hr/hrforms.h>
#include <company/statistics/cgrxmgsitemwidget.h>
#include <company/workspace/cteampagewidget.h>
#include <core/formathelpers.h>
#include <core/records/readerutil.h>
#include <data/organisation/cdepartmentmanager.h>
#include <widgets/deferredwork.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/sortkeyitem.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Returns only the number's label, the part that changes later; the caption stays fixed.
QLabel *totalBlock(QWidget *parent, QHBoxLayout *row, const QString &caption)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *value = new QLabel(QStringLiteral("0"), parent);
    value->setAlignment(Qt::AlignCenter);
    value->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#333333;"));
    auto *title = new QLabel(caption, parent);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#999999;"));
    column->addWidget(value);
    column->addWidget(title);
    row->addLayout(column);
    return value;
}

} // namespace

CXmgsPage::CXmgsPage(QWidget *parent)
    : QWidget(parent)
    , m_rebuild(new DeferredWork(this, [this] { rebuild(); }))
{
    setObjectName(QStringLiteral("CXmgsPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("CXmgsPage{border:1px solid #dbdbdb;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto *totals = new QWidget(this);
    totals->setObjectName(QStringLiteral("titleWidget"));
    totals->setAttribute(Qt::WA_StyledBackground);
    totals->setMinimumHeight(60);
    totals->setStyleSheet(
        QStringLiteral("#titleWidget{background:#ffffff;border-bottom:1px solid #ebecf0;}"));
    auto *totalsRow = new QHBoxLayout(totals);
    totalsRow->setContentsMargins(20, 0, 0, 1);
    totalsRow->setSpacing(40);
    m_total = totalBlock(totals, totalsRow, QStringLiteral("累计工时统计"));
    m_average = totalBlock(totals, totalsRow, QStringLiteral("累计人均工时"));
    m_overtime = totalBlock(totals, totalsRow, QStringLiteral("累计加班统计"));
    totalsRow->addStretch(1);
    column->addWidget(totals);
    m_list = new CListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setStyleSheet(QStringLiteral("QListWidget{background:#f8f8fc;border:none;}"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_list, 1);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_projectMemberHours, this,
        &CXmgsPage::onResponseGetTdxmcyGsList);
}

// Once m_asked is replaced, a late reply for a different project or company no longer matches. The
// old rows stay until a matching reply is built.
void CXmgsPage::setProjectId(qint64 projectId, qint64 companyId)
{
    m_projectId = projectId;
    m_asked = CDepartmentManager::instance()->FindTaskGeneralizeMemberInfo(
        companyId != 0 ? companyId : CTeamPageWidget::currentTeamId, projectId, 0, 0);
}

void CXmgsPage::onResponseGetTdxmcyGsList(
    const QVariantMap &asked, bool ok, const QList<WorkHourStatBean> &records)
{
    // A failed reply is dropped as well and leaves the rows and totals untouched.
    if (asked != m_asked || !ok)
        return;
    m_records = records;
    m_rebuild->schedule();
}

void CXmgsPage::rebuild()
{
    // A later reply replaces the rows of an earlier one.
    m_list->clearAll();
    // Most hours first, equal hours by name in descending order: A with 5, B with 8 and C with 8
    // hours give C, B, A.
    std::stable_sort(
        m_records.begin(), m_records.end(), [](const WorkHourStatBean &a, const WorkHourStatBean &b) {
            if (a.sumHaur != b.sumHaur)
                return a.sumHaur > b.sumHaur;
            return a.username > b.username;
        });
    // Relies on the sort above, which puts the largest hours first. The empty case is split off
    // because first() needs at least one record.
    m_maximum = m_records.isEmpty() ? 0 : float(m_records.first().sumHaur);
    float hours = 0;
    float overtime = 0;
    for (const WorkHourStatBean &record : qAsConst(m_records)) {
        auto *row = new CGrxmgsItemWidget(m_list);
        row->setData(record);
        // Each row gets the same maximum, so that the bars share one scale and can be compared.
        row->setMaxHours(m_maximum);
        auto *item = new SortKeyItem(hrforms::hoursSortKey(float(record.sumHaur), record.username));
        item->setSizeHint(QSize(0, CGrxmgsItemWidget::kRowHeight));
        item->setData(kIdRole, record.resourceId);
        item->setData(kNameRole, record.username);
        // Hides any text the item itself would paint behind the row widget.
        item->setForeground(Qt::transparent);
        // The item has to be in the list before setItemWidget can attach the row to it; the list
        // then owns both.
        m_list->addItem(item);
        m_list->setItemWidget(item, row);
        hours += float(record.sumHaur);
        overtime += float(record.overtimeHaur);
    }
    m_list->sortItems(Qt::AscendingOrder);
    // Numbers are given only now, because sortItems may still move items. They start at 1, so the
    // item at index 0 shows as 1.
    for (int i = 0; i < m_list->count(); ++i) {
        if (auto *row = qobject_cast<CGrxmgsItemWidget *>(m_list->itemWidget(m_list->item(i))))
            row->setIndex(i + 1);
    }
    if (m_records.isEmpty())
        return;
    m_total->setText(formatDouble(double(hours), 1));
    // The return above for no records keeps this from dividing by zero. Three members with 10, 20
    // and 15 hours give a total of 45 and an average of 45 / 3 = 15.
    m_average->setText(formatDouble(double(hours / float(m_records.size())), 1));
    m_overtime->setText(formatDouble(double(overtime), 1));
}
