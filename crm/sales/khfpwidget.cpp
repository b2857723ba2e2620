/*
 * Lets the user pick one sales member and assigns a list of customers to that person.
 * setCompanyId() requests the departments, whose answer fills the tree; ticks there arrive in
 * onAddItems(), and the picked list on the right is the one source for the tree's ticks, the count
 * and the send button. Sending translates the picked person id into a member id, builds one item
 * per customer and sets m_waiting until the manager reports success or failure. setCustomers()
 * must have been called before sending, or there is nothing to assign.
 */
#include <crm/sales/khfpwidget.h>

#include <crm/sales/csalesmembertree.h>
#include <crm/sales/salesdialog.h>
#include <data/business/cxsglmanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

khfpWidget::khfpWidget(QWidget *parent)
    : CUserDialog(parent)
{
    const salesdialog::Frame frame = salesdialog::build(this, QStringLiteral("客户分配"), QSize(600, 600));
    // The layout's parentWidget() is the widget it is installed on, which is to own the controls
    // below.
    QWidget *body = frame.body->parentWidget();
    auto *hint = new QHBoxLayout;
    hint->setContentsMargins(20, 20, 20, 10);
    auto *first = new QLabel(QStringLiteral("将已选客户信息分配给成员"), body);
    first->setStyleSheet(QStringLiteral("font-size: 14px; color: rgb(102, 102, 102);"));
    auto *second = new QLabel(QStringLiteral("（只能选择1人）"), body);
    second->setStyleSheet(QStringLiteral("font-size: 14px; color: #FC4C45;"));
    hint->addWidget(first);
    hint->addWidget(second);
    hint->addStretch();
    frame.body->addLayout(hint);

    auto *panel = new QWidget(body);
    panel->setObjectName(QStringLiteral("widget_bak"));
    panel->setFixedWidth(560);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(
        QStringLiteral("QWidget#widget_bak{border:1px solid #dbdbdb;}"
                       "QTreeWidget{border:none;border-right:1px solid #dbdbdb;}"
                       "QTreeWidget::item:hover,QTreeWidget::item:selected{background:#f8f8f8;color:#666666;}"
                       "QListWidget{border:none;}"));
    auto *columns = new QHBoxLayout(panel);
    columns->setContentsMargins(1, 1, 1, 1);
    columns->setSpacing(0);
    auto *left = new QVBoxLayout;
    auto *choose = new QLabel(QStringLiteral("选择："), panel);
    choose->setMinimumHeight(32);
    choose->setStyleSheet(QStringLiteral("font-size: 14px; color: rgb(102, 102, 102); padding-left: 10px;"));
    m_tree = new CSalesMemberTree(panel);
    m_tree->setObjectName(QStringLiteral("srcTreeWidget"));
    m_tree->setIndentation(0);
    left->addWidget(choose);
    left->addWidget(m_tree, 1);
    auto *right = new QVBoxLayout;
    auto *header = new QHBoxLayout;
    header->setContentsMargins(10, 0, 0, 0);
    m_count = new QLabel(QStringLiteral("已选择："), panel);
    m_count->setObjectName(QStringLiteral("selectcountlabel"));
    m_count->setMinimumHeight(48);
    m_count->setStyleSheet(QStringLiteral("font-size: 14px; color: rgb(102, 102, 102);"));
    auto *clear = new QPushButton(panel);
    clear->setObjectName(QStringLiteral("clearButton"));
    clear->setFixedSize(32, 32);
    clear->setToolTip(QStringLiteral("删除全部"));
    clear->setStyleSheet(
        QStringLiteral("border:none;image:url(:/style/blue/yunpan/yunpan_btn_delete_n.png);"));
    header->addWidget(m_count);
    header->addStretch();
    header->addWidget(clear);
    m_picked = new CSelectListWidget(panel);
    m_picked->setObjectName(QStringLiteral("dstListWidget"));
    right->addLayout(header);
    right->addWidget(m_picked, 1);
    // Equal stretch factors split the 560 pixel panel evenly between the tree and the picked list.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *center = new QHBoxLayout;
    center->addStretch();
    center->addWidget(panel);
    center->addStretch();
    frame.body->addLayout(center, 1);

    m_error = new QLabel(body);
    m_error->setObjectName(QStringLiteral("label_error"));
    // The text may come from the service, so it is shown literally and not interpreted as rich
    // text.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setStyleSheet(QStringLiteral("color: #FC4C45; font: 14px \"微软雅黑\"; padding-top: 10px;"));
    m_error->hide();
    frame.body->addWidget(m_error);
    QPushButton *cancel
        = salesdialog::cancelButton(body, QStringLiteral("cancelBtn"), QStringLiteral("取消"));
    m_send = salesdialog::okButton(body, QStringLiteral("sendBtn"), QStringLiteral("确定"));
    // Stays off until updateCountLabel() finds a picked row.
    m_send->setEnabled(false);
    QHBoxLayout *footer = salesdialog::footer(cancel, m_send);
    footer->setContentsMargins(0, 20, 0, 30);
    frame.body->addLayout(footer);

    connect(frame.close, &QPushButton::clicked, this, &QWidget::close);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_send, &QPushButton::clicked, this, &khfpWidget::on_sendBtn_clicked);
    connect(clear, &QPushButton::clicked, this, &khfpWidget::onBtnClearClicked);
    connect(m_tree, &CSalesMemberTree::signal_items_selected, this, &khfpWidget::onAddItems);
    connect(m_picked, &CSelectListWidget::signal_itemdeleted, this, &khfpWidget::onDeleteItem);
    CXsglManager *sales = CXsglManager::instance();
    connect(sales, &CXsglManager::signal_departments, this, &khfpWidget::onResponseDepartment);
    // The manager is shared, and its signal names only the company. m_waiting therefore keeps a
    // dialog that has sent nothing from closing on an answer meant for another one.
    connect(sales, &CXsglManager::signal_allotCustomer, this, [this](qlonglong id) {
        if (m_waiting && id == m_companyId) {
            m_waiting = false;
            close();
        }
    });
    connect(
        sales, &CXsglManager::signal_allotCustomerFailed, this, [this](qlonglong id, const QString &message) {
            if (!m_waiting || id != m_companyId)
                return;
            // Cleared before updateCountLabel(), which reads it; in the other order the send
            // button would stay disabled and the user could not try again.
            m_waiting = false;
            updateCountLabel();
            showError(message.isEmpty() ? QStringLiteral("分配失败，请稍后重试") : message);
        });
}

