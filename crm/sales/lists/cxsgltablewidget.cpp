/*
 * Takes a customer page from request to rows on screen. A query is remembered and sent, and the
 * matching answer is stored and schedules refreshView, which syncs the list items with the page,
 * sorts them and gives widgets to the rows near the view. Scrolling and resizing skip the refill
 * and only move widgets between items. The maps of items, customers and made widgets must change
 * together, since each step looks up one through another. Company and pager page must be set
 * before a query, which reads both.
 */
#include <crm/sales/lists/cxsgltablewidget.h>

#include <core/formathelpers.h>
#include <crm/sales/lists/csalesrowwidget.h>
#include <crm/sales/lists/deferredrefresh.h>
#include <crm/sales/xjkhwidget.h>
#include <data/business/cxsglmanager.h>
#include <widgets/ctools.h>
#include <widgets/lists/ccommontablewidget.h>
#include <widgets/lists/cflipoverwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cloadingbasewidget.h>
#include <widgets/showwidgetbyname.h>

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionViewItem>

namespace {
// The list sorts descending by text, so "1_" here against "0_" in the customer rows keeps the
// header at row 0, where ensureRowWidgets expects it.
const QString kHeaderSortText = QStringLiteral("     1_");
} // namespace

CXsglTableWidget::CXsglTableWidget(int tableKind, int rowWidth, QWidget *parent)
    : PagedTableFrame(100, CSalesRowWidget::listStyleSheet(), parent)
    , m_rowWidth(rowWidth)
    , m_tableKind(tableKind)
{
    // Holds only while every item has the same size hint; header and customer items both use
    // m_rowWidth by kRowHeight.
    m_list->setUniformItemSizes(true);
    m_refill = new DeferredRefresh(this, [this] { refreshView(); });

    connect(m_pager, &CFlipOverWidget::signal_currentpagechanged, this,
        &CXsglTableWidget::signal_currentpagechanged);
    connect(m_table, &CCommonTableWidget::signal_checkeditemchanged, this,
        &CXsglTableWidget::onResponseCheckedItemChanged);
    CXsglManager *manager = CXsglManager::instance();
    // All tables listen to the one manager, so the slots must sort out answers meant for another
    // company or kind.
    connect(
        manager, &CXsglManager::signal_getxszykhxxlist, this, &CXsglTableWidget::onResponseGetXszyKhxxList);
    connect(manager, &CXsglManager::signal_getxszykhxxlistFailed, this, &CXsglTableWidget::onListFailed);
    connect(m_loading, &CLoadingBaseWidget::retryRequested, this, &CXsglTableWidget::retryLastRequest);
    // The rows coming into view are filled before the view paints them.
    connect(
        m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &CXsglTableWidget::ensureRowWidgets);
    // placeRow works from the item's visual rectangle, which shifts with this scroll bar as well.
    connect(
        m_list->horizontalScrollBar(), &QScrollBar::valueChanged, this, &CXsglTableWidget::ensureRowWidgets);
    m_list->viewport()->installEventFilter(this);
}

// Setting the same company again keeps the checks. No request is sent here, so the rows change
// only with the next answer.
void CXsglTableWidget::setCompanyId(qint64 id)
{
    if (id != m_companyId && keepsChecks())
        CXsglManager::instance()->clearCheckedCustomers(m_tableKind);
    m_companyId = id;
}

void CXsglTableWidget::setCompanyAdmin(bool admin)
{
    if (m_companyAdmin == admin)
        return;
    m_companyAdmin = admin;
    // Rows already made masked or showed their contacts by the right known
    // then; a right learnt later (the company's details came after the
    // list) fills them again, or an administrator would see "****" until
    // the next page.
    for (auto it = m_made.cbegin(); it != m_made.cend(); ++it)
        fillRow(it.value(), it.key());
}

// Only moves the pager; the next request reads its page from there.
void CXsglTableWidget::setCurrentPage(int page)
{
    m_pager->setCurrentPage(page, false);
}

