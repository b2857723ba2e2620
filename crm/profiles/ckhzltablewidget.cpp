/*
 * Keeps a list of customer rows in step with the company's customer list held by CCrmManager. Data
 * signals and group changes schedule refreshRows, while a search filters at once; both end in
 * syncRows, which takes the final set of customers. The state of a row lives in m_items, m_records
 * and m_checked under the customer id, and makeRow and fillRow copy it into whichever row widgets
 * LazyRowWidgets holds. Code that changes this state must therefore also update the widgets that
 * exist at that moment, and cope with those that do not.
 */
#include <crm/profiles/ckhzltablewidget.h>

#include <crm/profiles/cteamkhinfoitem.h>
#include <crm/sales/lists/deferredrefresh.h>
#include <data/business/ccrmmanager.h>
#include <widgets/ctools.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <core/methodtype.h>
#include <data/business/businessrequest.h>

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

CKhzlTableWidget::CKhzlTableWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget_bk"));
    background->setStyleSheet(QStringLiteral("QWidget#widget_bk{background-color: white;}"));
    background->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(background);
    auto *layout = new QVBoxLayout(background);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new CTeamKHInfoItem(background);
    m_header->setObjectName(QStringLiteral("titleWidget"));
    m_header->setHeaderMode();
    layout->addWidget(m_header);

    auto *bar = new QWidget(background);
    bar->setObjectName(QStringLiteral("listBarWidget"));
    auto *barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(1, 1, 1, 1);
    m_pages = new QStackedWidget(bar);
    m_pages->setObjectName(QStringLiteral("lstWgtStackedWidget"));
    barLayout->addWidget(m_pages);
    layout->addWidget(bar, 1);

    m_list = new CListWidget;
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectAble(false);
    m_list->setStyleSheet(
        QStringLiteral("QListWidget{border:none;color:transparent;}"
                       "QScrollBar:vertical{background:transparent;width:10px;}"
                       "QScrollBar::handle:vertical{background:#dbdbdb;border-radius:5px;min-height:30px;}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}")
        + CTeamKHInfoItem::rowStyleSheet());
    // The order of the two addWidget calls fixes the page numbers: 0 is the list and 1 the note
    // for an empty table. syncRows switches between them by these numbers.
    m_pages->addWidget(m_list);

    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("page_3"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(0, 200, 0, 0);
    emptyLayout->setSpacing(30);
    auto *icon = new QLabel(empty);
    icon->setObjectName(QStringLiteral("label_4"));
    icon->setFixedSize(120, 120);
    icon->setStyleSheet(QStringLiteral("image: url(:/style/blue/wushuju/Customer_icon.png);"));
    auto *note = new QLabel(QStringLiteral("还没有任何客户资料，快去新建客户资料吧"), empty);
    note->setObjectName(QStringLiteral("label_3"));
    note->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\";color: #999999;"));
    emptyLayout->addWidget(icon, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(note, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_pages->addWidget(empty);
    // The table starts on the empty note and stays there until a syncRows call brings customers.
    m_pages->setCurrentIndex(1);

    m_rows = new LazyRowWidgets(
        m_list, CTeamKHInfoItem::kRowHeight, [this](QListWidgetItem *item) { return makeRow(item); });
    // A row widget that went out of use is filled with another item's customer instead of being
    // made anew. The result tells whether the widget was of the expected type and could be filled.
    m_rows->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        auto *row = qobject_cast<CTeamKHInfoItem *>(widget);
        if (row)
            fillRow(row, item);
        return row != nullptr;
    });
    m_deferred = new DeferredRefresh(this, [this] { refreshRows(); });

    connect(m_header, &CTeamKHInfoItem::signal_checkstatechanged, this,
        &CKhzlTableWidget::onCheckAllStateChanged);
    CCrmManager *crm = CCrmManager::instance();
    connect(crm, &CCrmManager::signal_findTaskCustomer, this, &CKhzlTableWidget::onResponseFindTaskCustomer);
    // Only shows the tip, and only for the company on display. The rows are not touched here; a
    // vanished customer leaves the table in syncRows.
    connect(crm, &CCrmManager::signal_customerDeleted, this, [this](qint64 companyId, qint64) {
        if (companyId == m_companyId)
            CTools::showTip(QStringLiteral("删除客户资料成功"));
    });
    connect(crm, &CCrmManager::signal_request_refused, this,
        [this](int type, const QVariant &tag, const QString &message) {
            // Refusals of all kinds of requests arrive through this one signal, so both the
            // request type and the company id in the tag must match before a message is shown. An
            // empty message is replaced by a general text.
            if (type == MethodType_DelCustomer && bizrequest::tagId(tag, "taskId") == m_companyId)
                CTools::showTip(message.isEmpty() ? QStringLiteral("删除客户资料失败") : message);
        });
}

