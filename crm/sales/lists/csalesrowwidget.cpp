/*
 * Turns a customer record into a line of labels, driven by tables that pair a label name and a
 * caption with a function reading the text. Each subclass passes its table, kind and click type to
 * CSalesRowWidget, which hands the same table to its base class, so table index and column index
 * agree. setCustomer stores the record and rewrites the labels; id 0 makes the row a header. Check
 * marks go through storeChecked into the shared CXsglManager under the row's kind, while clicks
 * leave as signals.
 */
#include <crm/sales/lists/csalesrowwidget.h>

#include <core/formathelpers.h>
#include <data/business/cxsglmanager.h>
#include <widgets/controls/celidedlabel.h>

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

const QString CSalesRowWidget::kMask = QStringLiteral("****");

namespace salescolumns {

namespace {
    QString day(const QDateTime &time)
    {
        return serviceTimeText(time, QStringLiteral("yyyy-MM-dd"));
    }
} // namespace

QString name(const SaleCustomerBean &c)
{
    return c.name;
}
QString phone(const SaleCustomerBean &c)
{
    return c.phone;
}
QString weChat(const SaleCustomerBean &c)
{
    return c.weChat;
}
QString email(const SaleCustomerBean &c)
{
    return c.email;
}
QString channel(const SaleCustomerBean &c)
{
    return c.channel;
}
QString leavingDate(const SaleCustomerBean &c)
{
    return c.leavingDate;
}
QString leavingMes(const SaleCustomerBean &c)
{
    return c.leavingMes;
}
QString province(const SaleCustomerBean &c)
{
    return c.provinceName;
}
QString address(const SaleCustomerBean &c)
{
    return c.address;
}
QString responsible(const SaleCustomerBean &c)
{
    return c.ersonLiable;
}
QString requester(const SaleCustomerBean &c)
{
    // A field of its own beside ersonLiable, so a pending row can show who threw the customer out
    // and who asks for it.
    return c.ersonLiableTemp;
}
QString label(const SaleCustomerBean &c)
{
    return c.labelCustomerStr;
}
QString created(const SaleCustomerBean &c)
{
    return day(c.createDate);
}
QString updated(const SaleCustomerBean &c)
{
    return day(c.updateDate);
}
QString distributed(const SaleCustomerBean &c)
{
    return day(c.distributionDate);
}
QString ordered(const SaleCustomerBean &c)
{
    return day(c.orderDate);
}
QString orderAmount(const SaleCustomerBean &c)
{
    // Fixed notation with two decimals: 1234.5 reads "1234.50", and an amount of 0 still reads
    // "0.00" rather than staying blank.
    return QString::number(c.orderAmount, 'f', 2);
}
QString orderRemark(const SaleCustomerBean &c)
{
    return c.orderRemark;
}

} // namespace salescolumns

