#include <crm/sales/statistics/cstatisticstables.h>

#include <core/cwebservice.h>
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
#include <widgets/lists/lazyrowwidgets.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSalesStatistics, "orv.crm.statistics")

namespace {
const QString kHeaderSortText = QStringLiteral("     1_");
const QString kRowSortPrefix = QStringLiteral("     0_");
const QString kNetworkFailure = QStringLiteral("网络异常，请稍后重试");
const QString kUnreadable = QStringLiteral("统计数据读取失败");
} // namespace

namespace statisticsquery {

QVariantMap expected(qint64 taskId, const char *selectorKey, qint64 selector, int start, int pageSize,
    int year, int month, int day)
{
    if (year == 0)
        month = 0;
    if (month == 0)
        day = 0;
    QVariantMap map {{kTaskIdKey, taskId}, {QStringLiteral("start"), start},
        {QStringLiteral("pageSize"), pageSize}, {QStringLiteral("year"), year},
        {QStringLiteral("month"), month}, {QStringLiteral("day"), day}};
    if (selectorKey)
        map.insert(QString::fromLatin1(selectorKey), selector);
    return map;
}

bool matches(const QVariant &tag, const QVariantMap &expected)
{
    if (expected.isEmpty())
        return false;
    const QVariantMap sent = tag.toMap();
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

CXsglStatTableWidget::CXsglStatTableWidget(int tableKind, int methodType, int rowWidth, QWidget *parent)
    // Lower than the customer lists' pager: the totals and the filter bar share the page.
    : PagedTableFrame(64, CColumnRowWidget::listStyleSheet(), parent)
    , m_tableKind(tableKind)
    , m_methodType(methodType)
    , m_rowWidth(rowWidth)
{
    // Rows are made inside the list (a row moved there later is styled
    // twice), and those that scroll away are refilled for the rows that come
    // into view; the header row only ever shows the header.
    m_rows = new LazyRowWidgets(m_list, kRowHeight, [this](QListWidgetItem *item) -> QWidget * {
        CStatisticsRowWidget *row = createRow(m_list->viewport());
        if (item->text() == kHeaderSortText) {
            row->setHeaderStyle(true);
            return row;
        }
        fillRow(row, item->data(RecordIndexRole).toInt());
        connect(
            row, &CStatisticsRowWidget::signal_itemclicked, this, &CXsglStatTableWidget::signal_itemclicked);
        return row;
    });
    m_rows->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        auto *row = qobject_cast<CStatisticsRowWidget *>(widget);
        const bool header = item->text() == kHeaderSortText;
        if (!row || row->hasHeaderStyle() != header)
            return false;
        if (!header)
            fillRow(row, item->data(RecordIndexRole).toInt());
        return true;
    });

    m_refill = new DeferredRefresh(this, [this] { refreshView(); });
    connect(m_pager, &CFlipOverWidget::signal_currentpagechanged, this,
        &CXsglStatTableWidget::signal_currentpagechanged);
    connect(CWebService::instance(), &CWebService::signal_request_failed, this,
        &CXsglStatTableWidget::onRequestFailed);
}

void CXsglStatTableWidget::setCompanyId(qint64 id)
{
    if (id == m_companyId)
        return;
    m_companyId = id;
    // An answer still out belongs to the other company.
    m_expected.clear();
}

int CXsglStatTableWidget::startRow() const
{
    return (qMax(1, m_pager->currentPage()) - 1) * kPageSize;
}

void CXsglStatTableWidget::beginQuery(const QVariantMap &expected)
{
    m_expected = expected;
    m_waiting = true;
    m_loading->showLoadingPage();
}

bool CXsglStatTableWidget::isLatest(const QVariant &tag) const
{
    return m_companyId != 0 && statisticsquery::matches(tag, m_expected);
}

bool CXsglStatTableWidget::acceptReply(const QVariant &tag, const QVariantMap &reply, QVariantMap &data)
{
    if (!isLatest(tag))
        return false;
    if (!IsResponseOk(reply)) {
        qCDebug(lcSalesStatistics) << "statistics request refused, kind" << m_tableKind;
        QString message = reply.value(QStringLiteral("message")).toString();
        endWaitWithMessage(message.isEmpty() ? kNetworkFailure : message);
        return false;
    }
    const QVariant value = reply.value(QStringLiteral("data"));
    if (value.type() != QVariant::Map) {
        qCDebug(lcSalesStatistics) << "statistics answer without a data map, kind" << m_tableKind;
        endWaitWithMessage(kUnreadable);
        return false;
    }
    data = value.toMap();
    m_waiting = false;
    return true;
}

void CXsglStatTableWidget::onRequestFailed(int type, const QVariant &tag, int)
{
    if (type == m_methodType && isLatest(tag))
        endWaitWithMessage(kNetworkFailure);
}

void CXsglStatTableWidget::endWaitWithMessage(const QString &message)
{
    // The figures of the last answer stay; the wait ends.
    m_waiting = false;
    m_loading->showResultPage(m_list->count() > 1);
    if (isVisible() && !message.isEmpty())
        CTools::showTip(message);
}

void CXsglStatTableWidget::recordsChanged(int total)
{
    m_totalCount = total;
    m_refill->schedule();
}

bool CXsglStatTableWidget::isSettled() const
{
    return !m_waiting && !m_refill->isPending();
}

