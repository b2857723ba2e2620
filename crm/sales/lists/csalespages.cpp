/*
 * Sets up the concrete customer lists: public pool, pending approvals, customer pool, not closed
 * and closed customers. A container sets the company and then calls activate(), which forces a
 * query and lets the table know. A button reads the ticked customers from the table, stops with a
 * tip if there are none, and opens a dialog, asks for confirmation or starts an export. Answers
 * come back as signals of the shared managers with a company id; a page ignores those that are not
 * its own, then clears its ticks and reloads, keeping a running search.
 */
#include <crm/sales/lists/csalespages.h>

#include <crm/sales/cgjjlmenuwidget.h>
#include <crm/sales/khcjwidget.h>
#include <crm/sales/khdrwidget.h>
#include <crm/sales/khfpwidget.h>
#include <crm/sales/lists/cxsgltables.h>
#include <crm/sales/lists/tcgpwidget.h>
#include <crm/sales/salesexport.h>
#include <crm/sales/xjkhwidget.h>
#include <data/business/cxsglmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/ccombobox.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QPushButton>

namespace {

// Returns null for an unknown name, and the callers use the result untested, so a name here must
// match one given to addButton.
QPushButton *button(QWidget *page, const char *name)
{
    return page->findChild<QPushButton *>(QString::fromLatin1(name));
}

// A confirmation with "确定" and "取消"; ok runs on "确定".
void confirmThen(const QString &message, QObject *context, std::function<void()> ok)
{
    // Without a dialog the question is not asked and ok does not run.
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提示")));
    if (!warn)
        return;
    warn->setMessage(message);
    warn->setButtonText(QStringLiteral("确定"), QStringLiteral("取消"));
    // The context is the receiver, so the connection ends with it and a captured page pointer is
    // not used after the page is gone.
    QObject::connect(warn, &CWarnWidget::signal_okclicked, context, std::move(ok));
}

// Shared by the public pool and the customer pool. The dialog gets the customers ticked at the
// time of the click.
void openAssignment(qint64 companyId, const QList<SaleCustomerBean> &customers)
{
    if (customers.isEmpty()) {
        CTools::showTip(QStringLiteral("请先选择需要分配的客户!"));
        return;
    }
    auto *dialog = qobject_cast<khfpWidget *>(
        ShowWidgetByName<khfpWidget>(QStringLiteral("khfpWidget"), QStringLiteral("客户分配")));
    if (!dialog)
        return;
    dialog->setCompanyId(companyId);
    dialog->setCustomers(customers);
}

} // namespace

// --- public pool

CTeamGpglGplbPage::CTeamGpglGplbPage(QWidget *parent)
    : CSalesCustomerPage(QStringLiteral("CTeamGpglGplbPage"), new CXsglGplbTable, true, parent)
{
    // The parts stand in the order of these calls: date range, person box, then a stretch that
    // pushes the buttons to the right edge.
    addDateFilter(QStringLiteral("扔公盘日期："));
    addMemberFilter(QStringLiteral("扔公盘人"));
    addFilterStretch();
    connect(addButton(QStringLiteral("btnKhfp"), QStringLiteral("客户分配")), &QPushButton::clicked, this,
        &CTeamGpglGplbPage::onBtnKhfpClicked);
    connect(addButton(QStringLiteral("exportExcelButton"), QStringLiteral("导出Excel")),
        &QPushButton::clicked, this, &CTeamGpglGplbPage::onBtnExportExcelClicked);
    connect(addButton(QStringLiteral("btnTcgp"), QStringLiteral("提出公盘")), &QPushButton::clicked, this,
        &CTeamGpglGplbPage::onBtnTcgpClicked);

    CXsglManager *manager = CXsglManager::instance();
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamGpglGplbPage::onResponseGetProjectDetial);
    connect(manager, &CXsglManager::signal_getxsglzrrlist, this, [this](qlonglong id, const QString &) {
        if (isMine(id))
            scheduleMemberFill();
    });
    // Assigning customers and taking them out of the pool both change this list, so both answers
    // take the same way back.
    connect(manager, &CXsglManager::signal_allotCustomer, this, &CTeamGpglGplbPage::reloadAfterAction);
    connect(manager, &CXsglManager::signal_customerPutDiscs, this, &CTeamGpglGplbPage::reloadAfterAction);
}

