/*
 * Asks for a member's hours per project and shows them as ranked bars. A new member and a changed
 * period both lead to requestRecords, which keeps the tag of what it asked. A matching reply is
 * stored in m_records and the deferred work then runs syncRows, which fits list items to the
 * records, and arrangeRows, which orders them and sets rank and maximum. Row widgets made later
 * take the same values from m_byId and m_maximum.
 */
#include <company/hr/cgrxmgstjpage.h>

#include <company/hr/cxmgstjitemwidget.h>
#include <company/hr/hrforms.h>
#include <core/formathelpers.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <data/organisation/cdepartmentmanager.h>
#include <widgets/deferredwork.h>
#include <widgets/filters/cperiodfilter.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

CGrXmGstjPage::CGrXmGstjPage(QWidget *parent)
    : QWidget(parent)
    , m_sync(new DeferredWork(this, [this] {
        // The order matters: arrangeRows uses the item of each record without a null check, so
        // syncRows must have created them.
        syncRows();
        arrangeRows();
    }))
{
    setObjectName(QStringLiteral("xmgstjpage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("CGrXmGstjPage{border:1px solid #dbdbdb;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("filterBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(60);
    bar->setStyleSheet(QStringLiteral("#filterBar{background:#ffffff;border-bottom:1px solid #ebecf0;}"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(30, 0, 30, 0);
    barRow->setSpacing(10);
    m_period = new CPeriodFilter(
        {QStringLiteral("全部数据"), QStringLiteral("年度数据"), QStringLiteral("月度数据")},
        CPeriodFilter::KindApart, bar, serviceToday());
    barRow->addWidget(m_period, 1);
    column->addWidget(bar);

    m_list = new CListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setStyleSheet(QStringLiteral("QListWidget{background:rgb(249,249,252);border:none;}"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_list, 1);
    m_lazy = new LazyRowWidgets(
        m_list, CXmGstjItemWidget::kRowHeight, [this](QListWidgetItem *item) { return makeRow(item); });

    connect(m_period, &CPeriodFilter::signal_periodChanged, this, &CGrXmGstjPage::requestRecords);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_memberProjectHours, this,
        &CGrXmGstjPage::onResponseGetTdcyxmGstj);
}

void CGrXmGstjPage::setMember(qint64 teamId, qint64 personId)
{
    m_companyId = teamId;
    m_personId = personId;
    requestRecords();
}

void CGrXmGstjPage::requestRecords()
{
    const CPeriodFilter::Period period = m_period->period();
    // The returned tag replaces the former one. If the user picks 2023 and then 2024, the late
    // reply for 2023 no longer equals m_asked and is ignored.
    m_asked = CDepartmentManager::instance()->FindTaskMembershipRecordList(
        m_companyId, m_personId, period.year, period.month);
}

void CGrXmGstjPage::onResponseGetTdcyxmGstj(
    const QVariantMap &asked, bool ok, const QList<WorkHourRecord> &records)
{
    // A failed reply leaves the rows of the last good one in place.
    if (asked != m_asked || !ok)
        return;
    m_records = records;
    m_sync->schedule();
}

void CGrXmGstjPage::syncRows()
{
    // Rebuilt before any row is touched, as both the removal below and makeRow look records up
    // here.
    m_byId.clear();
    for (const WorkHourRecord &record : qAsConst(m_records))
        m_byId.insert(record.taskId, record);
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (m_byId.contains(it.key())) {
            ++it;
            continue;
        }
        // The lazy helper is told while the pointer is still valid. Deleting a QListWidgetItem
        // also takes it out of its list, and erase returns the next entry, so the loop must not
        // advance again.
        m_lazy->forget(it.value());
        delete it.value();
        it = m_rows.erase(it);
    }
    for (const WorkHourRecord &record : qAsConst(m_records)) {
        QListWidgetItem *item = m_rows.value(record.taskId);
        if (!item) {
            item = new QListWidgetItem(QStringLiteral("0"));
            item->setSizeHint(QSize(0, CXmGstjItemWidget::kRowHeight));
            item->setData(kIdRole, record.taskId);
            // The item's text serves as the sort key only, so it is drawn transparent behind the
            // row widget.
            item->setForeground(Qt::transparent);
            m_list->addItem(item);
            m_rows.insert(record.taskId, item);
        } else if (auto *row = qobject_cast<CXmGstjItemWidget *>(m_lazy->widget(item))) {
            row->setRecord(m_byId.value(record.taskId));
        }
        item->setData(kTitleRole, record.taskTitle);
    }
    m_list->sortItems(Qt::AscendingOrder);
}

void CGrXmGstjPage::arrangeRows()
{
    // Leaves before sorted.first(), which must not be called on an empty list.
    if (m_records.isEmpty()) {
        m_lazy->refresh();
        return;
    }
    QList<WorkHourRecord> sorted = m_records;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const WorkHourRecord &a, const WorkHourRecord &b) { return a.manHaur > b.manHaur; });
    // The longest bar's value, shared by the rows: hours of 3, 8 and 5 give a maximum of 8.
    m_maximum = sorted.first().manHaur;
    for (const WorkHourRecord &record : qAsConst(sorted)) {
        QListWidgetItem *item = m_rows.value(record.taskId);
        // The list sorts by this text in ascending order, so the key has to place larger hours
        // first.
        item->setText(hrforms::hoursSortKey(record.manHaur, item->data(kTitleRole).toString()));
    }
    m_list->sortItems(Qt::AscendingOrder);
    // Ranks are given after the sort because they follow the row position: row 0 becomes rank 1.
    // Rows without a widget are skipped.
    for (int row = 0; row < m_list->count(); ++row) {
        if (auto *widget = qobject_cast<CXmGstjItemWidget *>(m_lazy->widget(m_list->item(row)))) {
            widget->setMaximum(m_maximum);
            widget->setRank(row + 1);
        }
    }
    m_lazy->refresh();
}

QWidget *CGrXmGstjPage::makeRow(QListWidgetItem *item)
{
    auto *row = new CXmGstjItemWidget;
    row->setRecord(m_byId.value(item->data(kIdRole).toLongLong()));
    row->setMaximum(m_maximum);
    row->setRank(m_list->row(item) + 1);
    return row;
}

QWidget *CGrXmGstjPage::rowWidget(int row) const
{
    QListWidgetItem *item = m_list->item(row);
    // QListWidget::item gives null for a row out of range, and that null is passed on.
    return item ? m_lazy->widget(item) : nullptr;
}
