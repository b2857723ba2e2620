/*
 * Builds the page and keeps its department rows matched to the list held by CDepartmentManager. A
 * request goes out when a visible page gets another team or when the page is activated; the reply
 * signal starts a short timer, whose handler then updates the rows from the manager. m_rows maps a
 * department id to its list item and has to change together with m_departments, which holds the
 * items. A click on a row passes the department on to the filter and the project page. The two
 * side panels are placed by hand in layoutOverlays.
 */
#include <company/projectlist/cteamprojectwidget.h>

#include <app/createdialogs/ccreateprojectwidget.h>
#include <company/hr/hrforms.h>
#include <company/projectlist/cteambmxmpage.h>
#include <company/projectlist/cteamxmfilterwidget.h>
#include <company/teampages/cteampagefactory.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>
#include <widgets/teams/cbmitemwidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(2), CTeamProjectWidget);

namespace {

constexpr int kDepartmentRowHeight = 60;
constexpr int kDepartmentRole = Qt::UserRole + 1;

// "0_" for the whole company, then the departments whose defaultType is 0
// before the others, each group by name.
QString sortKey(const MemberGroupBean &department)
{
    // The name is filled in last, so a name that contains something like %1 stays as typed. For
    // example id 0, defaultType 0 and name "A" give "0_1_A".
    return QStringLiteral("%1%2_%3")
        .arg(department.id == 0 ? QStringLiteral("0_") : QStringLiteral("1_"))
        .arg(department.defaultType == 0 ? 1 : 0)
        .arg(department.name);
}

DepartmentInfo infoOf(const MemberGroupBean &department)
{
    DepartmentInfo info;
    info.id = department.id;
    info.name = department.name;
    info.counter = department.counter;
    return info;
}

} // namespace

CTeamProjectWidget::CTeamProjectWidget(QWidget *parent)
    : QWidget(parent)
{
    resize(804, 534);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget *header = hrforms::companyHeader(this, &m_name, &m_manager);
    m_newProject = new QPushButton(QStringLiteral("新建公司项目"), header);
    m_newProject->setObjectName(QStringLiteral("btn_xjgsxm"));
    m_newProject->setMinimumSize(140, 36);
    m_newProject->setCursor(Qt::PointingHandCursor);
    m_newProject->setIcon(QIcon(QStringLiteral(":/style/blue/xiangmu/tile_add_n.png")));
    m_newProject->setStyleSheet(QStringLiteral(
        "QPushButton#btn_xjgsxm{background:#409cf2;border:1px solid #409cf2;color:white;border-radius:3px;"
        "font:14px \"微软雅黑\";}QPushButton#btn_xjgsxm:hover{background:#73bbff;border-color:#73bbff;}"));
    header->layout()->addWidget(m_newProject);
    column->addWidget(header);

    m_page = new CTeamBmXmPage(this);
    column->addWidget(m_page, 1);

    m_panel = new QWidget(m_page);
    m_panel->setObjectName(QStringLiteral("widget_bmbk"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setFixedWidth(205);
    m_panel->setStyleSheet(
        QStringLiteral("#widget_bmbk{background:transparent;border-right:5px solid qlineargradient(x1:0,y1:0,"
                       "x2:1,y2:0,stop:0 rgba(0, 0, 0, 20),stop:1 transparent);}"
                       "QListWidget{background:white;border:none;}"));
    auto *panelColumn = new QVBoxLayout(m_panel);
    // The right margin keeps the list off the 5 px shadow border: 205 less 5 leaves 200 for the
    // rows.
    panelColumn->setContentsMargins(0, 0, 5, 0);
    m_departments = new CListWidget(m_panel);
    m_departments->setFrameShape(QFrame::NoFrame);
    m_departments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelColumn->addWidget(m_departments);
    m_panel->move(0, 0);

    m_filter = new CTeamXmFilterWidget(m_page);
    // A child hidden explicitly stays hidden when its parent is shown, so the filter does not open
    // along with the page.
    m_filter->hide();
    m_page->setFilterWidget(m_filter);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CTeamProjectWidget::onRefreshTimer);
    connect(m_page, &CTeamBmXmPage::signal_sxlicked, this, &CTeamProjectWidget::onBtnSxClicked);
    connect(m_newProject, &QPushButton::clicked, this, &CTeamProjectWidget::onBtnXjgsxmClicked);
    connect(m_filter, &CTeamXmFilterWidget::signal_okclicked, m_page, &CTeamBmXmPage::onResponseSxChanged);
    // The managers are singletons and may answer for another company too, so the handlers compare
    // the id in the signal with teamId.
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamProjectWidget::onResponseUpdateTeam);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_response_getgsxmbmlist, this,
        &CTeamProjectWidget::onResponseGetGsxmBmList);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_addgsxm, this,
        &CTeamProjectWidget::onResponseAddgsxm);
}

void CTeamProjectWidget::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    // Has to be set before the next call, because onResponseUpdateTeam ignores any id other than
    // teamId.
    teamId = id;
    onResponseUpdateTeam(id);
    m_filter->setTeamAndDepartment(id, 0);
    m_page->setTeamId(id);
    m_departments->clearAll();
    // The items are gone after clearAll, so the map must be emptied with them or it would keep
    // dangling pointers.
    m_rows.clear();
    // A hidden page sends no request here; activate() sends it later.
    if (isVisible())
        CDepartmentManager::instance()->FindProjectDepartmentList(id, 0, 0);
}