namespace {

using namespace salescolumns;

// A message's time comes as the service wrote it ("2025-06-17 10:18"), wider
// than the other columns' 120 pixels.
constexpr int kMessageTimeWidth = 160;

// Every column the sales lists show, written once; each list below names
// the columns it shows, in its order.
constexpr SalesColumn kName {"khmc_label", "客户名称", name, 120, true};
constexpr SalesColumn kPhone {"dh_label", "电话", phone};
constexpr SalesColumn kWeChat {"wx_label", "微信", weChat, 120, true};
constexpr SalesColumn kEmail {"yx_label", "邮箱", email, 120, true};
constexpr SalesColumn kChannel {"qdly_label", "渠道来源", channel, 120, true};
constexpr SalesColumn kUpdated {"gxsj_label", "更新时间", updated};
constexpr SalesColumn kMessageTime {"lysj_label", "留言时间", leavingDate, kMessageTimeWidth};
constexpr SalesColumn kMessage {"lynr_label", "留言内容", leavingMes, 120, true};
constexpr SalesColumn kCreated {"cjrq_label", "创建日期", created};
// Reads the same field as kResponsible; only the caption and the object name differ. kThrownOn and
// kDistributed share distributionDate in the same way.
constexpr SalesColumn kThrownBy {"rgpr_label", "扔公盘人", responsible, 120, true};
constexpr SalesColumn kThrownOn {"rgprq_label", "扔公盘日期", distributed};
constexpr SalesColumn kTag {"khbq_label", "标签", label};
constexpr SalesColumn kCustomerTag {"khbq_label", "客户标签", label};
// Shares the object name "zrr_label" with kResponsible, as kOrdered shares "cjrq_label" with
// kCreated and kTag shares "khbq_label" with kCustomerTag. No list below holds both columns of
// such a pair, which keeps the names distinct within a row.
constexpr SalesColumn kRequester {"zrr_label", "申请提出人", requester, 120, true};
constexpr SalesColumn kResponsible {"zrr_label", "责任人", responsible, 120, true};
constexpr SalesColumn kDistributed {"fprq_label", "分配日期", distributed};
constexpr SalesColumn kProvince {"szs_label", "区域（省/直辖市）", province, 160, true};
constexpr SalesColumn kAddress {"xxdz_label", "详细地址", address, 120, true};
constexpr SalesColumn kOrdered {"cjrq_label", "成交日期", ordered};
constexpr SalesColumn kOrderAmount {"cjje_label", "成交金额（元）", orderAmount};
constexpr SalesColumn kOrderRemark {"bz_label", "备注", orderRemark, 200, true};

// The public pool hides the contact columns from those who may not see them.
constexpr SalesColumn masked(SalesColumn column)
{
    // The column came in by value, so the shared constant stays unmasked and the other lists go on
    // showing the contact in plain text.
    column.masked = true;
    return column;
}

// The same column under another object name.
constexpr SalesColumn named(SalesColumn column, const char *objectName)
{
    column.objectName = objectName;
    return column;
}

constexpr SalesColumn elided(SalesColumn column)
{
    column.elided = true;
    return column;
}

const QList<SalesColumn> &gplbColumns()
{
    // Built on the first call and then shared by the rows of this list. The order here is the
    // order on screen, and refreshLabels relies on it by index.
    static const QList<SalesColumn> columns {kName, masked(kPhone), masked(kWeChat), kChannel, kMessageTime,
        kMessage, kCreated, kThrownBy, kThrownOn, kTag, masked(kEmail), kProvince, kAddress};
    return columns;
}

const QList<SalesColumn> &dsplbColumns()
{
    static const QList<SalesColumn> columns {kName, kPhone, kWeChat, kChannel, kUpdated, kMessageTime,
        kMessage, kCreated, kThrownBy, kThrownOn, kTag, kRequester, kEmail, kProvince, kAddress};
    return columns;
}

const QList<SalesColumn> &khzyColumns()
{
    static const QList<SalesColumn> columns {kName, kPhone, kWeChat, kChannel, kUpdated, kMessageTime,
        kMessage, kCreated, kEmail, kProvince, kAddress};
    return columns;
}

const QList<SalesColumn> &wcjkhColumns()
{
    static const QList<SalesColumn> columns {kName, kPhone, kWeChat, kChannel, kUpdated, kMessageTime,
        kMessage, kResponsible, kCreated, kDistributed, kCustomerTag, kEmail, kProvince, kAddress};
    return columns;
}

const QList<SalesColumn> &ycjkhColumns()
{
    static const QList<SalesColumn> columns {kName, kPhone, kWeChat, kChannel, kResponsible, kOrdered,
        kOrderAmount, kCustomerTag, kOrderRemark, kEmail, kProvince, kAddress};
    return columns;
}

const QList<SalesColumn> &qdxqColumns()
{
    // The tag is elided in this list only; elsewhere kTag and kCustomerTag are used as plain
    // columns.
    static const QList<SalesColumn> columns {kName, kPhone, kWeChat, kEmail, kProvince, kAddress, kChannel,
        kMessageTime, kMessage, named(kResponsible, "label_zrr"), named(kCreated, "label_cjrq"),
        named(kDistributed, "label_fprq"), elided(kCustomerTag)};
    return columns;
}

} // namespace

