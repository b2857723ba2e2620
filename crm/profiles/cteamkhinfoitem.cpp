/*
 * Draws one line of a customer list as a check box, five text columns and a group of operations,
 * and can also turn itself into the list's header. setData fills the columns from a customer
 * record and keeps a copy, which the later clicks use. Clicks on the name, the change record and
 * the visible scope open their dialogs from here, while deletion and check changes only leave as
 * signals for the owner to act on. Header and rows take their column widths from the same
 * calculation, so they line up at equal width.
 */
#include <crm/profiles/cteamkhinfoitem.h>

#include <crm/profiles/ckhzlbgjlwidget.h>
#include <crm/profiles/ckjfwwidget.h>
#include <crm/profiles/cteamckhzlwidget.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// One sheet for every row, set on the list that holds them: a sheet of
// each row's own would be parsed again for every row made while scrolling.
const QString kRowSheet = QStringLiteral(
    "CTeamKHInfoItem{background-color: rgb(255, 255, 255);}"
    "CTeamKHInfoItem:hover,CTeamKHInfoItem[checked=\"true\"]{background-color: #f8f8f8;}"
    "CTeamKHInfoItem QWidget#widget{border-bottom:1px solid #d6d6d6;border-top:none;}"
    "CTeamKHInfoItem QLabel{font: 14px \"微软雅黑\";color: #666666;background: transparent;}"
    "CTeamKHInfoItem QLabel#labelFileName:hover{color: rgb(85, 170, 255);}"
    "CTeamKHInfoItem QCheckBox::indicator{width:20px;height:20px;}"
    "CTeamKHInfoItem QCheckBox::indicator:unchecked{image:url(:/style/blue/yunpan/yunpan_icon_choose_n.png);}"
    "CTeamKHInfoItem QCheckBox::indicator:checked{image:url(:/style/blue/yunpan/yunpan_icon_choose_a.png);}"
    "CTeamKHInfoItem QPushButton{font: 14px \"微软雅黑\";color: #409cf2;background: transparent;border: "
    "none;}"
    "CTeamKHInfoItem QPushButton:hover{color: #73bbff;}");
// Appended after kRowSheet, so at equal specificity these rules win. The name label's hover rule
// is repeated because the row sheet's hover selector is more specific than a plain QLabel rule and
// would still turn the header caption blue.
const QString kHeaderSheet = QStringLiteral(
    "CTeamKHInfoItem QWidget#widget{border-top:1px solid #dbdbdb;border-bottom:1px solid #d6d6d6;"
    "background-color: rgb(249, 248, 253);}"
    "CTeamKHInfoItem QLabel,CTeamKHInfoItem QLabel#labelFileName:hover{font: 14px \"微软雅黑\";color: "
    "#333333;"
    "background: transparent;border: none;}");

// A cell of the row: a box with the margins around its text. The text is
// made inside its box: a label moved into a row later is styled twice.
QWidget *column(QWidget *parent, const QString &name, int margin)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    auto *layout = new QHBoxLayout(box);
    layout->setSpacing(0);
    layout->setContentsMargins(margin, margin, margin, margin);
    return box;
}

// The box must come from column(), since the label goes into the layout made there. The label type
// is a parameter so that a cell can elide its text or, like the phone cell, show it through a
// plain QLabel.
template <class Label>
Label *cellLabel(QWidget *box, const QString &name, const QString &caption)
{
    auto *label = new Label(box);
    label->setObjectName(name);
    label->setText(caption);
    box->layout()->addWidget(label);
    return label;
}

