/*
 * Lays out a labelled form once and then overwrites its fields from one customer record at a time.
 * The constructor creates the fields, puts them in the grid and locks them against input last.
 * setCustomerInfo can be called repeatedly after that, since values set from code still reach a
 * disabled or read-only field. The customer id is separate state: showing a record does not change
 * it, so the owner has to set it as well.
 */
#include <crm/sales/ccjxxwidget.h>

#include <crm/sales/salesforms.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

CCjxxWidget::CCjxxWidget(QWidget *parent)
    : QWidget(parent)
{
    resize(609, 458);
    // A QWidget subclass with no paintEvent of its own needs this attribute, or the white
    // background of the CCjxxWidget rule is not painted.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "CCjxxWidget{background:white;}QLabel{font:14px \"微软雅黑\";color:#666666;}"
        "QDoubleSpinBox{border:1px solid #dbdbdb;color:#333333;font:14px \"微软雅黑\";padding-left:8px;}"
        "QComboBox{border:1px solid #dbdbdb;background:rgb(248,248,252);color:#333333;font:14px \"微软雅黑\";"
        "padding-left:8px;}QComboBox::drop-down{border:none;width:30px;}"
        "QComboBox::down-arrow{image:url(:/style/blue/signin/drop_down_icon_hover.png);}"
        "QComboBox::down-arrow:disabled{image:none;}"
        "QTextEdit{border:1px solid #dbdbdb;font:14px \"微软雅黑\";color:#333333;}"
        "QTextEdit[readOnly=\"true\"]{background:#f8f8fc;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(40, 30, 40, 0);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(20);
    grid->setHorizontalSpacing(10);
    m_person = new QLabel(this);
    m_person->setObjectName(QStringLiteral("label_person"));
    m_person->setTextFormat(Qt::PlainText);
    m_amount = salesforms::amountBox(this, QStringLiteral("amountSpinBox"));
    m_contract = salesforms::amountBox(this, QStringLiteral("contractSpinBox"));
    m_num = salesforms::quantityBox(this, QStringLiteral("numSpinBox"));
    m_level = new QComboBox(this);
    m_level->setObjectName(QStringLiteral("levelComboBox"));
    m_level->setFixedSize(320, 38);
    for (const char *level : {"省级代理", "市级代理", "区县代理", "合伙人", "其他"})
        m_level->addItem(QString::fromUtf8(level));
    m_remark = new QTextEdit(this);
    m_remark->setObjectName(QStringLiteral("remarkEdit"));
    m_remark->setFixedSize(320, 100);
    m_remark->setAcceptRichText(false);
    m_remark->setTabChangesFocus(true);
    salesforms::addRow(grid, QStringLiteral("成交人(责任人):"), m_person);
    salesforms::addRow(grid, QStringLiteral("收款金额："), m_amount, QStringLiteral("元"));
    salesforms::addRow(grid, QStringLiteral("合同金额："), m_contract, QStringLiteral("元"));
    salesforms::addRow(grid, QStringLiteral("成交数量："), m_num, QStringLiteral("个"));
    salesforms::addRow(grid, QStringLiteral("客户等级："), m_level);
    salesforms::addRow(grid, QStringLiteral("备注："), m_remark, QString(), true);
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid);
    outer->addStretch();
    // A display: nothing here can be changed.
    m_amount->setEnabled(false);
    m_contract->setEnabled(false);
    m_num->setEnabled(false);
    m_level->setEnabled(false);
    // Read-only instead of disabled: a long remark can still be scrolled and selected, and the
    // QTextEdit[readOnly="true"] rule gives it the grey background.
    m_remark->setReadOnly(true);
}

void CCjxxWidget::setCustomerInfo(const SaleCustomerBean &customer)
{
    m_person->setText(customer.memberName);
    // The spin box clamps a value to its range and rounds it to its decimals, so the field may
    // show less than the record holds.
    m_amount->setValue(customer.orderAmount);
    m_contract->setValue(customer.contractAmount);
    m_num->setValue(static_cast<double>(customer.num));
    // The five fixed levels have the indexes 0 to 4, so "其他" is found at 4. An unknown level gives
    // -1 and is appended, the first one at index 5; the next customer with that level finds it
    // there.
    int index = m_level->findText(customer.level, Qt::MatchExactly);
    if (index < 0) {
        m_level->addItem(customer.level);
        index = m_level->count() - 1;
    }
    m_level->setCurrentIndex(index);
    m_remark->setPlainText(customer.orderRemark);
}