void CTeamProjectWidget::activate()
{
    if (teamId == 0)
        return;
    CDepartmentManager::instance()->FindProjectDepartmentList(teamId, 0, 0);
    m_page->activate();
}

void CTeamProjectWidget::onResponseGetGsxmBmList(qint64 id)
{
    // Each reply restarts the single-shot timer, so a burst leads to one update: replies at 0 ms
    // and 60 ms refresh the rows once, at 160 ms.
    if (id == teamId && isVisible())
        m_timer->start(kRefreshDelayMs);
}

void CTeamProjectWidget::onRefreshTimer()
{
    QList<MemberGroupBean> departments;
    CDepartmentManager::instance()->projectDepartmentList(teamId, departments);
    QSet<qint64> ids;
    for (const MemberGroupBean &department : qAsConst(departments))
        ids.insert(department.id);
    // Rows are matched by id instead of being rebuilt, so a department that remains keeps its
    // item. If the manager supplies no departments, every row goes.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        m_departments->removeItemAndWidget(it.value());
        it = m_rows.erase(it);
    }
    // No events are processed while rows are added: a second reply handled
    // in the middle would rebuild the same map underneath this loop.
    for (const MemberGroupBean &department : qAsConst(departments)) {
        // value() gives null for an unknown id. An id that occurs twice in the list takes this
        // branch the second time, because the first pass has already put it in the map.
        if (QListWidgetItem *item = m_rows.value(department.id)) {
            if (auto *row = qobject_cast<CBmItemWidget *>(m_departments->itemWidget(item)))
                row->setDepartmentInfo(infoOf(department));
            // The item's text is its sort key, so a renamed department moves to its new place in
            // the sort below.
            item->setText(sortKey(department));
            continue;
        }
        auto *row = new CBmItemWidget;
        connect(row, &CBmItemWidget::signal_bmclicked, this, &CTeamProjectWidget::onResponseBmClicked);
        auto *item = new QListWidgetItem(sortKey(department));
        item->setSizeHint(QSize(0, kDepartmentRowHeight));
        item->setData(kDepartmentRole, department.id);
        m_departments->addItem(item);
        // The item must already be in the list, since a widget can only be set on an item that has
        // an index there. The list then owns the row widget.
        m_departments->setItemWidget(item, row);
        m_rows.insert(department.id, item);
        row->setDepartmentInfo(infoOf(department));
    }
    // Sorting moves the items but does not recreate them, so the pointers in m_rows stay valid.
    m_departments->sortItems(Qt::AscendingOrder);
}

void CTeamProjectWidget::onResponseBmClicked(qint64 departmentId)
{
    // The current item records the picked department; onBtnSxClicked reads it when the filter is
    // opened. An id without a row leaves the current item as it was.
    if (QListWidgetItem *item = m_rows.value(departmentId))
        m_departments->setCurrentItem(item);
    m_filter->setTeamAndDepartment(teamId, departmentId);
    m_page->selectDepartment(departmentId);
}

void CTeamProjectWidget::onBtnSxClicked()
{
    // Must come first: layoutOverlays skips a hidden filter, and setTeamAndDepartment requests
    // members only while the filter is visible.
    m_filter->show();
    m_filter->raise();
    layoutOverlays();
    const QListWidgetItem *current = m_departments->currentItem();
    m_filter->setTeamAndDepartment(teamId, current ? current->data(kDepartmentRole).toLongLong() : 0);
}

void CTeamProjectWidget::onBtnXjgsxmClicked()
{
    if (auto *dialog = qobject_cast<CCreateProjectWidget *>(
            ShowWidgetByName<CCreateProjectWidget>(QStringLiteral("CCreateProjectWidget"))))
        dialog->setCompany(teamId);
}

void CTeamProjectWidget::onResponseAddgsxm(qint64 id)
{
    // A new project can change the departments' project counts, so the list is requested again.
    if (id == teamId && isVisible())
        CDepartmentManager::instance()->FindProjectDepartmentList(teamId, 0, 0);
}

void CTeamProjectWidget::onResponseUpdateTeam(qint64 id)
{
    if (id == teamId)
        hrforms::showCompany(id, m_name, m_manager);
}

void CTeamProjectWidget::paintEvent(QPaintEvent *event)
{
    if (m_relayout && isVisible()) {
        // Cleared before the layout runs, so that repaints caused by moving the panels do not
        // start it again.
        m_relayout = false;
        layoutOverlays();
    }
    QWidget::paintEvent(event);
}

void CTeamProjectWidget::resizeEvent(QResizeEvent *event)
{
    // m_lastWidth starts at 0, so the first resize to a real width asks for a layout. The work
    // itself waits for the next paint.
    if (event->size().width() != m_lastWidth) {
        m_lastWidth = event->size().width();
        m_relayout = true;
    }
    QWidget::resizeEvent(event);
}

void CTeamProjectWidget::layoutOverlays()
{
    // The panels are positioned inside the page below the header, so kHeaderHeight must match the
    // header's real height. At 804 x 534 they are 534 - 68 = 466 high, and a filter 260 wide
    // starts at x = 544.
    const int h = height() - kHeaderHeight;
    m_panel->setFixedHeight(h);
    m_panel->raise();
    if (m_filter->isVisible()) {
        m_filter->setFixedHeight(h);
        m_filter->move(width() - m_filter->width(), 0);
        // Raised after the department panel, so the filter lies on top where the two overlap in a
        // narrow window.
        m_filter->raise();
    }
}
