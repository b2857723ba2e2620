/*
 * Lets the user choose which departments may see a customer. setCustomer requests the departments,
 * onResponseGetDepartmentKjxList turns them into sorted rows with check boxes and enables the
 * confirm button, and confirming sends the ids of the unticked ones. m_sending marks the time
 * between sending and the answer: success closes the dialog, while a refusal or failure enables
 * the button for another try. CCrmManager is shared, so its answers are matched against
 * m_customer.id before they are used.
 */
#include <crm/profiles/ckjfwwidget.h>

#include <core/methodtype.h>
#include <core/records/organisationrecords.h>
#include <core/responsecheck.h>
#include <data/business/businessrequest.h>
#include <data/business/ccrmmanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QCheckBox>
#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

CKJFWItem::CKJFWItem(QWidget *parent)
    : QWidget(parent)
{
    resize(361, 38);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("checkBox"));
    m_check->setStyleSheet(QStringLiteral(
        "QCheckBox::indicator{width:20px;height:20px;}"
        "QCheckBox::indicator:unchecked{image:url(:/style/blue/yunpan/yunpan_icon_choose_n.png);}"
        "QCheckBox::indicator:unchecked:hover{image:url(:/style/blue/yunpan/yunpan_icon_choose_n.png);}"
        "QCheckBox::indicator:checked{image:url(:/style/blue/yunpan/yunpan_icon_choose_a.png);}"));
    auto *icon = new CLabel(this);
    icon->setObjectName(QStringLiteral("label"));
    icon->setFixedSize(24, 24);
    icon->setStyleSheet(QStringLiteral("image:url(:/style/blue/contacts/chatgroup.png);"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("label_2"));
    m_name->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\";color: #666666;"));
    layout->addWidget(m_check);
    layout->addWidget(icon);
    layout->addWidget(m_name);
    layout->addStretch(1);
}

void CKJFWItem::setDepartment(const MemberGroupBean &department)
{
    m_department = department;
    // Only the value 1 ticks the box; any other value shows the department as hidden. If the user
    // changes nothing, that department is then sent in the hidden list.
    m_check->setChecked(department.isSetSeeAuthority == 1);
    m_name->setText(department.name);
}

bool CKJFWItem::isChecked() const
{
    return m_check->isChecked();
}

CKJFWWidget::CKJFWWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CKJFWWidget"));
    setFixedSize(600, 500);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget"));
    bar->setFixedHeight(38);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#widget{background:white;border-bottom:1px solid #dbdbdb;}"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(20, 0, 20, 1);
    auto *title = new QLabel(QStringLiteral("可见范围"), bar);
    title->setObjectName(QStringLiteral("label"));
    title->setStyleSheet(QStringLiteral("font: 12pt \"微软雅黑\";color: #666666;"));
    auto *close = new QPushButton(bar);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setFixedSize(24, 24);
    close->setStyleSheet(
        QStringLiteral("QPushButton{border:none;image:url(:/style/blue/index/index_header_close.png);}"
                       "QPushButton:hover{image:url(:/style/blue/index/index_header_close_hover.png);}"));
    barLayout->addWidget(title);
    barLayout->addStretch(1);
    barLayout->addWidget(close);
    layout->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Made without a parent, because setWidget further down hands it to the scroll area, which
    // then owns it and the rows inside.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("widget_2"));
    contents->setStyleSheet(QStringLiteral("QWidget#widget_2{background:white;}"));
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setContentsMargins(50, 30, 50, 0);
    contentsLayout->setSpacing(40);
    auto *hint = new QLabel(QStringLiteral("去掉部门勾选，表示对该部门成员不可见"), contents);
    hint->setObjectName(QStringLiteral("label_2"));
    hint->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\";color: #999999;"));
    contentsLayout->addWidget(hint);
    auto *rows = new QWidget(contents);
    rows->setObjectName(QStringLiteral("widget_4"));
    m_rowLayout = new QVBoxLayout(rows);
    m_rowLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    m_rowLayout->setSpacing(30);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    // This stretch stays the last item of the layout and pushes the rows to the top. New rows are
    // inserted just before it, so nothing may be added after it.
    m_rowLayout->addStretch(1);
    contentsLayout->addWidget(rows, 1);
    scroll->setWidget(contents);
    layout->addWidget(scroll, 1);

    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("widget_27"));
    footer->setMinimumHeight(40);
    footer->setMaximumHeight(100);
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setStyleSheet(QStringLiteral("QWidget#widget_27{background:white;}"));
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setSpacing(30);
    footerLayout->setContentsMargins(0, 30, 0, 40);
    m_cancel = new QPushButton(QStringLiteral("取消"), footer);
    m_cancel->setObjectName(QStringLiteral("cancelBtn"));
    m_cancel->setMinimumSize(90, 34);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton{background:white;border:1px solid "
                                           "#409cf2;color:#409cf2;font: 14px;border-radius:3px;}"));
    m_send = new QPushButton(QStringLiteral("确认"), footer);
    m_send->setObjectName(QStringLiteral("sendBtn"));
    m_send->setMinimumSize(90, 34);
    m_send->setStyleSheet(
        QStringLiteral("QPushButton{background:#409cf2;border:none;color:white;font: 14px;border-radius:3px;}"
                       "QPushButton:disabled{background:#a0cdf8;}"));
    // Confirming stays off until the departments have arrived. With no rows the hidden list would
    // be empty, which is the same request as making the customer visible to every department.
    m_send->setEnabled(false);
    footerLayout->addStretch(1);
    footerLayout->addWidget(m_cancel);
    footerLayout->addWidget(m_send);
    footerLayout->addStretch(1);
    layout->addWidget(footer);

    setWindowFlags(Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_send, &QPushButton::clicked, this, &CKJFWWidget::on_sendBtn_clicked);
    connect(CCrmManager::instance(), &CCrmManager::signal_departmentVisibility, this,
        &CKJFWWidget::onResponseGetDepartmentKjxList);
    CCrmManager *crm = CCrmManager::instance();
    // Reacts only to a change this dialog has sent itself. Without the m_sending test, an edit of
    // the same customer made elsewhere would close the dialog under the user.
    connect(crm, &CCrmManager::signal_customerSeeEdited, this, [this](qint64 customerId) {
        if (!m_sending || customerId != m_customer.id)
            return;
        m_sending = false;
        CTools::showTip(QStringLiteral("可见范围修改成功"));
        QWidget::close();
    });
    // Shared by refusals and failures. A refusal may bring its own message; a failure brings none
    // and passes an empty string, which leads to the general text. The customer id is taken from
    // the request's tag, as these signals serve many kinds of requests.
    const auto ended = [this](int type, const QVariant &tag, const QString &message) {
        if (!m_sending || type != MethodType_EditCustomerSee
            || bizrequest::tagId(tag, "visibilityOf") != m_customer.id)
            return;
        m_sending = false;
        // The dialog stays open with its ticks as they were, so the same choice can be sent again.
        m_send->setEnabled(true);
        CTools::showTip(message.isEmpty() ? QStringLiteral("可见范围修改失败") : message);
    };
    connect(crm, &CCrmManager::signal_request_refused, this, ended);
    connect(crm, &CCrmManager::signal_request_failed, this,
        [ended](int type, const QVariant &tag, int) { ended(type, tag, QString()); });
}

