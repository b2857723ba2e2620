// The header of the project page: how it is built and filled from the
// project record, who sees which button, the back button, and how the member
// and administrator choices become requests.
#include <projects/home/cprojectpagewidget.h>

#include <projects/home/cprojecttabs.h>
#include <projects/looks/rowlooks.h>
#include <projects/projectnavigate.h>

#include <core/cnavigatemanager.h>
#include <core/formathelpers.h>
#include <core/iconhelpers.h>
#include <data/documents/documenthelpers.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/currentproject.h>
#include <widgets/containers/ctabwidget.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/controls/cpushbutton.h>

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>

namespace {

constexpr int kCompanyOwner = 40010001;

QPushButton *headerButton(QWidget *parent, const char *name, const QString &tip, const QString &picture)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setFixedSize(32, 32);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton{border:0px;background:transparent;image:url(:/style/blue/"
                       "xiangmu/%1);}QPushButton:hover{background:#f0f2f5;border-radius:4px;}")
            .arg(picture));
    return button;
}

constexpr int kManagerLeast = 80;
constexpr int kManagerMost = 200;
// Of the room the title and the manager share, the title keeps at least its
// first characters' worth before the manager grows.
constexpr int kTitleKept = 100;

int wholeWidth(const QLabel *label)
{
    const QMargins margins = label->contentsMargins();
    return QFontMetrics(label->font()).horizontalAdvance(label->toolTip()) + margins.left() + margins.right();
}

// The title and the manager share what the row leaves them. A cut label's
// own size hint is its cut text, so the manager stayed at its least width
// with the title (the one that stretches) taking every spare pixel, and was
// cut while the room was there: the manager is given what its whole text
// needs, as far as the title keeps its first characters, and the title the
// rest.
void shareNameRoom(const QLabel *title, QLabel *manager)
{
    const int room = title->width() + manager->width();
    if (room <= 0)
        return;
    const int kept = qMin(wholeWidth(title), kTitleKept);
    const int width = qMax(kManagerLeast, std::min({wholeWidth(manager), kManagerMost, room - kept}));
    if (manager->minimumWidth() != width)
        manager->setMinimumWidth(width);
}

// Shares the room again whenever the header's width changes.
class NameRoom : public QObject
{
public:
    NameRoom(QWidget *header, const QLabel *title, QLabel *manager)
        : QObject(header)
        , m_title(title)
        , m_manager(manager)
    {
        header->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            shareNameRoom(m_title, m_manager);
        return QObject::eventFilter(watched, event);
    }

private:
    const QLabel *m_title;
    QLabel *m_manager;
};

} // namespace

