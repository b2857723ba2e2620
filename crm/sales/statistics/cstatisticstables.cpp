/*
 * Asks the service for one page of statistics at a time, drops answers that do not belong to the
 * latest request and paints the accepted rows under a header row. A query goes through beginQuery,
 * which stores the expected tag, and then to CXsglManager; its answer passes through takeRecords,
 * which replaces the subclass's records and schedules refreshView. List items carry a sort key and
 * a record index, so texts and clicks are looked up in those records when a row is painted or
 * pressed. The company must be set before a query, because isLatest refuses answers while its id
 * is 0.
 */
#include <crm/sales/statistics/cstatisticstables.h>

#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <crm/sales/lists/deferredrefresh.h>
#include <crm/sales/statistics/cstatisticsrows.h>
#include <data/business/cxsglmanager.h>
#include <data/dataconstants.h>
#include <widgets/ctools.h>
#include <widgets/lists/cflipoverwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cloadingbasewidget.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSalesStatistics, "orv.crm.statistics")

namespace {
// The header and row keys differ first in the digit, so the descending sort puts "1_" above "0_"
// whatever sort text follows. The header's full text is also its mark: the delegate, isHeaderRow
// and shownOrder compare against it.
const QString kHeaderSortText = QStringLiteral("     1_");
const QString kRowSortPrefix = QStringLiteral("     0_");
const QString kNetworkFailure = QStringLiteral("网络异常，请稍后重试");
} // namespace

namespace statisticsquery {

QVariantMap expected(qint64 taskId, const char *selectorKey, qint64 selector, int start, int pageSize,
    int year, int month, int day)
{
    // The year is settled before the month, so that a missing year clears the day as well: year 0,
    // month 5, day 12 becomes 0, 0, 0, while year 2024, month 0, day 12 becomes 2024, 0, 0.
    if (year == 0)
        month = 0;
    if (month == 0)
        day = 0;
    QVariantMap map {{kTaskIdKey, taskId}, {QStringLiteral("start"), start},
        {QStringLiteral("pageSize"), pageSize}, {QStringLiteral("year"), year},
        {QStringLiteral("month"), month}, {QStringLiteral("day"), day}};
    // Without a key the map holds no selector, and matches then does not look at one in the tag.
    if (selectorKey)
        map.insert(QString::fromLatin1(selectorKey), selector);
    return map;
}

bool matches(const QVariant &tag, const QVariantMap &expected)
{
    // The loop below would find no difference in an empty map and accept any tag. setCompanyId
    // relies on this refusal when it clears m_expected.
    if (expected.isEmpty())
        return false;
    const QVariantMap sent = tag.toMap();
    // Only the expected keys are compared; further keys in the tag do not matter. Numbers go
    // through toLongLong, so a tag holding the text "30" equals a page size of 30.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        const bool same = it.value().type() == QVariant::String
            ? sent.value(it.key()).toString() == it.value().toString()
            : sent.value(it.key()).toLongLong() == it.value().toLongLong();
        if (!same)
            return false;
    }
    return true;
}

} // namespace statisticsquery

CXsglStatTableWidget::CXsglStatTableWidget(int tableKind, int methodType, int rowWidth,
    const QVector<ColumnRowDelegate::Column> &columns, const QStringList &captions, QWidget *parent)
    // Lower than the customer lists' pager: the totals and the filter bar share the page.
    : PagedTableFrame(64, CColumnRowWidget::listStyleSheet(), parent)
    , m_tableKind(tableKind)
    , m_methodType(methodType)
    , m_rowWidth(rowWidth)
    , m_captions(captions)
{
    // The rows are painted; a press on one (not on the header) drills down.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // This holds only while refreshView gives the header and the data rows the same size hint.
    m_list->setUniformItemSizes(true);
    m_list->setDragEnabled(false);
    m_delegate = new ColumnRowDelegate(
        columns, ColumnRowDelegate::Fit::Gap, [this](const QModelIndex &index) { return textsOf(index); },
        [](const QModelIndex &index) { return index.data(Qt::DisplayRole).toString() == kHeaderSortText; },
        m_list);
    m_list->setItemDelegate(m_delegate);
    ColumnRowDelegate::prepareView(m_list);
    connect(m_list, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
        // The header item has no RecordIndexRole value, which would read as 0 and report the first
        // record.
        if (!index.isValid() || m_delegate->isHeader(index))
            return;
        qint64 id = 0;
        QString text;
        recordClick(index.data(RecordIndexRole).toInt(), id, text);
        emit signal_itemclicked(id, text);
    });

    m_refill = new DeferredRefresh(this, [this] { refreshView(); });
    connect(m_pager, &CFlipOverWidget::signal_currentpagechanged, this,
        &CXsglStatTableWidget::signal_currentpagechanged);
    // The manager is shared by the tables, so onRequestFailed has to sort out the failures of this
    // one.
    connect(CXsglManager::instance(), &CXsglManager::signal_request_failed, this,
        &CXsglStatTableWidget::onRequestFailed);
}

