/*
 * Builds the form once in the constructor and afterwards only refills it. A subclass sets
 * m_approvalId, requests the claim and passes each answer to showClaim, which keeps the claim and
 * hands its entries to the entry list. Resubmission is a separate round trip: sendResubmit
 * remembers the id it sent, and onResubmitReply turns the matching reply into one call of a
 * virtual hook. Both paths filter by claim id because the manager is shared by all open details
 * windows.
 */
#include <finance/claims/claimdetailsbase.h>

#include <core/formathelpers.h>
#include <core/responsecheck.h>
#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/categoryadder.h>
#include <finance/bookkeeping/czminfoitem.h>
#include <finance/bookkeeping/financeframe.h>
#include <finance/claims/claimentrylist.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/dialogframe.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kBarText = QStringLiteral("font:14px \"微软雅黑\";color:#666666;");

QLabel *barLabel(QWidget *parent, const char *name, const QString &text, const QString &style)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(style);
    return label;
}

} // namespace

// The names and the picture are parameters because the windows sharing this form differ in them.
// The resubmit button is created here but left unconnected; a subclass connects it through
// resubmitButton().
CClaimDetailsBase::CClaimDetailsBase(QWidget *parent, const QString &objectName, const QString &hintName,
    const QString &buttonName, const QString &emptyPicture)
    : CUserDialog(parent)
{
    setObjectName(objectName);
    resize(720, 733);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = financeframe::addTitleBar(this, this, QStringLiteral("报销明细"));
    // Found by object name, so the title label has to keep the name \"labelTitle\" for setting the
    // title to work.
    m_title = m_titleBar->findChild<QLabel *>(QStringLiteral("labelTitle"));

    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget_2"));
    background->setAttribute(Qt::WA_StyledBackground);
    background->setStyleSheet(QStringLiteral("QWidget#widget_2{background:#f8f8f8;}"));
    auto *backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(background);
    m_content->setObjectName(QStringLiteral("widget_6"));
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(30, 20, 30, 20);
    contentLayout->setSpacing(10);
    m_hint = new QLabel(QStringLiteral("（已驳回的报销申请可修改账目后重新提交审核）"), m_content);
    m_hint->setObjectName(hintName);
    m_hint->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#999999;"));
    m_hint->hide();
    contentLayout->addWidget(m_hint);

    m_entries = new ClaimEntryList(emptyPicture, QStringLiteral("空空如也"), m_content);
    // Column 1 is hidden here and again in the row setup below; both are needed for the header and
    // the rows to show the same columns.
    m_entries->header()->setColumnVisible(1, false);
    m_entries->header()->setFixedHeight(54);
    // Runs for each row the list creates, not for refilled ones, so a kept row is not connected
    // twice and one press gives one signal.
    m_entries->setRowSetup([this](CZmInfoItem *row) {
        row->setColumnVisible(1, false);
        connect(row, &CZmInfoItem::signal_zmxqclicked, this, &CClaimDetailsBase::signal_zmxqclicked);
    });
    contentLayout->addWidget(m_entries, 1);
    backgroundLayout->addWidget(m_content, 1);

    auto *bar = new QWidget(background);
    bar->setObjectName(QStringLiteral("widget_7"));
    bar->setFixedHeight(60);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#widget_7{background:#ffffff;border-top:1px solid #ebecf0;}"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(31, 0, 31, 0);
    barRow->addWidget(barLabel(bar, "label", QStringLiteral("审批编号"), kBarText));
    m_code = barLabel(bar, "spbhlabel", QString(), kBarText);
    barRow->addWidget(m_code);
    barRow->addStretch();
    barRow->addWidget(barLabel(bar, "label_6", QStringLiteral("报销总额："), kBarText));
    m_total = barLabel(bar, "zjelabel", QString(), QStringLiteral("font:14px \"微软雅黑\";color:#fc4b45;"));
    barRow->addWidget(m_total);
    m_resubmitBox = new QWidget(bar);
    m_resubmitBox->setObjectName(QStringLiteral("widget_cxtj"));
    auto *boxRow = new QHBoxLayout(m_resubmitBox);
    boxRow->setContentsMargins(20, 0, 0, 0);
    m_resubmit = new QPushButton(QStringLiteral("重新提交"), m_resubmitBox);
    m_resubmit->setObjectName(buttonName);
    m_resubmit->setFixedSize(90, 34);
    m_resubmit->setCursor(Qt::PointingHandCursor);
    m_resubmit->setStyleSheet(
        QStringLiteral("QPushButton{background:#409cf2;color:#ffffff;border:none;border-radius:3px;"
                       "font:14px \"微软雅黑\";}QPushButton:hover{background:#73bbff;}"));
    boxRow->addWidget(m_resubmit);
    barRow->addWidget(m_resubmitBox);
    // Hidden like the hint above, so nothing is offered until setResubmitOffered(true).
    m_resubmitBox->hide();
    backgroundLayout->addWidget(bar);
    layout->addWidget(background, 1);

    dialogframe::makeModalFrameless(this);
    connect(CExpenseManager::instance(), &CExpenseManager::signal_approvalResubmitted, this,
        &CClaimDetailsBase::onResubmitReply);
}