QWidget *CProjectPageWidget::buildHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("widget_header"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(70);
    header->setStyleSheet(QStringLiteral(
        "QWidget#widget_header{background:#ffffff;border-bottom:1px solid #eeeeee;}"
        "QLabel#label_Type[status=\"normal\"]{background:#ffffff;}"
        "QLabel#label_Type[status=\"general\"]{background:rgba(255,175,56,255);border:1px solid #ffaf38;}"
        "QLabel#label_Type[status=\"exigence\"]{background:rgba(255,79,62,255);border:1px solid #ff4f3e;}"
        "QLabel#labelPrjName{font:bold 16px \"微软雅黑\";color:#333333;}"
        "QLabel#label_3{font:13px \"微软雅黑\";color:#999999;}"
        "QLabel#labelLeftTime{font:13px \"微软雅黑\";}"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 16, 0);
    row->setSpacing(10);
    m_importanceBar = new QLabel(header);
    m_importanceBar->setObjectName(QStringLiteral("label_Type"));
    m_importanceBar->setFixedWidth(4);
    m_importanceBar->setMinimumHeight(70);
    row->addWidget(m_importanceBar);
    m_stateIcon = new QLabel(header);
    m_stateIcon->setObjectName(QStringLiteral("label_4"));
    m_stateIcon->setFixedSize(16, 16);
    row->addWidget(m_stateIcon);
    auto *picture = new QLabel(header);
    picture->setObjectName(QStringLiteral("labelHeader"));
    picture->setFixedSize(30, 24);
    picture->setStyleSheet(QStringLiteral("image: url(:/style/blue/xiangmu/project_project_n.png);"));
    row->addWidget(picture);
    m_title = new CElidedLabel(header);
    m_title->setObjectName(QStringLiteral("labelPrjName"));
    // The title and the manager are cut to fit; they give way before the
    // deadline, whose bar is of fixed width: at the main window's smallest
    // width the row asks no more than it gets, or the bar ran over the days.
    m_title->setMinimumWidth(60);
    row->addWidget(m_title, 1);
    m_deadline = new QWidget(header);
    m_deadline->setObjectName(QStringLiteral("widget_sysj"));
    m_deadline->setMaximumWidth(300);
    auto *deadlineRow = new QHBoxLayout(m_deadline);
    deadlineRow->setContentsMargins(0, 0, 0, 0);
    deadlineRow->setSpacing(8);
    m_progress = new QProgressBar(m_deadline);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setFixedSize(180, 6);
    m_progress->setTextVisible(false);
    deadlineRow->addWidget(m_progress);
    m_daysText = new QLabel(m_deadline);
    m_daysText->setObjectName(QStringLiteral("labelLeftTime"));
    m_daysText->setMaximumWidth(100);
    deadlineRow->addWidget(m_daysText);
    row->addWidget(m_deadline);
    m_manager = new CElidedLabel(header);
    m_manager->setObjectName(QStringLiteral("label_3"));
    m_manager->setMinimumWidth(kManagerLeast);
    m_manager->setMaximumWidth(kManagerMost);
    row->addWidget(m_manager);
    new NameRoom(header, m_title, m_manager);
    m_btnXjxm = headerButton(
        header, "btnXjxm", QStringLiteral("新建子项目"), QStringLiteral("project_task_add_n.png"));
    m_btnFh = headerButton(header, "btnFh", QStringLiteral("返回"), QStringLiteral("return_h.png"));
    m_btnXmqh
        = headerButton(header, "btnXmqh", QStringLiteral("查看子项目"), QStringLiteral("project_task_n.png"));
    m_btnCygl = headerButton(
        header, "btnCygl", QStringLiteral("成员"), QStringLiteral("project_task_shezhi_n.png"));
    m_btnSetting = headerButton(
        header, "btnSetting", QStringLiteral("设置"), QStringLiteral("project_task_set_n.png"));
    for (QPushButton *button : {m_btnXjxm, m_btnFh, m_btnXmqh, m_btnCygl, m_btnSetting})
        row->addWidget(button);
    // Member management, the sub-project list and the settings panel come
    // from the libraries that register them: no button that opens nothing.
    // The members button is for administrators only (updateAdminControls).
    const QList<QPair<HeaderButton, QPushButton *>> provided {
        {SettingButton, m_btnSetting}, {SubProjectsButton, m_btnXmqh}, {MembersButton, m_btnCygl}};
    for (const auto &entry : provided) {
        const HeaderAction action = headerAction(entry.first);
        entry.second->setVisible(bool(action));
        if (action) {
            m_headerActions.insert(entry.first, action);
            QPushButton *button = entry.second;
            connect(button, &QPushButton::clicked, this, [this, action, button] { action(this, button); });
        }
    }
    m_btnCygl->hide();
    return header;
}

QWidget *CProjectPageWidget::headerWidget(const QString &name) const
{
    return findChild<QWidget *>(name);
}

void CProjectPageWidget::fillHeader()
{
    const TaskSummaryBean &s = m_project.summaryBean;
    m_btnXjxm->setVisible(s.parentId == 0);
    bool overdue = false;
    const QString days = remainingDaysText(s.tstate, s.daysRemaining, overdue);
    m_daysText->setStyleSheet(overdue ? QStringLiteral("color:#fd5454") : QStringLiteral("color:#999999"));
    m_progress->setStyleSheet(rowlooks::progressStyle(overdue));
    const int value = overdue ? 100 : s.progress;
    if (s.endDate.isValid()) {
        m_deadline->show();
        m_progress->setValue(value);
        m_daysText->setText(days);
    } else {
        m_deadline->hide();
    }
    m_stateIcon->setStyleSheet(QStringLiteral("QLabel{image: url(:%1);}").arg(projectStateIcon(s.tstate)));
    setImportanceStatus(s.important);
    m_manager->setElidedText(QStringLiteral("负责人：") + m_project.managerName());
    m_title->setElidedText(s.title);
    m_title->setToolTip(s.title);
    shareNameRoom(m_title, m_manager);
    updateAdminControls();
}

void CProjectPageWidget::setImportanceStatus(int important)
{
    const QString status = rowlooks::importanceStatus(important);
    if (!status.isEmpty())
        rowlooks::setStatus(m_importanceBar, status);
}

void CProjectPageWidget::updateAdminControls()
{
    const TaskSummaryBean &s = m_project.summaryBean;
    const bool administrator = m_project.isCurrentUserAdmin();
    m_btnCygl->setVisible(administrator && m_headerActions.contains(MembersButton));
    if (administrator) {
        if (m_participants != s.participant)
            m_participants = s.participant;
        if (m_admins != s.adminGroups)
            m_admins = s.adminGroups;
        m_teamManager = s.teamManager;
        if (s.parentId == 0 && s.ownerType == kCompanyOwner) {
            m_tabButtons.at(JzTab)->show();
            return;
        }
    }
    m_tabButtons.at(JzTab)->hide();
    if (m_tabs->currentIndex() == JzTab)
        openTasks();
}

void CProjectPageWidget::onResponseGetProjectDetial(qlonglong projectId)
{
    TaskBo record;
    if (projectId == currentProjectId()
        && CProjectManager::instance()->projectById(record, projectId, false)) {
        m_project = record;
        fillHeader();
    }
}

void CProjectPageWidget::onResponseShowZXM(qlonglong projectId)
{
    // A sub-project joined the open project: its list shows it.
    if (projectId != currentProjectId())
        return;
    if (const HeaderAction action = m_headerActions.value(SubProjectsButton))
        action(this, m_btnXmqh);
}

void CProjectPageWidget::onResponseGetUserInfo()
{
    if (currentPage() == 1 && currentProjectId() != 0
        && CUserManager::instance()->isCurrentUser(m_project.summaryBean.manager))
        CProjectManager::instance()->GetProjectDetail(currentProjectId());
}

void CProjectPageWidget::on_btnFh_clicked()
{
    QList<NavigateEntry> &history = CNavigateManager::instance()->history();
    if (!history.isEmpty()) {
        const NavigateEntry first = history.first();
        history.clear();
        if (first.kind == NavigateKind_CompanyProjects) {
            projectnavigate::post(navigate::companyWorkspace(first.id));
            return;
        }
    }
    NavigateParam home;
    home.navId = NavigateParam::kProjects;
    projectnavigate::post(home);
}

void CProjectPageWidget::onSignalMembersChanged(const QVariant &ids)
{
    const QList<qint64> chosenList = idsOfVariantList(ids);
    const QSet<qint64> chosen(chosenList.begin(), chosenList.end());
    QList<qint64> listed = m_participants;
    const qint64 manager = m_project.summaryBean.manager;
    if (!listed.contains(manager))
        listed.append(manager);
    QList<qint64> added;
    QList<qint64> removed;
    diffIdSets(listed, chosen, added, removed);
    CProjectManager::instance()->UpdateProjectMember(0, currentProjectId(), added, removed);
}

void CProjectPageWidget::onSignalManagersChanged(const QVariant &ids)
{
    const QList<qint64> chosenList = idsOfVariantList(ids);
    QSet<qint64> chosen(chosenList.begin(), chosenList.end());
    chosen.remove(CUserManager::instance()->currentUserInfo().curUser.id);
    QList<qint64> added;
    QList<qint64> removed;
    diffIdSets(m_admins, chosen, added, removed);
    CProjectManager::instance()->UpdateProjectAdmin(0, currentProjectId(), added, removed);
}