// Choosing the same company again keeps the group filter and the edit mode; another company resets
// both. No rebuild is started here: the next one reads the new company's list and drops rows whose
// ids are not in it.
void CKhzlTableWidget::setTeamId(qint64 companyId)
{
    if (companyId == m_companyId)
        return;
    m_companyId = companyId;
    m_groupFilter = 0;
    setEditable(false);
}

void CKhzlTableWidget::setEditable(bool editable)
{
    m_editable = editable;
    // Rows out of view have no widget, and the cast then gives null. They miss nothing, since
    // fillRow applies m_editable when they get one.
    for (QListWidgetItem *item : qAsConst(m_items)) {
        if (auto *row = qobject_cast<CTeamKHInfoItem *>(m_rows->widget(item)))
            row->setManageButtonsVisible(editable);
    }
}

// m_checked is a hash set without an order, so the list is walked and the set only asked. That
// gives the ids from top to bottom.
QList<qint64> CKhzlTableWidget::checkedCustomerIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_list->count(); ++i) {
        const qint64 id = m_list->item(i)->data(IdRole).toLongLong();
        if (m_checked.contains(id))
            ids.append(id);
    }
    return ids;
}

QList<qint64> CKhzlTableWidget::shownIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_list->count(); ++i)
        ids.append(m_list->item(i)->data(IdRole).toLongLong());
    return ids;
}

CTeamKHInfoItem *CKhzlTableWidget::rowOf(qint64 customerId) const
{
    QListWidgetItem *item = m_items.value(customerId);
    return item ? qobject_cast<CTeamKHInfoItem *>(m_rows->widget(item)) : nullptr;
}

// Compares industryId with the group. For customers with industryId 3, 5 and 3, group 3 keeps the
// first and third in their order, while group 0 returns the whole list.
QList<TaskCustomerBean> CKhzlTableWidget::filterByGroup(
    const QList<TaskCustomerBean> &customers, qint64 groupId)
{
    if (groupId == 0)
        return customers;
    QList<TaskCustomerBean> out;
    for (const TaskCustomerBean &c : customers) {
        if (c.industryId == groupId)
            out.append(c);
    }
    return out;
}

// The keyword is used as typed, without trimming, so a trailing space has to occur in the name
// too. One matching field is enough.
QList<TaskCustomerBean> CKhzlTableWidget::filterByKeyword(
    const QList<TaskCustomerBean> &customers, const QString &keyword)
{
    if (keyword.isEmpty())
        return customers;
    QList<TaskCustomerBean> out;
    for (const TaskCustomerBean &c : customers) {
        if (c.enterpriseName.contains(keyword, Qt::CaseSensitive)
            || c.pname.contains(keyword, Qt::CaseSensitive) || c.contactNameContains(keyword))
            out.append(c);
    }
    return out;
}

void CKhzlTableWidget::onResponseFindTaskCustomer(qint64 companyId)
{
    if (companyId == m_companyId)
        m_deferred->schedule();
}

void CKhzlTableWidget::onResponseHyClicked(qint64 groupId)
{
    m_groupFilter = groupId;
    m_deferred->schedule();
}

void CKhzlTableWidget::onResponseSearch(const QString &keyword)
{
    // Runs at once, not through the deferred refresh. The chosen group still applies, and the
    // keyword is used for this pass only: it is not stored, and refreshRows filters by group
    // alone.
    syncRows(filterByKeyword(
        filterByGroup(CCrmManager::instance()->customerList(m_companyId), m_groupFilter), keyword));
}

void CKhzlTableWidget::refreshRows()
{
    syncRows(filterByGroup(CCrmManager::instance()->customerList(m_companyId), m_groupFilter));
}

