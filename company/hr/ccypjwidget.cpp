/*
 * Builds the controls once in the constructor, then fills them in two stages. setProjectMember
 * shows the member from the user manager and asks the project manager for the evaluation, keeping
 * the returned request map in m_asked. The answer comes later through a signal of the shared web
 * service, and onResponseCxCypj shows it only when its tag equals that map. Until the first answer
 * the scores stay blank and the text area shows its placeholder.
 */
#include <company/hr/ccypjwidget.h>

#include <company/hr/hrforms.h>
#include <company/organization/orgforms.h>
#include <core/cwebservice.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <data/cprojectmanager.h>
#include <data/cusermanager.h>
#include <widgets/clabel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

CCypjWidget::CCypjWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CCypjWidget"));
    setFixedSize(609, 400);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    orgforms::addTitleBar(this, column, QStringLiteral("成员评价"));

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_body"));
    body->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the white background on this widget; a bare background rule would also
    // reach the labels and the text area inside it.
    body->setStyleSheet(QStringLiteral("#widget_body{background:#ffffff;}"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(40, 25, 40, 30);
    bodyColumn->setSpacing(16);
    auto *head = new QHBoxLayout;
    head->setSpacing(16);
    m_avatar = new CLabel(body);
    m_avatar->setObjectName(QStringLiteral("labelhead"));
    m_avatar->setFixedSize(48, 48);
    auto *names = new QVBoxLayout;
    m_name = new QLabel(QStringLiteral("好友昵称"), body);
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setStyleSheet(QStringLiteral("color:#333333;font:16px \"微软雅黑\";"));
    m_account = new QLabel(body);
    m_account->setObjectName(QStringLiteral("label_phone"));
    m_account->setStyleSheet(QStringLiteral("color:#999999;font:14px \"微软雅黑\";"));
    names->addWidget(m_name);
    names->addWidget(m_account);
    head->addWidget(m_avatar);
    head->addLayout(names, 1);
    bodyColumn->addLayout(head);
    auto *line = new QWidget(body);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background:#dbdbdb;"));
    bodyColumn->addWidget(line);
    m_scores = new QLabel(body);
    m_scores->setObjectName(QStringLiteral("labelScores"));
    m_scores->setStyleSheet(QStringLiteral("color:#666666;font:14px \"微软雅黑\";"));
    bodyColumn->addWidget(m_scores);
    m_text = new QTextEdit(body);
    m_text->setObjectName(QStringLiteral("pjnrLineEdit"));
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setPlaceholderText(QStringLiteral("没有评价信息"));
    m_text->setStyleSheet(QStringLiteral("color:#666666;font:14px \"微软雅黑\";background:#f8f8f8;"));
    bodyColumn->addWidget(m_text, 1);
    column->addWidget(body, 1);

    // Connected once for the dialog's life. With this as receiver, Qt drops the connection when
    // the dialog is destroyed, so a later reply is no longer delivered to it.
    connect(
        CWebService::instance(), &CWebService::signal_response_cxcypj, this, &CCypjWidget::onResponseCxCypj);
}

// Fills the head from the user manager's record and then sends the request. An unknown person ends
// it early: the labels keep what they showed and no evaluation is asked for.
void CCypjWidget::setProjectMember(const MemberAssessBean &record)
{
    m_memberId = record.assessPersonEdId;
    PersonBean person;
    if (!CUserManager::instance()->personById(m_memberId, person, true))
        return;
    m_avatar->setUserId(m_memberId);
    const QString name = person.displayName().isEmpty() ? QStringLiteral("无") : person.displayName();
    m_name->setToolTip(name);
    // At most 150 px of the name are shown, the rest cut to an ellipsis; the tooltip set above
    // holds the full name.
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideRight, 150));
    m_account->setText(QStringLiteral("账号：%1").arg(person.username));
    m_asked = CProjectManager::instance()->GetMemberAssessInfo(record.taskId, m_memberId);
}

void CCypjWidget::onResponseCxCypj(const QVariant &tag, const QVariantMap &reply)
{
    // Another dialog's request for another person is not ours to show.
    if (tag.toMap() != m_asked)
        return;
    // A failed reply leaves the scores and the text as they were.
    if (!hrforms::statisticsReplyOk(reply))
        return;
    const QVariantMap data = readerutil::toObject(reply.value(QStringLiteral("data")));
    MemberAssessBean assessment;
    assessment.fromMap(readerutil::toObject(data.value(QStringLiteral("assessBean"))));
    m_scores->setText(QStringLiteral("工作质量：%1    工作态度：%2")
                          .arg(assessment.efficiency)
                          .arg(assessment.performance));
    // Set as plain text, so markup typed into an evaluation is not interpreted; an empty
    // evaluation brings the placeholder up.
    m_text->setPlainText(assessment.assessContent);
}