// The cast holds because the constructor passes a table of just this type.
CXsglGplbTable *CTeamGpglGplbPage::gplbTable() const
{
    return static_cast<CXsglGplbTable *>(table());
}

// The query does not wait for the person list. On the first activation the box is still empty, so
// the query goes out with member 0, and the box is filled when the answer arrives.
void CTeamGpglGplbPage::activate()
{
    refreshRights();
    reloadList(true);
    table()->onActivated();
    CXsglManager::instance()->requestListCustomerMember(teamId, -1, QString());
}

// An administrator sees the assignment and export buttons, others see just the one for taking
// customers out; the two sets are never shown together.
void CTeamGpglGplbPage::refreshRights()
{
    const bool admin = CTeamManager::instance()->myTeamRole(teamId);
    table()->setCompanyAdmin(admin);
    button(this, "btnKhfp")->setVisible(admin);
    button(this, "exportExcelButton")->setVisible(admin);
    button(this, "btnTcgp")->setVisible(!admin);
}

void CTeamGpglGplbPage::onResponseGetProjectDetial(qlonglong id)
{
    if (!isMine(id))
        return;
    refreshRights();
    // Not forced: new company details change the rights here, and the rows are asked for again
    // just if a filter differs from the last query.
    reloadList(false);
}

void CTeamGpglGplbPage::reloadAfterAction(qlonglong id)
{
    if (!isMine(id))
        return;
    // Cleared before the reload, so that customers that have just been moved do not stay ticked
    // for the next action.
    CXsglManager::instance()->clearCheckedCustomers(-1);
    reloadKeepingSearch();
}

void CTeamGpglGplbPage::onBtnKhfpClicked()
{
    QList<SaleCustomerBean> customers;
    table()->checkedCustomers(customers);
    openAssignment(teamId, customers);
}

// The dialog needs the whole customer records, so these are collected here, where the export below
// makes do with ids.
void CTeamGpglGplbPage::onBtnTcgpClicked()
{
    QList<SaleCustomerBean> customers;
    table()->checkedCustomers(customers);
    if (customers.isEmpty()) {
        CTools::showTip(QStringLiteral("请先选择客户!"));
        return;
    }
    auto *dialog = qobject_cast<tcgpWidget *>(
        ShowWidgetByName<tcgpWidget>(QStringLiteral("tcgpWidget"), QStringLiteral("提出公盘")));
    if (!dialog)
        return;
    dialog->setCompanyId(teamId);
    dialog->setCustomers(customers);
}

void CTeamGpglGplbPage::onBtnExportExcelClicked()
{
    QList<qint64> ids;
    table()->checkedCustomerIds(ids);
    if (ids.isEmpty()) {
        CTools::showTip(QStringLiteral("请先选择客户!"));
        return;
    }
    salesexport::exportCustomers(salesexport::CustomerList::PublicPool, teamId, ids);
}

// --- pending approvals