void CKJFWWidget::setCustomer(const TaskCustomerBean &customer)
{
    // Stored before the request, since the answer is accepted only if its id equals m_customer.id.
    m_customer = customer;
    CCrmManager::instance()->requestFindDepartmentList(customer.taskId, customer.id);
}

// Puts a larger defaultType first and orders equal ones by name, so type 1 "Sales" comes before
// type 0 "Accounts". Names are compared by the rules of the default locale, not by character
// codes. Equal departments give false both ways, as the sort requires.
bool CKJFWWidget::departmentVisibilityLess(const MemberGroupBean &a, const MemberGroupBean &b)
{
    if (a.defaultType != b.defaultType)
        return a.defaultType > b.defaultType;
    // Static, so the collator is built once and not for each of the many comparisons of a sort.
    static const QCollator collator;
    return collator.compare(a.name, b.name) < 0;
}

void CKJFWWidget::onResponseGetDepartmentKjxList(
    qint64 customerId, bool ok, const QList<MemberGroupBean> &shown)
{
    if (customerId != m_customer.id)
        return;
    // On failure the rows and the button keep their state; if no list has arrived yet, confirming
    // remains impossible.
    if (!ok) {
        qDebug("departments of a visibility scope could not be loaded");
        return;
    }
    QList<MemberGroupBean> departments = shown;
    // A stable sort keeps departments with equal type and name in the order in which they arrived.
    std::stable_sort(departments.begin(), departments.end(), departmentVisibilityLess);
    // The rows are rebuilt from scratch, so ticks the user has changed are lost when another
    // answer comes. Deleting a widget also takes it out of its layout, which leaves just the
    // stretch; the pointers are cleared because they dangle after this.
    qDeleteAll(m_rows);
    m_rows.clear();
    for (const MemberGroupBean &department : qAsConst(departments)) {
        auto *row = new CKJFWItem;
        row->setDepartment(department);
        // The last place belongs to the stretch. With the stretch alone the count is 1 and the
        // first row goes to index 0; then the count is 2 and the next goes to index 1, so the
        // sorted order is kept. The layout also gives the row its parent.
        m_rowLayout->insertWidget(m_rowLayout->count() - 1, row);
        row->show();
        m_rows.append(row);
    }
    m_send->setEnabled(true);
}

void CKJFWWidget::on_sendBtn_clicked()
{
    // A disabled button sends no clicks, but the slot can also be called directly; this keeps such
    // a call from sending before the list has loaded or while a request is under way.
    if (!m_send->isEnabled())
        return;
    // Collects the departments that must not see the customer. With 4, 5 and 6 listed and 5
    // unticked the list is just 5; with all ticked it is empty and is still sent, which lifts
    // earlier restrictions.
    QList<qint64> hidden;
    for (CKJFWItem *row : qAsConst(m_rows)) {
        if (!row->isChecked())
            hidden.append(row->departmentId());
    }
    // Set before the request goes out, because the answer handlers ignore everything while it is
    // false. The button is switched off with it, so a second click cannot send the change twice.
    m_sending = true;
    m_send->setEnabled(false);
    CCrmManager::instance()->requestEditCustomerSeeArthrityBean(m_customer.id, hidden);
}
