/*
 * Puts a title bar built in code above a company documents page and points both at one company.
 * setTeamId stores the id, redraws the title from the team manager's record and passes the id on
 * to the page; later update and detail signals for that id refresh the title alone. Loading and
 * retrying documents is left to the page, which activate reaches.
 */
#include "cteamfileswidget.h"

#include "cteamwjpage.h"

#include <data/organisation/cteammanager.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CTeamFilesWidget::CTeamFilesWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTeamFilesWidget"));
    setWindowTitle(QStringLiteral("CTeamFilesWidget"));
    resize(744, 525);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("titlewidget"));
    title->setFixedHeight(68);
    title->setAttribute(Qt::WA_StyledBackground);
    // The selector relies on the object name set above and keeps the rule off the labels inside;
    // WA_StyledBackground has the background painted.
    title->setStyleSheet(QStringLiteral("#titlewidget{background:#ffffff;border-bottom:1px solid #dbdbdb;}"));
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setSpacing(16);
    titleRow->setContentsMargins(30, 0, 30, 0);
    auto *head = new QLabel(title);
    head->setObjectName(QStringLiteral("labelHeader"));
    head->setFixedSize(36, 36);
    head->setStyleSheet(QStringLiteral("image:url(:/style/blue/team/team_head_n.png);"));
    titleRow->addWidget(head);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->setContentsMargins(0, 10, 0, 10);
    m_name = new QLabel(QStringLiteral("公司名称"), title);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setStyleSheet(QStringLiteral("font:16px \"微软雅黑\";color:rgb(102, 102, 102);"));
    m_manager = new QLabel(QStringLiteral("负责人：账号"), title);
    m_manager->setObjectName(QStringLiteral("labelManager"));
    m_manager->setStyleSheet(QStringLiteral("font:12px \"微软雅黑\";color:#999999;"));
    texts->addWidget(m_name);
    texts->addWidget(m_manager);
    titleRow->addLayout(texts);
    titleRow->addStretch(1);
    layout->addWidget(title);
    m_page = new CTeamWJPage(this);
    m_page->setObjectName(QStringLiteral("wjpage"));
    // The title is fixed at 68 pixels and only the page has a stretch, so the page takes the rest:
    // at the initial height of 525 that is 457.
    layout->addWidget(m_page, 1);

    CTeamManager *teams = CTeamManager::instance();
    connect(teams, &CTeamManager::signal_response_updateteam, this, &CTeamFilesWidget::onResponseUpdateTeam);
    connect(teams, &CTeamManager::signal_response_getgsdetail, this, &CTeamFilesWidget::onResponseUpdateTeam);
}

QString CTeamFilesWidget::titleText() const
{
    return m_name->text();
}

QString CTeamFilesWidget::managerText() const
{
    return m_manager->text();
}

void CTeamFilesWidget::setTeamId(qint64 id)
{
    if (id == m_companyId)
        return;
    // Stored first because refreshTitle looks the company up by this field.
    m_companyId = id;
    refreshTitle();
    ITeamPage::setTeamId(id);
    m_page->setTeamId(id);
}

void CTeamFilesWidget::activate()
{
    m_page->activate();
}

void CTeamFilesWidget::onResponseUpdateTeam(qlonglong id)
{
    if (id == m_companyId)
        refreshTitle();
}

void CTeamFilesWidget::refreshTitle()
{
    TaskBo record;
    // With no record the labels keep their present text until a signal for this company finds one.
    if (!CTeamManager::instance()->teamById(record, m_companyId))
        return;
    m_name->setText(record.summaryBean.title);
    m_manager->setText(QStringLiteral("负责人：") + record.summaryBean.managerName);
}
