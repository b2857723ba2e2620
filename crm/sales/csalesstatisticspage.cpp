/*
 * Builds a table whose request, answer signal and columns all hang on one number, the kind passed
 * in by the three small subclasses at the end. A change of the period box or an activation leads
 * to reload(), which asks CXsglManager; the answer comes back as a signal of CWebService, is
 * matched against the company and fills the model. Each row keeps a member id and a channel on its
 * first cell, from which openRow() sets up the detail window. setTeamId() alone loads nothing.
 */
#include <crm/sales/csalesstatisticspage.h>

#include <core/cwebservice.h>
#include <core/records/readerutil.h>
#include <core/records/salesrecords.h>
#include <core/responsecheck.h>
#include <crm/sales/cqdzylistwidget.h>
#include <data/cxsglmanager.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Both values sit on the cell in column 0 of a row; fillRows() writes them and openRow() reads
// them back.
constexpr int kMemberRole = Qt::UserRole + 1;
constexpr int kChannelRole = Qt::UserRole + 2;

QStandardItem *cell(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

QStandardItem *cell(int number)
{
    return cell(QString::number(number));
}

} // namespace

CSalesStatisticsPage::CSalesStatisticsPage(int kind, const QStringList &headers, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_model(new QStandardItemModel(0, headers.size(), this))
{
    // A plain QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "CSalesStatisticsPage{background:white;}"
        "QTableView{border:none;font:14px \"微软雅黑\";color:#666666;}"
        "QTableView::item{border-bottom:1px solid #ebecf0;padding-left:6px;}"
        "QHeaderView::section{background:rgb(248,248,252);color:#333333;font:14px \"微软雅黑\";border:none;"
        "border-bottom:1px solid #ebecf0;height:44px;padding-left:6px;}"
        "QComboBox{border:1px solid #dbdbdb;background:#f8f8fc;color:#666666;font:12px \"微软雅黑\";"
        "padding-left:10px;min-height:32px;min-width:110px;}"));
    m_model->setHorizontalHeaderLabels(headers);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 16, 30, 10);
    layout->setSpacing(12);
    auto *tools = new QHBoxLayout;
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("periodComboBox"));
    m_period->addItems({QStringLiteral("全部"), QStringLiteral("本年"), QStringLiteral("本月")});
    auto *hint = new QLabel(QStringLiteral("双击一行查看客户明细"), this);
    hint->setStyleSheet(QStringLiteral("color:#999999;font:12px \"微软雅黑\";"));
    tools->addWidget(m_period);
    tools->addStretch();
    tools->addWidget(hint);
    layout->addLayout(tools);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("statisticsTable"));
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setShowGrid(false);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(46);
    m_view->horizontalHeader()->setDefaultSectionSize(120);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_view, 1);

    // Connected after the box is filled, since adding the first entry to an empty box changes its
    // index and would call reload() from the constructor.
    connect(m_period, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { reload(); });
    connect(
        m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { openRow(index.row()); });
    CWebService *service = CWebService::instance();
    // Each kind listens to one signal, the answer to the request that reload() sends for the same
    // kind. The two switches must stay in step, or the table waits for an answer it never hears.
    switch (kind) {
    case 1:
        connect(
            service, &CWebService::signal_response_getxsglgztjlist, this, &CSalesStatisticsPage::onResponse);
        break;
    case 2:
        connect(service, &CWebService::signal_response_getxsglkhlytjlist, this,
            &CSalesStatisticsPage::onResponse);
        break;
    default:
        connect(service, &CWebService::signal_response_getxsglqdzytjlist, this,
            &CSalesStatisticsPage::onResponse);
        break;
    }
}

void CSalesStatisticsPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    teamId = id;
    // The rows of the former company go at once. Only rows are removed, as clear() would drop the
    // header titles too.
    m_model->removeRows(0, m_model->rowCount());
}

void CSalesStatisticsPage::activate()
{
    reload();
}

// On a day in May of year Y, index 0 gives (0, 0), index 1 gives (Y, 0) and index 2 gives (Y, 5).
// An index of -1 counts as all time.
void CSalesStatisticsPage::period(int &year, int &month) const
{
    const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
    year = m_period->currentIndex() >= 1 ? today.year() : 0;
    month = m_period->currentIndex() == 2 ? today.month() : 0;
}

void CSalesStatisticsPage::reload()
{
    if (teamId == 0)
        return;
    int year = 0;
    int month = 0;
    period(year, month);
    // Raised before the request, so that an answer is taken even if it arrives within the call.
    // The old rows stay until then.
    m_waiting = true;
    CXsglManager *sales = CXsglManager::instance();
    switch (m_kind) {
    case 1:
        sales->requestListWorkStatistics(teamId, 0, 0, 0, year, month, 0);
        break;
    case 2:
        sales->requestListCreatorStatistics(teamId, 0, 0, 0, year, month, 0);
        break;
    default:
        sales->requestListChannelStatistics(teamId, 0, 0, year, month, 0);
        break;
    }
}