// With rows 1, 2, 3 and a new list of 4, 3, rows 1 and 2 go, 3 is updated where it stands and 4 is
// appended, so the table shows 3, 4. A repeated id creates one row, and its later record wins.
void CKhzlTableWidget::syncRows(const QList<TaskCustomerBean> &customers)
{
    QSet<qint64> ids;
    ids.reserve(customers.size());
    for (const TaskCustomerBean &c : customers)
        ids.insert(c.id);
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        // The row helper has to let go of the item before it is deleted, or it would be left with
        // a dangling pointer. Deleting the item also removes it from the list.
        m_rows->forget(it.value());
        delete it.value();
        m_records.remove(it.key());
        // Dropping the check with the row keeps m_checked within m_items, which the size
        // comparison in updateHeaderCheck depends on. A customer that is filtered out and comes
        // back is unchecked.
        m_checked.remove(it.key());
        it = m_items.erase(it);
    }
    for (const TaskCustomerBean &c : customers) {
        // The record is stored first, since fillRow reads it from m_records when a widget is made
        // or refilled, perhaps much later when the row scrolls into view.
        m_records.insert(c.id, c);
        if (QListWidgetItem *item = m_items.value(c.id)) {
            if (auto *row = qobject_cast<CTeamKHInfoItem *>(m_rows->widget(item))) {
                row->setData(c);
                row->setManageButtonsVisible(m_editable);
            }
            continue;
        }
        auto *item = new QListWidgetItem(m_list);
        item->setData(IdRole, c.id);
        // The height comes from the hint because most items may have no widget; without it the
        // scroll range would not match the rows.
        item->setSizeHint(QSize(0, CTeamKHInfoItem::kRowHeight));
        m_items.insert(c.id, item);
    }
    m_pages->setCurrentIndex(m_items.isEmpty() ? 1 : 0);
    updateHeaderCheck();
    // Comes last, when items, records and checks are complete, because making row widgets reads
    // all of them.
    m_rows->refresh();
}

QWidget *CKhzlTableWidget::makeRow(QListWidgetItem *item)
{
    // Made inside the view (a row moved there later is styled twice); a row
    // shows the customers of the rows it is refilled for, so it reports
    // the one it shows now.
    auto *row = new CTeamKHInfoItem(m_list->viewport());
    fillRow(row, item);
    // Connected once per widget, after the first fill. The customer is looked up when the signal
    // fires, so the connection stays right after a refill.
    connect(row, &CTeamKHInfoItem::signal_checkstatechanged, this,
        [this, row](int state) { onCheckOneStateChanged(row->customer().id, state); });
    connect(row, &CTeamKHInfoItem::signal_delKHInfoItem, this, &CKhzlTableWidget::onResponseDelKHInfoItem);
    return row;
}

// Sets data, buttons and check together, because a reused widget still shows those of its former
// customer. An id without a record would give an empty one.
void CKhzlTableWidget::fillRow(CTeamKHInfoItem *row, QListWidgetItem *item) const
{
    const qint64 id = item->data(IdRole).toLongLong();
    row->setData(m_records.value(id));
    row->setManageButtonsVisible(m_editable);
    row->setSelected(m_checked.contains(id), false);
}

// Covers the customers in the table now, so under a group or keyword filter the others are not
// checked. Any state but 0 counts as checked. The set is filled from m_items, which includes rows
// without a widget.
void CKhzlTableWidget::onCheckAllStateChanged(int state)
{
    m_checked.clear();
    if (state != 0) {
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
            m_checked.insert(it.key());
    }
    for (QListWidgetItem *item : qAsConst(m_items)) {
        if (auto *row = qobject_cast<CTeamKHInfoItem *>(m_rows->widget(item)))
            row->setSelected(state != 0, false);
    }
}

void CKhzlTableWidget::onCheckOneStateChanged(qint64 customerId, int state)
{
    if (state != 0)
        m_checked.insert(customerId);
    else
        m_checked.remove(customerId);
    updateHeaderCheck();
}

// The header is ticked when the counts are equal: 3 of 3 ticks it, 2 of 3 clears it. The test for
// more than zero keeps it clear in an empty table, where 0 equals 0.
void CKhzlTableWidget::updateHeaderCheck()
{
    const int checked = m_checked.size();
    m_header->setSelected(checked > 0 && checked == m_items.size(), false);
}

// Only sends the request. The row stays until a rebuild gets a list without this customer.
void CKhzlTableWidget::onResponseDelKHInfoItem(qint64 customerId)
{
    CCrmManager::instance()->requestDelCustomer(m_companyId, customerId);
}
