/*
 * Sends a reviewer's decision for one audit id. The opener sets mode and audit id; the confirm
 * button then looks up the cached notice to learn which document is meant, sends the request,
 * raises the signal and closes. Cancel and the cross close without deciding.
 */
#include "cjudgewindow.h"
#include "ui_cjudgewindow.h"

#include <core/records/documentrecords.h>
#include <data/documents/cdocumentcenter.h>
#include <data/im/cmessagedb.h>

namespace {

// The notification kind of project messages, which holds the review requests.
constexpr int kProjectMessages = 3;

} // namespace

CJudgeWindow::CJudgeWindow(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CJudgeWindow)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setModal(true);
    ui->labelTipMessage->setWordWrap(true);
    connect(ui->btnOk, &QPushButton::clicked, this, &CJudgeWindow::onBtnOkClicked);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
CJudgeWindow::~CJudgeWindow() = default;

void CJudgeWindow::setMode(int mode)
{
    m_mode = mode;
    if (mode == 2) {
        ui->label->setText(QStringLiteral("同意审核"));
        ui->btnOk->setText(QStringLiteral("同意"));
        ui->labelTipMessage->setText(
            QStringLiteral("请仔细确认文件是否规范正确。同意审核后，对应文档将自动变为锁定状态"
                           "并存储到项目文档中，管理员可以重启锁定文件。"));
    } else if (mode == 3) {
        ui->label->setText(QStringLiteral("拒绝审核"));
        ui->btnOk->setText(QStringLiteral("拒绝"));
        ui->labelTipMessage->setText(QStringLiteral(
            "拒绝审核后，系统将通知申请者审核结果，你可以添加审核意见以便申请者重新修改文件。"));
    }
}

void CJudgeWindow::onBtnOkClicked()
{
    FileAuditRecord notice;
    // The dialog holds just the audit id; the document id comes from the notice. Without the
    // notice no request can be built, and the signal stays silent too.
    if (!CMessageDB::instance()->messageById(kProjectMessages, m_auditId, notice)) {
        close();
        return;
    }
    const QString opinion = ui->messageTextEdit->toPlainText();
    AuditRequest decision;
    decision.auditId = m_auditId;
    decision.arcId = notice.arcId;
    // The mode doubles as the status sent: 2 for approval, 3 for rejection.
    decision.arcStatus = m_mode;
    decision.opinion = opinion;
    CDocumentCenter::instance()->setAuditState(0, decision);
    // Raised without looking at any result of the request, so it tells what was sent, not that it
    // was accepted.
    emit signal_judgeinfo(m_mode, m_auditId, opinion);
    close();
}
