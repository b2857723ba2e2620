// The registration and password-reset pages of the login window.
#include "cloginwidget.h"

#include "ui_cloginwidget.h"

#include <app/mainpages/logcategories.h>
#include <core/cconfigmanager.h>
#include <core/constants.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <data/documents/cofficehelper.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>

#include <QDebug>
#include <QMessageBox>
#include <QPushButton>

namespace {
const QString kGetCodeText = QStringLiteral("获取验证码");
// Only %1 is replaced, the s after it is literal text: 60 gives 发送成功(60s).
const QString kCodeSentText = QStringLiteral("发送成功(%1s)");
} // namespace

bool CLoginWidget::checkPhone(QLineEdit *edit, QLabel *warning)
{
    // Spaces around the number are ignored here and trimmed again by the callers that send it.
    // "12345678901" passes; "1234567890" fails with ten digits, "22345678901" because it does not
    // start with 1.
    const QString phone = edit->text().trimmed();
    const bool valid = phone.size() == 11 && isDigits(phone) && phone.startsWith(QLatin1Char('1'));
    // A corrected number loses its warning.
    warning->setVisible(!valid);
    return valid;
}

bool CLoginWidget::checkRegisterInput()
{
    // The checks stop at the first failure, so the user gets one complaint at a time: phone, then
    // password, then code.
    if (!checkPhone(ui->lineAccount_3, ui->labelWarnPhoneReg))
        return false;
    const bool passwordOk = isAcceptablePassword(ui->linePwd_3->text());
    ui->labelWarnPwd1Reg->setVisible(!passwordOk);
    if (!passwordOk)
        return false;
    // Only the length can be judged here: after trimming, "123" is refused and "1234" goes on to
    // the service, which knows the real code.
    if (ui->lineVerifCode_2->text().trimmed().size() <= 3) {
        showMessageBox(QStringLiteral("提示框"), QStringLiteral("请输入正确的验证码！"));
        return false;
    }
    return true;
}

bool CLoginWidget::checkResetInput()
{
    if (!checkPhone(ui->lineAccount_2, ui->labelWarnPhoneUpdate))
        return false;
    // The password is tested untrimmed, just as it is hashed later, so spaces at its ends count as
    // part of it.
    const bool passwordOk = isAcceptablePassword(ui->linePwd_2->text());
    ui->labelWarnPwdUpdate->setVisible(!passwordOk);
    if (!passwordOk)
        return false;
    if (ui->lineVerifCode->text().trimmed().size() <= 3) {
        showMessageBox(QStringLiteral("提示框"), QStringLiteral("请输入正确的验证码！"));
        return false;
    }
    return true;
}

void CLoginWidget::requestCode(
    QLineEdit *phone, QLabel *phoneWarning, QLabel *pwdWarning, QPushButton *button, QTimer &timer, int tag)
{
    phoneWarning->hide();
    pwdWarning->hide();
    if (!checkPhone(phone, phoneWarning))
        return;
    // The tag comes back with the reply and tells onResponseGetVerificode which page's countdown
    // to stop.
    CUserManager::instance()->RequestVerifyCode(phone->text().trimmed(), tag);
    // The button stays disabled while its countdown runs. It is enabled again through
    // stopCountdown, which also resets the counter, so the 60 shown next matches the counter the
    // first tick will lower.
    button->setEnabled(false);
    button->setText(kCodeSentText.arg(kCountdownSeconds));
    timer.start(1000);
}

void CLoginWidget::on_btnGetRegVerifCode_clicked()
{
    requestCode(ui->lineAccount_3, ui->labelWarnPhoneReg, ui->labelWarnPwd1Reg, ui->btnGetRegVerifCode,
        m_regTimer, kRegisterCodeTag);
}

void CLoginWidget::on_btnGetUpdateVerifCode_clicked()
{
    requestCode(ui->lineAccount_2, ui->labelWarnPhoneUpdate, ui->labelWarnPwdUpdate,
        ui->btnGetUpdateVerifCode, m_updateTimer, kResetCodeTag);
}

// Runs once a second for either page. The first tick turns 60 into 59; the sixtieth reaches 0, and
// stopCountdown at once replaces the "0s" text with the normal caption.
void CLoginWidget::tickCountdown(QTimer &timer, int &counter, QPushButton *button)
{
    --counter;
    button->setText(kCodeSentText.arg(counter));
    if (counter <= 0)
        stopCountdown(timer, counter, button);
}

// Brings timer, counter and button back to their starting state together. It may be called with
// the timer already stopped, as after a reset that succeeds once the countdown has ended.
void CLoginWidget::stopCountdown(QTimer &timer, int &counter, QPushButton *button)
{
    counter = kCountdownSeconds;
    timer.stop();
    button->setEnabled(true);
    button->setText(kGetCodeText);
}

void CLoginWidget::onRegTimeOut()
{
    tickCountdown(m_regTimer, m_regCounter, ui->btnGetRegVerifCode);
}

