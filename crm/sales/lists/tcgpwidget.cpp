/*
 * Runs one confirm-and-wait exchange with CXsglManager. The caller first gives the company, which
 * fixes the approver and the id used to match replies, and the customers, which fill both the
 * table and the id list. Confirming sends the request and sets m_sending; the manager's two
 * signals then end the wait, either by closing the dialog or by enabling the button again.
 * m_sending thus guards both ends: it stops a second request and makes stray replies harmless.
 */
#include <crm/sales/lists/tcgpwidget.h>

#include <crm/sales/lists/cxsgltables.h>
#include <crm/sales/salesdialog.h>
#include <data/business/cxsglmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

tcgpWidget::tcgpWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("tcgpWidget"));
    const salesdialog::Frame frame = salesdialog::build(this, QStringLiteral("提出公盘"), QSize(600, 630));
    frame.title->setObjectName(QStringLiteral("label_3"));
    // Frame hands out only the body's layout, so the widget that carries it is fetched here to
    // parent the content and take the extra rules.
    QWidget *body = frame.body->parentWidget();
    body->setStyleSheet(body->styleSheet()
        + QStringLiteral("QLabel{font:14px \"微软雅黑\";color:#333333;}"
                         "QWidget#widget_tablebk{border:1px solid #dbdbdb;}"));
    auto *content = new QVBoxLayout;
    content->setSpacing(30);
    content->setContentsMargins(30, 30, 30, 0);

    auto *approverRow = new QHBoxLayout;
    approverRow->setSpacing(10);
    approverRow->addWidget(new QLabel(QStringLiteral("审批人："), body));
    m_head = new CLabel(body);
    m_head->setObjectName(QStringLiteral("label_head"));
    m_head->setFixedSize(24, 24);
    // This placeholder stays until setCompanyId() finds both the company and its manager.
    m_name = new QLabel(QStringLiteral("某某"), body);
    m_name->setObjectName(QStringLiteral("label_name"));
    approverRow->addWidget(m_head);
    approverRow->addWidget(m_name);
    approverRow->addStretch();
    content->addLayout(approverRow);

    auto *listColumn = new QVBoxLayout;
    listColumn->setSpacing(6);
    auto *question = new QLabel(QStringLiteral("请再次确认是否将以下客户信息提出公盘："), body);
    question->setObjectName(QStringLiteral("label_4"));
    question->setMaximumHeight(20);
    listColumn->addWidget(question);
    auto *tableFrame = new QWidget(body);
    tableFrame->setObjectName(QStringLiteral("widget_tablebk"));
    tableFrame->setAttribute(Qt::WA_StyledBackground);
    auto *tableLayout = new QVBoxLayout(tableFrame);
    tableLayout->setContentsMargins(1, 1, 1, 1);
    m_table = new CXsglTcgpTable(tableFrame);
    m_table->setObjectName(QStringLiteral("widget_table"));
    tableLayout->addWidget(m_table);
    listColumn->addWidget(tableFrame, 1);
    content->addLayout(listColumn, 1);
    // The content takes what the footer leaves: 630 less the 50 px title bar is 580, less 40 + 34
    // + 40 for the footer is 466 px.
    frame.body->addLayout(content, 1);

    auto *cancel = salesdialog::cancelButton(body, QStringLiteral("cancelBtn"), QStringLiteral("取消"));
    m_ok = salesdialog::okButton(body, QStringLiteral("okBtn"), QStringLiteral("确认"));
    frame.body->addLayout(salesdialog::footer(cancel, m_ok));
    connect(frame.close, &QPushButton::clicked, this, &QWidget::close);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ok, &QPushButton::clicked, this, &tcgpWidget::on_okBtn_clicked);
    CXsglManager *manager = CXsglManager::instance();
    connect(manager, &CXsglManager::signal_customerPutDiscs, this, &tcgpWidget::onPutDiscs);
    connect(manager, &CXsglManager::signal_customerPutDiscsFailed, this, &tcgpWidget::onPutDiscsFailed);
}

void tcgpWidget::setCompanyId(qint64 id)
{
    // Stored before the lookups, because the request and the reply check need the id even when no
    // approver is found; an early return leaves the approver and the labels as they were.
    m_companyId = id;
    TaskBo company;
    if (!CTeamManager::instance()->teamById(company, id))
        return;
    PersonBean person;
    if (!CUserManager::instance()->personById(company.managerId(), person, true))
        return;
    m_approver = person;
    // Names wider than 400 px end in an ellipsis, so a long one can't push the row past the fixed
    // dialog width.
    m_name->setText(m_name->fontMetrics().elidedText(person.displayName(), Qt::ElideRight, 400));
    m_head->setUserId(person.id);
}

void tcgpWidget::setCustomers(const QList<SaleCustomerBean> &customers)
{
    // Ids and table rows are replaced together from the same list, so what the user sees is what
    // will be sent. Calling again replaces the earlier customers.
    m_ids.clear();
    for (const SaleCustomerBean &customer : customers)
        m_ids.append(customer.id);
    m_table->setCustomers(customers);
}

void tcgpWidget::on_okBtn_clicked()
{
    // The slot is public and can be called without the button, so disabling the button alone would
    // not stop a repeat or an empty request.
    if (m_sending || m_ids.isEmpty())
        return;
    // Set before the request goes out, so that a reply arriving during the call would still be
    // accepted.
    m_sending = true;
    m_ok->setEnabled(false);
    CXsglManager::instance()->requestPutDiscs(m_companyId, m_ids);
}

void tcgpWidget::onPutDiscs(qlonglong id)
{
    // The manager is shared, so its signals may concern another company: with m_companyId 7, a
    // reply for 8 is ignored, as is one for 7 when nothing was sent from here.
    if (!m_sending || id != m_companyId)
        return;
    m_sending = false;
    close();
}

void tcgpWidget::onPutDiscsFailed(qlonglong id, const QString &message)
{
    if (!m_sending || id != m_companyId)
        return;
    // The ids are kept, so pressing the button again repeats the same request.
    m_sending = false;
    m_ok->setEnabled(true);
    CTools::showTip(message.isEmpty() ? QStringLiteral("提出公盘失败，请稍后重试") : message);
}