void CXsglStatTableWidget::setCompanyId(qint64 id)
{
    // Setting the same company again must not discard the answer still on its way.
    if (id == m_companyId)
        return;
    m_companyId = id;
    // An answer still out belongs to the other company.
    m_expected.clear();
}

int CXsglStatTableWidget::startRow() const
{
    // Pager pages count from 1 and rows from 0: page 3 starts at row (3 - 1) * 30 = 60. A page
    // below 1 is taken as page 1 and gives row 0.
    return (qMax(1, m_pager->currentPage()) - 1) * kPageSize;
}

void CXsglStatTableWidget::beginQuery(const QVariantMap &expected)
{
    // Replacing the map is what outdates an earlier request: its answer no longer matches unless
    // it asked for the same values.
    m_expected = expected;
    m_waiting = true;
    m_loading->showLoadingPage();
}

bool CXsglStatTableWidget::isLatest(const QVariant &tag) const
{
    // A missing task id in a tag reads as 0, so a table without a company would otherwise match
    // it.
    return m_companyId != 0 && statisticsquery::matches(tag, m_expected);
}

bool CXsglStatTableWidget::acceptReply(const QVariant &query, bool ok, const QString &message)
{
    // A stale answer leaves m_waiting alone, because the newer request is still out.
    if (!isLatest(query))
        return false;
    if (!ok) {
        qCDebug(lcSalesStatistics) << "statistics request refused, kind" << m_tableKind;
        endWaitWithMessage(message.isEmpty() ? kNetworkFailure : message);
        return false;
    }
    // The loading page stays up until refreshView replaces it; until then the pending refill keeps
    // isSettled false.
    m_waiting = false;
    return true;
}

void CXsglStatTableWidget::onRequestFailed(int type, const QVariant &tag, int)
{
    // The tag alone is not enough: the channel table expects no selector, so a tag of another
    // table for the same company, page and period would match it too.
    if (type == m_methodType && isLatest(tag))
        endWaitWithMessage(kNetworkFailure);
}

void CXsglStatTableWidget::endWaitWithMessage(const QString &message)
{
    // The figures of the last answer stay; the wait ends.
    m_waiting = false;
    // The header counts as one row, so more than 1 means that there are figures to show. Before
    // the first refill the list is empty and the count is 0.
    m_loading->showResultPage(m_list->count() > 1);
    if (isVisible() && !message.isEmpty())
        CTools::showTip(message);
}

void CXsglStatTableWidget::recordsChanged(int total)
{
    // This is the service's count over all pages, not the number of rows received; the pager is
    // computed from it.
    m_totalCount = total;
    m_refill->schedule();
}

bool CXsglStatTableWidget::isSettled() const
{
    return !m_waiting && !m_refill->isPending();
}

QStringList CXsglStatTableWidget::textsOf(const QModelIndex &index) const
{
    if (m_delegate->isHeader(index))
        return m_captions;
    // Records are replaced at once but the list items only at the refill. If 12 records follow 30,
    // an old row with index 20 may still be painted and gets no texts.
    const int record = index.data(RecordIndexRole).toInt();
    return record >= 0 && record < recordCount() ? recordTexts(record) : QStringList();
}

