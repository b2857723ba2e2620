/*
 * Collects the figures of a deal and sends them through CXsglManager. setCustomer() must come
 * first, as it stores the ids that the answers are compared with. The OK button takes a copy of
 * the entered deal and opens a notice, and only the notice's confirmation calls send(). From then
 * on m_waiting blocks a second sending until the manager signals success, which closes the dialog,
 * or failure, which frees it for another try.
 */
#include <crm/sales/khcjwidget.h>

#include <core/formathelpers.h>
#include <crm/sales/salesdialog.h>
#include <crm/sales/salesforms.h>
#include <data/business/ccrmmanager.h>
#include <data/business/cxsglmanager.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/climittextedit.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

khcjWidget::khcjWidget(QWidget *parent)
    : CUserDialog(parent)
{
    const salesdialog::Frame frame = salesdialog::build(this, QStringLiteral("客户成交"), QSize(600, 624));
    QWidget *body = frame.body->parentWidget();
    auto *grid = new QGridLayout;
    grid->setContentsMargins(40, 50, 40, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(20);
    m_person = new QLabel(QStringLiteral("成交人"), body);
    m_person->setObjectName(QStringLiteral("label_person"));
    // Plain text keeps a name that contains markup characters from being drawn as rich text.
    m_person->setTextFormat(Qt::PlainText);
    m_person->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #333333;"));
    m_amount = salesforms::amountBox(body, QStringLiteral("amountSpinBox"));
    m_contract = salesforms::amountBox(body, QStringLiteral("contractSpinBox"));
    m_num = salesforms::quantityBox(body, QStringLiteral("numSpinBox"));
    m_level = new QComboBox(body);
    m_level->setObjectName(QStringLiteral("levelComboBox"));
    m_level->setFixedSize(320, 38);
    m_remark = new CLimitTextEdit(body);
    m_remark->setObjectName(QStringLiteral("remarkEdit"));
    m_remark->setMaxLength(800);
    m_remark->setPlaceholderText(QStringLiteral(" "));
    m_remark->setFixedSize(320, 120);
    salesforms::addRow(grid, QStringLiteral("成交人(责任人):"), m_person);
    salesforms::addRow(grid, QStringLiteral("收款金额："), m_amount, QStringLiteral("元"));
    salesforms::addRow(grid, QStringLiteral("合同金额："), m_contract, QStringLiteral("元"));
    salesforms::addRow(grid, QStringLiteral("成交数量："), m_num, QStringLiteral("个"));
    salesforms::addRow(grid, QStringLiteral("客户等级："), m_level);
    salesforms::addRow(grid, QStringLiteral("备注："), m_remark, QString(), true);
    grid->setColumnStretch(2, 1);
    frame.body->addLayout(grid);
    m_error = new QLabel(body);
    m_error->setObjectName(QStringLiteral("label_error"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setStyleSheet(QStringLiteral("color: #FC4C45; font: 14px \"微软雅黑\";"));
    m_error->hide();
    frame.body->addSpacing(10);
    frame.body->addWidget(m_error);
    frame.body->addStretch();
    QPushButton *cancel
        = salesdialog::cancelButton(body, QStringLiteral("cancelBtn"), QStringLiteral("取消"));
    m_ok = salesdialog::okButton(body, QStringLiteral("okBtn"), QStringLiteral("确认"));
    frame.body->addLayout(salesdialog::footer(cancel, m_ok));

    connect(frame.close, &QPushButton::clicked, this, &khcjWidget::on_btnClose_clicked);
    connect(cancel, &QPushButton::clicked, this, &khcjWidget::on_cancelBtn_clicked);
    connect(m_ok, &QPushButton::clicked, this, &khcjWidget::on_okBtn_clicked);
    CXsglManager *sales = CXsglManager::instance();
    connect(sales, &CXsglManager::signal_customerInfo, this, &khcjWidget::onResponseCustomerInfo);
    // The manager's signals reach every listener, so the dialog reacts only while its own deal is
    // under way and only to its own task id.
    connect(sales, &CXsglManager::signal_addCustomerOrder, this, [this](qlonglong taskId) {
        if (m_waiting && taskId == m_taskId) {
            m_waiting = false;
            close();
        }
    });
    connect(sales, &CXsglManager::signal_addCustomerOrderFailed, this,
        [this](qlonglong taskId, const QString &message) {
            if (!m_waiting || taskId != m_taskId)
                return;
            // The entries stay as they are and the button works again, so the deal can be
            // corrected and sent anew.
            m_waiting = false;
            m_ok->setEnabled(true);
            m_error->setText(message.isEmpty() ? QStringLiteral("成交提交失败，请稍后重试") : message);
            m_error->show();
        });

    // The levels the workbench loaded, in the order of their ids.
    QList<DictionaryBean> levels = CCrmManager::instance()->dictionaryByType(QStringLiteral("T00010"));
    // A stable sort keeps entries with equal ids in the order in which they came.
    std::stable_sort(levels.begin(), levels.end(),
        [](const DictionaryBean &a, const DictionaryBean &b) { return a.id < b.id; });
    // The box shows the name and carries the code, which order() reads back. It is filled once, so
    // levels loaded later do not appear in this dialog.
    for (const DictionaryBean &level : qAsConst(levels))
        m_level->addItem(level.name, level.code);
}

void khcjWidget::setCustomer(qint64 taskId, qint64 customerId)
{
    m_taskId = taskId;
    m_customerId = customerId;
    // The ids are stored before the request because onResponseCustomerInfo() compares them with
    // those of the answer.
    CXsglManager::instance()->requestGetCustomerInfo(taskId, customerId, 1);
}

void khcjWidget::onResponseCustomerInfo(qlonglong taskId, qlonglong customerId)
{
    // Drops an answer for another customer, such as one asked for before setCustomer() was called
    // again.
    if (taskId != m_taskId || customerId != m_customerId)
        return;
    // If the manager has no record, the label keeps its text. Otherwise memberName is shown, or
    // ersonLiable when that is empty.
    if (CXsglManager::instance()->customerInfo(customerId, m_customer))
        m_person->setText(m_customer.memberName.isEmpty() ? m_customer.ersonLiable : m_customer.memberName);
}

SaleOrderBean khcjWidget::order() const
{
    SaleOrderBean order;
    order.taskId = m_taskId;
    order.customerId = m_customerId;
    // The boxes hold two decimals; rounding to them keeps 12345678.90 exact on the wire.
    order.amount = m_amount->value();
    order.contractAmount = m_contract->value();
    // The cast cuts off any fraction, so 3.0 gives 3.
    order.num = static_cast<qint64>(m_num->value());
    // With no levels loaded the index is -1 and the level goes out as an empty string.
    order.level = m_level->currentIndex() >= 0 ? m_level->currentData().toString() : QString();
    order.remark = m_remark->toPlainText();
    return order;
}

// The call with two arguments fills %1 and %2 in one pass, and the second call fills %3, the
// lowest marker left.
QString khcjWidget::detailText(const SaleOrderBean &order)
{
    return QStringLiteral("收款金额：%1，合同金额：%2，成交数量：%3")
        .arg(formatDouble(order.amount, 2), formatDouble(order.contractAmount, 2))
        .arg(order.num);
}

void khcjWidget::on_okBtn_clicked()
{
    if (m_waiting)
        return;
    // Taken once here and captured by value below, so the confirmed text and the sent deal agree
    // even if the fields change while the notice is open.
    const SaleOrderBean deal = order();
    // A line feed keeps the notice from breaking the markup into pieces.
    const QString message = QStringLiteral("确认提交当前的成交请求？<br/>\n<span style=\"font-size:14px; "
                                           "color:#999999;\">%1</span>")
                                .arg(detailText(deal));
    auto *confirm = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("成交提醒")));
    if (!confirm)
        return;
    confirm->setRichMessage(message);
    // With this dialog as the context, the connection ends when the dialog is destroyed, and a
    // later click on the notice does nothing here.
    connect(confirm, &CWarnWidget::signal_okclicked, this, [this, deal] { send(deal); });
}

void khcjWidget::send(const SaleOrderBean &deal)
{
    // Checked again because the OK button is not blocked while a notice is open; a second
    // confirmation during the wait sends nothing.
    if (m_waiting)
        return;
    m_waiting = true;
    m_ok->setEnabled(false);
    m_error->hide();
    CXsglManager::instance()->requestAddCustomerOrder(deal);
}

void khcjWidget::on_cancelBtn_clicked()
{
    close();
}

void khcjWidget::on_btnClose_clicked()
{
    close();
}
