/*
 * Supplies what differs between the four result pages: the request, the hits to read, and the key,
 * filter, sort text and row class given to reconcile. An answer signal brings only a tag; the hits
 * are read from the manager when rebuild runs. A filter change marks the page for such a rebuild
 * over the hits already held, while a sort change only reorders the existing items. Both go by the
 * drop-down's index, so the order of its entries is part of the logic.
 */
#include <apps/search/csearchrespages.h>

#include <apps/search/csearchrwitem.h>
#include <apps/search/csearchtxlitem.h>
#include <apps/search/csearchwjitem.h>
#include <apps/search/csearchxmtditem.h>
#include <apps/search/searchnavigate.h>
#include <data/csearchmanager.h>

#include <QComboBox>

namespace {

constexpr int kShortRow = 60;
constexpr int kTallRow = 80;

// Index 0 of every sort drop-down puts the newest first.
Qt::SortOrder orderOf(const QComboBox *sort)
{
    // Sort texts grow with the date, so descending order puts the newest first. Every index but 0
    // sorts ascending.
    return sort->currentIndex() == 0 ? Qt::DescendingOrder : Qt::AscendingOrder;
}

QString idText(qint64 id)
{
    return QString::number(id);
}

CSearchManager *manager()
{
    return CSearchManager::instance();
}

} // namespace

// ------------------------------------------------------- projects, companies

CSearchXmtdPage::CSearchXmtdPage(QWidget *parent)
    : CSearchResPage(searchnav::KindProjects, kShortRow, parent)
    , m_sort(
          addComboBox(QStringLiteral("comboBox"), {QStringLiteral("最新创建"), QStringLiteral("最早创建")}))
{
    // Connected after addComboBox has filled the box: adding the first entries moves the index
    // from -1 to 0, which would otherwise call the slot during construction.
    connect(m_sort, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &CSearchXmtdPage::onComboBoxCurrentIndexChanged);
    connect(manager(), &CSearchManager::signal_searchqjxmtd, this, &CSearchXmtdPage::onResponseSearchQjXmtd);
}

void CSearchXmtdPage::sendSearch(const QString &keyword)
{
    manager()->SearchMyTask(keyword, 0, kPageSize);
}

// The tag is passed on for onAnswer to compare with the page's keyword, so an answer to an earlier
// keyword changes nothing.
void CSearchXmtdPage::onResponseSearchQjXmtd(const QVariant &tag)
{
    onAnswer(tag);
}

void CSearchXmtdPage::onComboBoxCurrentIndexChanged(int index)
{
    Q_UNUSED(index)
    sortRows(orderOf(m_sort));
}

void CSearchXmtdPage::rebuild()
{
    // Every hit passes, as this page has no filter. The sort key is the manager's ready-made date
    // text, compared as text, so the order follows time only as long as that text puts larger
    // units first.
    reconcile<CSearchXmtdItem>(
        manager()->projectResults(), [](const TaskSummaryBean &hit) { return idText(hit.id); },
        [](const TaskSummaryBean &) { return true; },
        [](const TaskSummaryBean &hit) { return hit.createDateText; });
    // reconcile appends new rows at the end, so the chosen order has to be restored after it.
    sortRows(orderOf(m_sort));
}

// ------------------------------------------------------------------- tasks

CSearchRwPage::CSearchRwPage(QWidget *parent)
    : CSearchResPage(searchnav::KindTasks, kTallRow, parent)
    , m_sort(addComboBox(
          QStringLiteral("sortComboBox"), {QStringLiteral("最新创建"), QStringLiteral("最早创建")}))
    , m_filter(addComboBox(QStringLiteral("fliterComboBox"),
          {QStringLiteral("所有任务"), QStringLiteral("已完成"), QStringLiteral("未完成")}))
{
    connect(m_sort, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &CSearchRwPage::onSortCurrentIndexChanged);
    connect(m_filter, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &CSearchRwPage::onFliterCurrentIndexChanged);
    connect(manager(), &CSearchManager::signal_searchqjrw, this, &CSearchRwPage::onResponseSearchQjRw);
}

void CSearchRwPage::sendSearch(const QString &keyword)
{
    manager()->SearchMyScheduleItem(keyword, {}, 0, kPageSize);
}

void CSearchRwPage::onResponseSearchQjRw(const QVariant &tag)
{
    onAnswer(tag);
}

// Acts at once and without a rebuild: the set of rows stays the same, only their order changes.
void CSearchRwPage::onSortCurrentIndexChanged(int index)
{
    Q_UNUSED(index)
    sortRows(orderOf(m_sort));
}

// No new search is sent. The filter picks from the hits the manager holds, so choosing the first
// entry again brings the others back.
void CSearchRwPage::onFliterCurrentIndexChanged(int index)
{
    Q_UNUSED(index)
    markDirty();
}

