#include <crm/sales/lists/cxsgltablewidget.h>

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

#include <QEvent>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

namespace {
const QString kHeaderSortText = QStringLiteral("     1_");
} // namespace

CXsglTableWidget::CXsglTableWidget(int tableKind, int rowWidth, QWidget *parent)
    : PagedTableFrame(100, CSalesRowWidget::listStyleSheet(), parent)
    , m_rowWidth(rowWidth)
    , m_tableKind(tableKind)
{
    m_list->setUniformItemSizes(true);
    m_refill = new DeferredRefresh(this, [this] { refreshView(); });

    connect(m_pager, &CFlipOverWidget::signal_currentpagechanged, this,
        &CXsglTableWidget::signal_currentpagechanged);
    connect(m_table, &CCommonTableWidget::signal_checkeditemchanged, this,
        &CXsglTableWidget::onResponseCheckedItemChanged);
    CXsglManager *manager = CXsglManager::instance();
    connect(
        manager, &CXsglManager::signal_getxszykhxxlist, this, &CXsglTableWidget::onResponseGetXszyKhxxList);
    connect(manager, &CXsglManager::signal_getxszykhxxlistFailed, this, &CXsglTableWidget::onListFailed);
    connect(m_loading, &CLoadingBaseWidget::retryRequested, this, &CXsglTableWidget::retryLastRequest);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_widgetsQueued) {
            m_widgetsQueued = true;
            QTimer::singleShot(0, this, &CXsglTableWidget::ensureRowWidgets);
        }
    });
    m_list->viewport()->installEventFilter(this);
}

void CXsglTableWidget::setCompanyId(qint64 id)
{
    if (id != m_companyId && keepsChecks())
        CXsglManager::instance()->clearCheckedCustomers(m_tableKind);
    m_companyId = id;
}

void CXsglTableWidget::setCompanyAdmin(bool admin)
{
    m_companyAdmin = admin;
}

void CXsglTableWidget::setCurrentPage(int page)
{
    m_pager->setCurrentPage(page, false);
}

void CXsglTableWidget::requestPage(const QDate &startDate, const QDate &endDate, const QString &labelCode,
    const QString &searchText, qint64 memberId)
{
    m_lastQuery = {startDate, endDate, labelCode, searchText, memberId};
    m_hasLastQuery = true;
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
    if (!hasRows && m_hasLastQuery) {
        m_loading->showFailurePage(message.isEmpty() ? QStringLiteral("获取客户列表失败") : message);
        return;
    }
    m_loading->showResultPage(hasRows);
    if (isVisible() && !message.isEmpty())
        CTools::showTip(message);
}

void CXsglTableWidget::retryLastRequest()
{
    if (m_hasLastQuery)
        requestPage(m_lastQuery.startDate, m_lastQuery.endDate, m_lastQuery.labelCode, m_lastQuery.searchText,
            m_lastQuery.memberId);
}

void CXsglTableWidget::queryCustomers(const QDate &startDate, const QDate &endDate, const QString &labelCode,
    const QString &searchText, qint64 memberId)
{
    onQueryChanged(startDate, endDate, searchText, memberId);
    requestPage(startDate, endDate, labelCode, searchText, memberId);
}

void CXsglTableWidget::searchCustomers(const QString &searchText)
{
    requestPage(QDate(), QDate(), QString(), searchText, 0);
    if (keepsChecks())
        CXsglManager::instance()->clearCheckedCustomers(m_tableKind);
}

void CXsglTableWidget::onResponseGetXszyKhxxList(qlonglong id, int state)
{
    if (m_companyId == 0 || id != m_companyId || state != m_tableKind || !isVisible())
        return;
    showCustomers(CXsglManager::instance()->customerPage());
}

void CXsglTableWidget::showCustomers(const SaleCustomerPage &page)
{
    m_waiting = false;
    m_page = page;
    m_totalCount = page.count;
    scheduleRefill();
}

