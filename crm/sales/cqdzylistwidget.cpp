#include <crm/sales/cqdzylistwidget.h>

#include <core/cwebservice.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <crm/sales/cgjjlmenuwidget.h>
#include <crm/sales/csalescustomermodel.h>
#include <crm/sales/salesdialog.h>
#include <data/cxsglmanager.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

CQdzyListWidgetTable::CQdzyListWidgetTable(QWidget *parent)
    : QWidget(parent)
    , m_model(new CSalesCustomerModel(false, QStringLiteral("跟进状态"), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("customerTable"));
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(42);
    m_view->horizontalHeader()->setDefaultSectionSize(125);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->setColumnWidth(CSalesCustomerModel::Name, 240);
    m_view->setStyleSheet(QStringLiteral(
        "QTableView{border:1px solid #ebecf0;font:14px \"微软雅黑\";color:#666666;}"
        "QHeaderView::section{background:rgb(248,248,252);color:#333333;font:14px \"微软雅黑\";border:none;"
        "border-bottom:1px solid #ebecf0;height:40px;padding-left:6px;}"));
    layout->addWidget(m_view, 1);
    auto *pager = new QHBoxLayout;
    pager->addStretch();
    m_prev = new QPushButton(QStringLiteral("上一页"), this);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setStyleSheet(QStringLiteral("color:#999999;font:12px \"微软雅黑\";"));
    m_next = new QPushButton(QStringLiteral("下一页"), this);
    pager->addWidget(m_prev);
    pager->addWidget(m_pageLabel);
    pager->addWidget(m_next);
    layout->addLayout(pager);
    connect(m_prev, &QPushButton::clicked, this, [this] {
        setCurrentPage(m_page - 1);
        emit signal_currentPageChanged(m_page);
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        setCurrentPage(m_page + 1);
        emit signal_currentPageChanged(m_page);
    });
    updatePager();
}

void CQdzyListWidgetTable::setCurrentPage(int page)
{
    m_page = qMax(1, page);
    updatePager();
}

void CQdzyListWidgetTable::pageRange(int &start, int &pageSize) const
{
    start = (m_page - 1) * m_pageSize;
    pageSize = m_pageSize;
}

void CQdzyListWidgetTable::setCustomers(const QList<SaleCustomerBean> &customers, int total)
{
    m_total = total;
    m_model->setCustomers(customers);
    updatePager();
}

void CQdzyListWidgetTable::updatePager()
{
    const int pages = qMax(1, (m_total + m_pageSize - 1) / m_pageSize);
    m_pageLabel->setText(QStringLiteral("第 %1 / %2 页，共 %3 条").arg(m_page).arg(pages).arg(m_total));
    m_prev->setEnabled(m_page > 1);
    m_next->setEnabled(m_page < pages);
}

CQdzyListWidget::CQdzyListWidget(QWidget *parent)
    : CUserDialog(parent)
{
    const salesdialog::Frame frame = salesdialog::build(this, titleOf(0), QSize(1000, 640));
    m_titleLabel = frame.title;
    QWidget *body = frame.body->parentWidget();
    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(20, 14, 20, 14);
    m_labels = new CGjjlMenuWidget(body);
    m_labels->setObjectName(QStringLiteral("widget_gjjl"));
    m_labels->setFixedWidth(160);
    auto *exportButton
        = salesdialog::okButton(body, QStringLiteral("btnExportExcel"), QStringLiteral("导出Excel"));
    exportButton->setFixedWidth(110);
    tools->addWidget(m_labels);
    tools->addStretch();
    tools->addWidget(exportButton);
    frame.body->addLayout(tools);
    m_table = new CQdzyListWidgetTable(body);
    auto *tableRow = new QHBoxLayout;
    tableRow->setContentsMargins(20, 0, 20, 16);
    tableRow->addWidget(m_table);
    frame.body->addLayout(tableRow, 1);

    connect(frame.close, &QPushButton::clicked, this, &CQdzyListWidget::on_btnClose_clicked);
    connect(exportButton, &QPushButton::clicked, this, &CQdzyListWidget::onBtnExportExcelClicked);
    connect(m_labels, &CGjjlMenuWidget::signal_actionclicked, this, &CQdzyListWidget::onGjjlActionClicked);
    connect(m_table, &CQdzyListWidgetTable::signal_currentPageChanged, this,
        &CQdzyListWidget::onCurrentPageChanged);
    CWebService *service = CWebService::instance();
    connect(service, &CWebService::signal_response_getqdzykhxxlist, this, &CQdzyListWidget::onResponseList);
    connect(service, &CWebService::signal_response_getgztjkhxxlist, this, &CQdzyListWidget::onResponseList);
    connect(service, &CWebService::signal_response_getkhlytjkhxxlist, this, &CQdzyListWidget::onResponseList);
}

