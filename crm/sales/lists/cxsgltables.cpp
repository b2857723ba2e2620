/*
 * Fits the shared paged table to each customer list. Each constructor passes a kind and a row
 * width to the base, and the overrides supply the row widget, the sort key and the check rights.
 * The base calls createRow only when it lacks a widget, prepareRow whenever a widget is filled
 * with a customer, and prepareHeader in each refresh. Rights belong in the prepare methods,
 * because a widget is reused for other customers.
 */
#include <crm/sales/lists/cxsgltables.h>

#include <crm/sales/lists/csalesrowwidget.h>
#include <data/business/cxsglmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/lists/cflipoverwidget.h>
#include <widgets/lists/clistwidget.h>

// --- public pool

CXsglGplbTable::CXsglGplbTable(QWidget *parent)
    : CXsglTableWidget(-1, 1710, parent)
{
    // Kind -1 still passes the base's keepsChecks test (at most 3), so its checks go to the
    // manager's store and the selected count can span pages.
    pager()->setCountLabelsVisible(true, true);
}

CSalesRowWidget *CXsglGplbTable::createRow(QWidget *parent)
{
    return new CGplbItemWidget(parent);
}

// Read only when the row is added: resortsOnUpdate stays false here, so a customer that stays on
// the page keeps its place.
QDateTime CXsglGplbTable::sortDate(const SaleCustomerBean &customer) const
{
    return customer.distributionDate;
}

// --- pending approvals

CXsglDsplbTable::CXsglDsplbTable(QWidget *parent)
    : CXsglTableWidget(3, 1950, parent)
{
    pager()->setCountLabelsVisible(true, true);
}

CSalesRowWidget *CXsglDsplbTable::createRow(QWidget *parent)
{
    return new CDsplbItemWidget(parent);
}

QDateTime CXsglDsplbTable::sortDate(const SaleCustomerBean &customer) const
{
    return customer.updateDate;
}

// The base refresh copies the sales role into m_role before it fills rows, so mayApprove answers
// by the current role.
void CXsglDsplbTable::prepareRow(CSalesRowWidget *row)
{
    row->setCheckable(mayApprove());
}

void CXsglDsplbTable::prepareHeader(CSalesRowWidget *header)
{
    header->setCheckable(mayApprove());
}

// Works on the widgets that exist now; rowWidgets puts the header first, so its box changes along
// with the rows.
void CXsglDsplbTable::onRoleChanged()
{
    m_role = CXsglManager::instance()->saleRole();
    pager()->setCountLabelsVisible(mayApprove(), true);
    // Rows refilled later take it from prepareRow.
    for (CSalesRowWidget *row : rowWidgets())
        row->setCheckable(mayApprove());
}

// --- customer pool

CXsglKplbTable::CXsglKplbTable(QWidget *parent)
    : CXsglTableWidget(0, 1470, parent)
{
    pager()->setCountLabelsVisible(true, true);
}

CSalesRowWidget *CXsglKplbTable::createRow(QWidget *parent)
{
    return new CKhzyItemWidget(parent);
}

QDateTime CXsglKplbTable::sortDate(const SaleCustomerBean &customer) const
{
    return customer.updateDate;
}

// --- not closed

CXsglWcjkhlbTable::CXsglWcjkhlbTable(QWidget *parent)
    : CXsglTableWidget(1, 1880, parent)
{
}

void CXsglWcjkhlbTable::setCompanyAdmin(bool owner)
{
    CXsglTableWidget::setCompanyAdmin(owner);
    // Runs even when the base returns early on an unchanged flag: the constructor sets no labels,
    // so a first call with false must still do so.
    pager()->setCountLabelsVisible(!owner, true);
}

