#include <company/projectlist/cteambmxmpage.h>

#include <company/hr/hrforms.h>
#include <company/logcategories.h>
#include <company/organization/orgnavigate.h>
#include <company/projectlist/cteamprojectitem.h>
#include <company/projectlist/cteamxmfilterwidget.h>
#include <core/cnavigatemanager.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/projects/cprojectmanager.h>
#include <data/releaseelsewhere.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/ctools.h>
#include <widgets/lists/cloadingbasewidget.h>
#include <widgets/lists/coveredrowdelegate.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kYearRole = Qt::UserRole + 2;
constexpr int kMonthRole = Qt::UserRole + 3;
constexpr int kExpandedRole = Qt::UserRole + 4;

const char kPageStyle[]
    = "#titlewidget{background:white;border-bottom:1px solid #dbdbdb;}"
      "QLabel#bmTitle,QLabel#bmManagerCaption,QLabel#bmManager{font:16px \"微软雅黑\";"
      "color:#333333;}"
      "QPushButton#btn_sx{background:white;color:#409cf2;border:none;font:14px \"微软雅黑\";}"
      "QPushButton#btn_sx:hover{color:#73bbff;}"
      "QScrollBar:vertical{background:transparent;width:10px;margin:0;}"
      "QScrollBar::handle:vertical{background:#d9d9d9;border-radius:5px;min-height:20px;}"
      "QScrollBar::handle:vertical:hover{background:#bfbfbf;}"
      "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}";

} // namespace

CTeamBmXmPage::CTeamBmXmPage(QWidget *parent)
    : QWidget(parent)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    resize(804, 534);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(kPageStyle));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(kPanelMargin, 0, 0, 0);
    inner->setSpacing(0);
    outer->addLayout(inner);

    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("titlewidget"));
    titleBar->setAttribute(Qt::WA_StyledBackground);
    titleBar->setFixedHeight(68);
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(30, 0, 30, 0);
    titleRow->setSpacing(20);
    m_title = new CElidedLabel(titleBar);
    m_title->setObjectName(QStringLiteral("bmTitle"));
    m_title->setTextFormat(Qt::PlainText);
    titleRow->addWidget(m_title, 1);
    m_managerGroup = new QWidget(titleBar);
    auto *managerRow = new QHBoxLayout(m_managerGroup);
    managerRow->setContentsMargins(0, 0, 0, 0);
    managerRow->setSpacing(6);
    auto *caption = new QLabel(QStringLiteral("部门负责人："), m_managerGroup);
    caption->setObjectName(QStringLiteral("bmManagerCaption"));
    managerRow->addWidget(caption);
    m_manager = new CElidedLabel(m_managerGroup);
    m_manager->setObjectName(QStringLiteral("bmManager"));
    m_manager->setTextFormat(Qt::PlainText);
    m_manager->setMinimumWidth(60);
    managerRow->addWidget(m_manager);
    m_managerGroup->hide();
    titleRow->addWidget(m_managerGroup);
    titleRow->addStretch(1);
    m_filterButton = new QPushButton(QStringLiteral("筛选"), titleBar);
    m_filterButton->setObjectName(QStringLiteral("btn_sx"));
    m_filterButton->setMinimumSize(50, 36);
    m_filterButton->setCursor(Qt::PointingHandCursor);
    titleRow->addWidget(m_filterButton);
    inner->addWidget(titleBar);

    m_frame = new CLoadingBaseWidget(this);
    // Only the frame paints the grey: a rule without a selector would have
    // every widget of every card paint it again beneath its own.
    m_frame->setAttribute(Qt::WA_StyledBackground);
    m_frame->setStyleSheet(QStringLiteral("CLoadingBaseWidget{background-color: rgb(238, 239, 244);}"));
    m_list = new QListWidget(m_frame);
    m_list->setObjectName(QStringLiteral("projectList"));
    m_list->setStyleSheet(CTeamProjectItem::listStyle());
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The cards cover their rows, whose texts are only sort keys.
    m_list->setItemDelegate(new CoveredRowDelegate(m_list));
    m_frame->setDataWidget(m_list);
    m_frame->setNoDataInfo(QStringLiteral("image: url(:/style/blue/wushuju/Fill_icon.png);"),
        QStringLiteral(":/style/blue/gif/loading_100.gif"), QStringLiteral("暂无项目"));
    m_frame->setLoadingPageStyle(QStringLiteral("background-color: rgb(238, 239, 244);"));
    m_frame->showLoadingPage();
    connect(m_frame, &CLoadingBaseWidget::retryRequested, this, [this] { requestProjects(true); });
    inner->addWidget(m_frame, 1);
    m_lazy = new LazyRowWidgets(m_list, [this](QListWidgetItem *item) { return makeRow(item); });
    m_lazy->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        auto *row = qobject_cast<CTeamProjectItem *>(widget);
        if (row)
            fillRow(row, item);
        return row != nullptr;
    });
    // The cards are heavy to make: a jump refills those it leaves, each
    // row taking the card that shows most of its looks already.
    m_lazy->setKeep(LazyRowWidgets::kAround);
    // A screen holds five or six cards: two ready on each side (over 200 px)
    // cover a turn of the wheel, and a jump refills ten cards rather than
    // sixteen.
    m_lazy->setAround(2);
    m_lazy->setFit([this](QWidget *widget, QListWidgetItem *item) {
        auto *row = qobject_cast<CTeamProjectItem *>(widget);
        return row ? row->restylesFor(projectOf(item)) : -1;
    });

    m_debounce.length = kDebounceMs;
    connect(m_filterButton, &QPushButton::clicked, this, &CTeamBmXmPage::onBtnSxClicked);
    CDepartmentManager *departments = CDepartmentManager::instance();
    connect(departments, &CDepartmentManager::signal_response_getgsxmbmxmlist, this,
        &CTeamBmXmPage::onResponseGetTdxmList);
    connect(departments, &CDepartmentManager::signal_response_getgsxmbmlist, this,
        &CTeamBmXmPage::onResponseGetGsxmBmList);
    connect(
        departments, &CDepartmentManager::signal_response_orgaction, this, &CTeamBmXmPage::onRequestFailed);
    connect(departments, &CDepartmentManager::signal_request_failed, this,
        [this](int type, const QVariant &tag, int) {
            onRequestFailed(type, tag.toLongLong(), false, QString());
        });
    CProjectManager *projects = CProjectManager::instance();
    connect(projects, &CProjectManager::signal_response_addgsxm, this, &CTeamBmXmPage::onResponseAddgsxm);
    connect(
        projects, &CProjectManager::signal_response_isgointoxm, this, &CTeamBmXmPage::onResponseIsGoIntoXm);
}

