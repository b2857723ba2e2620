/*
 * Wires the tool buttons of five customer lists to dialogs and to requests of CXsglManager. A
 * button handler takes the ticked or current customers from the model and hands their ids or
 * records on together with teamId; it does not change the rows itself. The list catches up later:
 * four of the pages reload on a signal, from the manager or from the import dialog, and the
 * manager's signals are first matched against teamId because the manager is shared by all pages.
 * The closed list has no such signal and only opens forms.
 */
#include <crm/sales/csalescustomerpages.h>

#include <crm/sales/cgjjlmenuwidget.h>
#include <crm/sales/csalescustomermodel.h>
#include <crm/sales/khcjwidget.h>
#include <crm/sales/khdrwidget.h>
#include <crm/sales/khfpwidget.h>
#include <crm/sales/xjkhwidget.h>
#include <data/cteammanager.h>
#include <data/cxsglmanager.h>
#include <widgets/ctools.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace salespages {

// Works on copies of the ticked records, so a reload of the list while the dialog is open does not
// alter what was handed over. Only customers of the page on display can be ticked, as the model
// forgets the ticks of rows that leave it.
void assignChecked(CSalesListPage *page)
{
    const QList<SaleCustomerBean> customers = page->model()->checkedCustomers();
    if (customers.isEmpty()) {
        CTools::showTip(QStringLiteral("请先选择需要分配的客户!"));
        return;
    }
    auto *dialog = qobject_cast<khfpWidget *>(
        ShowWidgetByName<khfpWidget>(QStringLiteral("khfpWidget"), QStringLiteral("客户分配")));
    // The cast gives null when no khfpWidget came back; the assignment is then dropped without a
    // tip.
    if (!dialog)
        return;
    dialog->setCompanyId(page->teamId);
    dialog->setCustomers(customers);
}

} // namespace salespages

// --- public pool

CTeamGpglGplbPage::CTeamGpglGplbPage(QWidget *parent)
    : CSalesListPage(-1, true, true, QString(), parent)
{
    connect(addToolButton(QStringLiteral("btnKhfp"), QStringLiteral("分配")), &QPushButton::clicked, this,
        &CTeamGpglGplbPage::onBtnKhfpClicked);
    // Assigned customers may have left this pool, so the list is asked for again. The id check
    // keeps an assignment in one company from reloading a page that shows another.
    connect(CXsglManager::instance(), &CXsglManager::signal_allotCustomer, this, [this](qlonglong id) {
        if (id == teamId)
            reload();
    });
}

void CTeamGpglGplbPage::onBtnKhfpClicked()
{
    salespages::assignChecked(this);
}

// --- pending approvals

CTeamGpglDsplbPage::CTeamGpglDsplbPage(QWidget *parent)
    : CSalesListPage(3, true, true, QStringLiteral("跟进状态"), parent)
{
    connect(addToolButton(QStringLiteral("btnApprove"), QStringLiteral("全部通过")), &QPushButton::clicked,
        this, &CTeamGpglDsplbPage::onBtnApprove);
    connect(addToolButton(QStringLiteral("btnReject"), QStringLiteral("全部驳回")), &QPushButton::clicked,
        this, &CTeamGpglDsplbPage::onBtnReject);
    connect(CXsglManager::instance(), &CXsglManager::signal_approvalCustomer, this, [this](qlonglong id) {
        if (id != teamId)
            return;
        // The count badge follows from the new counts.
        CXsglManager::instance()->requestListApprovalRecord(id);
        reload();
    });
}

void CTeamGpglDsplbPage::reloadList(bool force)
{
    // A hidden page sends no request unless forced; activate() reloads it in any case when it is
    // called.
    if (!isVisible() && !force)
        return;
    reload();
}

void CTeamGpglDsplbPage::onBtnApprove()
{
    decide(1);
}

void CTeamGpglDsplbPage::onBtnReject()
{
    decide(0);
}

// approvalType is 1 to approve and 0 to reject. The ids come from the ticked rows only, and the
// rows stay as they are until signal_approvalCustomer arrives for this team and triggers the
// reload.
void CTeamGpglDsplbPage::decide(int approvalType)
{
    QList<qint64> ids;
    for (const SaleCustomerBean &customer : model()->checkedCustomers())
        ids.append(customer.id);
    if (ids.isEmpty()) {
        CTools::showTip(QStringLiteral("请先选择需要审批的客户!"));
        return;
    }
    CXsglManager::instance()->requestApprovalCustomer(teamId, approvalType, ids);
}

// --- customer pool

