#include <company/hr/cteamrlfxpage.h>

#include <company/hr/cexportexcelwidget.h>
#include <company/hr/cteamdtbasepage.h>
#include <company/hr/cteamwdgspage.h>
#include <company/hr/hrpages.h>
#include <company/hr/hrtabs.h>
#include <company/organization/orgforms.h>
#include <company/workspace/cteampagefactory.h>
#include <core/records/taskbo.h>
#include <data/cteammanager.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(11), CTeamRLFXPage);

namespace {

const char kNavButtonStyle[]
    = "QPushButton\n{\n\tcolor: #666666;\n\tborder:0px;\n\tfont: 14px \"微软雅黑\";\n}\n\n"
      "QPushButton::hover\n{\n\tcolor: #4caff0;\n\tborder-bottom:2px solid #4caff0;\n}\n\n"
      "QPushButton::checked\n{\n\tcolor: #4caff0;\n\tborder-bottom:2px solid #4caff0;\n}";

} // namespace

CTeamRLFXPage::CTeamRLFXPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTeamRLFXPage"));
    resize(840, 385);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("titlewidget"));
    title->setAttribute(Qt::WA_StyledBackground);
    title->setFixedHeight(68);
    title->setStyleSheet(QStringLiteral("QWidget#titlewidget{border:0px solid;border-bottom:1px solid "
                                        "#dbdbdb;background-color:rgb(255,255,255);}"));
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(30, 0, 30, 0);
    titleRow->setSpacing(16);
    auto *head = new QLabel(title);
    head->setObjectName(QStringLiteral("labelHeader"));
    head->setFixedSize(36, 36);
    head->setStyleSheet(QStringLiteral("QLabel{border:none;image:url(:style/blue/team/team_head_n.png);}"));
    auto *names = new QVBoxLayout;
    names->setContentsMargins(0, 10, 0, 10);
    m_name = new QLabel(QStringLiteral("公司名称"), title);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setStyleSheet(QStringLiteral("color:rgb(102,102,102);font:16px \"微软雅黑\";"));
    m_manager = new QLabel(QStringLiteral("负责人：账号"), title);
    m_manager->setObjectName(QStringLiteral("labelManager"));
    m_manager->setStyleSheet(QStringLiteral("color:#999999;font:12px \"微软雅黑\";"));
    names->addWidget(m_name);
    names->addWidget(m_manager);
    m_export = orgforms::button(
        title, "exportButton", QStringLiteral("导出Excel"), 120, 36, orgforms::kAccentButtonStyle);
    m_export->setFixedSize(120, 36);
    titleRow->addWidget(head);
    titleRow->addLayout(names);
    titleRow->addStretch(1);
    titleRow->addWidget(m_export);
    column->addWidget(title);

    auto *nav = new QWidget(this);
    nav->setObjectName(QStringLiteral("hrnavwidget"));
    nav->setAttribute(Qt::WA_StyledBackground);
    nav->setFixedHeight(58);
    nav->setStyleSheet(QStringLiteral("QWidget#hrnavwidget{border:0px;border-bottom:1px solid "
                                      "#dbdbdb;background-color:rgb(255,255,255);}"));
    auto *navRow = new QHBoxLayout(nav);
    navRow->setObjectName(QStringLiteral("navHorizontalLayout"));
    navRow->setContentsMargins(0, 0, 0, 1);
    navRow->setSpacing(0);
    const char *names4[] = {"btnCYDT", "btnWDGS", "btnGSTJ", "btnKQTJ"};
    const QString texts[] = {QStringLiteral("成员动态"), QStringLiteral("项目工时统计"),
        QStringLiteral("项目工时统计"), QStringLiteral("考勤统计")};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QPushButton(texts[i], nav);
        button->setObjectName(QString::fromLatin1(names4[i]));
        button->setFixedWidth(120);
        button->setMaximumHeight(57);
        button->setMinimumHeight(57);
        button->setCheckable(true);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QString::fromUtf8(kNavButtonStyle));
        navRow->addWidget(button);
        m_tabs.insert(i, button);
    }
    navRow->addStretch(1);
    column->addWidget(nav);

    auto *work = new QWidget(this);
    work->setObjectName(QStringLiteral("workwidget"));
    auto *workLayout = new QVBoxLayout(work);
    workLayout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(work);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *dynamics = new CTeamDTBasePage(m_stack);
    dynamics->setObjectName(QStringLiteral("cydtpage"));
    m_stack->addWidget(dynamics);
    m_stack->addWidget(new CTeamWDGSPage(m_stack));
    m_stack->addWidget(
        hrpages::tabPage(QStringLiteral("CTeamGSTJPage"), QStringLiteral("gstjpage"), m_stack));
    m_stack->addWidget(
        hrpages::tabPage(QStringLiteral("CTeamKqtjPage"), QStringLiteral("kqtjpage"), m_stack));
    workLayout->addWidget(m_stack);
    column->addWidget(work, 1);

    m_stack->setCurrentIndex(0);
    m_tabs.value(0)->setChecked(true);
    hrtabs::connectTabs(m_tabs, this, &CTeamRLFXPage::onBtttonClicked);
    connect(m_export, &QPushButton::clicked, this, &CTeamRLFXPage::onBtnExportClicked);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamRLFXPage::onResponseGetProjectDetial);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_updateteam, this,
        &CTeamRLFXPage::onResponseUpdateTeam);
}

void CTeamRLFXPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    TaskBo company;
    if (!CTeamManager::instance()->teamById(company, id)) {
        // Not cached yet: taken over when its details arrive.
        m_waitingFor = id;
        return;
    }
    takeCompany(id);
}

void CTeamRLFXPage::takeCompany(qint64 id)
{
    m_waitingFor = 0;
    teamId = id;
    onResponseGetProjectDetial(id);
    for (int i = 0; i < m_stack->count(); ++i) {
        if (auto *page = dynamic_cast<ITeamPage *>(m_stack->widget(i)))
            page->setTeamId(id);
    }
}

void CTeamRLFXPage::activate()
{
    TaskBo company;
    if (!CTeamManager::instance()->teamById(company, teamId))
        return;
    const bool admin = company.isCurrentUserAdmin();
    m_tabs.value(0)->setText(admin ? QStringLiteral("成员动态") : QStringLiteral("工作动态"));
    m_tabs.value(1)->setText(QStringLiteral("项目工时统计"));
    m_tabs.value(1)->setVisible(!admin);
    m_tabs.value(2)->setText(admin ? QStringLiteral("项目工时统计") : QStringLiteral("项目工时排行"));
    m_tabs.value(3)->setText(QStringLiteral("考勤统计"));
    onBtttonClicked(0);
}

void CTeamRLFXPage::onBtttonClicked(int index)
{
    QAbstractButton *button = m_tabs.value(index);
    if (!button)
        return;
    if (auto *page = dynamic_cast<ITeamPage *>(m_stack->widget(index)))
        page->activate();
    button->setChecked(true);
    if (index == m_stack->currentIndex())
        return;
    m_stack->setCurrentIndex(index);
    for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it) {
        if (it.key() == index)
            continue;
        it.value()->setChecked(false);
        if (auto *page = dynamic_cast<ITeamPage *>(m_stack->widget(it.key())))
            page->deactivate();
    }
    if (CTeamManager::instance()->myTeamRole(teamId))
        m_export->setVisible(index != 3);
}

void CTeamRLFXPage::onBtnExportClicked()
{
    if (auto *dialog = qobject_cast<CExportExcelWidget *>(
            ShowWidgetByName<CExportExcelWidget>(QStringLiteral("CExportExcelWidget"))))
        dialog->setCompany(teamId);
}

void CTeamRLFXPage::onResponseGetProjectDetial(qint64 id)
{
    if (id != 0 && id == m_waitingFor) {
        TaskBo company;
        if (CTeamManager::instance()->teamById(company, id)) {
            takeCompany(id);
            if (isVisible())
                activate();
        }
        return;
    }
    if (id != teamId)
        return;
    const bool admin = CTeamManager::instance()->myTeamRole(teamId);
    m_export->setVisible(admin && m_stack->currentIndex() != 3);
    m_tabs.value(1)->setVisible(!admin);
    onResponseUpdateTeam(id);
}

void CTeamRLFXPage::onResponseUpdateTeam(qint64 id)
{
    TaskBo company;
    if (id != teamId || !CTeamManager::instance()->teamById(company, id))
        return;
    m_name->setText(company.summaryBean.title);
    m_manager->setText(QStringLiteral("负责人：%1").arg(company.summaryBean.managerName));
}