CTeamGpglDsplbPage::CTeamGpglDsplbPage(QWidget *parent)
    : CSalesCustomerPage(QStringLiteral("CTeamGpglDsplbPage"), new CXsglDsplbTable, true, parent)
{
    connect(addButton(QStringLiteral("btnQbtg"), QStringLiteral("全部通过")), &QPushButton::clicked, this,
        &CTeamGpglDsplbPage::onBtnQbtgClicked);
    connect(addButton(QStringLiteral("btnQbbh"), QStringLiteral("全部驳回"), "secondary"),
        &QPushButton::clicked, this, &CTeamGpglDsplbPage::onBtnQbbhClicked);
    addFilterStretch();
    // The bar is 77 px high, so 20 px above and below leave 37 px for buttons of 34 px plus two 1
    // px borders.
    filterLayout()->setContentsMargins(30, 20, 30, 20);

    CXsglManager *manager = CXsglManager::instance();
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this, [this](qlonglong id) {
        if (!isMine(id))
            return;
        refreshRights();
        // Forced, because this page has no filters: after its first query an unforced reload would
        // find nothing changed and send nothing.
        reloadList(true);
    });
    connect(manager, &CXsglManager::signal_getxsglrole, this, [this](qlonglong id, const QString &) {
        if (isMine(id))
            dsplbTable()->onRoleChanged();
    });
    connect(manager, &CXsglManager::signal_approvalCustomer, this, [this](qlonglong id) {
        // The container's pending count follows from the new counts.
        CXsglManager::instance()->requestListApprovalRecord(id);
        // The test comes after the request for the counts, so the counts are renewed even while
        // this page is off screen or shows another company.
        if (!isMine(id))
            return;
        CXsglManager::instance()->clearCheckedCustomers(3);
        reloadKeepingSearch();
    });
    connect(manager, &CXsglManager::signal_approvalCustomerFailed, this, &CTeamGpglDsplbPage::showRefusal);
}

CXsglDsplbTable *CTeamGpglDsplbPage::dsplbTable() const
{
    return static_cast<CXsglDsplbTable *>(table());
}

// The rights come first, so the table knows whether the user is an administrator before its rows
// are asked for.
void CTeamGpglDsplbPage::activate()
{
    refreshRights();
    reloadList(true);
    table()->onActivated();
    CXsglManager::instance()->requestListTab(teamId, 0);
}

// With force false this sends a query just when none was sent since the company was set, as there
// is no filter that could differ; pass true to get fresh rows.
void CTeamGpglDsplbPage::reloadPendingApprovals(bool force)
{
    reloadList(force);
}

void CTeamGpglDsplbPage::refreshRights()
{
    const bool admin = CTeamManager::instance()->myTeamRole(teamId);
    table()->setCompanyAdmin(admin);
    // Hides the holder around the bar. It has a fixed height of 77 px, so hiding the bar alone
    // would leave an empty strip above the table.
    filterBar()->parentWidget()->setVisible(admin);
}

// The ids collected here just tell whether anything is ticked. The action reads the ticks again
// after the confirmation, so what is sent is the selection at that moment.
void CTeamGpglDsplbPage::confirm(const QString &message, void (CTeamGpglDsplbPage::*action)())
{
    QList<qint64> ids;
    table()->checkedCustomerIds(ids);
    if (ids.isEmpty()) {
        CTools::showTip(QStringLiteral("请先选择客户!"));
        return;
    }
    confirmThen(message, this, [this, action] { (this->*action)(); });
}

void CTeamGpglDsplbPage::onBtnQbtgClicked()
{
    confirm(QStringLiteral("确定将所选客户信息全部通过审批？"), &CTeamGpglDsplbPage::onApprovalOKCustomer);
}

void CTeamGpglDsplbPage::onBtnQbbhClicked()
{
    confirm(QStringLiteral("确定将所选客户信息全部驳回?"), &CTeamGpglDsplbPage::onApprovalNoCustomer);
}

// The 1 stands for approval; onApprovalNoCustomer sends 0 with the same kind of id list to reject.
void CTeamGpglDsplbPage::onApprovalOKCustomer()
{
    QList<qint64> ids;
    table()->checkedCustomerIds(ids);
    CXsglManager::instance()->requestApprovalCustomer(teamId, 1, ids);
}

void CTeamGpglDsplbPage::onApprovalNoCustomer()
{
    QList<qint64> ids;
    table()->checkedCustomerIds(ids);
    CXsglManager::instance()->requestApprovalCustomer(teamId, 0, ids);
}

// --- customer pool