QLabel *CTeamBmXmPage::titleLabel() const
{
    return m_title;
}

QLabel *CTeamBmXmPage::managerLabel() const
{
    return m_manager;
}

CTeamProjectItem *CTeamBmXmPage::rowOf(qint64 projectId) const
{
    QListWidgetItem *item = m_rows.value(projectId);
    return item ? qobject_cast<CTeamProjectItem *>(m_lazy->widget(item)) : nullptr;
}

int CTeamBmXmPage::madeRowCount() const
{
    return m_lazy->madeCount();
}

void CTeamBmXmPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    teamId = id;
    m_departmentId = 0;
    updateTitle();
    if (isVisible())
        requestProjects(true);
}

void CTeamBmXmPage::activate()
{
    if (teamId == 0 || m_debounce.isActive(m_clock()))
        return;
    m_debounce.start(m_clock());
    requestProjects(true);
}

void CTeamBmXmPage::selectDepartment(qint64 departmentId)
{
    m_departmentId = departmentId;
    if (teamId == 0 || !isVisible())
        return;
    CDepartmentManager::instance()->FindProjectDepartmentList(teamId, 0, 0);
    requestProjects(true);
}

void CTeamBmXmPage::onBtnSxClicked()
{
    emit signal_sxlicked();
}

void CTeamBmXmPage::onResponseSxChanged()
{
    requestProjects(true);
}

void CTeamBmXmPage::requestProjects(bool useFilter)
{
    ProjectFilter filter;
    if (useFilter && m_filter)
        m_filter->getFilter(filter);
    QList<qint64> memberIds;
    if (filter.memberId != 0)
        memberIds << filter.memberId;
    const QString sort
        = filter.sortDesc == 0 ? QStringLiteral("create_date") : QStringLiteral("create_date desc");
    CDepartmentManager::instance()->FindProjectBoByDpmId(
        teamId, m_departmentId, filter.name, sort, filter.important, filter.state, memberIds, 0, 0);
    // The manager's page is empty from now until the answer: a rebuild still
    // to come for the last answer would show an empty list and lose the
    // scroll place and the open cards.
    m_rebuildPending = false;
    m_frame->showLoadingPage();
}

void CTeamBmXmPage::onResponseAddgsxm(qint64 id)
{
    if (id == teamId && isVisible())
        requestProjects(true);
}

void CTeamBmXmPage::onResponseGetGsxmBmList(qint64 id)
{
    if (id == teamId && isVisible())
        updateTitle();
}