void CSearchRwPage::rebuild()
{
    // Read once and captured by value, so all hits of one run are judged by the same choice.
    const int filter = m_filter->currentIndex();
    reconcile<CSearchRwItem>(
        manager()->taskResults(), [](const SearchTaskRecord &hit) { return idText(hit.itemBean.id); },
        [filter](const SearchTaskRecord &hit) {
            // Status 1 is completed and 0 is open. A task with another status, say 2, shows only
            // under the first entry, which tests nothing.
            return filter == 0 || (filter == 1 && hit.itemBean.status == 1)
                || (filter == 2 && hit.itemBean.status == 0);
        },
        [](const SearchTaskRecord &hit) { return hit.itemBean.createDate.toString(Qt::ISODate); },
        // A completed task's row has an icon and a title style of its own.
        [](const SearchTaskRecord &hit) { return hit.itemBean.status == 1 ? 1 : 0; });
    // The key is an ISO date, whose text order is its time order: 2024-05-02 sorts after
    // 2024-05-01. An invalid date gives an empty text and ends up last when the newest come first.
    sortRows(orderOf(m_sort));
}

// ------------------------------------------------------------------- files

CSearchWjPage::CSearchWjPage(QWidget *parent)
    : CSearchResPage(searchnav::KindFiles, kShortRow, parent)
    , m_sort(addComboBox(
          QStringLiteral("sortComboBox"), {QStringLiteral("最近修改"), QStringLiteral("最早修改")}))
    , m_filter(addComboBox(QStringLiteral("fliterComboBox"),
          {QStringLiteral("更多文件来源"), QStringLiteral("项目文件"), QStringLiteral("我的云盘"),
              QStringLiteral("公司文件")}))
{
    connect(m_sort, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &CSearchWjPage::onSortCurrentIndexChanged);
    connect(m_filter, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &CSearchWjPage::onFliterCurrentIndexChanged);
    connect(manager(), &CSearchManager::signal_searchqjwd, this, &CSearchWjPage::onResponseSearchQjWd);
}

void CSearchWjPage::sendSearch(const QString &keyword)
{
    manager()->SearchMyArc(keyword, 0, 0, kPageSize);
}

void CSearchWjPage::onResponseSearchQjWd(const QVariant &tag)
{
    onAnswer(tag);
}

void CSearchWjPage::onSortCurrentIndexChanged(int index)
{
    Q_UNUSED(index)
    sortRows(orderOf(m_sort));
}

void CSearchWjPage::onFliterCurrentIndexChanged(int index)
{
    Q_UNUSED(index)
    markDirty();
}

void CSearchWjPage::rebuild()
{
    // Filter index to dateType: project files, own drive, company files.
    static const int kDateTypes[] = {0, 2, 1, 3};
    const int filter = m_filter->currentIndex();
    // Entries and dateType values are numbered differently: entry 1, project files, looks for
    // dateType 2, and entry 2, the own drive, for dateType 1. Entry 0 and an index outside the
    // table, such as -1 for no selection, give 0, which the filter below takes as no restriction.
    // A new entry needs both a table value and a higher bound.
    const int dateType = filter > 0 && filter < 4 ? kDateTypes[filter] : 0;
    reconcile<CSearchWjItem>(
        manager()->documentResults(), [](const DocumentRecord &hit) { return idText(hit.id); },
        [dateType](const DocumentRecord &hit) { return dateType == 0 || hit.dateType == dateType; },
        [](const DocumentRecord &hit) { return hit.operateDate.toString(Qt::ISODate); });
    // Sorts by the date of the last operation on the file, not by its creation as on the project
    // and task pages.
    sortRows(orderOf(m_sort));
}

// ---------------------------------------------------------------- contacts

CSearchTxlPage::CSearchTxlPage(QWidget *parent)
    : CSearchResPage(searchnav::KindContacts, kTallRow, parent)
    , m_filter(addComboBox(QStringLiteral("comboBox"),
          {QStringLiteral("所有结果"), QStringLiteral("我的联系人"), QStringLiteral("我的群组")}))
{
    connect(m_filter, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &CSearchTxlPage::onFliterCurrentIndexChanged);
    connect(manager(), &CSearchManager::signal_searchqjlxr, this, &CSearchTxlPage::onResponseSearchQjLxr);
}

// This page has no sort box, so nothing here calls sortRows and the sort text stays empty.
void CSearchTxlPage::sendSearch(const QString &keyword)
{
    manager()->SearchMyContacts(keyword, {}, 0, kPageSize);
}

void CSearchTxlPage::onResponseSearchQjLxr(const QVariant &tag)
{
    onAnswer(tag);
}

void CSearchTxlPage::onFliterCurrentIndexChanged(int index)
{
    Q_UNUSED(index)
    markDirty();
}

void CSearchTxlPage::rebuild()
{
    // Entry 1 keeps persons and entry 2 keeps chat groups.
    const int filter = m_filter->currentIndex();
    // New rows go to the end in reply order; the list is never sorted.
    reconcile<CSearchTxlItem>(
        manager()->contactResults(),
        [](const SearchContactBean &hit) {
            // The separators keep different ids apart: person 1 with task 23 and person 12 with
            // task 3 give 1_23_0 and 12_3_0, which would be the same text if simply joined.
            return QStringLiteral("%1_%2_%3").arg(hit.personId).arg(hit.taskId).arg(hit.teamId);
        },
        [filter](const SearchContactBean &hit) {
            // Only this one dateType makes a group; a hit with any other value counts as a person.
            const bool group = hit.dateType == searchnav::kChatGroupDateType;
            return filter == 0 || (filter == 1 && !group) || (filter == 2 && group);
        },
        [](const SearchContactBean &) { return QString(); });
}