CTeamKhglKplbPage::CTeamKhglKplbPage(QWidget *parent)
    : CSalesCustomerPage(QStringLiteral("CTeamKhglKplbPage"), new CXsglKplbTable, false, parent)
{
    addDateFilter(QStringLiteral("创建日期："));
    // Added before the stretch, so the template link stays on the left beside the dates, while
    // import and assignment go to the right.
    connect(addButton(QStringLiteral("xzmbButton"), QStringLiteral("下载模板"), "link"),
        &QPushButton::clicked, this, &CTeamKhglKplbPage::onBtnXzmbClicked);
    addFilterStretch();
    connect(addButton(QStringLiteral("btnImport"), QStringLiteral("导入")), &QPushButton::clicked, this,
        &CTeamKhglKplbPage::onBtnImportClicked);
    connect(addButton(QStringLiteral("btnKhfp"), QStringLiteral("客户分配")), &QPushButton::clicked, this,
        &CTeamKhglKplbPage::onBtnKhfpClicked);
    CXsglManager *manager = CXsglManager::instance();
    connect(manager, &CXsglManager::signal_allotCustomer, this, &CTeamKhglKplbPage::onResponseFpkh);
    connect(manager, &CXsglManager::signal_updateCustomer, this, &CTeamKhglKplbPage::onResponseFpkh);
}

// No rights are looked up and no person list is requested: this page has no person box and shows
// the same buttons to everyone.
void CTeamKhglKplbPage::activate()
{
    reloadList(true);
    table()->onActivated();
}

void CTeamKhglKplbPage::onBtnImportClicked()
{
    auto *dialog = qobject_cast<khdrWidget *>(
        ShowWidgetByName<khdrWidget>(QStringLiteral("khdrWidget"), QStringLiteral("导入")));
    if (!dialog)
        return;
    dialog->setCompanyId(teamId);
    // ShowWidgetByName may hand back a dialog that is already connected. The unique connection
    // keeps a second click from running onResponseDrwc twice for one import; it needs a member
    // function, as Qt cannot compare lambdas.
    connect(dialog, &khdrWidget::signal_uploadFinished, this, &CTeamKhglKplbPage::onResponseDrwc,
        Qt::UniqueConnection);
}

void CTeamKhglKplbPage::onBtnKhfpClicked()
{
    QList<SaleCustomerBean> customers;
    table()->checkedCustomers(customers);
    openAssignment(teamId, customers);
}

void CTeamKhglKplbPage::onBtnXzmbClicked()
{
    salesexport::downloadTemplate(teamId);
}

// The dialog's signal carries no company id, so there is no isMine test, and the reload goes out
// even if the page is hidden by then.
void CTeamKhglKplbPage::onResponseDrwc()
{
    CTools::showTip(QStringLiteral("导入成功"));
    CXsglManager::instance()->clearCheckedCustomers(0);
    reloadKeepingSearch();
}

// Serves both assigned and updated customers; either may change what the pool shows.
void CTeamKhglKplbPage::onResponseFpkh(qlonglong id)
{
    if (!isMine(id))
        return;
    CXsglManager::instance()->clearCheckedCustomers(0);
    reloadKeepingSearch();
}

// --- not closed

