/*
 * Builds the password form, checks it locally and follows one change request to its answer. Each
 * edit goes through updateButton, which also looks at m_inFlight; a click runs
 * passwordChangeProblem and, if that finds nothing, marks the request as in flight under a fresh
 * tag and hands it to the user manager. The manager's signal carries the results of other changes
 * too, so only the answer with the stored tag is taken. That answer releases the button, and a
 * refusal also shows a warning while the fields keep their content.
 */
#include "cupdatepassword.h"

#include <widgets/dialogs/dialogframe.h>

#include <core/responsecheck.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>
#include <widgets/inputs/wholecharacters.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Tells each request of these dialogs from every other password change: an
// answer that arrives after its dialog went is no other dialog's.
QString nextPasswordTag()
{
    // The counter is shared by all dialogs of the process and raised before use, so the first tag
    // ends in ":1" and no two requests have the same one. It has no lock and relies on the GUI
    // thread.
    static quint64 serial = 0;
    return QStringLiteral("updatePasswordDialog:%1").arg(++serial);
}

bool isPasswordPattern(const QString &text)
{
    // The range \x20-\x7e already covers letters and digits, so the rest of the class adds
    // nothing. An inner space passes; a full-width letter or a Chinese character fails the text.
    // Being static, the pattern is built only once.
    static const QRegularExpression pattern(QStringLiteral("^[\\x20-\\x7eA-Za-z0-9]+$"));
    return pattern.match(text).hasMatch();
}

} // namespace

// The order of the checks decides which message is seen: missing input first, then the form of the
// new password, then the comparison. With "secret1" and "secret2" both pass the form check and the
// mismatch is reported; with "abc" and "abd" the length is reported instead.
QString passwordChangeProblem(const QString &oldPassword, const QString &newPassword, const QString &repeated)
{
    // The old password is not held to the length rule, so a user whose present one is shorter or
    // longer can still replace it.
    if (oldPassword.trimmed().isEmpty())
        return QStringLiteral("请输入原密码");
    if (newPassword.trimmed().isEmpty() || repeated.trimmed().isEmpty())
        return QStringLiteral("请输入新密码");
    for (const QString &text : {repeated, newPassword}) {
        // Comparing with the trimmed text refuses blanks at the ends only: "abc 12" passes with
        // its six characters, " abc12" does not.
        if (text.size() < 6 || text.size() > 20 || !isPasswordPattern(text) || text != text.trimmed())
            return QStringLiteral("密码由6到20位字母、数字、符号组成");
    }
    if (repeated != newPassword)
        return QStringLiteral("新密码两次输入密码不一致");
    return QString();
}

CUpdatePassword::CUpdatePassword(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CUpdatePassword"));
    setWindowTitle(QStringLiteral("CUpdatePassword"));
    dialogframe::makeModalFrameless(this);
    resize(600, 441);
    setMaximumSize(600, 450);
    const dialogframe::Header header = dialogframe::makeHeader(this, QStringLiteral("修改密码"), 42,
        QStringLiteral(":/style/blue/yunpan/yunpan_icon_close_n.png"),
        QStringLiteral(":/style/blue/yunpan/header_icon_close_h.png"));
    header.title->setObjectName(QStringLiteral("label_2"));

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_3"));
    // The white background is bound to the object name, so it stays on this widget and does not
    // spread to its children; renaming the widget means changing the selector too.
    body->setStyleSheet(QStringLiteral("QWidget#widget_3{background: white;}"
                                       "QLabel{color: #666666; font: 14px \"微软雅黑\";}")
        + dialogframe::lineEditStyle());
    auto *form = new QVBoxLayout(body);
    form->setSpacing(0);
    form->setContentsMargins(65, 60, 65, 60);
    // Builds one caption and input row and appends it to the form at once, so the order of the
    // calls is the order on screen.
    const auto field = [body, form](const QString &labelName, const QString &caption, const QString &editName,
                           const QString &placeholder) {
        auto *label = new QLabel(caption, body);
        label->setObjectName(labelName);
        label->setMinimumWidth(70);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *edit = new QLineEdit(body);
        edit->setObjectName(editName);
        edit->setFixedHeight(40);
        edit->setEchoMode(QLineEdit::Password);
        edit->setPlaceholderText(placeholder);
        auto *row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(edit, 1);
        form->addLayout(row);
        return edit;
    };
    m_old = field(QStringLiteral("label"), QStringLiteral("原密码："), QStringLiteral("oldPassword"),
        QStringLiteral("请输入原密码"));
    form->addSpacing(30);
    m_new = field(QStringLiteral("label_3"), QStringLiteral("新密码："), QStringLiteral("newPassword"),
        QStringLiteral("请输入6到20位密码"));
    // A longer paste is cut to 20 here, while the repeat field has no cap. Pasting 24 characters
    // into both therefore leaves 20 and 24, and the length check refuses the pair instead of
    // accepting a silently shortened password.
    m_new->setMaxLength(20);
    keepWholeCharacters(m_new);
    form->addSpacing(30);
    m_repeat = field(QStringLiteral("label_4"), QStringLiteral("确认密码："), QStringLiteral("repPassword"),
        QStringLiteral("请输入6到20位密码"));
    // What is typed once the dialog opens goes into the first field.
    m_old->setFocus();
    m_warning = new QLabel(QStringLiteral("两次密码输入不一致！"), body);
    m_warning->setObjectName(QStringLiteral("warningTip"));
    m_warning->setStyleSheet(QStringLiteral("color: rgb(252, 76, 69);"));
    m_warning->hide();
    auto *warningRow = new QHBoxLayout;
    warningRow->addSpacing(75);
    warningRow->addWidget(m_warning, 1);
    form->addLayout(warningRow);
    form->addSpacing(40);
    m_apply = new QPushButton(QStringLiteral("确定"), body);
    m_apply->setObjectName(QStringLiteral("applyBtn"));
    m_apply->setMinimumSize(90, 34);
    m_apply->setCursor(Qt::PointingHandCursor);
    m_apply->setStyleSheet(dialogframe::primaryButtonStyle());
    // No field has changed yet, so the disabled state has to be set by hand.
    m_apply->setEnabled(false);
    // Enter in a field confirms, as 确定 does; nothing while it is disabled.
    m_apply->setDefault(true);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_apply);
    buttonRow->addStretch();
    form->addLayout(buttonRow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header.band);
    layout->addWidget(body, 1);

    for (QLineEdit *edit : {m_old, m_new, m_repeat})
        connect(edit, &QLineEdit::textChanged, this, &CUpdatePassword::onFieldChanged);
    // Connected by hand although the slot name fits Qt's automatic scheme. Calling
    // connectSlotsByName on this dialog as well would run the slot twice per click.
    connect(m_apply, &QPushButton::clicked, this, &CUpdatePassword::on_applyBtn_clicked);
    // Every change ends here, refused or without an answer too.
    connect(CUserManager::instance(), &CUserManager::signal_passwordUpdated, this,
        &CUpdatePassword::onResponseUpdatePassword);
}

