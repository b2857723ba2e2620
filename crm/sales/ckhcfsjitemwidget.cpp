/*
 * Shows one customer as a row of fixed-width labels, with the column titles as the initial text.
 * Titles, texts() and the eliding table share one column order, and m_cells keeps the labels under
 * the same index, so a column has to be changed in each of them together. setCustomer replaces the
 * titles with a record's texts. The static functions give the same texts and look to code that
 * paints rows without creating this widget.
 */
#include <crm/sales/ckhcfsjitemwidget.h>

#include <widgets/controls/celidedlabel.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const char kRowStyle[]
    = "QListWidget{border:none;}QWidget#bkwidget{background:white;border-bottom:1px solid #ebecf0;}"
      "QWidget#bkwidget:hover{background:rgba(248,248,248,1);}"
      "QLabel{font:14px \"微软雅黑\";color:#666666;background:transparent;border:none;}";
// Differs from the row look in the darker text, the tinted background and the missing hover rule,
// so the header does not react to the mouse.
const char kHeaderStyle[]
    = "QWidget#bkwidget{background:rgba(248,248,252,1);border-bottom:1px solid #ebecf0;}"
      "QLabel{font:14px \"微软雅黑\";color:#333333;background:transparent;border:none;}";

// Columns shown as eliding labels (full text as tool tip); the others are plain.
constexpr bool kElided[CKhcfsjItemWidget::kColumnCount]
    = {true, false, false, true, true, true, true, true, false, true};

} // namespace

CKhcfsjItemWidget::CKhcfsjItemWidget(QWidget *parent)
    : QWidget(parent)
{
    // The width is the sum of the parts: margins of 30 on both sides and ten columns of 120 give
    // 1260.
    resize(1260, kRowHeight);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("bkwidget"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setAttribute(Qt::WA_Hover);
    outer->addWidget(m_panel);
    auto *layout = new QHBoxLayout(m_panel);
    // The bottom margin of 1 keeps the labels off the panel's one pixel border line.
    layout->setContentsMargins(30, 0, 30, 1);
    layout->setSpacing(0);
    const QStringList captions = {QStringLiteral("客户名称"), QStringLiteral("电话"),
        QStringLiteral("其他号码"), QStringLiteral("微信"), QStringLiteral("邮箱"),
        QStringLiteral("区域（省/直辖市）"), QStringLiteral("详细地址"), QStringLiteral("渠道来源"),
        QStringLiteral("留言时间"), QStringLiteral("留言内容")};
    // The captions set the number of labels, and kElided is read with the same index, so there
    // must not be more captions than kColumnCount.
    for (int column = 0; column < captions.size(); ++column) {
        QLabel *label = kElided[column] ? new CElidedLabel(m_panel) : new QLabel(m_panel);
        label->setObjectName(QStringLiteral("cell%1").arg(column));
        label->setTextFormat(Qt::PlainText);
        label->setFixedWidth(kColumnWidth);
        label->setText(captions.at(column));
        layout->addWidget(label);
        m_cells.append(label);
    }
    // Takes up width beyond the ten columns, so the cells stay at the left and in line with other
    // rows.
    layout->addStretch();
    m_panel->installEventFilter(this);
}

QString CKhcfsjItemWidget::rowStyle()
{
    return QString::fromUtf8(kRowStyle);
}

QStringList CKhcfsjItemWidget::texts(const SaleCustomerBean &customer)
{
    // The order must match the captions and kElided: index 1 is the phone, for example, which is a
    // plain column.
    return {customer.name, customer.phone, customer.otherPhone, customer.weChat, customer.email,
        customer.provinceName, customer.address, customer.channel, customer.leavingDate, customer.leavingMes};
}

bool CKhcfsjItemWidget::isElided(int column)
{
    // The range is tested first, so -1 or 10 gives false without reading outside the table.
    return column >= 0 && column < kColumnCount && kElided[column];
}

void CKhcfsjItemWidget::setCustomer(const SaleCustomerBean &customer)
{
    m_customer = customer;
    const QStringList texts = CKhcfsjItemWidget::texts(customer);
    for (int column = 0; column < texts.size(); ++column) {
        // The label's real type decides, not kElided, so the cast follows whatever the constructor
        // created for the column.
        if (auto *elided = qobject_cast<CElidedLabel *>(m_cells.at(column))) {
            // Cut at once as well: the label itself re-cuts only after a timer.
            elided->setText(elided->fontMetrics().elidedText(texts.at(column), Qt::ElideRight, kColumnWidth));
            elided->setElidedText(texts.at(column));
        } else
            m_cells.at(column)->setText(texts.at(column));
    }
}

void CKhcfsjItemWidget::setHeaderStyle(bool header)
{
    // Set on the panel itself, where it takes precedence over a sheet inherited from a parent
    // widget.
    if (header)
        m_panel->setStyleSheet(QString::fromUtf8(kHeaderStyle));
}

bool CKhcfsjItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the row stays here: the list behind it does not select.
    if (watched == m_panel && event->type() == QEvent::MouseButtonPress)
        return true;
    return QWidget::eventFilter(watched, event);
}

void CKhcfsjItemWidget::resizeEvent(QResizeEvent *event)
{
    // Nothing to recompute: the columns have a fixed width, and the layout gives a change in width
    // to the stretch.
    QWidget::resizeEvent(event);
}