QString CQdzyListWidget::titleOf(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("工作统计详情");
    case 2:
        return QStringLiteral("客户来源统计详情");
    default:
        return QStringLiteral("渠道资源统计详情");
    }
}

void CQdzyListWidget::setParams(
    int kind, qint64 companyId, qint64 memberId, const QString &channel, int year, int month, int day)
{
    m_kind = kind;
    m_companyId = companyId;
    m_memberId = memberId;
    m_channel = channel;
    m_year = year;
    m_month = month;
    m_day = day;
    m_title = titleOf(kind);
    m_titleLabel->setText(m_title);
    show();
    loadList();
}

void CQdzyListWidget::loadList()
{
    int start = 0;
    int pageSize = 0;
    m_table->pageRange(start, pageSize);
    const QString label = m_labels->currentCode();
    CXsglManager *sales = CXsglManager::instance();
    m_waiting = true;
    switch (m_kind) {
    case 1:
        sales->requestListWorkStatisticsCustomer(
            m_companyId, m_memberId, m_channel, label, start, pageSize, m_year, m_month, m_day);
        break;
    case 2:
        sales->requestListStatisticsCreatorCustomer(
            m_companyId, m_memberId, m_channel, label, start, pageSize, m_year, m_month, m_day);
        break;
    default:
        sales->requestListStatisticsCustomer(
            m_companyId, m_channel, label, start, pageSize, m_year, m_month, m_day);
        break;
    }
}

void CQdzyListWidget::onResponseList(const QVariant &tag, const QVariantMap &dataMap)
{
    // Every detail window hears every answer of these lists.
    if (!m_waiting || tag.toMap().value(QStringLiteral("taskId")).toLongLong() != m_companyId)
        return;
    m_waiting = false;
    if (!IsResponseOk(dataMap))
        return;
    const readerutil::MapReader r(readerutil::toObject(dataMap.value(QStringLiteral("data"))));
    QList<SaleCustomerBean> customers;
    r.appendRecords("list", customers);
    m_table->setCustomers(customers, r.int32("count"));
}

salesexport::StatisticsExport CQdzyListWidget::exportRequest() const
{
    salesexport::StatisticsExport e;
    e.kind = m_kind;
    e.companyId = m_companyId;
    e.memberId = m_memberId;
    e.channel = m_channel;
    e.labelCode = m_labels->currentCode();
    e.year = m_year;
    e.month = m_month;
    e.day = m_day;
    m_table->pageRange(e.start, e.pageSize);
    return e;
}

void CQdzyListWidget::onBtnExportExcelClicked()
{
    salesexport::exportStatistics(exportRequest(), m_title);
}

void CQdzyListWidget::on_btnClose_clicked()
{
    close();
}

void CQdzyListWidget::onGjjlActionClicked(int)
{
    m_table->setCurrentPage(1);
    loadList();
}

void CQdzyListWidget::onCurrentPageChanged(int)
{
    if (isVisible())
        loadList();
}