// Zero in m_approvalId means no claim was asked for yet, so no answer is taken. A false result
// leaves the form and m_claim untouched, and callers should then leave their own state alone too.
bool CClaimDetailsBase::showClaim(const TaskTrialDetailedBo &claim)
{
    // Every details window hears every answer; only its claim's is its.
    if (m_approvalId == 0 || claim.approvalSheetBean.id != m_approvalId)
        return false;
    // Kept whole because sendResubmit later takes the id to send from this copy.
    m_claim = claim;
    m_code->setText(claim.approvalSheetBean.recordCode);
    m_total->setText(formatDouble(claim.approvalSheetBean.accountMoney, 2));
    m_entries->setEntries(claim.accountRecordBeanList);
    return true;
}

void CClaimDetailsBase::setEmptyPageShown(bool shown)
{
    m_entries->setEmptyPageShown(shown);
}

// The hint and the button box are switched together, so the text about resubmitting does not
// appear without its button.
void CClaimDetailsBase::setResubmitOffered(bool offered)
{
    m_hint->setVisible(offered);
    m_resubmitBox->setVisible(offered);
}

// Sends the id of the claim last shown, not the one last requested; when that id is zero, nothing
// goes out.
void CClaimDetailsBase::sendResubmit()
{
    m_resubmitSent = m_claim.approvalSheetBean.id;
    if (m_resubmitSent != 0)
        CExpenseManager::instance()->requestUpdateApprovalState(m_resubmitSent);
}

// With 42 sent, a reply for 41 is dropped, the reply for 42 is handled, and a second one for 42 is
// dropped because nothing is pending any more.
void CClaimDetailsBase::onResubmitReply(qint64 approvalId, bool ok, const QString &message)
{
    if (m_resubmitSent == 0 || approvalId != m_resubmitSent)
        return;
    // Cleared before the hook runs, so a hook that sends again does not have its new pending id
    // wiped afterwards.
    m_resubmitSent = 0;
    if (ok)
        resubmitAccepted();
    else
        resubmitRefused(message);
}

// The default only shows a tip: the window stays open and the button stays offered, so the user
// can press it again.
void CClaimDetailsBase::resubmitRefused(const QString &message)
{
    CTools::showTip(refusalText(message, QStringLiteral("重新提交失败")));
}

QList<qint64> CClaimDetailsBase::rowIds() const
{
    return m_entries->rowIds();
}

CZmInfoItem *CClaimDetailsBase::row(qint64 entryId) const
{
    return m_entries->row(entryId);
}

bool CClaimDetailsBase::resubmitOffered() const
{
    // isHidden reads the box's own flag. isVisible would also be false while the window itself is
    // not shown, even with resubmission offered.
    return !m_resubmitBox->isHidden();
}

bool CClaimDetailsBase::emptyPageShown() const
{
    return m_entries->emptyPageShown();
}

QString CClaimDetailsBase::codeText() const
{
    return m_code->text();
}

QString CClaimDetailsBase::totalText() const
{
    return m_total->text();
}