void CXsglTableWidget::requestPage(const QDate &startDate, const QDate &endDate, const QString &labelCode,
    const QString &searchText, qint64 memberId)
{
    // On a retry the arguments are references into m_lastQuery itself. The braces build a complete
    // copy before the assignment, so the values survive it.
    m_lastQuery = {startDate, endDate, labelCode, searchText, memberId};
    m_hasLastQuery = true;
    // Zero-based offset of the page's first customer: page 3 of 30 rows starts at 60, and a pager
    // at 0 counts as page 1 and starts at 0.
    const int start = (qMax(1, m_pager->currentPage()) - 1) * m_pageSize;
    CXsglManager::instance()->requestListCustomer(
        m_companyId, startDate, endDate, start, m_pageSize, labelCode, searchText, m_tableKind, memberId);
    beginWait();
}

void CXsglTableWidget::beginWait()
{
    m_waiting = true;
    m_loading->showLoadingPage();
}

void CXsglTableWidget::endWait(const QString &message)
{
    m_waiting = false;
    const bool hasRows = m_list->count() > 1; // the header row and a customer
    // Without a stored query the retry would have nothing to send, so such a table gets the plain
    // result page instead.
    if (!hasRows && m_hasLastQuery) {
        m_loading->showFailurePage(message.isEmpty() ? QStringLiteral("获取客户列表失败") : message);
        return;
    }
    m_loading->showResultPage(hasRows);
    if (isVisible() && !message.isEmpty())
        CTools::showTip(message);
}

// The page number is not part of the stored query; requestPage takes it from the pager again.
void CXsglTableWidget::retryLastRequest()
{
    if (m_hasLastQuery)
        requestPage(m_lastQuery.startDate, m_lastQuery.endDate, m_lastQuery.labelCode, m_lastQuery.searchText,
            m_lastQuery.memberId);
}

void CXsglTableWidget::queryCustomers(const QDate &startDate, const QDate &endDate, const QString &labelCode,
    const QString &searchText, qint64 memberId)
{
    // The hook comes first, so that a subclass has its filter state ready before the rows of this
    // query are prepared.
    onQueryChanged(startDate, endDate, searchText, memberId);
    requestPage(startDate, endDate, labelCode, searchText, memberId);
}

// Searches without date, label or member limits, and drops the stored checks of every page of this
// kind.
void CXsglTableWidget::searchCustomers(const QString &searchText)
{
    requestPage(QDate(), QDate(), QString(), searchText, 0);
    if (keepsChecks())
        CXsglManager::instance()->clearCheckedCustomers(m_tableKind);
}

void CXsglTableWidget::onResponseGetXszyKhxxList(qlonglong id, int state)
{
    // The page fetched below is asked for without company or kind, so the signal's values must
    // match first: company 7 with state 1 concerns only a visible kind 1 table of company 7.
    if (m_companyId == 0 || id != m_companyId || state != m_tableKind || !isVisible())
        return;
    showCustomers(CXsglManager::instance()->customerPage());
}

// Keeps only the latest page: if two arrive before the refill runs, the second replaces the first.
// The wait ends here, but isSettled stays false while the refill is pending.
void CXsglTableWidget::showCustomers(const SaleCustomerPage &page)
{
    m_waiting = false;
    m_page = page;
    m_totalCount = page.count;
    scheduleRefill();
}

void CXsglTableWidget::onListFailed(qlonglong id, int state, const QString &message)
{
    // Unlike an answer, a failure is also taken while hidden, so the wait does not outlast it;
    // m_waiting leaves out failures that arrive when this table has no request out.
    if (m_companyId == 0 || id != m_companyId || state != m_tableKind || !m_waiting)
        return;
    // The rows of the last answer (or the empty page) stay; the wait ends.
    endWait(message);
}

bool CXsglTableWidget::isSettled() const
{
    return !m_waiting && !m_refill->isPending();
}

void CXsglTableWidget::scheduleRefill()
{
    m_refill->schedule();
}

// A taller viewport uncovers rows without any scroll signal. The event is passed on, so the view
// still handles it.
bool CXsglTableWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        ensureRowWidgets();
    return QWidget::eventFilter(watched, event);
}

