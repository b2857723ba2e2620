/*
 * Shows the project's settings menu as a frameless popup whose rows open further dialogs.
 * setProject requests fresh details and at once draws what the project manager already holds; the
 * later answer redraws the panel. refresh() decides from the user's role which rows show, what the
 * last row means and how high the panel is. Clicks arrive through an event filter on the rows and
 * are dispatched by object name in runRow. The panel registers with the capture manager so that
 * activity outside it can hide it.
 */
#include <projects/settings/cxmsettingwidget.h>

#include <projects/settings/cfzxmwidget.h>
#include <projects/settings/cprojectsettingwidget.h>
#include <projects/settings/cxmgdczwidget.h>
#include <projects/settings/cxmtoxmmbwidget.h>
#include <projects/settings/settingslooks.h>

#include <core/methodtype.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <platform/windowlooks/translucency.h>
#include <projects/pagetabs/cprojecttabregistry.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/popupdismissal.h>
#include <widgets/showwidgetbyname.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kIconPath = QStringLiteral(":/style/blue/xiangmu/");

// For example, "scxmmb.png" becomes "image: url(:/style/blue/xiangmu/scxmmb.png);".
QString iconStyle(const QString &icon)
{
    return QStringLiteral("image: url(%1%2);").arg(kIconPath, icon);
}

// Gives null both when nothing was opened and when the widget is of another type, so callers test
// the result before using it.
template <typename Dialog>
Dialog *openDialog(const QString &className, const QString &title)
{
    return dynamic_cast<Dialog *>(ShowWidgetByName<Dialog>(className, title));
}

} // namespace

CXmSettingWidget::CXmSettingWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CXmSettingWidget"));
    setWindowTitle(QStringLiteral("项目设置"));
    resize(194, kFullHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("widget"));
    back->setAttribute(Qt::WA_StyledBackground);
    back->setStyleSheet(
        QStringLiteral("QWidget#widget{background:transparent;border-image:url(:/style/blue/xiangmu/"
                       "project_Member management_bg.png);}"));
    outer->addWidget(back);
    auto *rows = new QVBoxLayout(back);
    rows->setObjectName(QStringLiteral("verticalLayout"));
    rows->setContentsMargins(10, 20, 10, 10);
    rows->setSpacing(0);
    rows->addWidget(addRow(back, "xmxxWidget", "labelIcon_2",
        QStringLiteral("project_Member management_Projectinformation_n.png"), "label_2",
        QStringLiteral("项目信息")));
    rows->addWidget(addRow(back, "zdxmWidget", "labelIcon_3",
        QStringLiteral("project_Member management_Thefirstitem_n.png"), "label_3",
        QStringLiteral("置顶项目")));
    rows->addWidget(addRow(back, "fzxmWidget", "labelIcon_4",
        QStringLiteral("project_Member management_Copyproject_n.png"), "label_4",
        QStringLiteral("复制项目")));
    rows->addWidget(addRow(back, "scmbWidget", "labelIcon_scmb", QStringLiteral("scxmmb.png"), "label_scmb",
        QStringLiteral("生成模板")));
    rows->addWidget(addRow(back, "gdczWidget", "labelIcon_5",
        QStringLiteral("project_Member management_Moreoperations_n.png"), "label_5",
        QStringLiteral("更多操作")));
    // The last row switches between two meanings, so refresh() needs its text and icon again. They
    // are found by the names given just above and must stay in step with them.
    m_lastText = findChild<QLabel *>(QStringLiteral("label_5"));
    m_lastIcon = findChild<QLabel *>(QStringLiteral("labelIcon_5"));

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);
    translucency::makeTranslucent(this);
    // Pairs with removeHandler in the destructor. Without that removal the manager would keep a
    // pointer to a destroyed panel.
    CCapturerManager::instance()->addHandler(this);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail, this,
        &CXmSettingWidget::onResponseGetProjectDetial);
}

