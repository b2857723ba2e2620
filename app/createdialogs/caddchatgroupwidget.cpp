#include <app/createdialogs/caddchatgroupwidget.h>

#include <widgets/dialogs/dialogframe.h>

#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/pickers/cpersonshowwidget.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

CAddChatGroupWidget::CAddChatGroupWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CAddChatGroupWidget"));
    dialogframe::makeModalFrameless(this);
    resize(600, 550);
    QVBoxLayout *body = dialogframe::makeFormBody(this, QStringLiteral("新建群组"));
    auto *caption = new QLabel(QStringLiteral("群组名称:"), this);
    caption->setObjectName(QStringLiteral("label_2"));
    caption->setStyleSheet(QStringLiteral("color: rgb(102, 102, 102); font: 11pt \"微软雅黑\";"));
    m_name = dialogframe::makeLineEdit(this, QStringLiteral("nameLineEdit"), QString());
    m_members = new CPersonShowWidget(this);
    m_members->setObjectName(QStringLiteral("memberswidget"));
    m_members->setStyleSheet(QStringLiteral("border:none;"));
    QPushButton *cancel
        = dialogframe::makeButton(this, QStringLiteral("cancelBtn"), QStringLiteral("取消"), false);
    m_ok = dialogframe::makeButton(this, QStringLiteral("okBtn"), QStringLiteral("新建"), true);
    m_ok->setEnabled(false);
    // Enter in the name makes the group: 新建 is the dialog's default
    // button, and 取消 never takes Enter (it would close the dialog and
    // lose the name).
    cancel->setAutoDefault(false);
    m_ok->setAutoDefault(false);
    m_ok->setDefault(true);
    body->addWidget(caption);
    body->addWidget(m_name);
    body->addWidget(m_members, 1);
    body->addLayout(dialogframe::makeButtonRow(cancel, m_ok));
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_ok, &QPushButton::clicked, this, &CAddChatGroupWidget::onOkBtnClicked);
    connect(m_name, &QLineEdit::textChanged, this, &CAddChatGroupWidget::onNameTextChanged);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_createproject, this,
        &CAddChatGroupWidget::onResponseCreateProject);
    // No answer at all (network failure, time-out) ends the wait too.
    connect(CProjectManager::instance(), &CProjectManager::signal_request_failed, this,
        [this](int type, const QVariant &tag, int) {
            if (type == MethodType_CreateProject)
                onResponseCreateProject(tag, QVariantMap());
        });
    m_members->showCurrentUser();
}

void CAddChatGroupWidget::onNameTextChanged(const QString &text)
{
    m_ok->setEnabled(!text.isEmpty() && !m_waiting);
}

void CAddChatGroupWidget::onOkBtnClicked()
{
    if (m_waiting)
        return;
    createGroup();
}

void CAddChatGroupWidget::createGroup()
{
    m_waiting = true;
    m_ok->setEnabled(false);
    // Other windows create projects too, and an earlier dialog's answer may
    // still be on its way: the tag tells this dialog's own answer.
    m_requestTag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The people picked (the panel's id texts), without the user, who is the
    // group's manager.
    CProjectManager::instance()->CreateChatGroup(
        m_requestTag, m_name->text().trimmed(), idsOfVariantList(m_members->data()));
}

void CAddChatGroupWidget::onResponseCreateProject(const QVariant &tag, const QVariantMap &reply)
{
    if (!m_waiting || tag.toString() != m_requestTag)
        return;
    m_waiting = false;
    m_requestTag.clear();
    if (IsResponseOk(reply)) {
        close();
        return;
    }
    const QString message = reply.value(QStringLiteral("message")).toString();
    CTools::showTip(message.isEmpty() ? QStringLiteral("新建群组失败") : message);
    m_ok->setEnabled(!m_name->text().isEmpty());
}