CTeamKhglWcjkhPage::CTeamKhglWcjkhPage(QWidget *parent)
    : CSalesCustomerPage(QStringLiteral("CTeamKhglWcjkhPage"), new CXsglWcjkhlbTable, false, parent)
    , m_labels(new CGjjlMenuWidget)
{
    addDateFilter(QStringLiteral("创建日期："));
    addMemberFilter(QStringLiteral("责任人"));
    // Equal limits pin the box to 100 px in place of the 150 to 180 px that addMemberFilter
    // allows.
    memberBox()->setMinimumWidth(100);
    memberBox()->setMaximumWidth(100);
    m_labels->setObjectName(QStringLiteral("widget_gjjl"));
    m_labels->setFixedSize(100, 36);
    // The label menu was created without a parent; here the filter bar becomes its owner.
    addFilterWidget(m_labels);
    addFilterStretch();
    connect(addButton(QStringLiteral("btnXj"), QStringLiteral("新建")), &QPushButton::clicked, this,
        &CTeamKhglWcjkhPage::onBtnXjClicked);
    connect(addButton(QStringLiteral("btnRgp"), QStringLiteral("扔公盘")), &QPushButton::clicked, this,
        &CTeamKhglWcjkhPage::onBtnRgpClicked);
    connect(addButton(QStringLiteral("btnKhcj"), QStringLiteral("客户成交")), &QPushButton::clicked, this,
        &CTeamKhglWcjkhPage::onBtnKhcjClicked);
    // Lowers the minimum of 90 px set by addButton for the two buttons with short captions.
    for (const char *name : {"btnXj", "btnRgp"})
        button(this, name)->setMinimumWidth(60);

    connect(
        wcjkhTable(), &CXsglWcjkhlbTable::signal_qxkhbj_clicked, this, &CTeamKhglWcjkhPage::onQxkhbjClicked);
    connect(m_labels, &CGjjlMenuWidget::signal_actionclicked, this, &CTeamKhglWcjkhPage::onGjjlActionClicked);
    CXsglManager *manager = CXsglManager::instance();
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this, [this](qlonglong id) {
        if (!isMine(id))
            return;
        // Must come before the reload: it shows or hides the person box, and memberFilter takes
        // its value from the box or from the user accordingly.
        applySalesRole();
        reloadList(false);
    });
    connect(manager, &CXsglManager::signal_getxsglrole, this, [this](qlonglong id, const QString &) {
        if (!isMine(id))
            return;
        applySalesRole();
        // For memberAuth 2 the person list is not requested.
        if (CXsglManager::instance()->saleRole().memberAuth != 2)
            CXsglManager::instance()->requestListCustomerMember(teamId, 1, QString());
    });
    connect(manager, &CXsglManager::signal_getxsglzrrlist, this, [this](qlonglong id, const QString &) {
        if (isMine(id) && !memberBox()->isHidden())
            scheduleMemberFill();
    });
    // Creating or updating a customer reloads the rows and also asks for the person list again;
    // that answer refills the box through scheduleMemberFill. The other actions below just reload.
    const auto created = [this](qlonglong id) {
        if (!isMine(id))
            return;
        reloadAfterAction(id);
        if (CXsglManager::instance()->saleRole().memberAuth != 2)
            CXsglManager::instance()->requestListCustomerMember(teamId, 1, QString());
    };
    connect(manager, &CXsglManager::signal_creatCustomer, this, created);
    connect(manager, &CXsglManager::signal_updateCustomer, this, created);
    connect(manager, &CXsglManager::signal_addCustomerOrder, this, &CTeamKhglWcjkhPage::reloadAfterAction);
    connect(manager, &CXsglManager::signal_customerInDiscs, this, &CTeamKhglWcjkhPage::reloadAfterAction);
    connect(manager, &CXsglManager::signal_response_bjqxkhgjjl, this, &CTeamKhglWcjkhPage::reloadAfterAction);
    connect(manager, &CXsglManager::signal_customerInDiscsFailed, this, &CTeamKhglWcjkhPage::showRefusal);
}

CXsglWcjkhlbTable *CTeamKhglWcjkhPage::wcjkhTable() const
{
    return static_cast<CXsglWcjkhlbTable *>(table());
}

void CTeamKhglWcjkhPage::activate()
{
    applySalesRole();
    reloadList(true);
    table()->onActivated();
    CXsglManager::instance()->requestListTab(teamId, 0);
}

// The company owner sees the person box but neither the closing button nor the one for the public
// pool; others see both buttons. A non-owner with memberAuth 2 has no person box, so memberFilter
// narrows the list to that user.
void CTeamKhglWcjkhPage::applySalesRole()
{
    const bool owner = CTeamManager::instance()->isTeamOwner(teamId);
    table()->setCompanyAdmin(owner);
    const bool plainMember = CXsglManager::instance()->saleRole().memberAuth == 2;
    memberBox()->setVisible(owner || !plainMember);
    button(this, "btnKhcj")->setVisible(!owner);
    button(this, "btnRgp")->setVisible(!owner);
    button(this, "btnXj")->show();
}