void CXsglStatTableWidget::refreshView()
{
    m_rows->forgetAll();
    m_list->clearAll();
    auto *header = new QListWidgetItem(kHeaderSortText);
    header->setSizeHint(QSize(m_rowWidth, kRowHeight));
    header->setForeground(Qt::transparent);
    m_list->addItem(header);
    m_pager->setVisible(m_totalCount > 0);
    m_pager->setPageCount(m_totalCount / kPageSize + (m_totalCount % kPageSize ? 1 : 0));
    m_pager->setTotalCount(m_totalCount);
    const int count = recordCount();
    for (int i = 0; i < count; ++i) {
        auto *item = new QListWidgetItem(kRowSortPrefix + sortText(i));
        item->setSizeHint(QSize(m_rowWidth, kRowHeight));
        item->setForeground(Qt::transparent);
        item->setData(RecordIndexRole, i);
        decorateItem(item, i);
        m_list->addItem(item);
    }
    m_loading->showResultPage(m_list->count() > 1);
    m_list->sortItems(Qt::DescendingOrder);
    m_rows->refresh();
}

CStatisticsRowWidget *CXsglStatTableWidget::rowWidget(int listRow) const
{
    QListWidgetItem *item = m_list->item(listRow);
    return item ? qobject_cast<CStatisticsRowWidget *>(m_rows->widget(item)) : nullptr;
}

int CXsglStatTableWidget::rowWidgetCount() const
{
    return m_rows->madeCount();
}

QList<int> CXsglStatTableWidget::shownOrder() const
{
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
    : CXsglStatTableWidget(5, MethodType_GetXsglGztjList, CGztjlbItemWidget::kRowWidth, parent)
{
    connect(CWebService::instance(), &CWebService::signal_response_getxsglgztjlist, this,
        &CXsglGztjlbTable::onResponseGetXsglGztjList);
}

void CXsglGztjlbTable::queryStatistics(qint64 departmentId, int year, int month, int day)
{
    beginQuery(statisticsquery::expected(
        companyId(), "departmentId", departmentId, startRow(), kPageSize, year, month, day));
    CXsglManager::instance()->requestListWorkStatistics(
        companyId(), departmentId, startRow(), kPageSize, year, month, day);
}

void CXsglGztjlbTable::onResponseGetXsglGztjList(const QVariant &tag, const QVariantMap &reply)
{
    takeRecords(tag, reply, m_records);
}

void CXsglGztjlbTable::showRecords(const QList<ChannelStatBean> &records, int total)
{
    m_records = records;
    recordsChanged(total);
}

QString CXsglGztjlbTable::sortText(int index) const
{
    return m_records.at(index).ersonLiable;
}

CStatisticsRowWidget *CXsglGztjlbTable::createRow(QWidget *parent)
{
    return new CGztjlbItemWidget(parent);
}

void CXsglGztjlbTable::fillRow(CStatisticsRowWidget *row, int index)
{
    static_cast<CGztjlbItemWidget *>(row)->setData(m_records.at(index));
}

// Channel statistics.

CXsglQdzytjlbTable::CXsglQdzytjlbTable(QWidget *parent)
    : CXsglStatTableWidget(4, MethodType_GetXsglQdzytjList, CQdzytjlbItemWidget::kRowWidth, parent)
{
    connect(CWebService::instance(), &CWebService::signal_response_getxsglqdzytjlist, this,
        &CXsglQdzytjlbTable::onResponseGetXsglQdzytjList);
}

void CXsglQdzytjlbTable::queryStatistics(int year, int month, int day)
{
    beginQuery(statisticsquery::expected(companyId(), nullptr, 0, startRow(), kPageSize, year, month, day));
    CXsglManager::instance()->requestListChannelStatistics(
        companyId(), startRow(), kPageSize, year, month, day);
}

void CXsglQdzytjlbTable::onResponseGetXsglQdzytjList(const QVariant &tag, const QVariantMap &reply)
{
    takeRecords(tag, reply, m_records);
}

QString CXsglQdzytjlbTable::sortText(int index) const
{
    return m_records.at(index).channelName;
}

void CXsglQdzytjlbTable::decorateItem(QListWidgetItem *item, int index)
{
    item->setData(CListWidget::RecordIdRole, m_records.at(index).channelName);
}

CStatisticsRowWidget *CXsglQdzytjlbTable::createRow(QWidget *parent)
{
    return new CQdzytjlbItemWidget(parent);
}

void CXsglQdzytjlbTable::fillRow(CStatisticsRowWidget *row, int index)
{
    static_cast<CQdzytjlbItemWidget *>(row)->setData(m_records.at(index));
}

// Customer source statistics.

CXsglKhlytjlbTable::CXsglKhlytjlbTable(QWidget *parent)
    : CXsglStatTableWidget(6, MethodType_GetXsglKhlytjList, CKhlytjlbItemWidget::kRowWidth, parent)
{
    connect(CWebService::instance(), &CWebService::signal_response_getxsglkhlytjlist, this,
        &CXsglKhlytjlbTable::onResponseGetXsglKhlytjList);
}

void CXsglKhlytjlbTable::queryStatistics(qint64 creatorId, int year, int month, int day)
{
    beginQuery(statisticsquery::expected(
        companyId(), "creator", creatorId, startRow(), kPageSize, year, month, day));
    CXsglManager::instance()->requestListCreatorStatistics(
        companyId(), creatorId, startRow(), kPageSize, year, month, day);
}

void CXsglKhlytjlbTable::onResponseGetXsglKhlytjList(const QVariant &tag, const QVariantMap &reply)
{
    takeRecords(tag, reply, m_records);
}

QString CXsglKhlytjlbTable::sortText(int index) const
{
    return m_records.at(index).name;
}

CStatisticsRowWidget *CXsglKhlytjlbTable::createRow(QWidget *parent)
{
    return new CKhlytjlbItemWidget(parent);
}

void CXsglKhlytjlbTable::fillRow(CStatisticsRowWidget *row, int index)
{
    static_cast<CKhlytjlbItemWidget *>(row)->setData(m_records.at(index));
}