void CXsglTableWidget::onListFailed(qlonglong id, int state, const QString &message)
{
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

bool CXsglTableWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize && !m_widgetsQueued) {
        m_widgetsQueued = true;
        QTimer::singleShot(0, this, &CXsglTableWidget::ensureRowWidgets);
    }
    return QWidget::eventFilter(watched, event);
}

void CXsglTableWidget::refreshView()
{
    m_role = CXsglManager::instance()->saleRole();
    clearRows();
    ensureHeaderRow();
    prepareHeader(m_headerRow);
    m_pager->setVisible(m_totalCount != 0);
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

void CXsglTableWidget::sortRows()
{
    m_list->sortItems(Qt::DescendingOrder);
}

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
        QListWidgetItem *item = it.value();
        if (QWidget *row = m_list->itemWidget(item)) {
            m_list->removeItemWidget(item);
            row->deleteLater();
        }
        m_materialized.remove(item);
        delete item;
        m_customers.remove(it.key());
        it = m_rowItems.erase(it);
    }
    for (const SaleCustomerBean &customer : qAsConst(m_page.list)) {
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
    CSalesRowWidget *header = createRow();
    header->setParent(m_list);
    header->setHeaderStyle(true);
    // A row narrower than its cells would cut its last columns off.
    m_rowWidth = qMax(m_rowWidth, header->naturalWidth());
    connect(
        header, &CSalesRowWidget::signal_checkstatechanged, this, &CXsglTableWidget::onHeaderCheckChanged);
    auto *item = new QListWidgetItem(kHeaderSortText);
    item->setSizeHint(QSize(m_rowWidth, kRowHeight));
    item->setForeground(Qt::transparent);
    m_list->insertItem(0, item);
    m_list->setItemWidget(item, header);
    m_headerRow = header;
}

void CXsglTableWidget::prepareHeader(CSalesRowWidget *header)
{
    header->setCheckable(true);
}

void CXsglTableWidget::prepareRow(CSalesRowWidget *row)
{
    row->setCheckable(true);
}

