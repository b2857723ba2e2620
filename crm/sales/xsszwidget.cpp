/*
 * Builds the dialog that assigns a head to each sales department. setCompanyId asks CXsglManager
 * for the departments, and its signal leads through onResponseDepartment to fillDepartments, which
 * makes the rows of page 0. A row's button fills page 1 through onChangeManager, and confirming
 * there writes the pick back into that row without contacting the service. on_okBtn_clicked later
 * gathers the rows into a single request, and m_sending holds off reloads and a second send until
 * onEdited or onEditRefused ends it. The rows hold the pending choices, while m_departments holds
 * the service's records they are checked against.
 */
#include <crm/sales/xsszwidget.h>

#include <crm/sales/salesdialog.h>
#include <data/business/cxsglmanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The selectors go by the object names set in the constructors below, so renaming a widget there
// silently loses its style here.
const char kRowStyle[] = R"(
QLabel#headlabel { image: url(:/style/blue/team/department.png); }
QLabel#label_bmName, QLabel#label_name, QLabel#labelName { font: 14px "微软雅黑"; color: #333333; }
QPushButton#btn_setManager { border: none; background: transparent; font: 14px "微软雅黑"; color: #409cf2; }
QRadioButton#btn_select::indicator { width: 16px; height: 16px; }
QRadioButton#btn_select::indicator:unchecked { image: url(:/style/blue/team/radiobutton_unchecked.png); }
QRadioButton#btn_select::indicator:checked { image: url(:/style/blue/team/radiobutton_checked.png); }
QListWidget { border: none; background: white; }
QLabel#label { font: 14px "微软雅黑"; color: #666666; }
)";

// Measures with the label's font at the time of the call. The result is plain text that doesn't
// follow later font or size changes, so callers keep the full text in the tooltip.
QString elided(const QLabel *label, const QString &text, int width)
{
    return label->fontMetrics().elidedText(text, Qt::ElideRight, width);
}

} // namespace

xsszBMitem::xsszBMitem(qint64 departmentId, QWidget *parent)
    : QWidget(parent)
    , m_departmentId(departmentId)
{
    setMinimumWidth(500);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *namePart = new QWidget(this);
    namePart->setObjectName(QStringLiteral("widget_2"));
    // The icon (30), the spacing (10), the longest elided name (200) and the right margin (40) add
    // up to 280, which fits this minimum.
    namePart->setMinimumWidth(300);
    auto *nameLayout = new QHBoxLayout(namePart);
    nameLayout->setSpacing(10);
    nameLayout->setContentsMargins(0, 0, 40, 0);
    auto *head = new QLabel(namePart);
    head->setObjectName(QStringLiteral("headlabel"));
    head->setFixedSize(30, 30);
    m_name = new QLabel(namePart);
    m_name->setObjectName(QStringLiteral("label_bmName"));
    nameLayout->addWidget(head);
    nameLayout->addWidget(m_name, 1);
    auto *managerPart = new QWidget(this);
    managerPart->setObjectName(QStringLiteral("widget_3"));
    // Head text is elided at 140; with the spacing of 12 that leaves 48 of these 200 pixels for
    // the button. Widening one of them needs a look at the others.
    managerPart->setMaximumWidth(200);
    auto *managerLayout = new QHBoxLayout(managerPart);
    managerLayout->setSpacing(12);
    managerLayout->setContentsMargins(0, 0, 0, 0);
    managerLayout->addStretch();
    m_manager = new QLabel(managerPart);
    m_manager->setObjectName(QStringLiteral("label_name"));
    m_button = new QPushButton(managerPart);
    m_button->setObjectName(QStringLiteral("btn_setManager"));
    m_button->setCursor(Qt::PointingHandCursor);
    managerLayout->addWidget(m_manager);
    managerLayout->addWidget(m_button);
    layout->addWidget(namePart, 1);
    layout->addWidget(managerPart);
    m_manager->hide();
    m_button->setText(QStringLiteral("设置部门负责人"));
    connect(m_button, &QPushButton::clicked, this, &xsszBMitem::on_btn_setManager_clicked);
}

void xsszBMitem::setDepartmentName(const QString &name)
{
    m_name->setToolTip(name);
    m_name->setText(elided(m_name, name, kNameWidth));
}

