/*
 * Ties the shared details form to the expense manager: loadClaim asks for a claim, the answer
 * fills the form and records the claim's entry ids, and later notices of changed or deleted
 * entries are matched against that record. Call loadClaim before setTeamId, which looks the claim
 * up by the id loadClaim stored. Call setApproverMode before setTeamId as well, since it withdraws
 * the resubmit offer whichever value it gets.
 */
#include <finance/claims/cfqmxwidget.h>

#include <data/business/cexpensemanager.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QLabel>
#include <QPushButton>

CFQMXWidget::CFQMXWidget(QWidget *parent)
    : CClaimDetailsBase(parent, QStringLiteral("CFQMXWidget"), QStringLiteral("label_2"),
        QStringLiteral("sendBtn"), QStringLiteral(":/style/blue/wushuju/Customer_icon.png"))
{
    // The title bar's button tells the opener before it closes.
    if (auto *close = m_titleBar->findChild<QPushButton *>()) {
        // Drops whatever is connected to the button's click, so that a press runs only
        // on_btnClose_clicked and the signal goes out before the dialog closes.
        disconnect(close, &QPushButton::clicked, nullptr, nullptr);
        connect(close, &QPushButton::clicked, this, &CFQMXWidget::on_btnClose_clicked);
    }
    connect(resubmitButton(), &QPushButton::clicked, this, &CFQMXWidget::on_sendBtn_clicked);
    CExpenseManager *manager = CExpenseManager::instance();
    connect(manager, &CExpenseManager::signal_trialDetailed, this, &CFQMXWidget::onResponseDetailed);
    connect(manager, &CExpenseManager::signal_updatezminfo, this, &CFQMXWidget::onResponseUpdateZminfo);
    connect(manager, &CExpenseManager::signal_deletezmjl, this, &CFQMXWidget::onResponseDeleteZmjl);
}

void CFQMXWidget::loadClaim(qint64 approvalId)
{
    m_approvalId = approvalId;
    CExpenseManager::instance()->requestListTrialDetailed(approvalId);
}

// A claim that the manager does not find leaves the resubmit offer as it was.
void CFQMXWidget::setTeamId(qint64 companyId)
{
    m_teamId = companyId;
    ApprovalSheetBean sheet;
    if (!CExpenseManager::instance()->findLaunchedClaim(sheet, companyId, m_approvalId))
        return;
    setResubmitOffered(!m_approverMode && sheet.tstateList.contains(3));
}

void CFQMXWidget::setTitle(const QString &text)
{
    m_title->setText(QStringLiteral("报销明细-") + text);
}

void CFQMXWidget::setApproverMode(bool on)
{
    m_approverMode = on;
    setResubmitOffered(false);
}

void CFQMXWidget::onResponseDetailed(const TaskTrialDetailedBo &claim)
{
    if (!showClaim(claim))
        return;
    // The ids are replaced as a whole, so entries gone from the claim stop matching notices. The
    // project is the last entry's; a claim without entries keeps the earlier one.
    m_entryIds.clear();
    for (const AccountRecordBean &entry : claim.accountRecordBeanList) {
        m_entryIds.insert(entry.id);
        m_projectId = entry.taskId;
    }
}

void CFQMXWidget::onResponseUpdateZminfo(qlonglong, qlonglong entryId)
{
    // Only a change of this claim's entries changes what it shows.
    if (m_entryIds.contains(entryId))
        CExpenseManager::instance()->requestListTrialDetailed(m_approvalId);
}

// With entries 5 and 7, deleting 5 leaves 7 and reloads the claim; deleting 7 then empties the set
// and closes the dialog. The project is compared first, so a notice for another project removes
// nothing, and a repeated notice finds its id gone.
void CFQMXWidget::onResponseDeleteZmjl(qlonglong projectId, qlonglong entryId)
{
    if (projectId != m_projectId || !m_entryIds.remove(entryId))
        return;
    if (!m_entryIds.isEmpty()) {
        CExpenseManager::instance()->requestListTrialDetailed(m_approvalId);
        return;
    }
    emit signal_update();
    close();
}

void CFQMXWidget::on_btnClose_clicked()
{
    emit signal_update();
    close();
}

void CFQMXWidget::on_sendBtn_clicked()
{
    sendResubmit();
}

void CFQMXWidget::resubmitAccepted()
{
    close();
    auto *notice = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提示")));
    if (!notice)
        return;
    notice->setOkButtonWidth120();
    notice->setSuccessIcon();
    notice->setMessage(
        QStringLiteral("你报销的申请已重新提交成功\r\n可在【账目-记账】或【公司-我发起的】查看报销记录"));
    notice->setButtonText(QStringLiteral("知道了"), QStringLiteral("知道了"));
    // Both buttons carry the same text, so hiding one leaves a single acknowledgement.
    notice->hideCancelButton();
}