QPushButton *operation(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

CTeamKHInfoItem::CTeamKHInfoItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTeamKHInfoItem"));
    // A QWidget subclass without its own paintEvent needs this attribute to paint a style sheet
    // background. Without it the hover and checked colours would not show.
    setAttribute(Qt::WA_StyledBackground);
    resize(801, kRowHeight);
    setFixedHeight(kRowHeight);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("widget"));
    m_frame->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_frame);
    auto *layout = new QHBoxLayout(m_frame);
    layout->setObjectName(QStringLiteral("hWidgetLayout"));
    layout->setSpacing(10);
    layout->setContentsMargins(30, 2, 0, 2);

    m_check = new QCheckBox(m_frame);
    m_check->setObjectName(QStringLiteral("checkBox"));
    m_check->setFixedSize(20, 20);
    m_check->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_check);

    // The order here is the order on screen, and the at() calls below rely on it. A sixth column
    // would also need a new divisor and reserve in columnWidth().
    m_columns << column(m_frame, QStringLiteral("widget_2"), 11)
              << column(m_frame, QStringLiteral("widget_3"), 11)
              << column(m_frame, QStringLiteral("widget_4"), 0)
              << column(m_frame, QStringLiteral("widget_5"), 11)
              << column(m_frame, QStringLiteral("widget_6"), 11);
    // The captions given to these cells are the header's column titles. An ordinary row overwrites
    // them in setData(), so a header must not be given data.
    m_name = cellLabel<CElidedLabel>(
        m_columns.at(0), QStringLiteral("labelFileName"), QStringLiteral("企业名称"));
    m_name->setFixedHeight(20);
    m_name->setCursor(Qt::PointingHandCursor);
    m_contact
        = cellLabel<CElidedLabel>(m_columns.at(1), QStringLiteral("label_lxr"), QStringLiteral("联系人"));
    m_phone = cellLabel<QLabel>(m_columns.at(2), QStringLiteral("label_lxrdh"), QStringLiteral("联系人电话"));
    m_group
        = cellLabel<CElidedLabel>(m_columns.at(3), QStringLiteral("label_hy"), QStringLiteral("所属分组"));
    m_own
        = cellLabel<CElidedLabel>(m_columns.at(4), QStringLiteral("label_czr"), QStringLiteral("我方联系人"));
    for (QWidget *c : qAsConst(m_columns))
        layout->addWidget(c);

    m_operations = new QWidget(m_frame);
    m_operations->setObjectName(QStringLiteral("czWidget"));
    m_operations->setFixedWidth(kOperationWidth);
    auto *ops = new QHBoxLayout(m_operations);
    ops->setSpacing(15);
    ops->setContentsMargins(0, 0, 0, 0);
    m_delete = operation(m_operations, QStringLiteral("btnDelete"), QStringLiteral("删除"));
    m_record = operation(m_operations, QStringLiteral("btnRecord"), QStringLiteral("变更记录"));
    m_scope = operation(m_operations, QStringLiteral("btnScope"), QStringLiteral("可见范围"));
    m_operationTitle = new QLabel(QStringLiteral("操作"), m_operations);
    m_operationTitle->setObjectName(QStringLiteral("czLabel"));
    ops->addWidget(m_delete);
    ops->addWidget(m_record);
    ops->addWidget(m_scope);
    ops->addWidget(m_operationTitle);
    ops->addStretch(1);
    layout->addWidget(m_operations);
    m_operationTitle->hide();

    m_name->installEventFilter(this);
    // clicked comes only from the user, unlike toggled, which setChecked() would also fire. With
    // toggled, setSelected() could not stay silent when notify is false.
    connect(m_check, &QCheckBox::clicked, this, &CTeamKHInfoItem::onCheckStateChanged);
    connect(m_delete, &QPushButton::clicked, this, &CTeamKHInfoItem::on_btnDelete_clicked);
    connect(m_record, &QPushButton::clicked, this, &CTeamKHInfoItem::on_btnRecord_clicked);
    connect(m_scope, &QPushButton::clicked, this, &CTeamKHInfoItem::on_btnScope_clicked);
}

// Contact and phone are emptied first, so a customer without contacts does not keep the previous
// one's text. Of several contacts only the first is shown. The check mark is left as it was, so a
// row given another customer needs setSelected() as well.
void CTeamKHInfoItem::setData(const TaskCustomerBean &customer)
{
    m_customer = customer;
    m_name->setElidedText(customer.enterpriseName);
    m_contact->setElidedText(QString());
    m_phone->clear();
    if (!customer.contactsList.isEmpty()) {
        m_contact->setElidedText(customer.contactsList.first().name);
        m_phone->setText(customer.contactsList.first().tex1);
    }
    m_group->setElidedText(customer.industryName);
    m_own->setElidedText(customer.pname);
}

void CTeamKHInfoItem::setManageButtonsVisible(bool visible)
{
    // A header has hidden these buttons for good, and showing them would put them beside its
    // caption.
    if (m_header)
        return;
    m_delete->setVisible(visible);
    m_scope->setVisible(visible);
}