CSalesRowWidget::CSalesRowWidget(int kind, int clickType, const QList<SalesColumn> &columns, QWidget *parent)
    : CColumnRowWidget(columnsOf(columns), parent)
    , m_kind(kind)
    , m_clickType(clickType)
    , m_columns(columns)
{
    // The cell goes to position 0, before the text columns, and stays hidden until
    // setCheckable(true). It is not part of m_columns, so it does not shift the column indexes.
    m_checkCell = new QWidget(background());
    m_checkCell->setObjectName(QStringLiteral("radiowidget"));
    m_checkCell->setFixedWidth(50);
    auto *cellLayout = new QHBoxLayout(m_checkCell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    m_checkBox = new QCheckBox(m_checkCell);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setFixedSize(50, 50);
    m_checkBox->setCursor(Qt::PointingHandCursor);
    cellLayout->addWidget(m_checkBox);
    rowLayout()->insertWidget(0, m_checkCell);
    m_checkCell->hide();
    // clicked fires for the user's clicks but not for setChecked, so setSelected can change the
    // box without coming back through onCheckStateChanged and emitting a signal.
    connect(m_checkBox, &QCheckBox::clicked, this, &CSalesRowWidget::onCheckStateChanged);
}

void CSalesRowWidget::setLocked(bool locked)
{
    // A disabled box stops the user's clicks only; a call to setSelected still changes it and the
    // stored customers.
    m_checkBox->setEnabled(!locked);
    setBackgroundProperty("locked", locked);
}

// The record must be in place before refreshLabels, which reads its id to tell a header from a
// customer row. The check box keeps its state, so a row given another customer needs its selection
// set separately.
void CSalesRowWidget::setCustomer(bool showContacts, const SaleCustomerBean &customer)
{
    m_showContacts = showContacts;
    m_customer = customer;
    refreshLabels();
}

void CSalesRowWidget::refreshLabels()
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const SalesColumn &column = m_columns.at(i);
        // The header test comes first, so a masked column still shows its caption. In a public
        // pool row with showContacts false, indexes 1, 2 and 10 (phone, WeChat, email) show the
        // mask.
        if (isHeader())
            setColumnText(i, QString::fromUtf8(column.caption));
        else if (column.masked && !m_showContacts)
            setColumnText(i, kMask);
        else
            setColumnText(i, column.value(m_customer));
    }
}

void CSalesRowWidget::setCheckable(bool checkable)
{
    m_checkCell->setVisible(checkable);
}

void CSalesRowWidget::storeChecked(bool checked)
{
    // The header's box stands for no customer, so its state must not enter the stored set.
    if (isHeader())
        return;
    if (checked)
        CXsglManager::instance()->setCustomerChecked(m_kind, m_customer);
    else
        CXsglManager::instance()->setCustomerUnchecked(m_kind, m_customer.id);
}

void CSalesRowWidget::setSelected(bool selected, bool)
{
    // setChecked emits no clicked signal, so the store has to be updated here by hand. The notify
    // argument is ignored.
    m_checkBox->setChecked(selected);
    storeChecked(selected);
}

bool CSalesRowWidget::isSelected()
{
    return m_checkBox->isChecked();
}

void CSalesRowWidget::onCheckStateChanged(bool checked)
{
    // Stored before the signal goes out, so a slot connected directly already finds the manager up
    // to date. A header stores nothing but still emits, which lets a listener act on the whole
    // table.
    storeChecked(checked);
    emit signal_checkstatechanged(checked);
}

void CSalesRowWidget::pressed()
{
    emit signal_khzyclicked(m_customer.id, m_clickType);
}

CGplbItemWidget::CGplbItemWidget(QWidget *parent)
    : CSalesRowWidget(-1, 3, gplbColumns(), parent)
{
    setObjectName(QStringLiteral("CGplbItemWidget"));
}

CDsplbItemWidget::CDsplbItemWidget(QWidget *parent)
    : CSalesRowWidget(3, 1, dsplbColumns(), parent)
{
    setObjectName(QStringLiteral("CDsplbItemWidget"));
}

CKhzyItemWidget::CKhzyItemWidget(QWidget *parent)
    : CSalesRowWidget(0, 2, khzyColumns(), parent)
{
    setObjectName(QStringLiteral("CKhzyItemWidget"));
}

