#include <crm/sales/xjkhwidget.h>

#include <crm/sales/bgjlwidget.h>
#include <crm/sales/ccjxxwidget.h>
#include <crm/sales/salesdialog.h>
#include <data/cxsglmanager.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

struct DetailField
{
    const char *key;
    const char *caption;
};

constexpr DetailField kFields[]
    = {{"name", "客户名称："}, {"phone", "电话："}, {"otherPhone", "其他号码："}, {"weChat", "微信："},
        {"email", "邮箱："}, {"provinceName", "区域："}, {"address", "详细地址："}, {"channel", "渠道来源："},
        {"ersonLiable", "责任人："}, {"departmentName", "部门："}, {"leavingMes", "留言内容："}};

} // namespace

xjkhWidget::xjkhWidget(QWidget *parent)
    : CUserDialog(parent)
{
    const salesdialog::Frame frame = salesdialog::build(this, QStringLiteral("客户信息"), QSize(700, 640));
    QWidget *body = frame.body->parentWidget();
    auto *bar = new QWidget(body);
    bar->setObjectName(QStringLiteral("formTabBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(50);
    bar->setStyleSheet(
        QStringLiteral("QWidget#formTabBar{border-bottom:1px solid #dbdbdb;}"
                       "QPushButton{border:none;background:transparent;color:#666666;font:14px \"微软雅黑\";}"
                       "QPushButton:checked{color:#4caff0;border-bottom:2px solid #4caff0;}"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(20, 0, 20, 0);
    m_stack = new QStackedWidget(body);
    const QStringList titles
        = {QStringLiteral("客户信息"), QStringLiteral("成交信息"), QStringLiteral("跟进记录")};
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QPushButton(titles.at(i), bar);
        button->setObjectName(QStringLiteral("formTab%1").arg(i));
        button->setCheckable(true);
        button->setFixedSize(110, 49);
        button->setCursor(Qt::PointingHandCursor);
        barLayout->addWidget(button);
        m_tabs.insert(i, button);
        connect(button, &QPushButton::clicked, this, [this, i] { showTab(i); });
    }
    barLayout->addStretch();
    frame.body->addWidget(bar);

    auto *info = new QWidget;
    auto *form = new QFormLayout(info);
    form->setContentsMargins(40, 24, 40, 24);
    form->setVerticalSpacing(14);
    form->setLabelAlignment(Qt::AlignRight);
    for (const DetailField &field : kFields) {
        auto *value = new QLabel(info);
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#333333;"));
        form->addRow(salesdialog::caption(info, QString::fromUtf8(field.caption)), value);
        m_details.insert(QString::fromLatin1(field.key), value);
    }
    m_stack->addWidget(info);
    m_deal = new CCjxxWidget;
    m_stack->addWidget(m_deal);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background: rgb(248, 248, 248);}"));
    m_records = new bgjlWidget;
    scroll->setWidget(m_records);
    m_stack->addWidget(scroll);
    frame.body->addWidget(m_stack, 1);
    m_tabs.value(1)->hide();
    showTab(0);

    connect(frame.close, &QPushButton::clicked, this, &QWidget::close);
    connect(CXsglManager::instance(), &CXsglManager::signal_customerInfo, this,
        &xjkhWidget::onResponseCustomerInfo);
}

int xjkhWidget::currentTab() const
{
    return m_stack->currentIndex();
}

void xjkhWidget::showTab(int index)
{
    for (auto it = m_tabs.constBegin(); it != m_tabs.constEnd(); ++it)
        it.value()->setChecked(it.key() == index);
    m_stack->setCurrentIndex(index);
}

void xjkhWidget::openCustomer(qint64 taskId, qint64 customerId, int state)
{
    m_taskId = taskId;
    m_customerId = customerId;
    m_tabs.value(1)->setVisible(state == 2);
    m_deal->setCustomerId(customerId);
    m_records->setCustomerId(customerId);
    CXsglManager *sales = CXsglManager::instance();
    sales->requestGetCustomerInfo(taskId, customerId, state);
    sales->requestListSaleProcess(customerId);
    showTab(state == 2 ? 1 : 0);
}

void xjkhWidget::onResponseCustomerInfo(qlonglong taskId, qlonglong customerId)
{
    if (taskId != m_taskId || customerId != m_customerId)
        return;
    SaleCustomerBean customer;
    if (!CXsglManager::instance()->customerInfo(customerId, customer))
        return;
    const QVariantMap row = customer.rowMap();
    for (auto it = m_details.constBegin(); it != m_details.constEnd(); ++it)
        it.value()->setText(row.value(it.key()).toString());
    m_deal->setCustomerInfo(customer);
}

void xjkhWidget::setCustomer(bool, qint64 taskId, qint64 customerId, int, int listKind)
{
    openCustomer(taskId, customerId, listKind);
}
