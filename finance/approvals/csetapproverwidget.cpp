/*
 * Lists a company's candidates as rows with check boxes and emits the approver ids of the checked
 * ones when the user confirms. setCompanyId builds the rows and then applies the stored selection
 * through setSelectedIds, so the two may be called in either order. setSelectedIds ends in
 * onItemCheckStateChanged, which clicks on a row reach too and which enables the buttons. The
 * number of checks is counted from the rows each time, so there is no separate counter to keep in
 * step.
 */
#include <finance/approvals/csetapproverwidget.h>

#include <data/business/cexpensemanager.h>
#include <data/organisation/cteammanager.h>
#include <finance/approvals/approvalrows.h>
#include <finance/approvals/csetapproveritem.h>
#include <finance/bookkeeping/financeframe.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/dialogframe.h>
#include <widgets/lists/clistwidget.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTooMany = QStringLiteral("最多能选择两个审批人!");

// The picker's disabled buttons have no border.
const char kPickerStyle[] = R"(
QPushButton#cancelBtn:disabled, QPushButton#sendBtn:disabled { border: none; }
)";

// Without company data everyone counts as a plain member, so the later sort leaves the service's
// order as it is and no name gets a suffix. The manager is tested first, so a head who is also an
// administrator is listed as the head.
int companyRole(const TaskBo *company, qint64 personId)
{
    if (!company)
        return CSetApproverItem::kMember;
    if (personId == company->managerId())
        return CSetApproverItem::kHead;
    return company->isAdmin(personId) ? CSetApproverItem::kAdministrator : CSetApproverItem::kMember;
}

} // namespace

CSetApproverWidget::CSetApproverWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CSetApproverWidget"));
    setFixedSize(600, 600);
    setStyleSheet(approvalrows::decisionStyle() + QString::fromUtf8(kPickerStyle));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    financeframe::addTitleBar(this, this, QStringLiteral("设置审批人"));
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_body"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(5, 10, 5, 20);
    bodyLayout->setSpacing(10);
    auto *countRow = new QHBoxLayout;
    countRow->setContentsMargins(20, 0, 20, 0);
    m_count = new QLabel(QStringLiteral("已选择1人"), body);
    m_count->setObjectName(QStringLiteral("label_selected"));
    m_count->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#333333;"));
    countRow->addWidget(m_count);
    m_hint = new QLabel(QStringLiteral("（最多选择2人）"), body);
    m_hint->setObjectName(QStringLiteral("label_tip"));
    m_hint->setStyleSheet(QStringLiteral("font:12px \"微软雅黑\";color:#FC4B45;"));
    countRow->addWidget(m_hint);
    countRow->addStretch();
    bodyLayout->addLayout(countRow);
    m_list = new CListWidget(body);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    // The check boxes carry the choice, so the list's own selection is switched off.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListWidget{border:none;background:#ffffff;}"
                                         "QListWidget::item{color:rgba(255,255,255,0);}")
        + slimScrollBarStyle(Qt::Vertical));
    bodyLayout->addWidget(m_list, 1);
    m_cancel = new QPushButton(QStringLiteral("取消"), body);
    m_cancel->setObjectName(QStringLiteral("cancelBtn"));
    m_cancel->setFixedSize(90, 34);
    m_send = new QPushButton(QStringLiteral("确认"), body);
    m_send->setObjectName(QStringLiteral("sendBtn"));
    m_send->setFixedSize(90, 34);
    bodyLayout->addLayout(dialogframe::makeButtonRow(m_cancel, m_send));
    layout->addWidget(body, 1);

    dialogframe::makeModalFrameless(this);
    // The count stays blank, the hint hidden and both buttons disabled until
    // onItemCheckStateChanged first finds an allowed number of checks.
    m_count->clear();
    m_hint->hide();
    m_cancel->setEnabled(false);
    m_send->setEnabled(false);
    connect(m_send, &QPushButton::clicked, this, &CSetApproverWidget::on_sendBtn_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &CSetApproverWidget::on_cancelBtn_clicked);
}

// Only adds checks: rows whose person is not in personIds keep their state. Matching goes by
// person id, although confirming hands back approver ids. Before the rows exist the ids are just
// remembered for setCompanyId.
void CSetApproverWidget::setSelectedIds(const QList<qint64> &personIds)
{
    m_selected = personIds;
    for (CSetApproverItem *row : rows()) {
        if (personIds.contains(row->personId()))
            row->setChecked(true);
    }
    // setChecked emits nothing, so the count and the buttons are refreshed by this direct call.
    onItemCheckStateChanged(true);
}