CXmSettingWidget::~CXmSettingWidget()
{
    CCapturerManager::instance()->removeHandler(this);
}

// Builds one clickable row. The row's name is its identity: it scopes the style to the row itself,
// sparing the labels inside, and runRow uses it to choose the action.
QWidget *CXmSettingWidget::addRow(QWidget *parent, const char *name, const char *iconName,
    const QString &icon, const char *textName, const QString &text)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setFixedHeight(kRowHeight);
    row->setCursor(Qt::PointingHandCursor);
    row->setStyleSheet(QStringLiteral("QWidget#%1{background-color: #ffffff;}"
                                      "QWidget#%1:hover{background-color: #f8f8f8;}")
                           .arg(QLatin1String(name)));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 0, 10, 0);
    layout->setSpacing(20);
    auto *picture = new QLabel(row);
    picture->setObjectName(QLatin1String(iconName));
    picture->setFixedSize(20, 20);
    picture->setStyleSheet(iconStyle(icon));
    layout->addWidget(picture);
    auto *label = new QLabel(text, row);
    label->setObjectName(QLatin1String(textName));
    label->setStyleSheet(QStringLiteral("color: rgb(102, 102, 102);font: 14px \"微软雅黑\";"));
    layout->addWidget(label, 1);
    // The panel watches the row instead of subclassing it. Releases over the icon or the text
    // count too, because a plain QLabel passes mouse events on to its parent.
    row->installEventFilter(this);
    m_rows << row;
    return row;
}

QWidget *CXmSettingWidget::row(const QString &name) const
{
    return findChild<QWidget *>(name);
}

QString CXmSettingWidget::lastRowText() const
{
    return m_lastText->text();
}

// Uses isHidden() rather than isVisible(), so a row counts as shown even while the panel itself is
// not on screen. The last label is the text, since addRow creates the icon first.
QStringList CXmSettingWidget::shownRows() const
{
    QStringList out;
    for (QWidget *r : m_rows) {
        if (!r->isHidden())
            out << r->findChildren<QLabel *>().last()->text();
    }
    return out;
}

void CXmSettingWidget::setProject(qint64 projectId)
{
    m_projectId = projectId;
    // The request comes first, then a redraw from the data at hand, so the panel need not wait for
    // the service.
    CProjectManager::instance()->GetProjectDetail(projectId);
    refresh();
}

void CXmSettingWidget::onResponseGetProjectDetial(qlonglong projectId)
{
    // Answers for other projects are ignored. A hidden panel skips the redraw too, as setProject
    // refreshes anyway.
    if (projectId == m_projectId && isVisible())
        refresh();
}

void CXmSettingWidget::refresh()
{
    // If the project is not available, rows and height stay as they were.
    if (!CProjectManager::instance()->projectById(m_project, m_projectId, false))
        return;
    const bool manager = m_project.isCurrentUserManager();
    row(QStringLiteral("fzxmWidget"))->setVisible(manager);
    // Each missing row takes one kRowHeight off the full height. A manager who is an admin gets
    // kFullHeight, a manager who is not gets one row less, and a user who is neither gets two
    // less.
    int height = manager ? kFullHeight : kFullHeight - kRowHeight;
    // Kept as a member because runRow must act on the same decision that chose the label: true
    // opens the operations dialog, false asks about leaving the project.
    m_moreOperations = manager || m_project.isTeamManager(CUserManager::instance()->currentUserId());
    if (m_moreOperations) {
        m_lastText->setText(QStringLiteral("更多操作"));
        m_lastIcon->setStyleSheet(
            iconStyle(QStringLiteral("project_Member management_Moreoperations_n.png")));
    } else {
        m_lastText->setText(QStringLiteral("退出项目"));
        m_lastIcon->setStyleSheet(iconStyle(QStringLiteral("project_Member management_Signout_n.png")));
    }
    // Hidden whatever the role, so it has no part in the height calculation.
    row(QStringLiteral("zdxmWidget"))->hide();
    const bool admin = m_project.isCurrentUserAdmin();
    row(QStringLiteral("scmbWidget"))->setVisible(admin);
    if (!admin)
        height -= kRowHeight;
    setFixedHeight(height);
}

