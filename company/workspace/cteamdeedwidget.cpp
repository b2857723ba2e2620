/*
 * Collects a new owner and sends the handover for the company in m_teamId. Setting the company or
 * receiving its details only raises m_fillPending; the next paint while visible copies the company
 * from the manager into m_company and fills the box. OK then reads the box, the quit choice and
 * the title in m_company, so it relies on an earlier fill.
 */
#include "ui_cteamdeedwidget.h"
#include <company/workspace/cteamdeedwidget.h>

#include <company/workspace/teamactiontips.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/ctools.h>

#include <QPainter>

CTeamDeedWidget::CTeamDeedWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CTeamDeedWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    translucency::makeTranslucent(this);
    setModal(true);
    // No candidates are known before the first fill.
    ui->okBtn->setEnabled(false);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->okBtn, &QPushButton::clicked, this, &CTeamDeedWidget::onOkBtnClicked);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamDeedWidget::onResponseGetProjectDetial);
}

CTeamDeedWidget::~CTeamDeedWidget() = default;

QComboBox *CTeamDeedWidget::ownerBox() const
{
    return ui->comboBox;
}

void CTeamDeedWidget::setTeamId(qint64 teamId)
{
    // Kept even when the cache lacks the company, so a later detail reply for this id still
    // triggers a fill.
    m_teamId = teamId;
    TaskBo company;
    if (!CTeamManager::instance()->teamById(company, teamId)) {
        CTools::showTip(QStringLiteral("找不到该公司！"));
        return;
    }
    m_fillPending = true;
    update();
}

void CTeamDeedWidget::onResponseGetProjectDetial(qlonglong teamId)
{
    if (teamId != m_teamId)
        return;
    m_fillPending = true;
    update();
}

void CTeamDeedWidget::paintEvent(QPaintEvent *event)
{
    if (m_fillPending && isVisible()) {
        // Cleared before the fill, whose changes to the box can cause another paint. Several
        // requests before one paint lead to a single fill.
        m_fillPending = false;
        fillMembers();
    }
    paintShadowFrame(this, Qt::black);
    QWidget::paintEvent(event);
}

void CTeamDeedWidget::fillMembers()
{
    if (!CTeamManager::instance()->teamById(m_company, m_teamId)) {
        CTools::showTip(QStringLiteral("找不到该公司！"));
        return;
    }
    ui->comboBox->clear();
    CUserManager *users = CUserManager::instance();
    for (const TaskMemberBean &member : qAsConst(m_company.memberBeans)) {
        // The id travels as item data, so two members with the same name stay distinct in the
        // request.
        if (!users->isCurrentUser(member.resourceId))
            ui->comboBox->addItem(member.personName, member.resourceId);
    }
    // Nobody to hand the company to: nothing may be sent.
    ui->okBtn->setEnabled(ui->comboBox->count() > 0);
}

void CTeamDeedWidget::onOkBtnClicked()
{
    if (ui->comboBox->count() == 0)
        return;
    const bool quit = ui->radioButtonQuit->isChecked();
    ManagerChange request;
    request.taskId = m_teamId;
    request.managerId = ui->comboBox->currentData().toLongLong();
    request.quitTask = quit;
    const QString tip = quit ? QStringLiteral("你已退出公司%1").arg(m_company.summaryBean.title)
                             : QStringLiteral("你已转让公司给（%1）").arg(ui->comboBox->currentText());
    // Registered before the request, so an answer finds the tip waiting.
    teamactiontips::expect(CTeamManager::TeamActionTransfer, m_teamId, tip);
    CTeamManager::instance()->DeedTeam(request);
    // Reports the choice without waiting for the service's answer.
    emit signal_selectok(quit);
    close();
}
