#include <projects/settings/cgrtdprowidget.h>

#include <data/documents/documenthelpers.h>
#include <data/projects/cprojectmanager.h>
#include <projects/settings/cprojectinfoitem.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The narrowest a card still shows its name, manager and days whole (the
// list of a 1200 px window is about 720 wide): narrower, the list scrolls
// sideways instead.
constexpr int kCardMinimumWidth = 640;
constexpr int kIdRole = Qt::UserRole + 1;
// Whether the row's card shows the month header (the first of its month).
constexpr int kMonthHeaderRole = Qt::UserRole + 2;
// Cards made beyond the view on either side: a card takes a few
// milliseconds to make, a screen holds about five.
constexpr int kCardsAround = 2;
// A made card stays on its row however far the list scrolls (a distance no
// list of projects reaches): it holds its fold state and sub-project rows.
constexpr int kKeepEveryCard = 1 << 20;

QDate monthOf(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

} // namespace

CGRTDProWidget::CGRTDProWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CGRTDProWidget"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#CGRTDProWidget{background:rgb(238, 239, 244);}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 0);
    layout->setSpacing(0);
    auto *title = new QLabel(QStringLiteral("我的项目"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setStyleSheet(QStringLiteral("font: 16px \"微软雅黑\"; color: #333333; padding: 6px 0px;"));
    layout->addWidget(title);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setStyleSheet(QStringLiteral("QListWidget#listWidget{background:transparent;}"
                                         "QListWidget::item{background:transparent;}"));
    layout->addWidget(m_list, 1);
    m_cards = new LazyRowWidgets(m_list, [this](QListWidgetItem *item) { return makeCard(item); });
    m_cards->setAround(kCardsAround);
    m_cards->setKeep(kKeepEveryCard);
    m_empty = new QLabel(QStringLiteral("还没有任何项目，快去新建项目吧"), this);
    m_empty->setObjectName(QStringLiteral("emptyLabel"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #999999;"));
    m_empty->hide();
    layout->addWidget(m_empty, 1);
    CProjectManager *projects = CProjectManager::instance();
    connect(
        projects, &CProjectManager::signal_response_getprojects, this, &CGRTDProWidget::onResponseProjects);
    connect(projects, &CProjectManager::signal_response_getgsxms, this, &CGRTDProWidget::onResponseProjects);
}

CProjectInfoItem *CGRTDProWidget::card(qint64 projectId) const
{
    return qobject_cast<CProjectInfoItem *>(m_cards->ensure(m_items.value(projectId)));
}

CProjectInfoItem *CGRTDProWidget::madeCard(qint64 projectId) const
{
    QListWidgetItem *item = m_items.value(projectId);
    return item ? qobject_cast<CProjectInfoItem *>(m_cards->widget(item)) : nullptr;
}

int CGRTDProWidget::madeCardCount() const
{
    return m_cards->madeCount();
}

QList<qint64> CGRTDProWidget::cardIds() const
{
    QList<qint64> ids;
    for (int row = 0; row < m_list->count(); ++row)
        ids << m_list->item(row)->data(kIdRole).toLongLong();
    return ids;
}

QWidget *CGRTDProWidget::makeCard(QListWidgetItem *item)
{
    const qint64 id = item->data(kIdRole).toLongLong();
    auto *card = new CProjectInfoItem;
    connect(card, &CProjectInfoItem::signal_projectClicked, this, &CGRTDProWidget::onProjectClicked);
    connect(card, &CProjectInfoItem::signal_expand, this, &CGRTDProWidget::onExpand);
    card->setShowCompanyName(true);
    // The cache's record: details may have come since the list was read.
    TaskBo project;
    if (!CProjectManager::instance()->projectById(project, id, false))
        project = m_projects.value(id);
    card->setProjectInfo(project);
    card->setExpandButtonVisible(false, item->data(kMonthHeaderRole).toBool());
    // The cache's record may have sub-projects the listed one had not.
    resizeItem(id, card);
    return card;
}

bool CGRTDProWidget::showsEmptyNotice() const
{
    return !m_empty->isHidden();
}

void CGRTDProWidget::onResponseProjects()
{
    m_dirty = true;
    update();
}

void CGRTDProWidget::paintEvent(QPaintEvent *event)
{
    if (m_dirty && isVisible()) {
        m_dirty = false;
        rebuild();
    }
    QWidget::paintEvent(event);
}

void CGRTDProWidget::rebuild()
{
    CProjectManager *manager = CProjectManager::instance();
    QList<TaskBo> projects = manager->projectList();
    QSet<qint64> seen;
    for (const TaskBo &project : projects)
        seen.insert(project.summaryBean.id);
    for (const TaskBo &project : manager->companyProjectList()) {
        if (!seen.contains(project.summaryBean.id)) {
            seen.insert(project.summaryBean.id);
            projects.append(project);
        }
    }
    // The newest start first; one start date keeps the higher id first.
    std::stable_sort(projects.begin(), projects.end(), [](const TaskBo &a, const TaskBo &b) {
        const QDateTime left = a.summaryBean.createDate;
        const QDateTime right = b.summaryBean.createDate;
        if (left != right)
            return left > right;
        return a.summaryBean.id > b.summaryBean.id;
    });
    QList<qint64> order;
    for (const TaskBo &project : qAsConst(projects))
        order << project.summaryBean.id;
    m_projects.clear();
    for (const TaskBo &project : qAsConst(projects))
        m_projects.insert(project.summaryBean.id, project);
    // Another set or order of projects: the rows are made again, their cards
    // as they come into view; the same ones are refilled in place (an
    // unfolded card folds, as every fill does).
    if (order != cardIds()) {
        const QList<QListWidgetItem *> made = m_cards->madeItems();
        for (QListWidgetItem *item : made)
            delete m_list->itemWidget(item);
        m_cards->forgetAll();
        m_list->clear();
        m_items.clear();
        for (const TaskBo &project : qAsConst(projects)) {
            auto *item = new QListWidgetItem(m_list);
            item->setData(kIdRole, project.summaryBean.id);
            m_items.insert(project.summaryBean.id, item);
        }
    }
    QDate previousMonth;
    for (int row = 0; row < projects.size(); ++row) {
        const TaskBo &project = projects.at(row);
        const qint64 id = project.summaryBean.id;
        const QDate month = monthOf(CProjectInfoItem::startDateOf(project));
        const bool header = row == 0 || month != previousMonth;
        previousMonth = month;
        m_items.value(id)->setData(kMonthHeaderRole, header);
        CProjectInfoItem *shown = madeCard(id);
        if (shown) {
            shown->setProjectInfo(project);
            shown->setExpandButtonVisible(false, header);
        }
        resizeItem(id, shown);
    }
    m_cards->refresh();
    const bool empty = m_list->count() == 0;
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
}

void CGRTDProWidget::resizeItem(qint64 projectId, const CProjectInfoItem *shown)
{
    QListWidgetItem *item = m_items.value(projectId);
    if (!item)
        return;
    int height = CProjectInfoItem::heightFor(item->data(kMonthHeaderRole).toBool());
    // A card without sub-projects has no fold footer: its room would stand
    // as an empty band under the card.
    const auto listed = m_projects.constFind(projectId);
    const bool footer = shown ? !shown->footer()->isHidden()
                              : listed != m_projects.cend() && CProjectInfoItem::showsFoldFooter(*listed);
    if (!footer)
        height -= CProjectInfoItem::kFooterHeight;
    if (shown && shown->isExpanded())
        height += CProjectInfoItem::kSubRowHeight * shown->subProjectRows().size();
    item->setSizeHint(QSize(kCardMinimumWidth, height));
}

void CGRTDProWidget::onExpand(qint64 projectId, int expanded)
{
    Q_UNUSED(expanded)
    resizeItem(projectId, madeCard(projectId));
}

void CGRTDProWidget::onProjectClicked(qint64 projectId)
{
    TaskBo project;
    if (!CProjectManager::instance()->projectById(project, projectId, false))
        return;
    if (!checkProjectAccess(project, false))
        return;
    emit signal_projectClicked(projectId);
}