// The order matters. The role comes first because the prepare methods may read it; the header
// precedes the rows because it can widen m_rowWidth, which new items take as their size; widgets
// are placed last because sorting moves the items.
void CXsglTableWidget::refreshView()
{
    m_role = CXsglManager::instance()->saleRole();
    clearRows();
    ensureHeaderRow();
    prepareHeader(m_headerRow);
    m_pager->setVisible(m_totalCount != 0);
    // Rounds up: 61 customers at 30 a page give 2 + 1 = 3 pages, 60 give 2 and 0 give none.
    m_pager->setPageCount(m_totalCount / m_pageSize + (m_totalCount % m_pageSize ? 1 : 0));
    m_pager->setTotalCount(m_totalCount);
    fillRows();
    m_loading->showResultPage(m_list->count() > 1);
    sortRows();
    restoreCheckedRows();
    ensureRowWidgets();
}

void CXsglTableWidget::clearRows()
{
    // The header and the rows of customers that stay are kept; fillRows
    // drops the others.
}

// Newest date first for tables that keep the default sort text.
void CXsglTableWidget::sortRows()
{
    m_list->sortItems(Qt::DescendingOrder);
}

// Works in two passes: first the items of customers no longer on the page go, then the page's
// customers are updated or added. If an id occurs twice, the second finds the item made for the
// first and overwrites its data, so one row remains.
void CXsglTableWidget::fillRows()
{
    QSet<qint64> onPage;
    for (const SaleCustomerBean &customer : qAsConst(m_page.list))
        onPage.insert(customer.id);
    for (auto it = m_rowItems.begin(); it != m_rowItems.end();) {
        if (onPage.contains(it.key())) {
            ++it;
            continue;
        }
        // Its widget (if any) is kept for the rows that come into view.
        QListWidgetItem *item = it.value();
        // Must come before the delete: m_made is keyed by the item pointer and would otherwise
        // keep a dangling key.
        releaseRow(item);
        delete item;
        m_customers.remove(it.key());
        // Checks kept on the page end when the customer leaves it; those in the manager's store
        // are untouched.
        m_pageChecks.remove(it.key());
        it = m_rowItems.erase(it);
    }
    for (const SaleCustomerBean &customer : qAsConst(m_page.list)) {
        // Id 0 marks an item without a customer, as the header is, and such an item never gets a
        // row widget.
        if (customer.id == 0)
            continue;
        if (QListWidgetItem *item = m_rowItems.value(customer.id))
            updateRow(item, customer);
        else
            addRow(customer);
    }
}

void CXsglTableWidget::ensureHeaderRow()
{
    if (m_headerRow)
        return;
    CSalesRowWidget *header = createRow(m_list->viewport());
    // Styled before it is measured, so naturalWidth is that of the header style. A table built for
    // 1880 whose header needs 1920 uses 1920 for all its items.
    header->setHeaderStyle(true);
    // A row narrower than its cells would cut its last columns off.
    m_rowWidth = qMax(m_rowWidth, header->naturalWidth());
    connect(
        header, &CSalesRowWidget::signal_checkstatechanged, this, &CXsglTableWidget::onHeaderCheckChanged);
    // Gets no RecordIdRole, so its id reads as 0 and rowOrder leaves it out.
    auto *item = new QListWidgetItem(kHeaderSortText);
    item->setSizeHint(QSize(m_rowWidth, kRowHeight));
    // The text is only a sort key and must not show behind the row widget.
    item->setForeground(Qt::transparent);
    m_list->insertItem(0, item);
    m_list->setItemWidget(item, header);
    m_headerRow = header;
}

// Overrides replace this default, so they must set the check box themselves.
void CXsglTableWidget::prepareHeader(CSalesRowWidget *header)
{
    header->setCheckable(true);
}

void CXsglTableWidget::prepareRow(CSalesRowWidget *row)
{
    row->setCheckable(true);
}

