/*
 * Hosts the folder browser and chooses the assistant for the drive, a project or a company. Call
 * setSource() before setMode(), because setMode() passes the stored ids on as exclusions just
 * once. The move button then asks the assistant whether a move makes sense, starts it and closes
 * the dialog.
 */
#include "cmovefilewidget.h"
#include "ui_cmovefilewidget.h"

#include "ccloudmoveassistant.h"
#include "cprojectmoveassistant.h"

#include <documents/ccopywidget.h>

CMoveFileWidget::CMoveFileWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CMoveFileWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setModal(true);
    // Enter moves, as 移动 does (and does nothing while it is disabled); the
    // title bar's cross has the keyboard when the dialog opens and would
    // otherwise take Enter as a close.
    ui->btnClose->setAutoDefault(false);
    ui->btnMove->setDefault(true);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnMove, &QPushButton::clicked, this, &CMoveFileWidget::onBtnMoveClicked);
}

CMoveFileWidget::~CMoveFileWidget() = default;

void CMoveFileWidget::setSource(qint64 sourceFolderId, const QList<qint64> &ids)
{
    m_sourceFolderId = sourceFolderId;
    m_ids = ids;
}

void CMoveFileWidget::setMode(int mode, qint64 ownerId)
{
    // The first valid mode holds for the dialog's lifetime, and later calls are ignored even for
    // another owner. An unknown mode creates no assistant, so a valid call can still follow.
    if (m_assistant)
        return;
    if (mode == 0)
        m_assistant = new CCloudMoveAssistant(this);
    else if (mode == 1)
        m_assistant = new CProjectMoveAssistant(this);
    else if (mode == 2)
        m_assistant = new CTeamMoveAssistant(this);
    else
        return;
    m_mode = mode;
    // Connected before setOwner(), which may make the root known or unknown. The drive's root is
    // known from the start and raises no signal, hence the explicit setEnabled() at the end.
    connect(m_assistant, &CMoveAssistantBase::signal_rootchanged, ui->btnMove, &QWidget::setEnabled);
    m_assistant->attach(ui->listWidget1, ui->listWidget2, ui->dirNavWidget);
    m_assistant->setOwner(ownerId);
    m_assistant->setExcluded(m_sourceFolderId, m_ids);
    ui->btnMove->setEnabled(m_assistant->hasRoot());
}

void CMoveFileWidget::onBtnMoveClicked()
{
    if (m_assistant && m_assistant->canMove()) {
        // Set before the request goes out, so the notifier is already in move mode when an outcome
        // arrives.
        CCopyWidget::instance()->setCopyMode(CCopyWidget::MoveMode);
        m_assistant->startMove(m_ids);
    }
    close();
}
