/*
 * Shows a project's activity records as a feed grouped by day, with a member filter on top and a
 * page for the loading, empty and error states. Answers from CProjectManager and filter changes
 * raise flags; paintEvent consumes them and queues addActivityRows, which adds rows from the
 * cached records up to m_wantedRows. m_days maps a day to its header item in the list, so it has
 * to be emptied whenever the list is. A new project or another filter choice sets the resume point
 * and the wanted rows back to the start.
 */
#include <projects/members/cprojectdynamicpage.h>

#include <core/records/taskbo.h>
#include <data/projects/cprojectmanager.h>
#include <projects/members/cmessagewidget.h>
#include <projects/members/ctimelinerowwidgets.h>
#include <widgets/ctools.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/failurepane.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The values are the indexes of the pages in m_stack, so they have to match the order of the
// addWidget calls in buildForm.
enum Page { EmptyPage = 0, ListPage = 1 };

const QString kNoData = QStringLiteral("没有任何动态");
const QString kFailed = QStringLiteral("动态加载失败");
const QString kSortPrefix(8, QLatin1Char(' '));

// The feed's list. Each row added to a list that has row widgets makes the
// view lay out every row at once to place those widgets again; while a pass
// adds its rows they are placed once, at its end.
class FeedList : public CListWidget
{
public:
    using CListWidget::CListWidget;

    void beginRows() { m_adding = true; }
    void endRows()
    {
        // The flag falls first, because the override below would otherwise skip the placing that
        // the next two calls are there to do.
        m_adding = false;
        executeDelayedItemsLayout();
        updateEditorGeometries();
    }

protected:
    void updateEditorGeometries() override
    {
        if (!m_adding)
            CListWidget::updateEditorGeometries();
    }

private:
    bool m_adding = false;
};

} // namespace

CProjectDynamicPage::CProjectDynamicPage(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    CProjectManager *projects = CProjectManager::instance();
    connect(projects, &CProjectManager::signal_response_getprojectprocess, this,
        &CProjectDynamicPage::onResponseGetProjectProcess);
    connect(projects, &CProjectManager::signal_response_getprojectdetail, this,
        &CProjectDynamicPage::onResponseGetProjectDetial);
    connect(m_list, &CListWidget::reachedBottom, this, &CProjectDynamicPage::onReachedBottom);
    connect(m_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &CProjectDynamicPage::currentIndexChanged);
    // A refused or lost page: the tab must not wait for ever.
    connect(
        projects, &CProjectManager::signal_projectProcessFailed, this, &CProjectDynamicPage::onProcessFailed);
    connect(m_retry, &QPushButton::clicked, this, &CProjectDynamicPage::onRetry);
}

