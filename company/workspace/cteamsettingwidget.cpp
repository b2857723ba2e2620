/*
 * Shows one company's settings and sends rename, delete and detail requests to the companies
 * manager. setTeamId() fills the form from the cache, asks for the details and picks the page by
 * ownership; the answer runs reloadCompany() again, while a failed read shows the retry row.
 * m_teamId filters the manager's shared signals, and m_detailsRead keeps a late failure from
 * covering a form that is already complete. Transfer, deletion and administrators each open a
 * further dialog.
 */
#include "ui_cteamsettingwidget.h"
#include <company/workspace/cteamsettingwidget.h>

#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <company/workspace/cteamdeedwidget.h>
#include <company/workspace/teamactiontips.h>
#include <core/methodtype.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/requestended.h>
#include <widgets/controls/creadfailurerow.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/cparticipantitem.h>
#include <widgets/datawidgets/pickers/cteammanagermemberwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/wholecharacters.h>
#include <widgets/showwidgetbyname.h>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kAdminRelation = 12;
constexpr int kAdminRelation2 = 13;

// Empties a layout and deletes its widgets at once. takeAt(0) returns null when nothing is left,
// which ends the loop; for an item without a widget the first delete does nothing.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

CTeamSettingWidget::CTeamSettingWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CTeamSettingWidget)
{
    ui->setupUi(this);
    keepWholeCharacters(ui->nameLineEdit);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    setModal(true);
    ui->deedButton->setEnabled(false);
    // The read-only page stays up until setTeamId() has found that the current user owns the
    // company.
    ui->stackedWidget->setCurrentIndex(1);
    ui->widget_manager->hide();
    // A company name containing markup is shown literally instead of being rendered.
    ui->label_10->setTextFormat(Qt::PlainText);
    connect(ui->saveButton, &QPushButton::clicked, this, &CTeamSettingWidget::onSaveClicked);
    connect(ui->deedButton, &QPushButton::clicked, this, &CTeamSettingWidget::onDeedClicked);
    connect(ui->deleteButton, &QPushButton::clicked, this, &CTeamSettingWidget::onDeleteClicked);
    connect(ui->btnBjgly, &QPushButton::clicked, this, &CTeamSettingWidget::onBtnBjglyClicked);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamSettingWidget::onResponseGetProjectDetial);

    // Under the pages: why the details did not come, and the retry.
    m_failure = new CReadFailureRow(this, QMargins(30, 0, 30, 12), true);
    ui->verticalLayout->addWidget(m_failure);
    connect(m_failure, &CReadFailureRow::retryClicked, this, &CTeamSettingWidget::readDetails);
    datarequest::onRequestEnded(
        CTeamManager::instance(), this, [this](int type, const QVariant &tag, const QString &message) {
            // Failures of other requests and other companies pass here too. The test for 0 matters
            // because a tag that is not a number converts to 0 and would match a dialog with no
            // company set.
            if (type == MethodType_GetGsDetail && m_teamId != 0 && tag.toLongLong() == m_teamId
                && !m_detailsRead)
                showReadFailure(message);
        });
}

CTeamSettingWidget::~CTeamSettingWidget() = default;

int CTeamSettingWidget::currentPage() const
{
    return ui->stackedWidget->currentIndex();
}

QString CTeamSettingWidget::readFailure() const
{
    return m_failure->shownReason();
}

void CTeamSettingWidget::setTeamId(qint64 teamId)
{
    // Setting the same company again neither refills the form nor repeats the request.
    if (teamId == m_teamId)
        return;
    m_teamId = teamId;
    // Reset before the new read, since otherwise a failure for this company would be taken as
    // already answered and not shown.
    m_detailsRead = false;
    m_failure->hide();
    if (!CTeamManager::instance()->teamById(m_company, teamId)) {
        CTools::showTip(QStringLiteral("找不到该公司！"));
        return;
    }
    // What the list already told (the name) shows while the details come.
    reloadCompany();
    readDetails();
    // The page is chosen from the cached company; details that arrive later refill the form
    // without choosing again.
    const bool owner = m_company.isCurrentUserManager();
    ui->stackedWidget->setCurrentIndex(owner ? 0 : 1);
    // Only on the shown dialog: a guide started hidden would end unseen.
    if (owner && isVisible() && CBubGuidManager::instance()->needsTeamSettingGuide())
        showSettingGuide();
}

void CTeamSettingWidget::readDetails()
{
    m_failure->hide();
    CTeamManager::instance()->GetGsDetail(m_teamId);
}

void CTeamSettingWidget::showReadFailure(const QString &message)
{
    m_failure->showReason(message, QStringLiteral("公司信息读取失败"));
}

void CTeamSettingWidget::onResponseGetProjectDetial(qlonglong teamId)
{
    // The manager serves the whole program, so details of other companies arrive here as well. An
    // answer for this company refreshes the form whoever asked for it.
    if (teamId != m_teamId)
        return;
    m_detailsRead = true;
    m_failure->hide();
    reloadCompany();
}