QString CXsglTableWidget::sortText(const SaleCustomerBean &customer) const
{
    return QStringLiteral("     0_") + sortDate(customer).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void CXsglTableWidget::addRow(const SaleCustomerBean &customer)
{
    // The widget follows when the row comes into view (ensureRowWidgets).
    auto *item = new QListWidgetItem(sortText(customer));
    item->setSizeHint(QSize(m_rowWidth, kRowHeight));
    item->setForeground(Qt::transparent);
    item->setData(CListWidget::RecordIdRole, customer.id);
    m_list->addItem(item);
    m_rowItems.insert(customer.id, item);
    m_customers.insert(customer.id, customer);
}

void CXsglTableWidget::updateRow(QListWidgetItem *item, const SaleCustomerBean &customer)
{
    m_customers.insert(customer.id, customer);
    if (resortsOnUpdate())
        item->setText(sortText(customer));
    if (auto *row = qobject_cast<CSalesRowWidget *>(m_list->itemWidget(item))) {
        row->setCustomer(showsContacts(), customer);
        prepareRow(row);
    }
}

CSalesRowWidget *CXsglTableWidget::materialize(QListWidgetItem *item)
{
    const qint64 id = item->data(CListWidget::RecordIdRole).toLongLong();
    CSalesRowWidget *row = createRow();
    row->setParent(m_list);
    row->setCustomer(showsContacts(), m_customers.value(id));
    prepareRow(row);
    if (keepsChecks() && CXsglManager::instance()->checkedCustomers(m_tableKind).contains(id))
        row->setSelected(true, false);
    if (opensForm())
        connect(row, &CSalesRowWidget::signal_khzyclicked, this, &CXsglTableWidget::onKhzyClicked);
    connect(row, &CSalesRowWidget::signal_checkstatechanged, m_table,
        &CCommonTableWidget::onItemCheckStateChanged);
    m_list->setItemWidget(item, row);
    return row;
}

void CXsglTableWidget::ensureRowWidgets()
{
    m_widgetsQueued = false;
    const int count = m_list->count();
    if (count <= 1)
        return;
    const QRect view = m_list->viewport()->rect();
    int first = m_list->indexAt(QPoint(1, 1)).row();
    int last = m_list->indexAt(QPoint(1, qMax(1, view.height() - 1))).row();
    if (first < 0)
        first = 0;
    if (last < 0)
        last = qMin(count - 1, first + view.height() / kRowHeight + 1);
    first = qMax(1, first - kRowsAround);
    last = qMin(count - 1, last + kRowsAround);
    // Rows that left the window give up their widget (their check stays in
    // the store); the header (row 0) keeps its own.
    for (auto it = m_materialized.begin(); it != m_materialized.end();) {
        const int row = m_list->row(*it);
        if (row >= first && row <= last) {
            ++it;
            continue;
        }
        if (QWidget *widget = m_list->itemWidget(*it)) {
            m_list->removeItemWidget(*it);
            widget->deleteLater();
        }
        it = m_materialized.erase(it);
    }
    for (int row = first; row <= last; ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (!m_list->itemWidget(item)) {
            materialize(item);
            m_materialized.insert(item);
        }
    }
}

CSalesRowWidget *CXsglTableWidget::headerRow() const
{
    return m_headerRow;
}

CSalesRowWidget *CXsglTableWidget::rowWidget(qint64 customerId) const
{
    QListWidgetItem *item = m_rowItems.value(customerId);
    return item ? qobject_cast<CSalesRowWidget *>(m_list->itemWidget(item)) : nullptr;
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
    int n = 0;
    for (int row = 0; row < m_list->count(); ++row)
        n += m_list->itemWidget(m_list->item(row)) ? 1 : 0;
    return n;
}

void CXsglTableWidget::restoreCheckedRows()
{
    if (!keepsChecks())
        return;
    const QMap<qint64, SaleCustomerBean> &checked = CXsglManager::instance()->checkedCustomers(m_tableKind);
    for (auto it = m_rowItems.constBegin(); it != m_rowItems.constEnd(); ++it) {
        if (auto *row = qobject_cast<CSalesRowWidget *>(m_list->itemWidget(it.value())))
            row->setSelected(checked.contains(it.key()), false);
    }
    m_table->refreshCheckAll();
}

void CXsglTableWidget::onHeaderCheckChanged(bool checked)
{
    // Rows out of view have no widget to check; their customers go to the
    // store directly.
    if (keepsChecks()) {
        CXsglManager *manager = CXsglManager::instance();
        for (auto it = m_customers.constBegin(); it != m_customers.constEnd(); ++it) {
            if (isRowLocked(it.value()))
                continue;
            if (checked)
                manager->setCustomerChecked(m_tableKind, it.value());
            else
                manager->setCustomerUnchecked(m_tableKind, it.key());
        }
    }
    m_table->onCheckAllStateChanged(checked);
}

void CXsglTableWidget::updateHeaderCheck()
{
    if (!m_headerRow || !keepsChecks())
        return;
    const QMap<qint64, SaleCustomerBean> &checked = CXsglManager::instance()->checkedCustomers(m_tableKind);
    int counted = 0;
    int ticked = 0;
    for (auto it = m_customers.constBegin(); it != m_customers.constEnd(); ++it) {
        if (isRowLocked(it.value()))
            continue;
        ++counted;
        ticked += checked.contains(it.key()) ? 1 : 0;
    }
    m_headerRow->setSelected(ticked != 0 && ticked == counted, false);
}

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
    if (keepsChecks()) {
        const QMap<qint64, SaleCustomerBean> &checked
            = CXsglManager::instance()->checkedCustomers(m_tableKind);
        for (qint64 id : rowOrder()) {
            if (checked.contains(id))
                ids.append(id);
        }
        return ids;
    }
    m_table->selectedIds(ids);
    ids.removeAll(0);
    return ids;
}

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

void CXsglTableWidget::onKhzyClicked(qint64 customerId, int type)
{
    auto *form = qobject_cast<xjkhWidget *>(
        ShowWidgetByName<xjkhWidget>(QStringLiteral("xjkhWidget"), QStringLiteral("新建")));
    if (form)
        form->setCustomer(m_companyAdmin, m_companyId, customerId, type, m_tableKind);
}
