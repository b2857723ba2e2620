/*
 * Builds one fixed-height row of a claim list and fills it from an ApprovalSheetBean. The
 * constructor lays out the check box and the labels with no claim in them; setData then keeps a
 * copy of the claim and writes its texts, so it has to run before the row's relationId means
 * anything.
 */
#include <finance/approvals/cplspjzitem.h>

#include <core/formathelpers.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

CPLSPJZItem::CPLSPJZItem(QWidget *parent)
    : CBatchApprovalRow(parent)
{
    setObjectName(QStringLiteral("CPLSPJZItem"));
    setFixedHeight(50);
    // Without this attribute a QWidget subclass does not paint the background and bottom border
    // its style sheet asks for.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("CPLSPJZItem{background:#ffffff;border-bottom:1px solid #ebecf0;}"
                                 "QLabel{font:14px \"微软雅黑\";color:#666666;}"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 20, 0);
    row->setSpacing(12);
    QCheckBox *check = makeCheckBox(this);
    check->setFixedSize(16, 16);
    row->addWidget(check);
    m_avatar = new CLabel(this);
    m_avatar->setObjectName(QStringLiteral("label_one_header"));
    m_avatar->setFixedSize(30, 30);
    m_avatar->setStyleSheet(QStringLiteral("image: url(:/style/blue/team/team_task_xinjian_head_n.png);"));
    row->addWidget(m_avatar);
    m_name = new CElidedLabel(this);
    m_name->setObjectName(QStringLiteral("label_one_name"));
    m_name->setFixedWidth(90);
    row->addWidget(m_name);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("label_title"));
    m_title->setMinimumWidth(60);
    row->addWidget(m_title, 1);
    auto *caption = new QLabel(QStringLiteral("报销金额："), this);
    caption->setObjectName(QStringLiteral("label"));
    row->addWidget(caption);
    m_money = new QLabel(this);
    m_money->setObjectName(QStringLiteral("label_money"));
    m_money->setStyleSheet(QStringLiteral("color:#FC4C45;"));
    row->addWidget(m_money);
}

void CPLSPJZItem::setData(const ApprovalSheetBean &claim)
{
    m_claim = claim;
    // A claim without person ids leaves the avatar as it was, on a new row the placeholder image
    // from the constructor.
    if (!claim.personIdList.isEmpty())
        m_avatar->setUserId(claim.personIdList.first());
    const QString amount = formatDouble(claim.accountMoney, 2);
    m_money->setText(amount);
    m_money->setToolTip(amount);
    m_name->setElidedText(claim.createNameList.value(0));
    m_title->setToolTip(claim.title);
    // Cut at a fixed 160 pixels, whatever width the label gets; the tooltip holds the full title.
    m_title->setText(m_title->fontMetrics().elidedText(claim.title, Qt::ElideRight, 160));
}
