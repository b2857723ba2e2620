/*
 * Builds the company's customer page: a title bar, a group panel and the customer table, one below
 * the other. setTeamId() hands a new company id to the page, the panel and the table; activate()
 * then requests the customers and fills the title bar. The id is also the filter for company
 * answers, which decide the name shown and whether the editing and export controls are offered. A
 * click on a group goes straight from the panel to the table, while keywords, export and new
 * customers pass through the page's own slots.
 */
#include <crm/profiles/cteamkhzlpage.h>

#include <company/teampages/cteampagefactory.h>
#include <core/formathelpers.h>
#include <crm/profiles/chypanel.h>
#include <crm/profiles/ckhzltablewidget.h>
#include <crm/profiles/cteamckhzlwidget.h>
#include <crm/sales/salesexport.h>
#include <data/business/ccrmmanager.h>
#include <data/organisation/cteammanager.h>
#include <widgets/controls/cpushbutton.h>
#include <widgets/ctools.h>
#include <widgets/inputs/csearchlineedit.h>
#include <widgets/showwidgetbyname.h>

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(9), CTeamKHZLPage);

namespace {

const QString kButtonFont = QStringLiteral("font: 50 14px \"微软雅黑\";");

// Puts the shared font in front of the normal rules and adds a separate hover block. All three
// texts go into one arg() call, so a "%" sequence inside a rule is not taken for another place
// marker.
QString buttonSheet(const QString &rules, const QString &hover)
{
    return QStringLiteral("QPushButton{%1%2}QPushButton:hover{%3}").arg(kButtonFont, rules, hover);
}

} // namespace

// Builds all widgets in code and connects them at the end. No company is set here, so the labels
// and the rights of the controls get their real state only through onResponseGetProjectDetial().
CTeamKHZLPage::CTeamKHZLPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTeamKHZLPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("titlewidget"));
    title->setFixedHeight(68);
    // Lets a click on an empty part of the title bar take the focus away from the search field,
    // which is what folds the field back into its button.
    title->setFocusPolicy(Qt::ClickFocus);
    title->setAttribute(Qt::WA_StyledBackground);
    title->setStyleSheet(
        QStringLiteral("QWidget#titlewidget{background:white;border-bottom:1px solid #dbdbdb;}"));
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(30, 0, 30, 0);
    titleLayout->setSpacing(16);
    auto *head = new QLabel(title);
    head->setObjectName(QStringLiteral("labelHeader"));
    head->setFixedSize(36, 36);
    head->setStyleSheet(QStringLiteral("image:url(:style/blue/team/team_head_n.png);"));
    titleLayout->addWidget(head);
    auto *names = new QVBoxLayout;
    names->setContentsMargins(0, 10, 0, 10);
    names->setSpacing(0);
    m_name = new QLabel(title);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setStyleSheet(QStringLiteral("font: 16px \"微软雅黑\";color: rgb(102, 102, 102);"));
    // The text after the colon is only a filler until onResponseGetProjectDetial() writes the
    // manager's name.
    m_manager = new QLabel(QStringLiteral("负责人：账号"), title);
    m_manager->setObjectName(QStringLiteral("labelManager"));
    m_manager->setStyleSheet(QStringLiteral("font: 12px;color: #999999;"));
    names->addWidget(m_name);
    names->addWidget(m_manager);
    titleLayout->addLayout(names);
    titleLayout->addStretch(1);
    m_search = new CSearchLineEdit(title);
    m_search->setObjectName(QStringLiteral("searchLineEdit"));
    m_search->setFixedSize(320, 32);
    m_search->setPlaceholderText(QStringLiteral("输入关键字"));
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit{border:1px solid #dbdbdb;border-radius:16px;color:rgb(102, 102, "
                       "102);padding-left:12px;}QLineEdit:hover{border:1px solid #73bbff;}"));
    titleLayout->addWidget(m_search);
    m_searchButton = new QPushButton(title);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setFixedSize(24, 24);
    m_searchButton->setCursor(Qt::PointingHandCursor);
    m_searchButton->setStyleSheet(
        QStringLiteral("QPushButton{border:none;image:url(:/style/blue/team/team_crm_search_n.png);}"
                       "QPushButton:hover{image:url(:/style/blue/team/team_crm_search_h.png);}"));
    titleLayout->addWidget(m_searchButton);
    auto *buttons = new QWidget(title);
    buttons->setObjectName(QStringLiteral("widget"));
    buttons->setMaximumWidth(320);
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(20);
    m_export = new CPushButton(buttons);
    m_export->setObjectName(QStringLiteral("btnExport"));
    m_export->setText(QStringLiteral("导出Excel"));
    m_export->setFixedSize(120, 36);
    m_export->setCursor(Qt::PointingHandCursor);
    m_export->setStyleSheet(buttonSheet(
        QStringLiteral("background:white;border:1px solid #409cf2;color:#409cf2;border-radius:3px;"),
        QStringLiteral("border-color:#73bbff;color:#73bbff;")));
    m_new = new QPushButton(QStringLiteral("+ 新建"), buttons);
    m_new->setObjectName(QStringLiteral("btnNew"));
    m_new->setFixedSize(120, 36);
    m_new->setCursor(Qt::PointingHandCursor);
    m_new->setStyleSheet(
        buttonSheet(QStringLiteral("background:#409cf2;border:none;color:white;border-radius:3px;"),
            QStringLiteral("background:#73bbff;")));
    buttonLayout->addWidget(m_export);
    buttonLayout->addWidget(m_new);
    titleLayout->addWidget(buttons);
    outer->addWidget(title);

    m_panel = new CHyPanel(this);
    m_panel->setObjectName(QStringLiteral("hyWidget"));
    outer->addWidget(m_panel);
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("splitterPanelWidget"));
    band->setFixedHeight(15);
    band->setAttribute(Qt::WA_StyledBackground);
    band->setStyleSheet(QStringLiteral(
        "QWidget#splitterPanelWidget{background:rgb(236, 239, 244);border-top:1px solid #dbdbdb;}"));
    outer->addWidget(band);
    m_table = new CKhzlTableWidget(this);
    m_table->setObjectName(QStringLiteral("khzlTableWidget"));
    // As with the title bar, a click into the table takes the focus and so closes an open search
    // field.
    m_table->setFocusPolicy(Qt::ClickFocus);
    // The stretch of 1 gives the table the height that the title bar, group panel and band leave
    // over.
    outer->addWidget(m_table, 1);

    // The page starts with only the search button showing; field and button take turns from here
    // on.
    m_search->hide();
    // The slot's name also fits the pattern of QMetaObject::connectSlotsByName() for the object
    // name "btnNew". Adding such a call would connect it a second time and run it twice for one
    // click.
    connect(m_new, &QPushButton::clicked, this, &CTeamKHZLPage::on_btnNew_clicked);
    connect(m_export, &QPushButton::clicked, this, &CTeamKHZLPage::onBtnExportClicked);
    connect(m_searchButton, &QPushButton::clicked, this, &CTeamKHZLPage::onBtnSearchClicked);
    connect(m_search, &CSearchLineEdit::signal_search, this, &CTeamKHZLPage::onResponseSearch);
    connect(m_search, &CSearchLineEdit::signal_focusout, this, &CTeamKHZLPage::onResponseSearchFocusOut);
    connect(m_panel, &CHyPanel::signal_hyclicked, m_table, &CKhzlTableWidget::onResponseHyClicked);
    // The manager is shared, so answers for other companies can arrive here too; the slot compares
    // the id before it uses one.
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamKHZLPage::onResponseGetProjectDetial);
}