void CProjectDynamicPage::buildForm()
{
    setObjectName(QStringLiteral("CProjectDynamicPage"));
    resize(659, 300);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#CProjectDynamicPage{background-color: rgb(255, 255, 255);}"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(30);
    layout->setContentsMargins(0, 20, 0, 0);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("widget"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setSpacing(0);
    topLayout->setContentsMargins(30, 0, 0, 0);
    m_combo = new QComboBox(top);
    m_combo->setObjectName(QStringLiteral("comboBox"));
    m_combo->setFixedSize(180, 36);
    m_combo->setStyleSheet(QStringLiteral(
        "QComboBox{background:#f8f8fc;border:1px solid #dbdbdb;border-radius:2px;color:rgb(102,102,102);"
        "padding-left:10px;}"
        "QComboBox::drop-down{width:30px;border:0px;}"
        "QComboBox::down-arrow{image:url(:/style/blue/signin/drop_down_icon_hover.png);}"
        "QComboBox::down-arrow:hover{image:url(:/style/blue/signin/drop_down_icon.png);}"
        "QComboBox QAbstractItemView::item{height:50px;}"));
    topLayout->addWidget(m_combo);
    topLayout->addStretch();
    layout->addWidget(top);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("emptypage"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setSpacing(6);
    emptyLayout->addStretch();
    auto *pictures = new QHBoxLayout;
    m_noDataPicture = new QLabel(empty);
    m_noDataPicture->setObjectName(QStringLiteral("labelnodata"));
    m_noDataPicture->setFixedSize(120, 120);
    m_noDataPicture->setStyleSheet(QStringLiteral("image: url(:/style/blue/wushuju/task_icon.png);"));
    pictures->addWidget(m_noDataPicture);
    m_loading = new QLabel(empty);
    m_loading->setObjectName(QStringLiteral("loadinglabel"));
    m_loading->setFixedSize(100, 100);
    pictures->addWidget(m_loading);
    emptyLayout->addLayout(pictures);
    auto *texts = new QHBoxLayout;
    texts->addStretch();
    m_noDataText = new QLabel(kNoData, empty);
    m_noDataText->setObjectName(QStringLiteral("nodatainfolabel"));
    m_noDataText->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\";\ncolor: #999999;"));
    texts->addWidget(m_noDataText);
    m_retry = FailurePane::makeRetryButton(empty);
    texts->addWidget(m_retry);
    texts->addStretch();
    emptyLayout->addLayout(texts);
    emptyLayout->addStretch();
    m_stack->addWidget(empty);

    auto *listPage = new QWidget(m_stack);
    listPage->setObjectName(QStringLiteral("listpage"));
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setSpacing(0);
    listLayout->setContentsMargins(0, 0, 0, 0);
    // addActivityRows casts m_list to FeedList without a check, so the list made here has to stay
    // of that class.
    m_list = new FeedList(listPage);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget{background:#ffffff;border:0px;}"
        "QScrollBar:vertical{width:10px;background:transparent;}"
        "QScrollBar::handle:vertical{background:#dbdbdb;border-radius:5px;min-height:30px;}"
        "QScrollBar::handle:vertical:hover{background:#c0c0c0;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}"));
    m_list->setSortingEnabled(true);
    m_list->sortItems(Qt::AscendingOrder);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setLoadMoreEnabled(true);
    listLayout->addWidget(m_list);
    m_stack->addWidget(listPage);
    layout->addWidget(m_stack, 1);

    m_stack->setCurrentIndex(EmptyPage);
    m_movie = new QMovie(QStringLiteral(":/style/blue/gif/loading_100.gif"), QByteArray(), this);
    m_loading->setMovie(m_movie);
    m_movie->start();
    m_noDataText->hide();
    m_noDataPicture->hide();
    m_retry->hide();
}

// Clearing a combo box that has a current entry runs currentIndexChanged, which empties the list
// at once; an empty box signals nothing, and m_reset makes the next paint do the emptying in both
// cases. The loading state stays until a pass gets a page from the cache or a failure is reported.
void CProjectDynamicPage::setProjectId(qint64 projectId)
{
    m_projectId = projectId;
    m_reset = true;
    m_combo->clear();
    // The project's details may have come before this tab was made (it is
    // made when first chosen): the members the cache holds fill the filter
    // at once, and a later answer fills it again.
    m_fillMembers = true;
    showEmptyState(true);
    update();
}

// Puts the text and the retry button back to their defaults as well, so it has to run before a
// caller sets an error text or shows the button, as showFailure does.
void CProjectDynamicPage::showEmptyState(bool loading)
{
    m_stack->setCurrentIndex(EmptyPage);
    m_loading->setVisible(loading);
    m_noDataText->setText(kNoData);
    m_noDataText->setVisible(!loading);
    m_noDataPicture->setVisible(!loading);
    m_retry->hide();
}

// A failure with rows in the list does not take them away: it ends the loading row and shows a
// tip. An empty list turns to the error page with its retry button.
void CProjectDynamicPage::showFailure()
{
    m_list->hideLoadingRow();
    if (m_list->count() > 0) {
        CTools::showTip(QStringLiteral("动态加载失败，请稍后重试"));
        return;
    }
    showEmptyState(false);
    m_noDataText->setText(kFailed);
    m_retry->show();
}

// isHidden tells whether the button itself was hidden, not whether it is on screen, so the answer
// also holds while the tab is in the background.
bool CProjectDynamicPage::showsError() const
{
    return m_stack->currentIndex() == EmptyPage && !m_retry->isHidden();
}

bool CProjectDynamicPage::showsLoading() const
{
    return m_stack->currentIndex() == EmptyPage && !m_loading->isHidden();
}

bool CProjectDynamicPage::showsNoData() const
{
    return m_stack->currentIndex() == EmptyPage && !m_noDataText->isHidden() && m_retry->isHidden();
}

