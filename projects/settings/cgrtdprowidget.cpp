#include <projects/settings/cgrtdprowidget.h>

#include <data/documents/documenthelpers.h>
#include <data/projects/cprojectmanager.h>
#include <projects/settings/cprojectinfoitem.h>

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
    QListWidgetItem *item = m_items.value(projectId);
    return item ? qobject_cast<CProjectInfoItem *>(m_list->itemWidget(item)) : nullptr;
}

QList<qint64> CGRTDProWidget::cardIds() const
{
    QList<qint64> ids;
    for (int row = 0; row < m_list->count(); ++row)
        ids << m_list->item(row)->data(Qt::UserRole + 1).toLongLong();
    return ids;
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
    // Another set or order of projects: the cards are made again; the same
    // ones are refilled in place (an unfolded card folds, as every fill does).
    if (order != cardIds()) {
        for (QListWidgetItem *item : qAsConst(m_items))
            delete m_list->itemWidget(item);
        m_list->clear();
        m_items.clear();
        for (const TaskBo &project : qAsConst(projects)) {
            auto *item = new QListWidgetItem(m_list);
            item->setData(Qt::UserRole + 1, project.summaryBean.id);
            auto *card = new CProjectInfoItem;
            connect(card, &CProjectInfoItem::signal_projectClicked, this, &CGRTDProWidget::onProjectClicked);
            connect(card, &CProjectInfoItem::signal_expand, this, &CGRTDProWidget::onExpand);
            card->setProjectInfo(project);
            card->setShowCompanyName(true);
            m_list->setItemWidget(item, card);
            m_items.insert(project.summaryBean.id, item);
        }
    }
    QDate previousMonth;
    for (int row = 0; row < projects.size(); ++row) {
        const qint64 id = projects.at(row).summaryBean.id;
        CProjectInfoItem *shown = card(id);
        shown->setProjectInfo(projects.at(row));
        const QDate month = monthOf(shown->startDate());
        shown->setExpandButtonVisible(false, row == 0 || month != previousMonth);
        previousMonth = month;
        resizeItem(id);
    }
    const bool empty = m_list->count() == 0;
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
}

void CGRTDProWidget::resizeItem(qint64 projectId)
{
    QListWidgetItem *item = m_items.value(projectId);
    CProjectInfoItem *shown = card(projectId);
    if (!item || !shown)
        return;
    int height = shown->expandedHeight();
    // A card without sub-projects has no fold footer: its room would stand
    // as an empty band under the card.
    if (shown->footer()->isHidden())
        height -= shown->footer()->maximumHeight();
    if (shown->isExpanded())
        height += CProjectInfoItem::kSubRowHeight * shown->subProjectRows().size();
    item->setSizeHint(QSize(kCardMinimumWidth, height));
}

void CGRTDProWidget::onExpand(qint64 projectId, int expanded)
{
    Q_UNUSED(expanded)
    resizeItem(projectId);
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