qint64 CTeamKhglWcjkhPage::memberFilter() const
{
    // While the box is shown its choice counts, with 0 for all. Since the value depends on the box
    // being shown, a change of role alone can make an unforced reload send a query.
    if (!memberBox()->isHidden())
        return boxMember(memberBox());
    // Without the box the list is the user's own customers.
    TaskBo company;
    if (!CTeamManager::instance()->teamById(company, teamId))
        return 0;
    return company.memberEntryValue(CUserManager::instance()->currentUserId());
}

QString CTeamKhglWcjkhPage::labelFilter() const
{
    return m_labels->currentCode();
}

// Refills the box and selects a row by code, then reloads once. The signal is connected again at
// the very end; connected earlier, the selection would run filterChanged, which clears the ticks
// and resets the search.
void CTeamKhglWcjkhPage::fillMemberBox()
{
    CComboBox *box = memberBox();
    if (box->isHidden())
        return;
    TaskBo company;
    CTeamManager::instance()->teamById(company, teamId);
    // -1 marks a box without entries, as before the first fill or after a company change; 0 means
    // that "all" was chosen, and that choice is kept.
    const qint64 previous = box->count() > 0 ? boxMember(box) : -1;
    box->disconnect(this);
    box->clearItems();
    box->addItemText(QStringLiteral("责任人"), 0);
    int chosen = 0;
    int n = 0;
    for (const SaleMemberItem &member : CXsglManager::instance()->responsiblePersons()) {
        box->addItemText(member.name, member.id);
        // Row 0 is the "all" entry, so persons count from 1. With ids 5, 8 and 9 and an earlier
        // choice of 8, n is 2 at the match and row 2 is selected.
        ++n;
        // The first fill picks the user; later fills keep the user's choice.
        if (previous == -1 && CUserManager::instance()->isCurrentUser(company.memberPersonId(member.id)))
            chosen = n;
        if (previous == member.id)
            chosen = n;
    }
    // Without a match, for example when the earlier person has left the list, no row is selected
    // here.
    if (chosen != 0)
        box->setCurrentRow(chosen);
    // Sends a query just if the selection differs from the last one. After a first query with
    // member 0, picking the user with id 8 sends a second; a later refill that keeps 8 sends none.
    reloadList(false);
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CTeamKhglWcjkhPage::currentBmChanged);
    box->connectIndexChanged();
}

void CTeamKhglWcjkhPage::resizeEvent(QResizeEvent *event)
{
    CSalesCustomerPage::resizeEvent(event);
    // A page 950 px wide has gaps of 20 px; at 949 px they shrink to 10 so that the filters and
    // buttons still fit.
    filterLayout()->setSpacing(width() >= 950 ? 20 : 10);
}

void CTeamKhglWcjkhPage::reloadAfterAction(qlonglong id)
{
    if (!isMine(id))
        return;
    CXsglManager::instance()->clearCheckedCustomers(1);
    reloadKeepingSearch();
}

void CTeamKhglWcjkhPage::onGjjlActionClicked(int)
{
    if (!isVisible())
        return;
    CXsglManager::instance()->clearCheckedCustomers(1);
    // Forced, so choosing the label already set fetches the rows again.
    reloadList(true);
}

void CTeamKhglWcjkhPage::onBtnXjClicked()
{
    auto *form = qobject_cast<xjkhWidget *>(
        ShowWidgetByName<xjkhWidget>(QStringLiteral("xjkhWidget"), QStringLiteral("新建")));
    if (form)
        form->setCustomer(true, teamId, 0, 0, 1);
}

// Closing works on exactly one customer: none or two ticked ids end in a tip. Unlike the other
// buttons it reads just the ticks of the page on display.
void CTeamKhglWcjkhPage::onBtnKhcjClicked()
{
    const QList<qint64> ids = table()->checkedIdsOnPage();
    if (ids.isEmpty()) {
        CTools::showTip(QStringLiteral("请先选择客户!"));
        return;
    }
    if (ids.size() > 1) {
        CTools::showTip(QStringLiteral("一次只能选择1个客户成交!"));
        return;
    }
    auto *dialog = qobject_cast<khcjWidget *>(
        ShowWidgetByName<khcjWidget>(QStringLiteral("khcjWidget"), QStringLiteral("客户成交")));
    if (dialog)
        dialog->setCustomer(teamId, ids.first());
}

