/*
 * Builds one candidate line with a check box, an avatar and a name, and relays the user's clicks
 * on the box as signal_checkstatechanged. setPerson fills the name and avatar; the check state
 * lives in the box itself, so isChecked and setChecked go straight to it.
 */
#include <finance/approvals/csetapproveritem.h>

#include <data/organisation/cusermanager.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

CSetApproverItem::CSetApproverItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CSetApproverItem"));
    resize(590, 42);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("checkBox"));
    m_check->setFixedSize(16, 16);
    row->addWidget(m_check);
    m_avatar = new CLabel(this);
    m_avatar->setObjectName(QStringLiteral("label_header"));
    m_avatar->setFixedSize(30, 30);
    m_avatar->setStyleSheet(QStringLiteral("image: url(:/style/blue/team/team_task_xinjian_head_n.png);"));
    row->addWidget(m_avatar);
    m_name = new QLabel(QStringLiteral("姓名"), this);
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#666666;"));
    row->addWidget(m_name, 1);
    // clicked comes only from user action, unlike toggled, so a setChecked from the picker emits
    // nothing and cannot loop back into the picker's handler.
    connect(m_check, &QCheckBox::clicked, this, &CSetApproverItem::onCheckStateChanged);
}

void CSetApproverItem::setPerson(qint64 personId, int companyRole, const QString &candidateName)
{
    m_personId = personId;
    PersonBean person;
    QString text;
    if (CUserManager::instance()->personById(personId, person, true)) {
        m_person = person;
        text = person.displayName();
    } else if (!candidateName.isEmpty()) {
        text = candidateName;
    } else {
        // With neither a known person nor a candidate name, the label and avatar keep what they
        // show; the person id is already stored, so matching a preselection still works.
        return;
    }
    // Roles other than these two, kMember included, add no suffix.
    if (companyRole == kHead)
        text += QStringLiteral("（公司负责人）");
    else if (companyRole == kAdministrator)
        text += QStringLiteral("（公司管理员）");
    m_name->setText(text);
    m_avatar->setUserId(personId);
}

bool CSetApproverItem::isChecked() const
{
    return m_check->isChecked();
}

void CSetApproverItem::setChecked(bool checked)
{
    m_check->setChecked(checked);
}

void CSetApproverItem::onCheckStateChanged(bool checked)
{
    emit signal_checkstatechanged(checked);
}