// One way only: nothing here turns a header back into a row. The header carries the full sheet
// itself, while ordinary rows depend on the widget around them having set rowStyleSheet().
void CTeamKHInfoItem::setHeaderMode()
{
    m_header = true;
    setFixedHeight(kHeaderHeight);
    m_operationTitle->show();
    m_delete->hide();
    m_record->hide();
    m_scope->hide();
    m_name->setCursor(Qt::ArrowCursor);
    setStyleSheet(kRowSheet + kHeaderSheet);
}

// setSelected(true, false) marks the row and emits nothing. With notify true the signal goes out
// even if the state was already the same.
void CTeamKHInfoItem::setSelected(bool selected, bool notify)
{
    m_check->setChecked(selected);
    applyCheckState(selected, notify);
}

bool CTeamKHInfoItem::isSelected()
{
    return m_check->isChecked();
}

QString CTeamKHInfoItem::rowStyleSheet()
{
    return kRowSheet;
}

int CTeamKHInfoItem::columnWidth(int rowWidth)
{
    // The 140 covers the left margin of 30, the check box of 20 and six gaps of 10, 110 in all,
    // with 30 to spare. A row 640 wider than kOperationWidth gives (640 - 140) / 5 = 100 for each
    // column. Too narrow a row gives 0, not a negative width.
    const int w = (rowWidth - kOperationWidth - 140) / 5;
    return w > 0 ? w : 0;
}

void CTeamKHInfoItem::onCheckStateChanged(bool checked)
{
    applyCheckState(checked, true);
}

void CTeamKHInfoItem::applyCheckState(bool checked, bool notify)
{
    // The property starts unset and reads as false, so unchecking a fresh row skips the restyling.
    // A header never takes the checked look.
    if (!m_header && property("checked").toBool() != checked) {
        setProperty("checked", checked);
        // Qt does not re-evaluate property selectors such as [checked="true"] when the property
        // changes, so the row has to be polished again.
        style()->unpolish(this);
        style()->polish(this);
        update();
    }
    // The signal carries 1 or 0, not a Qt::CheckState, where checked is 2.
    if (notify)
        emit signal_checkstatechanged(checked ? 1 : 0);
}

void CTeamKHInfoItem::on_btnDelete_clicked()
{
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提醒")));
    if (!warn)
        return;
    warn->setMessage(QStringLiteral("确定要删除该客户资料？"));
    // Nothing is deleted until the prompt is confirmed. With the row as receiver, the connection
    // ends if the row is destroyed first.
    connect(warn, &CWarnWidget::signal_okclicked, this, &CTeamKHInfoItem::onDelKHInfoItem);
}

void CTeamKHInfoItem::onDelKHInfoItem()
{
    // The success tip waits for the service (the table shows it).
    emit signal_delKHInfoItem(m_customer.id);
}

void CTeamKHInfoItem::on_btnRecord_clicked()
{
    if (auto *log = qobject_cast<CkhzlBgjlWidget *>(
            ShowWidgetByName<CkhzlBgjlWidget>(QStringLiteral("CkhzlBgjlWidget"))))
        log->setCustomerId(m_customer.id);
}

void CTeamKHInfoItem::on_btnScope_clicked()
{
    if (auto *scope
        = qobject_cast<CKJFWWidget *>(ShowWidgetByName<CKJFWWidget>(QStringLiteral("CKJFWWidget"))))
        scope->setCustomer(m_customer);
}

bool CTeamKHInfoItem::eventFilter(QObject *watched, QEvent *event)
{
    // Any mouse button opens the profile. A header, or a row whose customer has id 0, ignores the
    // press.
    if (watched == m_name && event->type() == QEvent::MouseButtonPress && !m_header && m_customer.id != 0) {
        if (auto *dialog = qobject_cast<CTeamCKHZLWidget *>(
                ShowWidgetByName<CTeamCKHZLWidget>(QStringLiteral("CTeamCKHZLWidget")))) {
            dialog->setTitle(QStringLiteral("编辑客户资料"));
            dialog->setCustomer(m_customer);
        }
    }
    // The press is not consumed, so the label still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

void CTeamKHInfoItem::resizeEvent(QResizeEvent *event)
{
    const int w = columnWidth(width());
    // At width 0 the columns keep their last widths instead of collapsing.
    if (w > 0) {
        for (QWidget *c : qAsConst(m_columns))
            c->setFixedWidth(w);
    }
    QWidget::resizeEvent(event);
}