void CTeamKhglWcjkhPage::onBtnRgpClicked()
{
    QList<qint64> ids;
    table()->checkedCustomerIds(ids);
    if (ids.isEmpty()) {
        CTools::showTip(QStringLiteral("请先选择客户!"));
        return;
    }
    // The ids are copied into the handler, so the customers moved are those ticked when the
    // question was asked, even if the ticks change while it is open.
    confirmThen(QStringLiteral("确定要将所选客户信息扔入公盘？"), this,
        [this, ids] { CXsglManager::instance()->requestInDiscs(teamId, ids); });
}

// The customer and number in the signal are not used, as the request names just the company and
// clears the marks of all its customers.
void CTeamKhglWcjkhPage::onQxkhbjClicked(qint64, int)
{
    if (!isVisible())
        return;
    confirmThen(QStringLiteral("是否取消所有标记状态？"), this,
        [this] { CXsglManager::instance()->requestEditCustomerCallTag(teamId, 0); });
}

// --- closed

CTeamKhglYcjkhPage::CTeamKhglYcjkhPage(QWidget *parent)
    : CSalesCustomerPage(QStringLiteral("CTeamKhglYcjkhPage"), new CXsglYcjkhlbTable, false, parent)
{
    addDateFilter(QStringLiteral("成交日期："));
    addMemberFilter(QStringLiteral("责任人"));
    addFilterStretch();
    connect(addButton(QStringLiteral("btnExportExcel"), QStringLiteral("导出Excel")), &QPushButton::clicked,
        this, &CTeamKhglYcjkhPage::onBtnExportExcelClicked);
    CXsglManager *manager = CXsglManager::instance();
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this, [this](qlonglong id) {
        if (!isMine(id))
            return;
        // Done before the reload, as a hidden box makes the base class send member 0 in place of
        // the box's choice.
        updateMemberFilterVisibility();
        reloadList(false);
    });
    connect(manager, &CXsglManager::signal_getxsglrole, this, [this](qlonglong id, const QString &) {
        if (!isMine(id))
            return;
        updateMemberFilterVisibility();
        // The second argument tells the lists apart: 2 here, 1 on the page of customers not closed
        // and -1 for the public pool.
        if (CXsglManager::instance()->saleRole().memberAuth != 2)
            CXsglManager::instance()->requestListCustomerMember(teamId, 2, QString());
    });
    connect(manager, &CXsglManager::signal_getxsglzrrlist, this, [this](qlonglong id, const QString &) {
        // A hidden box is not refilled; once the role makes it visible, the list requested above
        // brings its entries.
        if (isMine(id) && !memberBox()->isHidden())
            scheduleMemberFill();
    });
}

void CTeamKhglYcjkhPage::activate()
{
    updateMemberFilterVisibility();
    reloadList(true);
    table()->onActivated();
    CXsglManager::instance()->requestListTab(teamId, 0);
}

// Shown to anyone with a team role in the company, and to others unless memberAuth is 2.
void CTeamKhglYcjkhPage::updateMemberFilterVisibility()
{
    memberBox()->setVisible(
        CTeamManager::instance()->myTeamRole(teamId) || CXsglManager::instance()->saleRole().memberAuth != 2);
}

// The ids come from the table's ticks, and the list kind tells the export that they are closed
// customers.
void CTeamKhglYcjkhPage::onBtnExportExcelClicked()
{
    QList<qint64> ids;
    table()->checkedCustomerIds(ids);
    if (ids.isEmpty()) {
        CTools::showTip(QStringLiteral("请先选择客户!"));
        return;
    }
    salesexport::exportCustomers(salesexport::CustomerList::Closed, teamId, ids);
}