void CTeamBmXmPage::onResponseGetTdxmList(qint64 id)
{
    if (id != teamId || !isVisible())
        return;
    m_rebuildPending = true;
    update();
}

void CTeamBmXmPage::onRequestFailed(int type, qint64 companyId, bool ok, const QString &message)
{
    // A list that did not come ends the loading page with the reason and
    // 重新加载; projects already shown stay, with the reason as a tip.
    if (ok || type != MethodType_GetGsxmBmXmList || companyId != teamId)
        return;
    const QString reason = message.isEmpty() ? QStringLiteral("项目加载失败") : message;
    if (!m_rows.isEmpty()) {
        m_frame->showDataPage();
        if (isVisible())
            CTools::showTip(reason);
        return;
    }
    m_frame->showFailurePage(reason);
}

void CTeamBmXmPage::paintEvent(QPaintEvent *event)
{
    if (m_rebuildPending && isVisible()) {
        m_rebuildPending = false;
        refreshView();
    }
    QWidget::paintEvent(event);
}

void CTeamBmXmPage::refreshView()
{
    qCDebug(lcProjectList) << "CTeamBmXmPage::refreshView";
    CDepartmentManager *departments = CDepartmentManager::instance();
    TaskBoPage page;
    departments->projectPage(teamId, page);
    m_count = page.count;
    updateTitle();

    // The answer's projects in its order, each once, read where the manager
    // keeps them: each is copied once, into the page's own records below.
    std::vector<const TaskBo *> records;
    records.reserve(size_t(page.ids.size()));
    QSet<qint64> ids;
    ids.reserve(page.ids.size());
    for (qint64 id : qAsConst(page.ids)) {
        if (ids.contains(id))
            continue;
        const TaskBo *project = departments->companyProject(id);
        if (!project)
            continue;
        ids.insert(id);
        records.push_back(project);
    }
    // A card out of view that was open stays open; those in view show their
    // project anew, closed.
    QSet<qint64> open;
    for (qint64 id : qAsConst(m_open)) {
        QListWidgetItem *item = m_rows.value(id);
        if (item && !m_lazy->widget(item))
            open.insert(id);
    }
    // The rows are kept and take the answer's projects at their places in
    // its order, each row changed only where its strips, height or project
    // differ; rows are added or taken off at the end (an answer of fewer
    // than half the rows empties the list in one reset first). No sort (of
    // texts, in the locale), no change signal for a row that stays as it
    // was, and no hundred thousand rows deleted and made anew. The kept
    // cards are refilled.
    QScrollBar *bar = m_list->verticalScrollBar();
    const int scrolled = bar->value();
    m_lazy->forgetAll();
    // The rows' index, a node per project cold in the cache, is freed on a
    // worker.
    releaseElsewhere(std::exchange(m_rows, {}));
    m_open.clear();
    const int count = int(records.size());
    if (count < m_list->count() / 2)
        m_list->clear();
    while (m_list->count() > count)
        delete m_list->takeItem(m_list->count() - 1);
    const int kept = m_list->count();
    // The projects replaced are freed on a worker, and the answer's records
    // are copied once, straight into their places (a copy in between, and
    // its freeing, touch every field's text once more: a hundred thousand
    // records field by field cost the GUI thread more than in proportion
    // as the heap grows).
    releaseElsewhere(std::move(m_projects));
    m_projects.reserve(count);
    m_rows.reserve(count);
    QDate before;
    for (int p = 0; p < count; ++p) {
        const TaskBo &project = *records[size_t(p)];
        const qint64 id = project.summaryBean.id;
        const QDate created = serviceDay(project.summaryBean.createDate);
        const bool year = p == 0 || created.year() != before.year();
        const bool month = year || created.month() != before.month();
        const bool expanded = open.contains(id);
        const int height = rowHeight(project.subList.size(), year, month, expanded);
        before = created;
        m_projects.insert(id, project);
        if (expanded)
            m_open.insert(id);
        if (p < kept) {
            QListWidgetItem *item = m_list->item(p);
            if (item->data(kIdRole).toLongLong() != id)
                item->setData(kIdRole, id);
            if (item->data(kYearRole).toBool() != year)
                item->setData(kYearRole, year);
            if (item->data(kMonthRole).toBool() != month)
                item->setData(kMonthRole, month);
            if (item->data(kExpandedRole).toBool() != expanded)
                item->setData(kExpandedRole, expanded);
            if (item->sizeHint().height() != height)
                item->setSizeHint(QSize(0, height));
            m_rows.insert(id, item);
            continue;
        }
        // Filled before it joins the list: a change of a listed item tells
        // the view once more.
        auto *item = new QListWidgetItem;
        item->setData(kIdRole, id);
        item->setData(kYearRole, year);
        item->setData(kMonthRole, month);
        if (expanded)
            item->setData(kExpandedRole, true);
        item->setSizeHint(QSize(0, height));
        m_list->addItem(item);
        m_rows.insert(id, item);
    }
    if (scrolled > 0) {
        // The view lays its rows out later: now, so that the place is there.
        m_list->doItemsLayout();
        bar->setValue(scrolled);
    }
    m_lazy->refresh();
    m_frame->setNoDataInfo(QStringLiteral("image: url(:/style/blue/wushuju/Fill_icon.png);"),
        QStringLiteral(":/style/blue/gif/loading_100.gif"), QStringLiteral("暂无项目"));
    m_frame->showResultPage(!m_rows.isEmpty());
    qCDebug(lcProjectList) << "CTeamBmXmPage::refreshView:    " << m_rows.size();
}

