/*
 * Requests one claim's details by a stored id, so that the same claim can be read again. The reply
 * comes through the shared CExpenseManager and passes through the base class's showClaim, whose
 * result decides whether the resubmit offer is updated.
 */
#include <finance/claims/cbxmxwidget.h>

#include <data/business/cexpensemanager.h>
#include <widgets/ctools.h>

#include <QLayout>
#include <QPushButton>

CBxmxWidget::CBxmxWidget(QWidget *parent)
    : CClaimDetailsBase(parent, QStringLiteral("CBxmxWidget"), QStringLiteral("cxtjlabel"),
        QStringLiteral("cxtjButton"), QStringLiteral(":/style/blue/wushuju/Accounting_icon.png"))
{
    connect(resubmitButton(), &QPushButton::clicked, this, &CBxmxWidget::onBtnCxtjClicked);
    connect(CExpenseManager::instance(), &CExpenseManager::signal_trialDetailed, this,
        &CBxmxWidget::onResponseBxmxInfo);
}

void CBxmxWidget::setEmbedded()
{
    m_titleBar->hide();
    m_content->layout()->setContentsMargins(30, 0, 30, 20);
    setFixedHeight(642);
}

void CBxmxWidget::loadClaim(qint64 approvalId)
{
    if (approvalId != 0)
        m_approvalId = approvalId;
    reload();
}

// While no claim has been loaded the id is 0 and no request goes out.
void CBxmxWidget::reload()
{
    if (m_approvalId != 0)
        CExpenseManager::instance()->requestListTrialDetailed(m_approvalId);
}

// State 3 is a rejected claim; when showClaim returns false the offer stays as it was.
void CBxmxWidget::onResponseBxmxInfo(const TaskTrialDetailedBo &claim)
{
    if (showClaim(claim))
        setResubmitOffered(claim.approvalSheetBean.tstate == 3);
}

void CBxmxWidget::onBtnCxtjClicked()
{
    sendResubmit();
}

void CBxmxWidget::resubmitAccepted()
{
    CTools::showTip(QStringLiteral("重新提交成功"));
    setResubmitOffered(false);
}