// Stores the id before requesting, because onResponseDepartment() compares the answer with it.
void khfpWidget::setCompanyId(qint64 companyId)
{
    m_companyId = companyId;
    CXsglManager::instance()->requestListDepartment(companyId, 1);
}

void khfpWidget::setCustomers(const QList<SaleCustomerBean> &customers)
{
    m_customers = customers;
}

// Builds one map per department with type 0 and, under items, one map per person with type 1. If
// memberId is 7 and the persons have spareVal 3, 7 and 9, the resulting order is 7, 3, 9, with the
// title of 7 marked as head.
QVariantList khfpWidget::treeItems(const QList<SaleDepartmentBean> &departments)
{
    QVariantList groups;
    for (const SaleDepartmentBean &department : departments) {
        QVariantList members;
        for (const PersonBean &person : department.personList) {
            QVariantMap member {{QStringLiteral("id"), person.id}, {QStringLiteral("type"), 1},
                {QStringLiteral("iconid"), person.id}, {QStringLiteral("title"), person.displayName()}};
            // A spareVal that is empty or not a number converts to 0, so without the second test a
            // department with memberId 0 would show all such persons as heads.
            if (person.spareVal.toLongLong() == department.memberId && department.memberId != 0) {
                member.insert(QStringLiteral("title"), person.displayName() + QStringLiteral("(部门负责人)"));
                members.prepend(member);
            } else {
                members.append(member);
            }
        }
        groups.append(
            QVariantMap {{QStringLiteral("id"), department.departmentId}, {QStringLiteral("type"), 0},
                {QStringLiteral("title"), department.departmentName}, {QStringLiteral("items"), members}});
    }
    return groups;
}

// The tree and the picked list work with person ids, while the assignment needs the member id. For
// someone listed in several departments, the first one decides.
qint64 khfpWidget::memberIdOf(const QList<SaleDepartmentBean> &departments, qint64 personId)
{
    for (const SaleDepartmentBean &department : departments) {
        for (const PersonBean &person : department.personList) {
            if (person.id == personId)
                return person.spareVal.toLongLong();
        }
    }
    return 0;
}