// Maps a row's object name to its action; an unknown name does nothing. The last row appears
// twice, and the branch that tests m_moreOperations must come first, or managers would be asked to
// leave the project.
void CXmSettingWidget::runRow(const QString &name)
{
    if (name == QLatin1String("xmxxWidget")) {
        if (auto *d = openDialog<CProjectSettingWidget>(
                QStringLiteral("CProjectSettingWidget"), QStringLiteral("项目管理")))
            d->setProjectId(m_projectId);
    } else if (name == QLatin1String("fzxmWidget")) {
        if (auto *d = openDialog<CFzxmWidget>(QStringLiteral("CFzxmWidget"), QStringLiteral("项目管理")))
            d->setProjectId(m_projectId);
    } else if (name == QLatin1String("scmbWidget")) {
        if (auto *d
            = openDialog<CXmToXmmbWidget>(QStringLiteral("CXmToXmmbWidget"), QStringLiteral("更多操作")))
            d->setProjectId(m_projectId);
    } else if (name == QLatin1String("gdczWidget") && m_moreOperations) {
        if (auto *d = openDialog<CXmGdczWidget>(QStringLiteral("CXmGdczWidget"), QStringLiteral("更多操作")))
            d->setProjectId(m_projectId);
    } else if (name == QLatin1String("gdczWidget")) {
        auto *warn = openDialog<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("退出提醒"));
        if (!warn)
            return;
        warn->setMessage(
            QStringLiteral("该项目将从你的项目列表中删除，请及时备份文件。确认退出\r\n项目吗？"));
        // Copied by value, and the warning itself is the context object, so the handler does not
        // touch the panel. The panel may by then be hidden, gone or showing another project.
        const qint64 projectId = m_projectId;
        connect(warn, &CWarnWidget::signal_okclicked, warn, [projectId] {
            projectsettings::tipOutcome(MethodType_ExitProject, projectId, QString());
            // Leaving is done by the page host; with no host registered, nothing further happens
            // here.
            if (IProjectPageHost *host = CProjectTabRegistry::host())
                host->leaveProject();
        });
    } else if (name == QLatin1String("zdxmWidget")) {
        togglePin();
    }
}

void CXmSettingWidget::togglePin()
{
    // A topId other than 0 means pinned. Both the tip and the argument are chosen from the state
    // before the click, as read by the last refresh().
    const bool pinned = m_project.summaryBean.topId != 0;
    projectsettings::tipOutcome(MethodType_UpdateZdxm, m_projectId,
        pinned ? QStringLiteral("取消置顶成功") : QStringLiteral("置顶成功"));
    CProjectManager::instance()->SetProjectTop(m_projectId, pinned ? 1 : 0);
}

void CXmSettingWidget::handleCapturedWindow(QWidget *target)
{
    if (!isVisible())
        return;
    // Activity in the panel or its children keeps it open. A null target counts as outside, and so
    // does a widget in a dialog opened from here, because isAncestorOf stops at window borders.
    if (target && (target == this || isAncestorOf(target)))
        return;
    hide();
}

bool CXmSettingWidget::event(QEvent *event)
{
    // Hiding does not consume the event; the base class still handles it.
    if (dismissesPopup(event))
        hide();
    return QWidget::event(event);
}

bool CXmSettingWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The cast pointer is only compared with the stored rows, so other watched objects fall
    // through to the base class. Returning true ends the handling here, and the row itself does
    // not see the release.
    if (event->type() == QEvent::MouseButtonRelease && m_rows.contains(static_cast<QWidget *>(watched))) {
        runRow(watched->objectName());
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