// Asks for the next page first and turns to GetProjectProcess when the manager returns false. The
// loading state put up here lasts until the answer or the failure arrives.
void CProjectDynamicPage::onRetry()
{
    showEmptyState(true);
    CProjectManager *projects = CProjectManager::instance();
    if (!projects->loadMoreProcess(m_projectId))
        projects->GetProjectProcess(m_projectId, 0, 999);
}

void CProjectDynamicPage::onProcessFailed(qlonglong projectId)
{
    if (projectId == m_projectId && m_projectId != 0)
        showFailure();
}

void CProjectDynamicPage::onResponseGetProjectProcess(qlonglong projectId)
{
    if (projectId != m_projectId)
        return;
    m_fillActivities = true;
    update();
}

void CProjectDynamicPage::onResponseGetProjectDetial(qlonglong projectId)
{
    if (projectId != m_projectId)
        return;
    m_fillMembers = true;
    update();
}

// Starts the feed over. It also runs when code clears or fills the box, and the index is not used:
// filterValue reads the choice when the pass runs.
void CProjectDynamicPage::currentIndexChanged(int)
{
    ++m_generation;
    m_wantedRows = kRowsPerPass;
    m_resumeAt = 0;
    m_list->clearAll();
    m_days.clear();
    m_fillActivities = true;
    update();
}

// Raises the goal by one pass from the rows now shown: with 26 rows it becomes 52. When the
// manager has no more pages, the pass goes on in the cached records, which may hold more than is
// shown; otherwise the next page is requested and its answer starts the pass.
void CProjectDynamicPage::onReachedBottom()
{
    if (auto *list = qobject_cast<CListWidget *>(sender()))
        list->hideLoadingRow();
    else
        m_list->hideLoadingRow();
    m_wantedRows = recordRowCount() + kRowsPerPass;
    CProjectManager *projects = CProjectManager::instance();
    if (!projects->hasMoreProcess(m_projectId)) {
        m_fillActivities = true;
        update();
        return;
    }
    projects->loadMoreProcess(m_projectId);
}

// The order of the blocks matters: the reset empties the list, then rebuildFilter changes the
// combo box and so raises m_fillActivities through currentIndexChanged, and the last block queues
// the pass for it in the same paint.
void CProjectDynamicPage::paintEvent(QPaintEvent *event)
{
    if (m_reset) {
        m_reset = false;
        ++m_generation;
        m_wantedRows = kRowsPerPass;
        m_resumeAt = 0;
        m_days.clear();
        m_list->hideLoadingRow();
        m_list->clear();
    }
    if (m_fillMembers && isVisible()) {
        m_fillMembers = false;
        rebuildFilter();
    }
    // The pass runs right after this paint, not inside it.
    if (m_fillActivities && isVisible()) {
        m_fillActivities = false;
        QMetaObject::invokeMethod(this, &CProjectDynamicPage::addActivityRows, Qt::QueuedConnection);
    }
    QWidget::paintEvent(event);
}

// 0 stands for all members; it also results while the box is empty, since an invalid QVariant
// converts to 0.
qint64 CProjectDynamicPage::filterValue() const
{
    return m_combo->currentData(Qt::UserRole).toLongLong();
}

// The first entry added to the emptied box becomes the current one, so a rebuild puts the choice
// back to all members and starts the feed over through currentIndexChanged. Without the project in
// the cache the box keeps just that entry.
void CProjectDynamicPage::rebuildFilter()
{
    m_combo->clear();
    m_combo->addItem(QStringLiteral("全部成员"), qlonglong(0));
    TaskBo project;
    if (!CProjectManager::instance()->projectById(project, m_projectId, false))
        return;
    QList<TaskMemberBean> members = project.memberBeans;
    std::stable_sort(members.begin(), members.end(), [](const TaskMemberBean &a, const TaskMemberBean &b) {
        if (a.relationType != b.relationType)
            return a.relationType < b.relationType;
        return a.personName < b.personName;
    });
    // After the sort the first entry for a person is the one with the lowest relationType, so
    // someone listed with types 1 and 3 appears once, among the members of type 1.
    QSet<qint64> added;
    for (const TaskMemberBean &member : qAsConst(members)) {
        if (added.contains(member.resourceId))
            continue;
        added.insert(member.resourceId);
        m_combo->addItem(QIcon(), member.personName, qlonglong(member.resourceId));
    }
}