CYcjkhItemWidget::CYcjkhItemWidget(QWidget *parent)
    : CSalesRowWidget(2, 1, ycjkhColumns(), parent)
{
    setObjectName(QStringLiteral("CYcjkhItemWidget"));
}

CQdxqItemWidget::CQdxqItemWidget(QWidget *parent)
    : CSalesRowWidget(6, 0, qdxqColumns(), parent)
{
    setObjectName(QStringLiteral("CQdxqItemWidget"));
    resize(kRowWidth, 59);
}

CWcjkhItemWidget::CWcjkhItemWidget(QWidget *parent)
    : CSalesRowWidget(1, 2, wcjkhColumns(), parent)
{
    setObjectName(QStringLiteral("CWcjkhItemWidget"));
    m_markCell = new QWidget(background());
    m_markCell->setObjectName(QStringLiteral("widget_khbj"));
    m_markCell->setFixedWidth(50);
    auto *layout = new QHBoxLayout(m_markCell);
    layout->setContentsMargins(0, 0, 0, 0);
    m_markLabel = new QLabel(m_markCell);
    m_markLabel->setObjectName(QStringLiteral("gjjl_label"));
    m_markLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_markLabel);
    // The base constructor has already put the check cell at position 0; inserting here pushes it
    // to 1, giving mark, check box, then the columns.
    rowLayout()->insertWidget(0, m_markCell);
    m_markCell->hide();
    // The cell is a plain QWidget without a click signal, so its presses are caught in
    // eventFilter.
    m_markCell->installEventFilter(this);
}

void CWcjkhItemWidget::setCheckLocked(bool locked)
{
    setLocked(locked);
}

bool CWcjkhItemWidget::isCheckLocked() const
{
    return !checkBox()->isEnabled();
}

// Call this after setCustomer: it reads the header state and callTag of the current record, and a
// later setCustomer does not refresh the mark.
void CWcjkhItemWidget::setMarkVisible(bool visible)
{
    m_markCell->setVisible(visible);
    if (!visible)
        return;
    if (isHeader()) {
        m_markLabel->setProperty("status", QStringLiteral("header"));
        m_markLabel->setText(QStringLiteral("取消\n标记"));
        m_markLabel->setCursor(Qt::PointingHandCursor);
    } else {
        m_markLabel->setText(QString());
        // Any callTag other than 0 counts as marked. The text stays empty, leaving the look to the
        // style's "status" property.
        m_markLabel->setProperty(
            "status", customer().callTag != 0 ? QStringLiteral("ygj") : QStringLiteral("wgj"));
    }
    // Qt does not re-evaluate style sheet rules when a dynamic property changes; without this pair
    // the label would keep the look of its former status.
    m_markLabel->style()->unpolish(m_markLabel);
    m_markLabel->style()->polish(m_markLabel);
}

void CWcjkhItemWidget::setSelected(bool selected, bool notify)
{
    // isVisibleTo asks whether the cell would show if the row did, so rows on a page not yet shown
    // still count. With the cell hidden the call does nothing, and the stored customers stay as
    // they were.
    if (!checkCell()->isVisibleTo(this))
        return;
    CSalesRowWidget::setSelected(selected, notify);
}

bool CWcjkhItemWidget::isSelected()
{
    return checkCell()->isVisibleTo(this) && checkBox()->isChecked();
}

int CWcjkhItemWidget::selectMode()
{
    // Follows the check cell, so the answer changes with setCheckable.
    return checkCell()->isVisibleTo(this) ? 1 : -1;
}

bool CWcjkhItemWidget::isSelectLocked()
{
    // A row whose check cell is hidden does not report itself locked, even if its box is disabled.
    return checkCell()->isVisibleTo(this) && isCheckLocked();
}

bool CWcjkhItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_markCell && event->type() == QEvent::MouseButtonPress) {
        // A press on the header's cell sends id 0, so the receiver can tell it from a single
        // customer's mark.
        emit signal_qxkhbj_clicked(customerId(), 2);
        // Ends the press here, so it does not travel on to the row behind the cell as well.
        return true;
    }
    return CColumnRowWidget::eventFilter(watched, event);
}