// The date runs from the largest unit to the smallest with leading zeros, so comparing texts
// compares times.
QString CXsglTableWidget::sortText(const SaleCustomerBean &customer) const
{
    return QStringLiteral("     0_")
        + serviceTimeText(sortDate(customer), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void CXsglTableWidget::addRow(const SaleCustomerBean &customer)
{
    // The widget follows when the row comes into view (ensureRowWidgets).
    auto *item = new QListWidgetItem(sortText(customer));
    item->setSizeHint(QSize(m_rowWidth, kRowHeight));
    item->setForeground(Qt::transparent);
    // The only link from an item to its customer; fillRow looks up m_customers by it.
    item->setData(CListWidget::RecordIdRole, customer.id);
    m_list->addItem(item);
    m_rowItems.insert(customer.id, item);
    m_customers.insert(customer.id, customer);
}

void CXsglTableWidget::updateRow(QListWidgetItem *item, const SaleCustomerBean &customer)
{
    // Stored before the refill below, since fillRow reads the customer from this map. A row
    // without a widget picks up the new data when it comes into view.
    m_customers.insert(customer.id, customer);
    // Changes the key only; the row moves when refreshView sorts.
    if (resortsOnUpdate())
        item->setText(sortText(customer));
    if (CSalesRowWidget *row = m_made.value(item))
        fillRow(row, item);
}

CSalesRowWidget *CXsglTableWidget::makeRow()
{
    // Made inside the view: a row moved there later is styled twice. A row
    // reports the customer it shows now.
    CSalesRowWidget *row = createRow(m_list->viewport());
    // Connections are made here, once per widget, and not in fillRow, which runs again on every
    // reuse.
    if (opensForm())
        connect(row, &CSalesRowWidget::signal_khzyclicked, this, &CXsglTableWidget::onKhzyClicked);
    connect(row, &CSalesRowWidget::signal_checkstatechanged, this, &CXsglTableWidget::onRowCheckChanged);
    return row;
}

// Overwrites all that a reused widget showed for its former customer. The customer is set first
// because prepareRow may read it from the row, and the check comes from the table, not from the
// widget.
void CXsglTableWidget::fillRow(CSalesRowWidget *row, QListWidgetItem *item)
{
    const qint64 id = item->data(CListWidget::RecordIdRole).toLongLong();
    row->setCustomer(showsContacts(), m_customers.value(id));
    prepareRow(row);
    row->setSelected(isChecked(id), false);
}

void CXsglTableWidget::placeRow(int rowIndex, QWidget *row) const
{
    // Where the view puts an item widget: the item's text area as its
    // delegate and style sheet make it. The caller knows the row: after a
    // sort the list finds an item's row by a search through all its rows.
    const QModelIndex index = m_list->model()->index(rowIndex, 0);
    QStyleOptionViewItem option;
    option.initFrom(m_list);
    option.state &= ~QStyle::State_HasFocus;
    option.font = m_list->font();
    option.widget = m_list;
    // Relative to the viewport and shifted by scrolling, so a row must be placed again after every
    // scroll or sort.
    option.rect = m_list->visualRect(index);
    m_list->itemDelegate(index)->updateEditorGeometry(row, option, index);
}

void CXsglTableWidget::releaseRow(QListWidgetItem *item)
{
    // Does nothing for an item out of view, which has no widget. The widget is hidden so that it
    // does not stay over another row.
    if (CSalesRowWidget *row = m_made.take(item)) {
        row->hide();
        m_spare.append(row);
    }
}

// Finds the window of rows that need a widget, collects the widgets outside it, then hands them to
// the rows inside that have none. With 30 customers and a viewport 500 high, the top shows rows 0
// to 9 and the window becomes 1 to 12; at the bottom rows 21 to 30 give 19 to 30, again 12
// widgets.
void CXsglTableWidget::ensureRowWidgets()
{
    const int count = m_list->count();
    int first = 0;
    // An empty range: with the header alone, every made widget is freed and hidden below.
    int last = -1;
    if (count > 1) {
        const int height = m_list->viewport()->height();
        first = m_list->indexAt(QPoint(1, 1)).row();
        last = m_list->indexAt(QPoint(1, qMax(1, height - 1))).row();
        if (first < 0)
            first = 0;
        // A list shorter than the view has no item at the bottom edge. With 5 items and a height
        // of 500 the estimate is 0 + 10 + 1, cut to the last row, 4.
        if (last < 0)
            last = qMin(count - 1, first + height / kRowHeight + 1);
        // As many rows at either end of the list as anywhere in it: the
        // widgets made at the top are then enough for a jump anywhere, which
        // refills them rather than making and styling more while it shows.
        first -= kRowsAround;
        last += kRowsAround;
        if (first < 1) {
            last += 1 - first;
            first = 1;
        }
        if (last > count - 1) {
            // Rows cut off at the end are added at the start, but never the header.
            first = qMax(1, first - (last - (count - 1)));
            last = count - 1;
        }
    }
    // Rows that left the window give up their widget (their check stays in
    // the table) to the rows that come into it; the header (row 0) keeps its
    // own.
    QList<CSalesRowWidget *> freed;
    for (auto it = m_made.begin(); it != m_made.end();) {
        // A search through the list, done only for the few items that have a widget. Rows are
        // looked up anew because sorting may have moved them.
        const int row = m_list->row(it.key());
        if (row >= first && row <= last) {
            placeRow(row, it.value());
            ++it;
            continue;
        }
        freed.append(it.value());
        it = m_made.erase(it);
    }
    for (int row = first; row <= last; ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (m_made.contains(item) || item->data(CListWidget::RecordIdRole).toLongLong() == 0)
            continue;
        // Widgets just freed come first: they are still shown, so they need no hiding and showing.
        // Then hidden spares are used, and a new one is made only when both are used up.
        CSalesRowWidget *widget = nullptr;
        if (!freed.isEmpty())
            widget = freed.takeLast();
        else if (!m_spare.isEmpty())
            widget = m_spare.takeLast();
        else
            widget = makeRow();
        fillRow(widget, item);
        placeRow(row, widget);
        // Shown only after filling and placing, so the former customer or place never appears.
        if (widget->isHidden())
            widget->show();
        m_made.insert(item, widget);
    }
    for (CSalesRowWidget *widget : qAsConst(freed)) {
        widget->hide();
        m_spare.append(widget);
    }
}

CSalesRowWidget *CXsglTableWidget::headerRow() const
{
    return m_headerRow;
}

// Null both for a customer not on the page and for one whose row has no widget.
CSalesRowWidget *CXsglTableWidget::rowWidget(qint64 customerId) const
{
    QListWidgetItem *item = m_rowItems.value(customerId);
    return item ? m_made.value(item) : nullptr;
}

QList<qint64> CXsglTableWidget::rowOrder() const
{
    QList<qint64> ids;
    for (int row = 0; row < m_list->count(); ++row) {
        const qint64 id = m_list->item(row)->data(CListWidget::RecordIdRole).toLongLong();
        if (id != 0)
            ids.append(id);
    }
    return ids;
}

int CXsglTableWidget::rowWidgetCount() const
{
    return m_made.size() + (m_headerRow ? 1 : 0);
}

// After the header the rows come in hash order, not in the order shown; use rowOrder for that.
QList<CSalesRowWidget *> CXsglTableWidget::rowWidgets() const
{
    QList<CSalesRowWidget *> rows;
    if (m_headerRow)
        rows.append(m_headerRow);
    for (CSalesRowWidget *row : m_made)
        rows.append(row);
    return rows;
}

// The one place that decides where a check is read: the manager's store or this page's set.
bool CXsglTableWidget::isChecked(qint64 id) const
{
    if (keepsChecks())
        return CXsglManager::instance()->checkedCustomers(m_tableKind).contains(id);
    return m_pageChecks.contains(id);
}

// Covers the widgets that exist; others get their check in fillRow. The closing call also renews
// the header tick and the pager's count after a refill.
void CXsglTableWidget::restoreCheckedRows()
{
    for (auto it = m_made.constBegin(); it != m_made.constEnd(); ++it)
        it.value()->setSelected(isChecked(it.value()->customerId()), false);
    onResponseCheckedItemChanged();
}

void CXsglTableWidget::onRowCheckChanged(bool checked)
{
    // A click on a row's check box; the row has told the store already.
    auto *row = qobject_cast<CSalesRowWidget *>(sender());
    // Null when called directly rather than by a row's signal; there is then no customer to
    // record.
    if (!row)
        return;
    if (!keepsChecks()) {
        if (checked)
            m_pageChecks.insert(row->customerId());
        else
            m_pageChecks.remove(row->customerId());
    }
    onResponseCheckedItemChanged();
}

void CXsglTableWidget::onHeaderCheckChanged(bool checked)
{
    // Every row of the page, with a widget or not.
    CXsglManager *manager = CXsglManager::instance();
    // Goes through the customers, not the widgets, because most rows of a long page have none.
    // With 3 customers of which 1 is locked, check-all changes 2.
    for (auto it = m_customers.constBegin(); it != m_customers.constEnd(); ++it) {
        if (isRowLocked(it.value()))
            continue;
        if (!keepsChecks()) {
            if (checked)
                m_pageChecks.insert(it.key());
            else
                m_pageChecks.remove(it.key());
        } else if (checked) {
            // The store gets the whole customer, so that checkedCustomers can return it after the
            // page has changed.
            manager->setCustomerChecked(m_tableKind, it.value());
        } else {
            manager->setCustomerUnchecked(m_tableKind, it.key());
        }
    }
    for (CSalesRowWidget *row : qAsConst(m_made)) {
        if (!row->isSelectLocked())
            row->setSelected(checked, false);
    }
    onResponseCheckedItemChanged();
}

void CXsglTableWidget::updateHeaderCheck()
{
    if (!m_headerRow)
        return;
    int counted = 0;
    int ticked = 0;
    for (auto it = m_customers.constBegin(); it != m_customers.constEnd(); ++it) {
        if (isRowLocked(it.value()))
            continue;
        ++counted;
        ticked += isChecked(it.key()) ? 1 : 0;
    }
    // Ticked only when every unlocked customer is checked: of 30 with 5 locked, 25 checks tick it
    // and 24 do not. The test for 0 keeps it off on an empty or fully locked page, where 0 would
    // equal 0.
    m_headerRow->setSelected(ticked != 0 && ticked == counted, false);
}

// Common end of every check change. The header speaks for this page, while the count covers all
// pages for kinds in the store.
void CXsglTableWidget::onResponseCheckedItemChanged()
{
    updateHeaderCheck();
    QList<qint64> ids;
    checkedCustomerIds(ids);
    m_pager->setSelectedCount(ids.size());
}

QList<qint64> CXsglTableWidget::checkedIdsOnPage() const
{
    QList<qint64> ids;
    for (qint64 id : rowOrder()) {
        if (isChecked(id))
            ids.append(id);
    }
    return ids;
}

// Appends without clearing, so the caller should pass an empty list. The map yields stored ids in
// ascending order; the page pass then supplies the ids of kinds above 3, and for stored kinds
// finds only ids already listed.
void CXsglTableWidget::checkedCustomerIds(QList<qint64> &ids) const
{
    if (keepsChecks()) {
        const QMap<qint64, SaleCustomerBean> &checked
            = CXsglManager::instance()->checkedCustomers(m_tableKind);
        for (auto it = checked.constBegin(); it != checked.constEnd(); ++it) {
            if (it.key() != 0)
                ids.append(it.key());
        }
    }
    for (qint64 id : checkedIdsOnPage()) {
        if (!ids.contains(id))
            ids.append(id);
    }
}

void CXsglTableWidget::checkedCustomers(QList<SaleCustomerBean> &customers) const
{
    QList<qint64> ids;
    checkedCustomerIds(ids);
    const QMap<qint64, SaleCustomerBean> &checked = CXsglManager::instance()->checkedCustomers(m_tableKind);
    for (qint64 id : qAsConst(ids)) {
        // The store is asked first because it alone knows checked customers of other pages;
        // m_customers holds just the current one.
        if (keepsChecks() && checked.contains(id))
            customers.append(checked.value(id));
        else if (m_customers.contains(id))
            customers.append(m_customers.value(id));
    }
}

void CXsglTableWidget::onCurrentPageChanged(int page)
{
    emit signal_currentpagechanged(page);
}

// Hands the form the company, the right and the kind of this table along with the customer.
// Nothing is passed if the widget returned is not of the expected class.
void CXsglTableWidget::onKhzyClicked(qint64 customerId, int type)
{
    auto *form = qobject_cast<xjkhWidget *>(
        ShowWidgetByName<xjkhWidget>(QStringLiteral("xjkhWidget"), QStringLiteral("新建")));
    if (form)
        form->setCustomer(m_companyAdmin, m_companyId, customerId, type, m_tableKind);
}
