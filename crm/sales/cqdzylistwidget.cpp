/*
 * Lists the customers behind a statistics figure, page by page, with a label filter and an export.
 * The dialog holds the filter values and picks one of three queries by kind; a change of page or
 * label goes through reload() and asks again. The table notes what it expects before it sends a
 * request, then accepts just the answer or failure that matches this note, because the manager's
 * signals also reach other open tables. An accepted answer fills the rows, and a refusal or
 * failure ends the wait with a message.
 */
#include <crm/sales/cqdzylistwidget.h>

#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <crm/sales/cgjjlmenuwidget.h>
#include <crm/sales/lists/csalesrowwidget.h>
#include <crm/sales/salesdialog.h>
#include <crm/sales/statistics/cstatisticstables.h>
#include <data/business/cxsglmanager.h>
#include <widgets/lists/cflipoverwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcSalesStatistics)

CQdzyListWidgetTable::CQdzyListWidgetTable(QWidget *parent)
    : CXsglTableWidget(6, CQdxqItemWidget::kRowWidth, parent)
{
    // Added to the existing sheet so that its other rules stay. Hover and selection get the same
    // white as the list, so pointing at a row or clicking it leaves no mark.
    list()->setStyleSheet(list()->styleSheet()
        + QStringLiteral("QListWidget{background-color:#ffffff;border:1px solid #dbdbdb;}"
                         "QListWidget::item{ border-bottom:1px solid #dbdbdb; }"
                         "QListWidget::item:hover{ background-color: #ffffff; }"
                         "QListWidget::item:selected{ background-color: #ffffff; }"));
    CXsglManager *sales = CXsglManager::instance();
    connect(
        sales, &CXsglManager::signal_statisticsCustomers, this, &CQdzyListWidgetTable::onResponseGetKhxxList);
    // The latest list that got no answer at all ends the wait as a refusal does.
    connect(sales, &CXsglManager::signal_request_failed, this, [this](int type, const QVariant &tag, int) {
        // The failure signal is not specific to these lists, so the request type is tested first
        // and then the tag. A company id of 0 means that this table has not asked for anything
        // yet.
        const bool mine = type == MethodType_GetQdzyKhxxList || type == MethodType_GetGztjKhxxList
            || type == MethodType_GetKhlytjKhxxList;
        if (mine && companyId() != 0 && statisticsquery::matches(tag, m_expected))
            endWait(QStringLiteral("网络异常，请稍后重试"));
    });
}

CSalesRowWidget *CQdzyListWidgetTable::createRow(QWidget *parent)
{
    return new CQdxqItemWidget(parent);
}

QString CQdzyListWidgetTable::sortText(const SaleCustomerBean &customer) const
{
    // The prefix is the same for every customer, so two of these texts differ by the name alone.
    return QStringLiteral("     0_") + customer.name;
}

QDateTime CQdzyListWidgetTable::sortDate(const SaleCustomerBean &customer) const
{
    return customer.createDate;
}

void CQdzyListWidgetTable::prepareRow(CSalesRowWidget *row)
{
    row->setCheckable(false);
}

void CQdzyListWidgetTable::prepareHeader(CSalesRowWidget *header)
{
    header->setCheckable(false);
}

void CQdzyListWidgetTable::currentPaging(int &start, int &pageSize) const
{
    // Pages count from 1 and rows from 0: page 3 with 20 rows per page starts at 40, and a pager
    // at 0 is treated as page 1. The parameter pageSize hides the method of that name, hence
    // this->.
    start = (qMax(1, pager()->currentPage()) - 1) * this->pageSize();
    pageSize = this->pageSize();
}

// Prepares the table for one answer and has to run before the request is sent, so that even an
// immediate reply finds the new values. A later call overwrites m_expected, and the answer to the
// earlier request is then ignored if its values differ.
void CQdzyListWidgetTable::expect(qint64 companyId, const char *identityKey, qint64 identity,
    const QString &channel, const QString &labelCode, int year, int month, int day)
{
    setCompanyId(companyId);
    int start = 0;
    int size = 0;
    currentPaging(start, size);
    // The identity key names the field that holds the person; it is null for the channel list,
    // which has no person.
    m_expected = statisticsquery::expected(companyId, identityKey, identity, start, size, year, month, day);
    m_expected.insert(QStringLiteral("channel"), channel);
    m_expected.insert(QStringLiteral("labelcode"), labelCode);
    beginWait();
}

void CQdzyListWidgetTable::queryChannelCustomers(
    qint64 companyId, const QString &channel, const QString &labelCode, int year, int month, int day)
{
    expect(companyId, nullptr, 0, channel, labelCode, year, month, day);
    int start = 0;
    int size = 0;
    // Read a second time from the same pager. The values must equal those that expect() stored, or
    // the table would not recognise its own answer.
    currentPaging(start, size);
    CXsglManager::instance()->requestListStatisticsCustomer(
        companyId, channel, labelCode, start, size, year, month, day);
}

void CQdzyListWidgetTable::queryWorkCustomers(qint64 companyId, qint64 memberId, const QString &channel,
    const QString &labelCode, int year, int month, int day)
{
    // The key "memberId" marks the person as the member whose work is counted; the creator list
    // below uses "creator" for the same parameter position.
    expect(companyId, "memberId", memberId, channel, labelCode, year, month, day);
    int start = 0;
    int size = 0;
    currentPaging(start, size);
    CXsglManager::instance()->requestListWorkStatisticsCustomer(
        companyId, memberId, channel, labelCode, start, size, year, month, day);
}