void CSetApproverWidget::setCompanyId(qint64 companyId)
{
    m_companyId = companyId;
    TrialMembersBean members;
    if (!CExpenseManager::instance()->trialMembers(members, companyId))
        return;
    TaskBo company;
    const bool known = CTeamManager::instance()->teamById(company, companyId);
    // The head first, then the administrators, then the others; within a
    // role the service's order (a stable sort, so that equal keys keep it).
    QList<QPair<int, PersonBean>> candidates;
    for (const PersonBean &person : members.personBeanList)
        candidates << qMakePair(companyRole(known ? &company : nullptr, person.id), person);
    // Roles 2, 0, 1, 2 in the service's order become 0, 1, 2, 2, and the member who came first
    // stays first.
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const QPair<int, PersonBean> &a, const QPair<int, PersonBean> &b) { return a.first < b.first; });
    for (const auto &candidate : qAsConst(candidates)) {
        const int role = candidate.first;
        const PersonBean &person = candidate.second;
        auto *row = new CSetApproverItem;
        row->setPerson(person.id, role, person.displayName());
        bool ok = false;
        // The approver id travels as decimal text in spareVal, separate from the person id; text
        // that does not parse as a number gives 0.
        const qint64 approverId = person.spareVal.toLongLong(&ok, 10);
        row->setApproverId(ok ? approverId : 0);
        // The item's text is the role number; the list's sheet gives item text a fully transparent
        // colour, so it does not show behind the row widget.
        auto *item = new QListWidgetItem(QString::number(role), m_list);
        item->setData(CListWidget::RecordIdRole, person.id);
        // A list does not size an item by its widget, so the height of 50 is set here to hold the
        // row.
        item->setSizeHint(QSize(500, 50));
        m_list->setItemWidget(item, row);
        connect(row, &CSetApproverItem::signal_checkstatechanged, this,
            &CSetApproverWidget::onItemCheckStateChanged);
    }
    setSelectedIds(m_selected);
}

int CSetApproverWidget::checkedCount() const
{
    int count = 0;
    for (CSetApproverItem *row : rows())
        count += row->isChecked() ? 1 : 0;
    return count;
}

// Checking a third row makes the count 3, above kMaxApprovers, so the row that sent the signal is
// unchecked again and the label still rightly says 2. That correction emits nothing, so this slot
// is not entered again. When setSelectedIds calls it directly, no row is the sender: a
// preselection of three stays checked, and the buttons are not enabled here until one check is
// removed.
void CSetApproverWidget::onItemCheckStateChanged(bool)
{
    const int count = checkedCount();
    if (count > kMaxApprovers) {
        if (auto *row = qobject_cast<CSetApproverItem *>(sender()))
            row->setChecked(false);
        CTools::showTip(kTooMany);
        return;
    }
    m_count->setText(QStringLiteral("已选 %1 人").arg(count));
    m_hint->show();
    m_cancel->setEnabled(true);
    m_send->setEnabled(true);
}

void CSetApproverWidget::on_sendBtn_clicked()
{
    // A preselection of more than two (stored before the limit) is not
    // saved as it is: the user picks two first.
    if (checkedCount() > kMaxApprovers) {
        CTools::showTip(kTooMany);
        return;
    }
    // The ids follow the list's order, not the order of clicking. With nothing checked an empty
    // list is emitted.
    QList<qint64> ids;
    for (CSetApproverItem *row : rows()) {
        if (row->isChecked())
            ids << row->approverId();
    }
    emit signal_selects(ids);
    close();
}

void CSetApproverWidget::on_cancelBtn_clicked()
{
    close();
}

void CSetApproverWidget::on_btnClose_clicked()
{
    close();
}

// Returns the rows from top to bottom; an item without a CSetApproverItem as its widget is
// skipped, so callers need no null check.
QList<CSetApproverItem *> CSetApproverWidget::rows() const
{
    QList<CSetApproverItem *> out;
    for (int i = 0; i < m_list->count(); ++i) {
        if (auto *row = qobject_cast<CSetApproverItem *>(m_list->itemWidget(m_list->item(i))))
            out << row;
    }
    return out;
}