// Each item joins two ids of the customer: responsibilityId becomes the item's own id and the
// customer's id its target. The member is the same in all of them. If every customer has id 0, the
// list is empty and on_sendBtn_clicked() sends nothing.
QList<SaleAssignItem> khfpWidget::allotments(const QList<SaleCustomerBean> &customers, qint64 memberId)
{
    QList<SaleAssignItem> items;
    for (const SaleCustomerBean &customer : customers) {
        if (customer.id == 0)
            continue;
        SaleAssignItem item;
        item.id = customer.responsibilityId;
        item.targetId = customer.id;
        item.memberId = memberId;
        items.append(item);
    }
    return items;
}

void khfpWidget::onResponseDepartment(qlonglong companyId)
{
    if (companyId != m_companyId)
        return;
    // Kept as a member because onAddItem() and memberIdOf() look persons up in it later.
    m_departments = CXsglManager::instance()->departments(companyId);
    m_tree->setItems(treeItems(m_departments));
    // New tree items know nothing of an existing pick, so its id is handed over again.
    syncTreeChecks();
}

// A QSet has no defined order, so if several ids come at once it is not determined which one takes
// the free place. The sync afterwards gives the tree only the id that was really taken.
void khfpWidget::onAddItems(const QSet<qint64> &ids)
{
    for (qint64 id : ids)
        onAddItem(id);
    syncTreeChecks();
}

// Looks the person up in the user directory first and then in the loaded departments. An id known
// to neither is dropped without a message.
void khfpWidget::onAddItem(qint64 personId)
{
    // One member only: a second pick is dropped.
    if (m_picked->count() > 0)
        return;
    PersonBean person;
    if (!CUserManager::instance()->personById(personId, person, true)) {
        // People of the sales departments that the directory does not hold yet.
        bool found = false;
        // The short circuit stops further lookups after the first hit, so person keeps what that
        // department filled in.
        for (const SaleDepartmentBean &department : qAsConst(m_departments))
            found = found || department.findPerson(personId, person);
        if (!found)
            return;
    }
    m_picked->addSelectItem(CSelectListWidget::personItem(personId, person.displayName()), false);
    updateCountLabel();
}

// The argument is not needed, because the count and the ticks are both read afresh from the picked
// list.
void khfpWidget::onDeleteItem(qint64)
{
    updateCountLabel();
    syncTreeChecks();
}

void khfpWidget::onBtnClearClicked()
{
    m_picked->clearItems();
    updateCountLabel();
    syncTreeChecks();
}

// Also the one place that decides whether sending is allowed: a row must be picked and no answer
// may be outstanding. Call it after each change to the picks or to m_waiting.
void khfpWidget::updateCountLabel()
{
    const int rows = m_picked->count();
    m_count->setText(rows > 0 ? QStringLiteral("添加：%1 个").arg(rows) : QStringLiteral("添加："));
    m_send->setEnabled(rows > 0 && !m_waiting);
}

// Goes one way, from the picked list to the tree, so a tick the list did not accept does not stay.
void khfpWidget::syncTreeChecks()
{
    m_tree->setCheckedIds(m_picked->selectedIds());
}

void khfpWidget::showError(const QString &text)
{
    m_error->setText(text);
    m_error->show();
}

// All checks come before m_waiting is set, so a refused attempt leaves the dialog usable and only
// shows its reason.
void khfpWidget::on_sendBtn_clicked()
{
    if (m_waiting || m_picked->count() == 0)
        return;
    // At most one row exists, so the first row id is the picked person.
    const qint64 memberId = memberIdOf(m_departments, m_picked->rowIds().value(0));
    if (memberId == 0) {
        showError(QStringLiteral("所选成员不属于销售部门，请重新选择"));
        return;
    }
    const QList<SaleAssignItem> items = allotments(m_customers, memberId);
    if (items.isEmpty()) {
        showError(QStringLiteral("没有可分配的客户"));
        return;
    }
    // Set before updateCountLabel() so that the button goes off, and before the request so that
    // its answer is accepted.
    m_waiting = true;
    m_error->hide();
    updateCountLabel();
    CXsglManager::instance()->requestAllotCustomer(m_companyId, items);
}
