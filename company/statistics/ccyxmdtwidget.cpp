/*
 * Builds a dialog around a list with a single project card and fills it from two replies, a
 * schedule and an assessment. setProject sends both requests and keeps the tag each one returns;
 * the two slots drop a reply that failed or carries another tag, store the rest and set a received
 * flag. The callback of m_apply, applyReplies, then builds the card and passes the assessment to
 * it. As either reply may come first, handOverAssessment is tried after both kinds. Expanding the
 * card afterwards only changes the height of its list item.
 */
#include <company/statistics/ccyxmdtwidget.h>

#include <company/hr/ccyxmitemwidget.h>
#include <company/hr/hrforms.h>
#include <company/workspace/cteampagewidget.h>
#include <core/records/readerutil.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/deferredwork.h>

#include <QListWidget>
#include <QVBoxLayout>

CCyXmdtWidget::CCyXmdtWidget(QWidget *parent)
    : CUserDialog(parent)
    , m_apply(new DeferredWork(this, [this] { applyReplies(); }))
{
    QVBoxLayout *column
        = hrforms::dialogFrame(this, "CCyXmdtWidget", QSize(720, 636), QStringLiteral("工作动态"));
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_2"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("#widget_2{background:rgb(248,248,248);}"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(30, 20, 30, 20);
    bodyColumn->setSpacing(6);
    m_list = new QListWidget(body);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(hrforms::projectCardListStyle());
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bodyColumn->addWidget(m_list);
    column->addWidget(body, 1);

    connect(CProjectManager::instance(), &CProjectManager::signal_memberAssessment, this,
        &CCyXmdtWidget::onResponseCxCypj);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_projectSchedule, this,
        &CCyXmdtWidget::onResponseGetTdxmRwwcl);
}

// A second call overwrites both tags, so from then on replies are matched against the latest two
// requests alone.
void CCyXmdtWidget::setProject(qint64 projectId)
{
    m_projectId = projectId;
    m_scheduleAsked = CDepartmentManager::instance()->GetTeamTaskSchedule(
        CTeamPageWidget::currentTeamId, projectId, true);
    m_userId = CUserManager::instance()->currentUserId();
    m_assessAsked = CProjectManager::instance()->GetMemberAssessInfo(projectId, m_userId);
}

void CCyXmdtWidget::onResponseGetTdxmRwwcl(const QVariantMap &asked, bool ok, const TaskBo &project)
{
    if (asked != m_scheduleAsked || !ok)
        return;
    m_project = project;
    // Tells applyReplies which half is new. If a second matching reply comes before it runs, only
    // the later project is shown.
    m_scheduleReceived = true;
    m_apply->schedule();
}

void CCyXmdtWidget::onResponseCxCypj(const QVariantMap &asked, bool ok, const MemberAssessBean &assessment)
{
    // Only the evaluation of this member in this project: the card's own
    // evaluation dialog, and other people's, ask the same question kind.
    if (asked != m_assessAsked || !ok)
        return;
    m_assessment = assessment;
    m_assessReceived = true;
    m_apply->schedule();
}

void CCyXmdtWidget::applyReplies()
{
    if (m_scheduleReceived) {
        m_scheduleReceived = false;
        // One card per dialog: a second schedule answer replaces it.
        m_list->clear();
        auto *row = new CCyxmItemWidget;
        row->setEvaluationMode(true);
        row->setProjectId(m_project.summaryBean.id);
        row->setProject(m_project);
        m_item = new QListWidgetItem;
        // The starting height is that of a collapsed card: 107 without sub-projects, 107 + 30 =
        // 137 with them, which leaves room for the footer.
        m_item->setSizeHint(QSize(0, m_project.subList.isEmpty() ? kRowHeight : kRowHeight + kFooterHeight));
        m_item->setData(Qt::UserRole + 1, m_project.summaryBean.id);
        m_list->addItem(m_item);
        // The item must already be in the list here, because a widget can only be set on an item
        // that has a row.
        m_list->setItemWidget(m_item, row);
        connect(row, &CCyxmItemWidget::signal_expand, this, &CCyXmdtWidget::onItemExpand);
        m_list->sortItems(Qt::AscendingOrder);
        handOverAssessment();
    }
    if (m_assessReceived) {
        m_assessReceived = false;
        handOverAssessment();
    }
}

// Does nothing before the card exists or while assessState is 0, so it can be called after either
// reply. When both replies wait in one pass it runs twice with the same record.
void CCyXmdtWidget::handOverAssessment()
{
    CCyxmItemWidget *row = projectRow();
    if (row && m_assessment.assessState != 0)
        row->setAssessBean(m_assessment);
}

CCyxmItemWidget *CCyXmdtWidget::projectRow() const
{
    return m_item ? qobject_cast<CCyxmItemWidget *>(m_list->itemWidget(m_item)) : nullptr;
}

// The card reports its state and the list item has to follow, since the row's height comes from
// the size hint. With 3 sub-projects, expanded gives 107 + 30 + 72 * 3 = 353 and collapsed gives
// 137.
void CCyXmdtWidget::onItemExpand(qint64 projectId, int expanded)
{
    Q_UNUSED(projectId)
    if (!m_item)
        return;
    const int children = m_project.subList.size();
    int height = kRowHeight;
    if (expanded != 0)
        height = kRowHeight + kFooterHeight + kChildHeight * children;
    else if (children > 0)
        height = kRowHeight + kFooterHeight;
    m_item->setSizeHint(QSize(0, height));
}