void CXsglStatTableWidget::refreshView()
{
    // The rows have no widgets: one reset empties the list.
    m_list->hideLoadingRow();
    m_list->hideFailureRow();
    m_list->clear();
    auto *header = new QListWidgetItem(kHeaderSortText);
    header->setSizeHint(QSize(m_rowWidth, kRowHeight));
    // The item's text is a sort key, not something to read, so it is made transparent.
    header->setForeground(Qt::transparent);
    m_list->addItem(header);
    m_pager->setVisible(m_totalCount > 0);
    // Rounds up to whole pages: 60 records give 2 pages, 61 give 2 + 1 = 3, and 0 give none.
    m_pager->setPageCount(m_totalCount / kPageSize + (m_totalCount % kPageSize ? 1 : 0));
    m_pager->setTotalCount(m_totalCount);
    const int count = recordCount();
    for (int i = 0; i < count; ++i) {
        auto *item = new QListWidgetItem(kRowSortPrefix + sortText(i));
        item->setSizeHint(QSize(m_rowWidth, kRowHeight));
        item->setForeground(Qt::transparent);
        // Sorting moves the items, so a list row number does not lead to its record; this index
        // does.
        item->setData(RecordIndexRole, i);
        decorateItem(item, i);
        m_list->addItem(item);
    }
    m_loading->showResultPage(m_list->count() > 1);
    // Sorting comes after all items are in, and brings the header to the top with the rows below
    // in descending order of their sort text.
    m_list->sortItems(Qt::DescendingOrder);
    m_list->viewport()->update();
}

bool CXsglStatTableWidget::isHeaderRow(int listRow) const
{
    QListWidgetItem *item = m_list->item(listRow);
    // A row outside the list has no item and counts as no header.
    return item && item->text() == kHeaderSortText;
}

QVector<ColumnRowDelegate::Cell> CXsglStatTableWidget::paintedCells(int listRow) const
{
    QListWidgetItem *item = m_list->item(listRow);
    if (!item)
        return {};
    return m_delegate->cellsIn(m_list, m_list->model()->index(listRow, 0));
}

QStringList CXsglStatTableWidget::rowTexts(int listRow) const
{
    return listRow >= 0 && listRow < m_list->count() ? textsOf(m_list->model()->index(listRow, 0))
                                                     : QStringList();
}

QList<int> CXsglStatTableWidget::shownOrder() const
{
    // For records with sort texts "a", "c" and "b" this gives 1, 2, 0.
    QList<int> order;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (item->text() != kHeaderSortText)
            order.append(item->data(RecordIndexRole).toInt());
    }
    return order;
}

// Work statistics.

CXsglGztjlbTable::CXsglGztjlbTable(QWidget *parent)
    : CXsglStatTableWidget(5, MethodType_GetXsglGztjList, CGztjlbItemWidget::kRowWidth,
        ColumnRowDelegate::columnsOf(statisticscolumns::work()),
        statisticscolumns::captionsOf(statisticscolumns::work()), parent)
{
    connect(CXsglManager::instance(), &CXsglManager::signal_workStatistics, this,
        &CXsglGztjlbTable::onResponseGetXsglGztjList);
}

void CXsglGztjlbTable::queryStatistics(qint64 departmentId, int year, int month, int day)
{
    // The start row comes from the pager, so it must stand on the wanted page before this call.
    // The expected tag is stored before the request goes out.
    beginQuery(statisticsquery::expected(
        companyId(), "departmentId", departmentId, startRow(), kPageSize, year, month, day));
    CXsglManager::instance()->requestListWorkStatistics(
        companyId(), departmentId, startRow(), kPageSize, year, month, day);
}

void CXsglGztjlbTable::onResponseGetXsglGztjList(
    const QVariant &query, bool ok, const QList<ChannelStatBean> &rows, int count, const QString &message)
{
    takeRecords(query, ok, rows, count, message, m_records);
}

void CXsglGztjlbTable::showRecords(const QList<ChannelStatBean> &records, int total)
{
    // This bypasses acceptReply: the expected tag and the waiting state stay as they are, so an
    // answer still out can replace these records later.
    m_records = records;
    recordsChanged(total);
}

QString CXsglGztjlbTable::sortText(int index) const
{
    // Rows with the same responsible person have equal keys and therefore stand together.
    return m_records.at(index).ersonLiable;
}