void CTeamSettingWidget::reloadCompany()
{
    // If the company has left the cache, the form keeps what it shows.
    if (!CTeamManager::instance()->teamById(m_company, m_teamId))
        return;
    ui->nameLineEdit->setText(m_company.summaryBean.title);
    ui->label_10->setText(m_company.summaryBean.title);
    if (m_company.memberBeans.size() > 1)
        ui->deedButton->setEnabled(true);
    clearLayout(ui->gridLayout);
    clearLayout(ui->gridLayout_2);
    // The positions go back to the start together with the emptied grids; otherwise the new chips
    // would continue from the old cells.
    m_row = m_column = m_nameRow = m_nameColumn = 0;
    for (const TaskMemberBean &member : qAsConst(m_company.memberBeans)) {
        // Members with any other relation get no chip. An administrator gets two, one in the
        // editable grid and one in the read-only grid, because a widget can sit in one layout
        // only.
        if (member.relationType != kAdminRelation && member.relationType != kAdminRelation2)
            continue;
        addChip(ui->gridLayout, ui->widget_10, kEditableGridLimit, m_row, m_column, member.resourceId,
            member.personName);
        addChip(ui->gridLayout_2, ui->widget_15, kReadOnlyGridLimit, m_nameRow, m_nameColumn,
            member.resourceId, member.personName);
    }
    ui->widget_manager->setVisible(ui->gridLayout_2->count() > 0);
}

// Places one chip and moves the caller's row and column on to the next free cell, which is why
// both are references.
void CTeamSettingWidget::addChip(QGridLayout *grid, QWidget *container, int limit, int &row, int &column,
    qint64 personId, const QString &name)
{
    auto *chip = new CParticipantItem(name, container);
    chip->setUserId(personId);
    chip->hideDeleteButton();
    chip->setGrayStyle();
    // The container's present width decides, not the number of chips. With a limit of 420 and the
    // next cell at row 0, column 2, a width of 300 puts the chip at (0, 2) and leaves column 3
    // next; a width of 450 puts it at (1, 0) and leaves column 1 next.
    if (container->width() < limit) {
        grid->addWidget(chip, row, column++);
    } else {
        ++row;
        grid->addWidget(chip, row, 0);
        column = 1;
    }
}

// Redraws the editable grid from a list of person ids. It sends nothing to the service and leaves
// m_company and the read-only grid alone; ids that the user manager cannot resolve are skipped.
void CTeamSettingWidget::onEditAdminGroup(const QList<qint64> &personIds)
{
    clearLayout(ui->gridLayout);
    m_row = m_column = 0;
    for (qint64 id : personIds) {
        PersonBean person;
        if (CUserManager::instance()->personById(id, person, true))
            addChip(
                ui->gridLayout, ui->widget_10, kEditableGridLimit, m_row, m_column, id, person.displayName());
    }
}

void CTeamSettingWidget::onSaveClicked()
{
    const QString title = ui->nameLineEdit->text();
    // A name made of spaces trims to nothing and is refused like an empty one.
    if (title.trimmed().isEmpty()) {
        CTools::showTip(QStringLiteral("公司名称不能为空！"));
        return;
    }
    // The success text is registered before the request goes out, so it is in place whenever the
    // answer comes.
    teamactiontips::expect(CTeamManager::TeamActionRename, m_teamId, QStringLiteral("公司名称修改成功"));
    CTeamManager::instance()->ModifyTeam(m_teamId, title);
}

void CTeamSettingWidget::onDeedClicked()
{
    auto *deed = qobject_cast<CTeamDeedWidget *>(
        ShowWidgetByName<CTeamDeedWidget>(QStringLiteral("CTeamDeedWidget"), QStringLiteral("转让公司")));
    if (!deed)
        return;
    deed->setTeamId(m_teamId);
    connect(deed, &CTeamDeedWidget::signal_selectok, this, &CTeamSettingWidget::onDeedTeam);
}

// The dialog closes whatever the flag says.
void CTeamSettingWidget::onDeedTeam(bool)
{
    close();
}

void CTeamSettingWidget::onDeleteClicked()
{
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除公司"), this));
    if (!warn)
        return;
    // The name is the service's text: a plain message shows it as written.
    warn->setMessage(
        QStringLiteral("确定要删除公司（%1）？删除后将无法恢复数据").arg(m_company.summaryBean.title));
    connect(warn, &CWarnWidget::signal_okclicked, this, &CTeamSettingWidget::onDeleteTeam);
}

void CTeamSettingWidget::onDeleteTeam()
{
    // The notice is prepared first, while m_company still holds the name of the company about to
    // go.
    teamactiontips::announce(CTeamManager::TeamActionDelete, m_teamId,
        QStringLiteral("公司%1已被删除").arg(m_company.summaryBean.title));
    CTeamManager::instance()->DeleteTeam(m_teamId);
    close();
}

void CTeamSettingWidget::onBtnBjglyClicked()
{
    if (auto *admins = qobject_cast<CTeamManagerMemberWidget *>(ShowWidgetByName<CTeamManagerMemberWidget>(
            QStringLiteral("CTeamManagerMemberWidget"), QStringLiteral("设置管理员"))))
        admins->setTeamId(m_teamId);
}

void CTeamSettingWidget::showSettingGuide()
{
    // The guide points at the middle of the button's right edge: for a button 80 wide and 30 high
    // that is (80, 15), mapped to screen coordinates.
    const QPoint at = ui->btnBjgly->mapToGlobal(QPoint(ui->btnBjgly->width(), ui->btnBjgly->height() / 2));
    // The guide ends when the dialog closes and lives no longer than it; it
    // is released after its last signal has returned.
    auto *guide = new CBubGuidWidget(this);
    connect(guide, &CBubGuidWidget::signal_close, guide, &QObject::deleteLater);
    guide->setGuideSteps({BubGuidStep {at.x(), at.y(),
        QStringLiteral("可添加多个管理员，管理员除不能查看公司设置页面、不能查看和操作不在其中的项目外，其他"
                       "权限同公司负责人"),
        0}});
    // Switched off as soon as the guide is up, so opening the settings again does not repeat it.
    CBubGuidManager::instance()->setTeamSettingGuide(false);
}