// Keeps the whole person, since managerId reads the id from it later. The width limit applies to
// prefix and name together, so a long name loses its end while the prefix stays readable.
void xsszBMitem::setManager(const PersonBean &person)
{
    m_person = person;
    const QString text = QStringLiteral("部门负责人：") + person.displayName();
    m_manager->setToolTip(text);
    m_manager->setText(elided(m_manager, text, kManagerWidth));
    m_manager->show();
    m_button->setText(QStringLiteral("修改"));
}

// Clearing the id alone is enough to make managerId return 0, the value used throughout for "no
// head". The label keeps its old text but is hidden until the next setManager.
void xsszBMitem::clearManager()
{
    m_person.spareVal.clear();
    m_manager->hide();
    m_button->setText(QStringLiteral("设置部门负责人"));
}

// The member id is kept as text in spareVal; text that isn't a number converts to 0 and so counts
// as no head.
qint64 xsszBMitem::managerId() const
{
    return m_person.spareVal.toLongLong();
}

void xsszBMitem::on_btn_setManager_clicked()
{
    // The row changes nothing itself. It passes the currently chosen head, which may differ from
    // the one the service sent, so that page 1 opens with the pending choice checked.
    emit signal_changeManager(m_departmentId, managerId());
}

xsszMemberItem::xsszMemberItem(QWidget *parent)
    : QWidget(parent)
{
    // At this width the parts fit closely: button 16, spacing 20, icon 30, spacing 12, name 400
    // and right margin 20 make 498 of 500.
    resize(500, 56);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(20);
    layout->setContentsMargins(0, 0, 0, 0);
    m_select = new QRadioButton(this);
    m_select->setObjectName(QStringLiteral("btn_select"));
    m_select->setFixedSize(16, 16);
    // Each row has its own button; the dialog keeps them exclusive.
    m_select->setAutoExclusive(false);
    auto *person = new QWidget(this);
    auto *personLayout = new QHBoxLayout(person);
    personLayout->setSpacing(12);
    personLayout->setContentsMargins(0, 0, 20, 0);
    m_icon = new CLabel(person);
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(30, 30);
    m_icon->setPixmap(QPixmap(QStringLiteral(":/style/blue/team/team_task_xinjian_head_n.png"))
                          .scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_name = new QLabel(person);
    m_name->setObjectName(QStringLiteral("labelName"));
    personLayout->addWidget(m_icon);
    personLayout->addWidget(m_name, 1);
    layout->addWidget(m_select);
    layout->addWidget(person, 1);
    // clicked is emitted for user clicks but not for setChecked, so the dialog can uncheck other
    // rows without being called back for each of them.
    connect(m_select, &QRadioButton::clicked, this, &xsszMemberItem::on_btn_select_clicked);
}

void xsszMemberItem::setPerson(const PersonBean &person)
{
    m_person = person;
    m_name->setToolTip(person.displayName());
    m_name->setText(elided(m_name, person.displayName(), kNameWidth));
    // The picture is looked up by person.id, whereas the choice of a head goes by spareVal; the
    // two fields are not interchangeable.
    m_icon->setUserId(person.id);
}

void xsszMemberItem::setChecked(bool checked)
{
    m_select->setChecked(checked);
}

bool xsszMemberItem::isChecked() const
{
    return m_select->isChecked();
}

void xsszMemberItem::on_btn_select_clicked(bool)
{
    emit signal_clicked();
}

xsszWidget::xsszWidget(QWidget *parent)
    : CUserDialog(parent)
{
    const salesdialog::Frame frame = salesdialog::build(this, QStringLiteral("销售设置"), QSize(600, 600));
    frame.title->setObjectName(QStringLiteral("label_3"));
    QWidget *body = frame.body->parentWidget();
    // Appended to the body's existing style instead of replacing it, and set on the body so that
    // rows inserted later inherit it. fromUtf8 is needed for the font name.
    body->setStyleSheet(body->styleSheet() + QString::fromUtf8(kRowStyle));
    m_pages = new QStackedWidget(body);
    m_pages->setObjectName(QStringLiteral("stackedWidget"));

    // Created without a parent; the stacked widget takes ownership in addWidget below. The order
    // of those calls fixes the indexes: 0 for departments, 1 for members.
    auto *page0 = new QWidget;
    page0->setObjectName(QStringLiteral("page"));
    auto *layout0 = new QVBoxLayout(page0);
    layout0->setContentsMargins(30, 30, 30, 40);
    layout0->setSpacing(0);
    auto *hint = new QLabel(
        QStringLiteral(
            "小提示：以下结构是「公司-组织结构」，使用销售资源管理功能前，请先设置各部门负责人，"
            "部门负责人相当于销售业务中的销售主管。此处设置的「部门负责人」不会同步到「公司-组织结构」，"
            "仅适用于销售资源管理功能。"),
        page0);
    hint->setObjectName(QStringLiteral("label"));
    hint->setWordWrap(true);
    layout0->addWidget(hint);
    auto *listBox = new QVBoxLayout;
    listBox->setContentsMargins(20, 40, 20, 0);
    m_departmentList = new QListWidget(page0);
    m_departmentList->setObjectName(QStringLiteral("bmListWidget"));
    m_departmentList->setFrameShape(QFrame::NoFrame);
    m_departmentList->setSelectionMode(QAbstractItemView::NoSelection);
    listBox->addWidget(m_departmentList);
    layout0->addLayout(listBox, 1);
    m_cancel = salesdialog::cancelButton(page0, QStringLiteral("cancelBtn"), QStringLiteral("取消"));
    m_ok = salesdialog::okButton(page0, QStringLiteral("okBtn"), QStringLiteral("确认"));
    QHBoxLayout *footer0 = salesdialog::footer(m_cancel, m_ok);
    footer0->setContentsMargins(0, 40, 0, 0);
    layout0->addLayout(footer0);

    auto *page1 = new QWidget;
    page1->setObjectName(QStringLiteral("page_2"));
    auto *layout1 = new QVBoxLayout(page1);
    layout1->setContentsMargins(50, 30, 50, 40);
    layout1->setSpacing(0);
    m_personList = new QListWidget(page1);
    m_personList->setObjectName(QStringLiteral("ryListWidget"));
    m_personList->setFrameShape(QFrame::NoFrame);
    m_personList->setSelectionMode(QAbstractItemView::NoSelection);
    layout1->addWidget(m_personList, 1);
    m_cancel2 = salesdialog::cancelButton(page1, QStringLiteral("cancelBtn_2"), QStringLiteral("取消"));
    m_select = salesdialog::okButton(page1, QStringLiteral("selectBtn"), QStringLiteral("确认"));
    QHBoxLayout *footer1 = salesdialog::footer(m_cancel2, m_select);
    footer1->setContentsMargins(0, 40, 0, 0);
    layout1->addLayout(footer1);

    m_pages->addWidget(page0);
    m_pages->addWidget(page1);
    frame.body->addWidget(m_pages, 1);
    // The page 0 buttons wait for fillDepartments, so nothing can be confirmed before there are
    // rows. The page 1 button waits for a member to be chosen.
    m_cancel->setEnabled(false);
    m_ok->setEnabled(false);
    m_select->setEnabled(false);

    connect(frame.close, &QPushButton::clicked, this, &xsszWidget::on_btnClose_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &xsszWidget::on_cancelBtn_clicked);
    connect(m_ok, &QPushButton::clicked, this, &xsszWidget::on_okBtn_clicked);
    connect(m_cancel2, &QPushButton::clicked, this, &xsszWidget::on_cancelBtn_2_clicked);
    connect(m_select, &QPushButton::clicked, this, &xsszWidget::on_selectBtn_clicked);
    connect(m_personList, &QListWidget::itemClicked, this, &xsszWidget::on_ryListWidget_itemClicked);
    // The manager is shared, so its signals may concern another company; each handler compares the
    // company id before acting.
    CXsglManager *sales = CXsglManager::instance();
    connect(sales, &CXsglManager::signal_departments, this, &xsszWidget::onResponseDepartment);
    connect(sales, &CXsglManager::signal_editDepartmentManager, this, &xsszWidget::onEdited);
    connect(sales, &CXsglManager::signal_editDepartmentManagerFailed, this, &xsszWidget::onEditRefused);
}

void xsszWidget::setCompanyId(qint64 companyId)
{
    // Stored before the request because onResponseDepartment drops answers for a different
    // company, which would include one arriving during this call.
    m_companyId = companyId;
    CXsglManager::instance()->requestListDepartment(companyId, 1);
}

// Null for a row outside the list, since QListWidget::item returns null there; callers check
// before use.
xsszBMitem *xsszWidget::departmentRow(int row) const
{
    QListWidgetItem *item = m_departmentList->item(row);
    return item ? qobject_cast<xsszBMitem *>(m_departmentList->itemWidget(item)) : nullptr;
}

xsszMemberItem *xsszWidget::memberRow(int row) const
{
    QListWidgetItem *item = m_personList->item(row);
    return item ? qobject_cast<xsszMemberItem *>(m_personList->itemWidget(item)) : nullptr;
}

// The pointer leads into m_departments and is valid only until that list changes, so look it up
// again instead of keeping it across a reload.
const SaleDepartmentBean *xsszWidget::department(qint64 departmentId) const
{
    for (const SaleDepartmentBean &d : m_departments) {
        if (d.departmentId == departmentId)
            return &d;
    }
    return nullptr;
}

// An answer arriving during a send is ignored, because rebuilding the rows would discard the
// choices a refusal is meant to preserve. At other times a new answer does replace unsent choices.
void xsszWidget::onResponseDepartment(qlonglong companyId)
{
    if (companyId != m_companyId || m_sending)
        return;
    m_departments = CXsglManager::instance()->departments(companyId);
    // A second answer replaces the rows: appending them again would send
    // every department twice.
    m_departmentList->clear();
    // clear() above deleted the items, so the pointers kept here must go as well.
    m_items.clear();
    if (!m_departments.isEmpty())
        fillDepartments();
}

void xsszWidget::fillDepartments()
{
    for (const SaleDepartmentBean &d : qAsConst(m_departments)) {
        auto *row = new xsszBMitem(d.departmentId);
        row->setDepartmentName(d.departmentName);
        const PersonBean manager = d.memberPerson();
        // A head is shown only when the record names one and the person found for it carries the
        // same id; otherwise the row stays in its "no head" state.
        if (d.memberId != 0 && manager.spareVal.toLongLong() == d.memberId)
            row->setManager(manager);
        connect(row, &xsszBMitem::signal_changeManager, this, &xsszWidget::onChangeManager);
        auto *item = new QListWidgetItem(m_departmentList);
        item->setSizeHint(QSize(0, 40));
        // on_okBtn_clicked reads the department back from this role. Both custom roles lie above
        // Qt::UserRole (256), clear of Qt's own.
        item->setData(DepartmentRole, d.departmentId);
        // The list takes ownership of the row here, which is why it was created without a parent.
        m_departmentList->setItemWidget(item, row);
        m_items.insert(d.departmentId, item);
    }
    m_cancel->setEnabled(true);
    m_ok->setEnabled(true);
}

// Rebuilds page 1 from the records already held, without a request. managerId is the row's pending
// head, so reopening a department after a pick shows that pick and not the service's value.
void xsszWidget::onChangeManager(qint64 departmentId, qint64 managerId)
{
    m_personList->clear();
    // Remembered for on_selectBtn_clicked, which needs the department even when no member is
    // checked.
    m_editing = departmentId;
    m_pages->setCurrentIndex(1);
    if (const SaleDepartmentBean *d = department(departmentId)) {
        for (const PersonBean &person : d->personList) {
            auto *row = new xsszMemberItem;
            row->setPerson(person);
            if (managerId != 0 && person.spareVal.toLongLong() == managerId)
                row->setChecked(true);
            connect(row, &xsszMemberItem::signal_clicked, this, &xsszWidget::onPersionClicked);
            auto *item = new QListWidgetItem(m_personList);
            item->setSizeHint(QSize(0, 40));
            item->setData(DepartmentRole, departmentId);
            // Stored as the text of spareVal and converted back to a number on confirming.
            item->setData(MemberRole, person.spareVal);
            m_personList->setItemWidget(item, row);
        }
    }
    if (managerId != 0)
        m_select->setEnabled(true);
}

// Enforces the single choice across rows, since each radio button has auto-exclusion switched off
// and would otherwise leave earlier picks checked.
void xsszWidget::onPersionClicked()
{
    // sender() identifies the row only while this slot runs from a row's signal. On a direct call
    // it is null, and the loop then unchecks every row.
    auto *sender = qobject_cast<xsszMemberItem *>(this->sender());
    for (int row = 0; row < m_personList->count(); ++row) {
        xsszMemberItem *member = memberRow(row);
        if (member && member != sender)
            member->setChecked(false);
    }
    // Without auto-exclusion a second click unchecks a button, so the clicked row may now be off
    // and then doesn't count as a choice.
    if (sender && sender->isChecked())
        m_select->setEnabled(true);
}

// Handles clicks that reach the list instead of a radio button. Unlike a click on the button, this
// always leaves the clicked row checked, even when it was checked before.
void xsszWidget::on_ryListWidget_itemClicked(QListWidgetItem *item)
{
    for (int row = 0; row < m_personList->count(); ++row) {
        if (xsszMemberItem *member = memberRow(row))
            member->setChecked(m_personList->item(row) == item);
    }
    m_select->setEnabled(true);
}

// Moves the choice into the department's row on page 0; nothing is sent yet. With no member
// checked, memberId stays 0 and the row's head is cleared, so unchecking the current head and
// confirming removes it.
void xsszWidget::on_selectBtn_clicked()
{
    qint64 departmentId = m_editing;
    qint64 memberId = 0;
    for (int row = 0; row < m_personList->count(); ++row) {
        xsszMemberItem *member = memberRow(row);
        if (!member || !member->isChecked())
            continue;
        QListWidgetItem *item = m_personList->item(row);
        if (item->data(DepartmentRole).toLongLong() != 0)
            departmentId = item->data(DepartmentRole).toLongLong();
        memberId = item->data(MemberRole).toString().toLongLong();
        break;
    }
    // Found through the id map because the department's position in the list isn't known here;
    // value() gives null for an unknown id.
    QListWidgetItem *item = m_items.value(departmentId);
    auto *row = item ? qobject_cast<xsszBMitem *>(m_departmentList->itemWidget(item)) : nullptr;
    if (row) {
        const SaleDepartmentBean *d = department(departmentId);
        bool found = false;
        if (d && memberId != 0) {
            // The row needs the full person for its display name, so the id is resolved against
            // the department's members. An id without a match clears the head.
            for (const PersonBean &person : d->personList) {
                if (person.spareVal.toLongLong() == memberId) {
                    row->setManager(person);
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            row->clearManager();
    }
    m_pages->setCurrentIndex(0);
}

// Collects the heads of all rows, changed or not. A row without a head goes out with memberId 0.
void xsszWidget::on_okBtn_clicked()
{
    if (m_sending)
        return;
    QList<SaleAssignItem> entries;
    for (int i = 0; i < m_departmentList->count(); ++i) {
        const qint64 departmentId = m_departmentList->item(i)->data(DepartmentRole).toLongLong();
        const SaleDepartmentBean *d = department(departmentId);
        xsszBMitem *row = departmentRow(i);
        if (!d || !row)
            continue;
        SaleAssignItem entry;
        // The record's own id and the department's id are separate values, and the entry carries
        // both.
        entry.id = d->id;
        entry.targetId = departmentId;
        entry.memberId = row->managerId();
        entries.append(entry);
    }
    // The dialog stays until the service has the heads: a refusal keeps
    // the choices for another try.
    m_sending = true;
    m_ok->setEnabled(false);
    // Called after m_sending is set, so an answer emitted during this call still passes the check
    // in onEdited or onEditRefused.
    CXsglManager::instance()->requestEditDepartmentManager(m_companyId, entries);
}

// The m_sending check ignores an edit of the same company that this dialog did not start, which
// would otherwise close it.
void xsszWidget::onEdited(qlonglong companyId)
{
    if (companyId != m_companyId || !m_sending)
        return;
    m_sending = false;
    CTools::showTip(QStringLiteral("设置成功"));
    close();
}

// Clearing m_sending and enabling the button together allows another try; the rows were not
// touched, so the same choices go out again.
void xsszWidget::onEditRefused(qlonglong companyId, const QString &message)
{
    if (companyId != m_companyId || !m_sending)
        return;
    m_sending = false;
    m_ok->setEnabled(true);
    CTools::showTip(message.isEmpty() ? QStringLiteral("设置失败，请稍后重试") : message);
}

void xsszWidget::on_btnClose_clicked()
{
    close();
}

void xsszWidget::on_cancelBtn_clicked()
{
    close();
}

void xsszWidget::on_cancelBtn_2_clicked()
{
    // The rows of page 0 are left as they were, and the unconfirmed pick vanishes when
    // onChangeManager next rebuilds page 1.
    m_pages->setCurrentIndex(0);
}