void CQdzyListWidgetTable::queryCreatorCustomers(qint64 companyId, qint64 creatorId, const QString &channel,
    const QString &labelCode, int year, int month, int day)
{
    expect(companyId, "creator", creatorId, channel, labelCode, year, month, day);
    int start = 0;
    int size = 0;
    currentPaging(start, size);
    CXsglManager::instance()->requestListStatisticsCreatorCustomer(
        companyId, creatorId, channel, labelCode, start, size, year, month, day);
}

// Handles the answers of all three lists. The expected values stay in place after an answer, so of
// two requests with equal filters and page, either reply is accepted.
void CQdzyListWidgetTable::onResponseGetKhxxList(
    const QVariant &query, bool ok, const SaleCustomerPage &page, const QString &message)
{
    // The three lists answer alike; only the answer to this table's latest
    // request counts, whichever window sent the others.
    if (companyId() == 0 || !statisticsquery::matches(query, m_expected))
        return;
    if (!ok) {
        qCDebug(lcSalesStatistics) << "statistics customers refused";
        // The service's own message is preferred; the network text stands in when it sent none.
        endWait(message.isEmpty() ? QStringLiteral("网络异常，请稍后重试") : message);
        return;
    }
    showCustomers(page);
}

CQdzyListWidget::CQdzyListWidget(QWidget *parent)
    : CUserDialog(parent)
{
    const salesdialog::Frame frame
        = salesdialog::build(this, QStringLiteral("渠道数据详情"), QSize(720, 600));
    m_titleLabel = frame.title;
    m_titleLabel->setObjectName(QStringLiteral("label_title"));
    QWidget *body = frame.body->parentWidget();
    auto *background = new QWidget(body);
    background->setObjectName(QStringLiteral("widget_bk"));
    auto *bkLayout = new QVBoxLayout(background);
    bkLayout->setSpacing(0);
    bkLayout->setContentsMargins(30, 0, 30, 0);
    auto *tools = new QWidget(background);
    tools->setObjectName(QStringLiteral("kqTypeWidget"));
    tools->setFixedHeight(77);
    auto *toolsLayout = new QHBoxLayout(tools);
    toolsLayout->setSpacing(0);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    m_labels = new CGjjlMenuWidget(tools);
    m_labels->setObjectName(QStringLiteral("widget_gjjl"));
    // Replaces the selector's own minimum width of 124, which would not fit this narrower toolbar
    // box.
    m_labels->setFixedSize(100, 36);
    auto *exportButton
        = salesdialog::okButton(tools, QStringLiteral("btnExportExcel"), QStringLiteral("导出Excel"));
    exportButton->setFixedWidth(90);
    toolsLayout->addWidget(m_labels);
    toolsLayout->addStretch();
    toolsLayout->addWidget(exportButton);
    bkLayout->addWidget(tools);
    m_table = new CQdzyListWidgetTable(background);
    m_table->setObjectName(QStringLiteral("xsglTableWidget"));
    bkLayout->addWidget(m_table, 1);
    frame.body->addWidget(background, 1);

    connect(frame.close, &QPushButton::clicked, this, &CQdzyListWidget::on_btnClose_clicked);
    connect(exportButton, &QPushButton::clicked, this, &CQdzyListWidget::onBtnExportExcelClicked);
    // Both the label and the pager lead to reload(), which reads their current state instead of
    // the signal's argument.
    connect(m_labels, &CGjjlMenuWidget::signal_actionclicked, this, &CQdzyListWidget::onGjjlActionClicked);
    connect(
        m_table, &CXsglTableWidget::signal_currentpagechanged, this, &CQdzyListWidget::onCurrentPageChanged);
}

// An unknown kind gives an empty title, which setParams takes as a sign to keep the title it has.
QString CQdzyListWidget::titleOf(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("渠道资源统计详情");
    case 1:
        return QStringLiteral("工作统计详情");
    case 2:
        return QStringLiteral("客户来源统计详情");
    default:
        return QString();
    }
}

void CQdzyListWidget::setParams(
    int kind, qint64 companyId, qint64 memberId, const QString &channel, int year, int month, int day)
{
    // The values are stored before reload(), which takes its filters from these members. They also
    // serve later page changes, label changes and the export.
    m_kind = kind;
    m_companyId = companyId;
    m_memberId = memberId;
    m_channel = channel;
    m_year = year;
    m_month = month;
    m_day = day;
    if (!titleOf(kind).isEmpty())
        m_title = titleOf(kind);
    m_titleLabel->setText(m_title);
    reload();
}

void CQdzyListWidget::reload()
{
    // Asked from the selector each time and not stored, so the request follows the label that is
    // shown.
    const QString label = m_labels->currentCode();
    // The member id has two meanings: the member for kind 1 and the creator for kind 2. Kind 0
    // does not use it, and another kind sends no request.
    switch (m_kind) {
    case 0:
        m_table->queryChannelCustomers(m_companyId, m_channel, label, m_year, m_month, m_day);
        break;
    case 1:
        m_table->queryWorkCustomers(m_companyId, m_memberId, m_channel, label, m_year, m_month, m_day);
        break;
    case 2:
        m_table->queryCreatorCustomers(m_companyId, m_memberId, m_channel, label, m_year, m_month, m_day);
        break;
    default:
        break;
    }
}

// Collects the same filters that reload() uses, plus the page on show: on page 2 with 20 rows per
// page, start is 20. A filter added to the queries has to be added here too, or the export would
// differ from the list.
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
    m_table->currentPaging(e.start, e.pageSize);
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
    // The pager stays: a label with fewer pages brings it back to page 1,
    // which asks again.
    reload();
}

void CQdzyListWidget::onCurrentPageChanged(int)
{
    // Page changes while the dialog is hidden send nothing. setParams calls reload() itself, so
    // the first list is still requested when it is filled before being shown.
    if (isVisible())
        reload();
}