QStringList CXsglGztjlbTable::recordTexts(int index) const
{
    return statisticscolumns::textsOf(statisticscolumns::work(), m_records.at(index));
}

void CXsglGztjlbTable::recordClick(int index, qint64 &id, QString &text) const
{
    // As the row widget reports it (CGztjlbItemWidget).
    id = m_records.at(index).memberId;
    text = m_records.at(index).channelName;
}

// Channel statistics.

CXsglQdzytjlbTable::CXsglQdzytjlbTable(QWidget *parent)
    : CXsglStatTableWidget(4, MethodType_GetXsglQdzytjList, CQdzytjlbItemWidget::kRowWidth,
        ColumnRowDelegate::columnsOf(statisticscolumns::channels()),
        statisticscolumns::captionsOf(statisticscolumns::channels()), parent)
{
    connect(CXsglManager::instance(), &CXsglManager::signal_channelStatistics, this,
        &CXsglQdzytjlbTable::onResponseGetXsglQdzytjList);
}

void CXsglQdzytjlbTable::queryStatistics(int year, int month, int day)
{
    // With a null key the selector 0 is not put into the map.
    beginQuery(statisticsquery::expected(companyId(), nullptr, 0, startRow(), kPageSize, year, month, day));
    CXsglManager::instance()->requestListChannelStatistics(
        companyId(), startRow(), kPageSize, year, month, day);
}

void CXsglQdzytjlbTable::onResponseGetXsglQdzytjList(
    const QVariant &query, bool ok, const QList<ChannelStatBean> &rows, int count, const QString &message)
{
    takeRecords(query, ok, rows, count, message, m_records);
}

QString CXsglQdzytjlbTable::sortText(int index) const
{
    return m_records.at(index).channelName;
}

void CXsglQdzytjlbTable::decorateItem(QListWidgetItem *item, int index)
{
    // The records are told apart by channel name here, so the name takes the place of a record id.
    item->setData(CListWidget::RecordIdRole, m_records.at(index).channelName);
}

QStringList CXsglQdzytjlbTable::recordTexts(int index) const
{
    return statisticscolumns::textsOf(statisticscolumns::channels(), m_records.at(index));
}

void CXsglQdzytjlbTable::recordClick(int index, qint64 &id, QString &text) const
{
    // With the id fixed at 0, the receiver can tell the rows apart only by the text.
    id = 0;
    text = m_records.at(index).channelName;
}

// Customer source statistics.

CXsglKhlytjlbTable::CXsglKhlytjlbTable(QWidget *parent)
    : CXsglStatTableWidget(6, MethodType_GetXsglKhlytjList, CKhlytjlbItemWidget::kRowWidth,
        ColumnRowDelegate::columnsOf(statisticscolumns::sources()),
        statisticscolumns::captionsOf(statisticscolumns::sources()), parent)
{
    connect(CXsglManager::instance(), &CXsglManager::signal_sourceStatistics, this,
        &CXsglKhlytjlbTable::onResponseGetXsglKhlytjList);
}

void CXsglKhlytjlbTable::queryStatistics(qint64 creatorId, int year, int month, int day)
{
    beginQuery(statisticsquery::expected(
        companyId(), "creator", creatorId, startRow(), kPageSize, year, month, day));
    CXsglManager::instance()->requestListCreatorStatistics(
        companyId(), creatorId, startRow(), kPageSize, year, month, day);
}

void CXsglKhlytjlbTable::onResponseGetXsglKhlytjList(const QVariant &query, bool ok,
    const QList<CustomerSourceStatBean> &rows, int count, const QString &message)
{
    takeRecords(query, ok, rows, count, message, m_records);
}

QString CXsglKhlytjlbTable::sortText(int index) const
{
    // The rows are ordered by name, although a press reports the channel.
    return m_records.at(index).name;
}

QStringList CXsglKhlytjlbTable::recordTexts(int index) const
{
    return statisticscolumns::textsOf(statisticscolumns::sources(), m_records.at(index));
}

void CXsglKhlytjlbTable::recordClick(int index, qint64 &id, QString &text) const
{
    id = m_records.at(index).id;
    text = m_records.at(index).channel;
}