// Switches the page to another company. Setting the same id again returns early and leaves an open
// search field and its keyword alone. For a new id the search is folded and emptied first, so that
// a keyword typed for one company does not stand in the field of the next.
void CTeamKHZLPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    m_search->hide();
    m_searchButton->show();
    m_search->clear();
    teamId = id;
    m_panel->setTeamId(id);
    m_table->setTeamId(id);
}

// Needs setTeamId() first, because both calls use the stored id. The title bar is filled directly
// from what CTeamManager can give now, without waiting for signal_response_getgsdetail, which runs
// the same slot again when it comes.
void CTeamKHZLPage::activate()
{
    CCrmManager::instance()->requestFindPageTaskCustomer(teamId, 0, 999);
    onResponseGetProjectDetial(teamId);
}

// The time part uses underscores where a clock time would have colons, since Windows does not
// allow a colon in a file name.
QString CTeamKHZLPage::exportFileName(const QDateTime &time)
{
    return QStringLiteral("%1 客户资料.xls")
        .arg(serviceTimeText(time, QStringLiteral("yyyy_MM_dd hh_mm_ss")));
}

// Brings the title bar and the editing rights in line with the company. Both activate() and the
// manager's signal lead here, so it has to give the same result when run repeatedly.
void CTeamKHZLPage::onResponseGetProjectDetial(qint64 id)
{
    if (id != teamId)
        return;
    TaskBo company;
    const bool found = CTeamManager::instance()->teamById(company, id);
    if (found)
        m_manager->setText(QStringLiteral("负责人：") + company.managerName());
    else
        m_manager->hide();
    // A company that is not found gets an empty name, so the name of the one shown before does not
    // stay.
    m_name->setText(found ? company.summaryBean.title : QString());
    // Any role value that converts to true counts as administrator. The role is not asked for when
    // the company was not found, and export button, panel and table then all fall back to the
    // restricted state.
    const bool admin = found && CTeamManager::instance()->myTeamRole(id);
    m_export->setVisible(admin);
    m_panel->setEditable(admin);
    m_table->setEditable(admin);
}

// The dialog is fetched by its name and gets the company id through initData(). The cast gives
// null when no widget of that type comes back, and then nothing is done.
void CTeamKHZLPage::on_btnNew_clicked()
{
    if (auto *dialog = qobject_cast<CTeamCKHZLWidget *>(
            ShowWidgetByName<CTeamCKHZLWidget>(QStringLiteral("CTeamCKHZLWidget"))))
        dialog->initData(teamId);
}

// Exports the rows checked at the moment of the click. With nothing checked a tip is shown and no
// export is started.
void CTeamKHZLPage::onBtnExportClicked()
{
    const QList<qint64> ids = m_table->checkedCustomerIds();
    if (ids.isEmpty()) {
        CTools::showTip(QStringLiteral("请选择你要导出的客户！"));
        return;
    }
    // "导出成功！" follows the file's download, not the click.
    salesexport::exportCustomerProfiles(teamId, ids, exportFileName(salesexport::now()));
}

// Swaps the button for the field. Qt remembers a focus request for a hidden widget and grants it
// on show(), so the field is ready for typing. The button goes last: hiding it while it still had
// the focus would make Qt move the focus on to another widget.
void CTeamKHZLPage::onBtnSearchClicked()
{
    m_search->setFocus(Qt::OtherFocusReason);
    m_search->show();
    m_searchButton->hide();
}

void CTeamKHZLPage::onResponseSearch(const QString &keyword)
{
    m_table->onResponseSearch(keyword);
}

// Folds the field back into the button but keeps its text, so the keyword is still there when the
// search is opened again; setTeamId() is what clears it.
void CTeamKHZLPage::onResponseSearchFocusOut()
{
    m_search->hide();
    m_searchButton->show();
}