void CLoginWidget::onUpdateTimeOut()
{
    tickCountdown(m_updateTimer, m_updateCounter, ui->btnGetUpdateVerifCode);
}

void CLoginWidget::onResponseGetVerificode(const QVariant &tag, const QVariantMap &reply)
{
    // A refused code request (an unknown number, too many requests) makes
    // its button usable again at once: no code is on its way, and the
    // service's tip says why.
    if (!reply.contains(kCodeKey))
        return;
    if (IsResponseOk(reply)) {
        // A code on its way: the countdown runs on. A result other than 200
        // inside a good envelope is only noted; the service says nothing to
        // the user then.
        QString token;
        int result = 0;
        if (reply.contains(kDataKey) && !ReadVerifiCodeResult(reply, token, result))
            qCDebug(lcLogin) << "验证码发送失败! ErrorCode:" << result;
        return;
    }
    // Failed requests reported by initWindow's handler come through here as well. A tag that is
    // neither constant, or not a number (toInt gives 0), leaves both countdowns running.
    if (tag.toInt() == kRegisterCodeTag)
        stopCountdown(m_regTimer, m_regCounter, ui->btnGetRegVerifCode);
    else if (tag.toInt() == kResetCodeTag)
        stopCountdown(m_updateTimer, m_updateCounter, ui->btnGetUpdateVerifCode);
}

void CLoginWidget::on_btnRegister_clicked()
{
    if (!checkRegisterInput())
        return;
    // The password goes out as the Latin-1 text of md5Hex, the same form that postLogin and the
    // reset send. Keep the three alike, or a password set on one page will not match at login.
    CUserManager::instance()->Register(ui->lineAccount_3->text().trimmed(),
        QString::fromLatin1(md5Hex(ui->linePwd_3->text())), ui->lineVerifCode_2->text().trimmed());
}

void CLoginWidget::onResponseRegister(const QVariant &, const QVariantMap &reply)
{
    if (!IsResponseOk(reply)) {
        qCDebug(lcLogin) << "注册接口调用失败!";
        return;
    }
    QString token;
    int code = 0;
    if (!ReadRegisterResult(reply, token, code)) {
        qCDebug(lcLogin) << "注册失败! ErrorCode:" << code;
        return;
    }
    // The reply carries a token like a login's, so a new user goes straight on to the main window
    // without logging in again.
    acceptLoginReply(reply, token);
}

void CLoginWidget::on_btnUpdate_clicked()
{
    if (!checkResetInput())
        return;
    CUserManager::instance()->ResetPassword(ui->lineAccount_2->text().trimmed(),
        QString::fromLatin1(md5Hex(ui->linePwd_2->text())), ui->lineVerifCode->text().trimmed());
}

void CLoginWidget::onResponseModfiypwd(const QVariant &, const QVariantMap &reply)
{
    if (!IsResponseOk(reply)) {
        // The service's own tip tells the user; the reset code's text only
        // goes to the log beside it.
        const QString text = FindPasswordCodeText(reply.value(kCodeKey).toInt());
        qCDebug(lcLogin) << "修改密码接口调用失败!"
                         << (text.isEmpty() ? QStringLiteral("修改密码失败！") : text);
        return;
    }
    // The code has been used, so the button is freed for another request without waiting out the
    // countdown.
    stopCountdown(m_updateTimer, m_updateCounter, ui->btnGetUpdateVerifCode);
    QMessageBox *box = showMessageBox(QStringLiteral("提示"), QStringLiteral("密码修改成功！返回登录"));
    box->setIconPixmap(QPixmap(QStringLiteral(":/style/blue/yunpan/yunpan_icon_sueecss.png")));
    // Removes the standard OK button that showMessageBox gave the box, so that the custom 确定
    // button stands alone.
    box->setStandardButtons(QMessageBox::NoButton);
    box->addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    // The box is already open, but open() does not wait, so finished cannot be emitted before this
    // connection exists. It fires however the box is closed, so the user lands on the login page
    // in each case.
    connect(box, &QMessageBox::finished, this, [this] {
        ui->stackedWidget->setCurrentIndex(0);
        ui->btnLogPage->setChecked(true);
        ui->btnRegPage->setChecked(false);
    });
}

void CLoginWidget::on_pushButton_12_clicked()
{
    openWebUrl(g_agreementPageUrl);
}

void CLoginWidget::on_pushButton_7_pressed()
{
    // The password is readable only while the button is held down; the released slot masks it
    // again.
    ui->linePwd_2->setEchoMode(QLineEdit::Normal);
}

void CLoginWidget::on_pushButton_7_released()
{
    ui->linePwd_2->setEchoMode(QLineEdit::Password);
}

void CLoginWidget::on_pushButton_11_pressed()
{
    ui->linePwd_3->setEchoMode(QLineEdit::Normal);
}

void CLoginWidget::on_pushButton_11_released()
{
    ui->linePwd_3->setEchoMode(QLineEdit::Password);
}