void CSalesStatisticsPage::onResponse(const QVariant &tag, const QVariantMap &dataMap)
{
    // The signal reaches every page connected to it, so a page takes an answer only while it waits
    // and only for its own company. An answer for a company shown before is dropped, and the flag
    // stays up for the right one.
    if (!m_waiting || tag.toMap().value(QStringLiteral("taskId")).toLongLong() != teamId)
        return;
    // Lowered before the result is checked, so a failed answer also ends the wait; the table then
    // keeps the rows it had.
    m_waiting = false;
    if (!IsResponseOk(dataMap)) {
        qDebug("customer statistics failed");
        return;
    }
    fillRows(
        readerutil::toObject(dataMap.value(QStringLiteral("data"))).value(QStringLiteral("list")).toList());
}

// Replaces all rows, so an empty list leaves an empty table. The cells must be appended in the
// order of the titles given by the kind's constructor: 7 cells for kind 0 (1 + 6), 8 for kind 1 (2
// + 6) and 8 for kind 2.
void CSalesStatisticsPage::fillRows(const QVariantList &rows)
{
    m_model->removeRows(0, m_model->rowCount());
    for (const QVariant &value : rows) {
        const QVariantMap map = readerutil::toObject(value);
        QList<QStandardItem *> items;
        qint64 member = 0;
        QString channel;
        if (m_kind == 2) {
            CustomerSourceStatBean row;
            row.fromMap(map);
            member = row.id;
            channel = row.channel;
            items << cell(row.name) << cell(row.depart) << cell(row.channel) << cell(row.total)
                  << cell(row.valid) << cell(row.invalid) << cell(row.recordTotal) << cell(row.orderTotal);
        } else {
            ChannelStatBean row;
            row.fromMap(map);
            member = row.memberId;
            channel = m_kind == 0 ? row.channelName : QString();
            if (m_kind == 0)
                items << cell(row.channelName);
            else
                items << cell(row.ersonLiable) << cell(row.departmentName);
            items << cell(row.totalNum) << cell(row.effectiveNum) << cell(row.invalidNum)
                  << cell(row.recordNum) << cell(row.diskNum) << cell(row.orderNum);
        }
        items.first()->setData(member, kMemberRole);
        items.first()->setData(channel, kChannelRole);
        m_model->appendRow(items);
    }
}

void CSalesStatisticsPage::openRow(int row)
{
    // The model gives null for a row it does not have.
    QStandardItem *first = m_model->item(row, 0);
    if (!first)
        return;
    auto *detail = qobject_cast<CQdzyListWidget *>(ShowWidgetByName<CQdzyListWidget>(
        QStringLiteral("CQdzyListWidget"), CQdzyListWidget::titleOf(m_kind)));
    if (!detail)
        return;
    int year = 0;
    int month = 0;
    period(year, month);
    // Kind 0 narrows by channel with member 0, kind 1 by member with an empty channel, and kind 2
    // by both. The period is read from the box at this moment.
    detail->setParams(m_kind, teamId, m_kind == 0 ? 0 : first->data(kMemberRole).toLongLong(),
        first->data(kChannelRole).toString(), year, month, 0);
}

CTeamKhtjQdzytjPage::CTeamKhtjQdzytjPage(QWidget *parent)
    : CSalesStatisticsPage(0,
        {QStringLiteral("渠道来源"), QStringLiteral("客户总数"), QStringLiteral("有效"),
            QStringLiteral("无效"), QStringLiteral("跟进"), QStringLiteral("公盘"), QStringLiteral("成交")},
        parent)
{
}

CTeamKhtjGztjPage::CTeamKhtjGztjPage(QWidget *parent)
    : CSalesStatisticsPage(1,
        {QStringLiteral("责任人"), QStringLiteral("部门"), QStringLiteral("客户总数"), QStringLiteral("有效"),
            QStringLiteral("无效"), QStringLiteral("跟进"), QStringLiteral("公盘"), QStringLiteral("成交")},
        parent)
{
}

// Unlike the other two kinds, this one has no 公盘 column, but it names the channel beside the
// creator.
CTeamKhtjKhlytjPage::CTeamKhtjKhlytjPage(QWidget *parent)
    : CSalesStatisticsPage(2,
        {QStringLiteral("创建人"), QStringLiteral("部门"), QStringLiteral("渠道来源"),
            QStringLiteral("客户总数"), QStringLiteral("有效"), QStringLiteral("无效"),
            QStringLiteral("跟进"), QStringLiteral("成交")},
        parent)
{
}