int CTeamBmXmPage::rowHeight(int subProjects, bool year, bool month, bool expanded)
{
    int height = CTeamProjectItem::kCardHeight;
    if (subProjects > 0)
        height += CTeamProjectItem::kToggleHeight;
    if (year)
        height += CTeamProjectItem::kStripHeight;
    if (month)
        height += CTeamProjectItem::kStripHeight;
    if (expanded)
        height += CTeamCProjectItem::kRowHeight * subProjects;
    return height;
}

const TaskBo &CTeamBmXmPage::projectOf(const QListWidgetItem *item) const
{
    static const TaskBo kNone;
    const auto found = m_projects.constFind(item->data(kIdRole).toLongLong());
    return found == m_projects.constEnd() ? kNone : *found;
}

QWidget *CTeamBmXmPage::makeRow(QListWidgetItem *item)
{
    // Made inside the view: a row moved there later is styled twice.
    auto *row = new CTeamProjectItem(m_list->viewport());
    fillRow(row, item);
    connect(row, &CTeamProjectItem::signal_projectClicked, this, &CTeamBmXmPage::onProjectClicked);
    connect(row, &CTeamProjectItem::signal_expand, this, &CTeamBmXmPage::onItemExpand);
    return row;
}

void CTeamBmXmPage::fillRow(CTeamProjectItem *row, QListWidgetItem *item) const
{
    // Names are cut at once to the width they get: the row takes its
    // place's width and lays out first.
    row->resize(m_list->viewport()->width(), row->height());
    if (row->layout())
        row->layout()->activate();
    row->setProject(projectOf(item));
    row->setHeadersVisible(item->data(kYearRole).toBool(), item->data(kMonthRole).toBool());
    if (item->data(kExpandedRole).toBool())
        row->setExpanded(true);
}

void CTeamBmXmPage::onItemExpand(qint64 projectId, int expanded)
{
    QListWidgetItem *item = m_rows.value(projectId);
    if (!item || !m_projects.contains(projectId))
        return;
    item->setData(kExpandedRole, expanded != 0);
    if (expanded != 0)
        m_open.insert(projectId);
    else
        m_open.remove(projectId);
    item->setSizeHint(QSize(0,
        rowHeight(m_projects.constFind(projectId)->subList.size(), item->data(kYearRole).toBool(),
            item->data(kMonthRole).toBool(), expanded != 0)));
}

void CTeamBmXmPage::onProjectClicked(qint64 projectId)
{
    CProjectManager::instance()->IsGoIntoXm(projectId, 0, true);
    m_pendingProject = projectId;
}

void CTeamBmXmPage::onResponseIsGoIntoXm(qint64 projectId, int code)
{
    if (m_pendingProject == 0 || projectId != m_pendingProject)
        return;
    m_pendingProject = 0;
    if (code != 0)
        return;
    CNavigateManager::instance()->push({NavigateKind_CompanyProjects, teamId, {}});
    orgnavigate::post(navigate::openProject(projectId));
}

void CTeamBmXmPage::updateTitle()
{
    if (m_departmentId == 0) {
        hrforms::setElided(m_title, QStringLiteral("所有部门（%1）").arg(m_count));
        m_managerGroup->hide();
        return;
    }
    MemberGroupBean department;
    if (!CDepartmentManager::instance()->projectDepartmentById(teamId, m_departmentId, department)) {
        hrforms::setElided(m_title, QStringLiteral("部门（%1）").arg(m_count));
        m_managerGroup->hide();
        return;
    }
    hrforms::setElided(m_title, QStringLiteral("%1（%2）").arg(department.name).arg(m_count));
    m_managerGroup->setVisible(!department.managerName.isEmpty());
    hrforms::setElided(m_manager, department.managerName);
}