// Called by queryCustomers before the request goes out. Both fields are reset first, so a query
// for no member (id 0), or for a company that is not found, leaves the mark column off.
void CXsglWcjkhlbTable::onQueryChanged(const QDate &, const QDate &, const QString &, qint64 memberId)
{
    m_filterIsCurrentUser = false;
    m_filterMemberPersonId = 0;
    if (memberId != 0) {
        TaskBo company;
        if (CTeamManager::instance()->teamById(company, companyId()))
            m_filterMemberPersonId = company.memberPersonId(memberId);
    }
    // The query names a member of the company, while isCurrentUser is asked with a person id,
    // hence the translation above.
    if (m_filterMemberPersonId != 0)
        m_filterIsCurrentUser = CUserManager::instance()->isCurrentUser(m_filterMemberPersonId);
}

CSalesRowWidget *CXsglWcjkhlbTable::createRow(QWidget *parent)
{
    auto *row = new CWcjkhItemWidget(parent);
    // Connected once per widget. In prepareRow, which runs on every refill, the connections would
    // pile up and one click would be reported several times.
    connect(row, &CWcjkhItemWidget::signal_qxkhbj_clicked, this, &CXsglWcjkhlbTable::signal_qxkhbj_clicked);
    return row;
}

QDateTime CXsglWcjkhlbTable::sortDate(const SaleCustomerBean &customer) const
{
    return customer.updateDate;
}

// Also steers the base's check-all and header tick, which pass over locked customers.
bool CXsglWcjkhlbTable::isRowLocked(const SaleCustomerBean &customer) const
{
    return companyAdmin() || !CUserManager::instance()->isCurrentUser(customer.personId);
}

void CXsglWcjkhlbTable::prepareHeader(CSalesRowWidget *header)
{
    auto *row = static_cast<CWcjkhItemWidget *>(header);
    row->setCheckable(!companyAdmin());
    row->setMarkVisible(m_filterIsCurrentUser);
}

void CXsglWcjkhlbTable::prepareRow(CSalesRowWidget *widget)
{
    auto *row = static_cast<CWcjkhItemWidget *>(widget);
    row->setCheckable(!companyAdmin());
    // Reads row->customer(), so the base must set the customer before it calls prepareRow.
    row->setCheckLocked(!companyAdmin() && isRowLocked(row->customer()));
    row->setMarkVisible(m_filterIsCurrentUser);
}

// --- closed

CXsglYcjkhlbTable::CXsglYcjkhlbTable(QWidget *parent)
    : CXsglTableWidget(2, 1670, parent)
{
    pager()->setCountLabelsVisible(true, true);
}

CSalesRowWidget *CXsglYcjkhlbTable::createRow(QWidget *parent)
{
    return new CYcjkhItemWidget(parent);
}

QDateTime CXsglYcjkhlbTable::sortDate(const SaleCustomerBean &customer) const
{
    return customer.orderDate;
}

// --- take-out list

CXsglTcgpTable::CXsglTcgpTable(QWidget *parent)
    : CXsglTableWidget(-1, 1530, parent)
{
}

// Takes the same deferred path as an answer from the service, so the rows appear after this
// returns.
void CXsglTcgpTable::setCustomers(const QList<SaleCustomerBean> &customers)
{
    SaleCustomerPage page;
    page.list = customers;
    showCustomers(page);
}

// Read from the stored page, not from the rows, so the ids are complete even before the refill and
// keep the order given.
QList<qint64> CXsglTcgpTable::customerIds() const
{
    QList<qint64> ids;
    for (const SaleCustomerBean &customer : m_page.list)
        ids.append(customer.id);
    return ids;
}

CSalesRowWidget *CXsglTcgpTable::createRow(QWidget *parent)
{
    return new CGplbItemWidget(parent);
}

// Keeps the base's "     0_" prefix, which the descending sort places below the header's "
// 1_".
QString CXsglTcgpTable::sortText(const SaleCustomerBean &customer) const
{
    return QStringLiteral("     0_") + customer.name;
}

void CXsglTcgpTable::prepareRow(CSalesRowWidget *row)
{
    // The base implementation would switch the check box on.
    row->setCheckable(false);
}

void CXsglTcgpTable::prepareHeader(CSalesRowWidget *header)
{
    header->setCheckable(false);
}