QString CUpdatePassword::warning() const
{
    return m_warning->text();
}

bool CUpdatePassword::isWarningShown() const
{
    // isVisibleTo answers for the label within the dialog, so the result is right even while the
    // dialog itself is not on screen; isVisible would be false then.
    return m_warning->isVisibleTo(this);
}

void CUpdatePassword::onFieldChanged()
{
    updateButton();
}

// Must be called after every change of m_inFlight, as nothing else refreshes the button. It looks
// only for empty fields; blanks and the password rules are left to the check on click.
void CUpdatePassword::updateButton()
{
    m_apply->setEnabled(
        !m_inFlight && !m_old->text().isEmpty() && !m_new->text().isEmpty() && !m_repeat->text().isEmpty());
}

void CUpdatePassword::on_applyBtn_clicked()
{
    // The disabled button already stops clicks; this also stops a direct call of the slot from
    // replacing the tag of a running request.
    if (m_inFlight)
        return;
    // Hidden first, so that the message of an earlier try does not stand beside a new request.
    m_warning->hide();
    const QString problem = passwordChangeProblem(m_old->text(), m_new->text(), m_repeat->text());
    if (!problem.isEmpty()) {
        m_warning->setText(problem);
        m_warning->show();
        return;
    }
    // Digested as typed, over UTF-8, exactly as the login window digests.
    m_inFlight = true;
    // Flag and tag are both in place before the request is made, so its answer is recognised
    // however early it comes.
    m_tag = nextPasswordTag();
    updateButton();
    CUserManager::instance()->UpdatePassword(
        QString::fromLatin1(md5Hex(m_old->text())), QString::fromLatin1(md5Hex(m_new->text())), m_tag);
}

void CUpdatePassword::onResponseUpdatePassword(const QString &tag, bool ok, const QString &message)
{
    // If an earlier dialog sent ":1" and this one waits for ":2", the late answer to ":1" is
    // dropped here. A repeated answer to ":2" is dropped too, because the flag is down by then.
    if (!m_inFlight || tag != m_tag)
        return;
    // A good change ends in the main window's restart.
    if (ok) {
        m_inFlight = false;
        updateButton();
        return;
    }
    onRefused(message);
}

void CUpdatePassword::onRefused(const QString &message)
{
    // The service's reason (a wrong old password) where it gave one; the
    // dialog stays ready for another try.
    m_inFlight = false;
    // A message of nothing but blanks counts as none and gets the general text.
    m_warning->setText(
        message.trimmed().isEmpty() ? QStringLiteral("修改密码失败，请稍后重试") : message.trimmed());
    m_warning->show();
    updateButton();
}