CTeamKhglKplbPage::CTeamKhglKplbPage(QWidget *parent)
    : CSalesListPage(0, true, false, QString(), parent)
{
    connect(addToolButton(QStringLiteral("btnImport"), QStringLiteral("导入")), &QPushButton::clicked, this,
        &CTeamKhglKplbPage::onBtnImportClicked);
    connect(addToolButton(QStringLiteral("btnKhfp"), QStringLiteral("分配")), &QPushButton::clicked, this,
        &CTeamKhglKplbPage::onBtnKhfpClicked);
    connect(CXsglManager::instance(), &CXsglManager::signal_allotCustomer, this, [this](qlonglong id) {
        if (id == teamId)
            reload();
    });
}

void CTeamKhglKplbPage::onBtnImportClicked()
{
    auto *dialog = qobject_cast<khdrWidget *>(
        ShowWidgetByName<khdrWidget>(QStringLiteral("khdrWidget"), QStringLiteral("导入")));
    if (!dialog)
        return;
    dialog->setCompanyId(teamId);
    // A unique connection keeps a second click on the import button from connecting the same
    // dialog twice, which would reload the list twice per upload. Qt can detect such duplicates
    // only for member functions, not lambdas, so the receiver is a named slot.
    connect(dialog, &khdrWidget::signal_uploadFinished, this, &CTeamKhglKplbPage::onResponseDrwc,
        Qt::UniqueConnection);
}

void CTeamKhglKplbPage::onBtnKhfpClicked()
{
    salespages::assignChecked(this);
}

void CTeamKhglKplbPage::onResponseDrwc()
{
    reload();
}

// --- not closed

CTeamKhglWcjkhPage::CTeamKhglWcjkhPage(QWidget *parent)
    : CSalesListPage(1, true, false, QStringLiteral("跟进状态"), parent)
    , m_labels(new CGjjlMenuWidget(this))
{
    m_labels->setObjectName(QStringLiteral("widget_gjjl"));
    m_labels->setFixedWidth(160);
    // Position 0 lies before the stretch the base class put into the tool row, so the menu stands
    // at the left while the buttons are appended at the right.
    toolLayout()->insertWidget(0, m_labels);
    // searchList() rather than reload(), because another label gives another result and the
    // current page number may not exist in it. The clicked action is not needed: labelCode() asks
    // the menu for its code when the request is built.
    connect(m_labels, &CGjjlMenuWidget::signal_actionclicked, this, [this](int) { searchList(); });
    connect(addToolButton(QStringLiteral("btnKhcj"), QStringLiteral("成交")), &QPushButton::clicked, this,
        &CTeamKhglWcjkhPage::onBtnKhcjClicked);
    connect(CXsglManager::instance(), &CXsglManager::signal_addCustomerOrder, this, [this](qlonglong id) {
        if (id == teamId)
            reload();
    });
}

// Called by reload() of the base class. It needs m_labels, so no request may be made before this
// class's constructor has created the menu.
QString CTeamKhglWcjkhPage::labelCode() const
{
    return m_labels->currentCode();
}

void CTeamKhglWcjkhPage::onBtnKhcjClicked()
{
    const QList<SaleCustomerBean> customers = model()->checkedCustomers();
    // A deal is closed for exactly one customer; none ticked and two ticked both end in the tip.
    if (customers.size() != 1) {
        CTools::showTip(QStringLiteral("请选择一个需要成交的客户!"));
        return;
    }
    auto *dialog = qobject_cast<khcjWidget *>(
        ShowWidgetByName<khcjWidget>(QStringLiteral("khcjWidget"), QStringLiteral("客户成交")));
    if (dialog)
        dialog->setCustomer(teamId, customers.first().id);
}

// --- closed

CTeamKhglYcjkhPage::CTeamKhglYcjkhPage(QWidget *parent)
    : CSalesListPage(2, false, false, QStringLiteral("成交金额"), parent)
{
    connect(addToolButton(QStringLiteral("btnView"), QStringLiteral("查看")), &QPushButton::clicked, this,
        &CTeamKhglYcjkhPage::onBtnViewClicked);
    // A double click in the table and the view button both end in openCustomer().
    connect(this, &CSalesListPage::signal_customerOpened, this, &CTeamKhglYcjkhPage::openCustomer);
}

void CTeamKhglYcjkhPage::onBtnViewClicked()
{
    const QModelIndex current = view()->currentIndex();
    // Without a current row the first one is taken. That is also the case after each answer, since
    // resetting the model clears the view's current index. An empty list gives 0, which means no
    // customer.
    const qint64 id = current.isValid() ? model()->customerAt(current.row()).id
                                        : (model()->rowCount() > 0 ? model()->customerAt(0).id : 0);
    if (id == 0) {
        CTools::showTip(QStringLiteral("请先选择一个客户!"));
        return;
    }
    openCustomer(id);
}

void CTeamKhglYcjkhPage::openCustomer(qint64 customerId)
{
    auto *form = qobject_cast<xjkhWidget *>(
        ShowWidgetByName<xjkhWidget>(QStringLiteral("xjkhWidget"), QStringLiteral("客户信息")));
    if (form)
        form->openCustomer(teamId, customerId, 2);
}