// One pass: it walks the cached records from the resume point, puts each matching one under the
// header of its day, then sorts if needed and places the row widgets. Without a page in the cache
// it returns and leaves the state on screen, such as the loading picture, as it is.
void CProjectDynamicPage::addActivityRows()
{
    BehSummaryPage page;
    if (!CProjectManager::instance()->processPage(m_projectId, page))
        return;
    const qint64 filter = filterValue();
    ++m_generation;
    const QList<BehSummaryBean> &records = page.entries.list;
    // A pass goes on where the last one stopped while the records before
    // that place are the same, so that it costs its own rows only; else it
    // walks from the start (rows shown already are skipped).
    int next = 0;
    // With m_resumeAt 40, the record at index 39 still has to have the id noted last time. If
    // three records were added on top, another one stands there and the walk starts at 0.
    if (m_resumeAt > 0 && m_resumeAt <= records.size() && records.at(m_resumeAt - 1).id == m_resumeAfterId)
        next = m_resumeAt;
    const int wanted = m_wantedRows - recordRowCount();
    const int firstNew = m_list->count();
    QSet<CMessageWidget *> touched;
    int added = 0;
    auto *list = static_cast<FeedList *>(m_list);
    list->beginRows();
    for (; next < records.size() && added < wanted; ++next) {
        const BehSummaryBean &record = records.at(next);
        if (filter != 0 && filter != record.belongToResId)
            continue;
        const QString day = record.createTimeText.left(10);
        CMessageWidget *header = nullptr;
        if (QListWidgetItem *item = m_days.value(day))
            header = qobject_cast<CMessageWidget *>(m_list->itemWidget(item));
        if (!header) {
            header = new CMessageWidget(day, m_list);
            header->setListWidget(m_list);
            // The text serves as a sort key and is made transparent below. For a time of
            // "2024-05-06 09:15:00" it is the eight spaces, then "2024-05-06 " with its blank,
            // then a 3; such texts sort in the order of their dates.
            auto *item = new CTimelineItem(kSortPrefix + record.createTimeText.left(11) + QLatin1Char('3'));
            item->setForeground(Qt::transparent);
            item->setSizeHint(QSize(800, header->height()));
            m_list->addItem(item);
            m_list->setItemWidget(item, header);
            m_days.insert(day, item);
        }
        // A record for which the header returns false is not counted, so it does not use up the
        // pass.
        if (header->addMessageItem(record)) {
            ++added;
            touched.insert(header);
        }
    }
    // Records the filter skipped lie before this place too, so the next pass does not test them
    // again; currentIndexChanged sets it to 0 because another filter may need them.
    m_resumeAt = next;
    m_resumeAfterId = next > 0 ? records.at(next - 1).id : 0;
    // The feed comes newest first: the new rows then follow the old ones and
    // the list needs no sort; only rows out of that order sort it.
    if (added > 0 && !sortedFrom(firstNew - 1))
        m_list->sortItems(Qt::DescendingOrder);
    for (CMessageWidget *header : qAsConst(touched))
        header->sortItems();
    // Comes after the sorting, so that the widgets are placed at the rows' final positions.
    list->endRows();
    // The widgets of the rows now in view, before the next paint shows them.
    if (added > 0)
        CTimelineRowWidgets::of(m_list)->refresh();
    if (m_list->count() > 0) {
        m_stack->setCurrentIndex(ListPage);
    } else {
        showEmptyState(false);
    }
    update();
}

// Equal texts pass and a rise fails: "b", "b", "a" is in order, "a", "b" is not. The pass starts
// at the last old row to compare it with the first new one; with an empty list before, that is -1
// and is raised to 0.
bool CProjectDynamicPage::sortedFrom(int row) const
{
    QString previous;
    for (int i = qMax(0, row); i < m_list->count(); ++i) {
        const QString text = m_list->item(i)->text();
        if (i > qMax(0, row) && text > previous)
            return false;
        previous = text;
    }
    return true;
}

int CProjectDynamicPage::recordRowCount() const
{
    int rows = 0;
    for (QListWidgetItem *item : m_days) {
        if (auto *header = qobject_cast<CMessageWidget *>(m_list->itemWidget(item)))
            rows += header->rowItems().size();
    }
    return rows;
}
