/*
 * Runs the login window: it prepares the form, restores the stored login, sends the login request
 * and passes an accepted reply on to the base class. Construction order matters, because
 * loadSavedLogin may log in at once and needs the reply connections made in initWindow. A login
 * passes the click guard, stores the settings and goes out through postLogin, whose tag
 * onResponseLogin compares before acting on a reply. Registration joins the same path at
 * acceptLoginReply. The two check boxes share m_remember and m_autoLogin, and m_restoring keeps
 * their slots from saving while the form is being filled.
 */
#include "cloginwidget.h"

#include "ui_cloginwidget.h"

#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainpages/logcategories.h>
#include <app/startup/loginhandover.h>
#include <app/startup/qtclient.h>
#include <app/startup/windowplacement.h>
#include <core/cconfigmanager.h>
#include <core/constants.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <core/screenpictures.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cusermanager.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/ctools.h>
#include <widgets/inputs/wholecharacters.h>

#include <QDateTime>
#include <QDebug>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QtMath>

namespace {

const char kSingleInstanceKey[] = "plovix";
const QString kLoginText = QStringLiteral("登 录");
const QString kLoggingInText = QStringLiteral("登录中...");
const QString kEmptyInputTip = QStringLiteral("请输入账号或密码！");

// Returns a reference to the one stored clock, so setClockForTesting can replace it for every
// login window at once.
std::function<qint64()> &loginClock()
{
    static std::function<qint64()> clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return clock;
}

// The whole-text pattern the login and the two other pages test passwords with.
bool matchesPasswordPattern(const QString &password)
{
    // The range from space to tilde already includes the letters and digits listed after it. The
    // pattern must cover the whole text and needs at least one character, so an empty password
    // does not match.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[\\x20-\\x7eA-Za-z0-9]+")));
    return pattern.match(password).hasMatch();
}

} // namespace

void CLoginWidget::setClockForTesting(std::function<qint64()> clock)
{
    // Passing an empty function puts the system clock back.
    loginClock() = clock ? std::move(clock) : [] { return QDateTime::currentMSecsSinceEpoch(); };
}

bool CLoginWidget::isAcceptablePassword(const QString &password)
{
    return password.size() >= 6 && matchesPasswordPattern(password);
}

CLoginWidget::CLoginWidget(QWidget *parent)
    : CComExtWidget(true, parent)
    , ui(std::make_unique<Ui::CLoginWidget>())
{
    // Until a main window installs its own, the IM side's link-state reports
    // go nowhere (the frameless base cannot reach the bridge from widgets/).
    dvz_comp::CSessionWindowHelper::SetLinkStateCallback([](int) {});
    // Creates the controls, so it must come before any use of ui. The check box slots are
    // connected from here on, which is why loadSavedLogin has to hold back their saves.
    ui->setupUi(this);
    for (QLineEdit *box : {ui->lineAccount, ui->linePwd, ui->lineAccount_2, ui->lineVerifCode, ui->linePwd_2,
             ui->lineAccount_3, ui->lineVerifCode_2, ui->linePwd_3})
        keepWholeCharacters(box);
    ui->label->setPixmap(screenpictures::load(QStringLiteral(":/style/blue/login/lumora.png")));
    ui->stackedWidget->setCurrentIndex(0);
    // clicked is emitted for the user's own clicks, not for setChecked, so the button's first
    // state is the one set in the form.
    connect(ui->checkBox_3, &QCheckBox::clicked, ui->btnRegister, &QPushButton::setEnabled);
    ui->labelWarnPhoneReg->hide();
    ui->labelWarnPwd1Reg->hide();
    ui->labelWarnPhoneUpdate->hide();
    ui->labelWarnPwdUpdate->hide();
    initWindow();
    windowplacement::centreOnScreen(this);
    loadSavedLogin();
    ui->widget->installEventFilter(this);
}

CLoginWidget::~CLoginWidget() = default;

void CLoginWidget::initWindow()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint);
    // The panel keeps a 7 px margin for the soft shadow, gone where there is none.
    translucency::makeTranslucent(this, Qt::white, 7);
    setFocusPolicy(Qt::StrongFocus);
    ui->lineAccount->setPlaceholderText(QStringLiteral("  请输入注册手机号码"));
    ui->linePwd->setPlaceholderText(QStringLiteral("  请输入6到20位密码"));

    connect(ui->btnClose, &QPushButton::clicked, this, &CLoginWidget::onCloseBtnClicked);
    connect(ui->btnLogin, &QPushButton::clicked, this, &CLoginWidget::onLoginBtnClicked);
    m_updateTimer.setInterval(1000);
    m_regTimer.setInterval(1000);
    connect(&m_updateTimer, &QTimer::timeout, this, &CLoginWidget::onUpdateTimeOut);
    connect(&m_regTimer, &QTimer::timeout, this, &CLoginWidget::onRegTimeOut);

    CUserManager *users = CUserManager::instance();
    connect(users, &CUserManager::signal_response_register, this, &CLoginWidget::onResponseRegister);
    connect(users, &CUserManager::signal_response_login, this, &CLoginWidget::onResponseLogin);
    connect(
        users, &CUserManager::signal_response_getverificode, this, &CLoginWidget::onResponseGetVerificode);
    connect(users, &CUserManager::signal_response_modifypwd, this, &CLoginWidget::onResponseModfiypwd);
    // A code request that never reached the service sends no code either.
    connect(users, &CUserManager::signal_request_failed, this, [this](int type, const QVariant &tag, int) {
        // The failed request's own tag is passed on, so only the button of the page that asked is
        // freed.
        if (type == MethodType_GetVerifiCode)
            onResponseGetVerificode(tag, {{kCodeKey, QStringLiteral("499")}});
    });

    // A warning under a field goes as soon as the field is edited: it told
    // what was wrong with the text that stood there.
    const QList<QPair<QLineEdit *, QLabel *>> warned {{ui->lineAccount_3, ui->labelWarnPhoneReg},
        {ui->linePwd_3, ui->labelWarnPwd1Reg}, {ui->lineAccount_2, ui->labelWarnPhoneUpdate},
        {ui->linePwd_2, ui->labelWarnPwdUpdate}};
    for (const auto &field : warned)
        connect(field.first, &QLineEdit::textEdited, field.second, &QWidget::hide);

    setTabOrder(ui->lineAccount, ui->linePwd);
    setTabOrder(ui->linePwd, ui->btnLogin);
}

void CLoginWidget::loadSavedLogin()
{
    // Checking a box below runs its stateChanged slot, which would save. At that moment the
    // account field is still empty, so the save would overwrite the stored account, and
    // m_loginData with it, before the text is set.
    m_restoring = true;
    CUserData::read(m_loginData);
    if (m_loginData.remember()) {
        m_remember = true;
        ui->btnSavePwdIcon->setChecked(true);
        ui->lineAccount->setText(m_loginData.account);
        ui->linePwd->setText(m_loginData.password);
    } else {
        ui->lineAccount->setText(m_loginData.account);
    }
    // Every construction asks, so a second copy (or a second login window
    // of this one) never logs in by itself.
    const int instance = acquireSingleInstance(kSingleInstanceKey);
    if (instance < 0 || !m_loginData.autoLogin()) {
        m_restoring = false;
        return;
    }
    m_autoLogin = true;
    m_remember = true;
    // Auto-login may be on without "remember" (the settings page turns it on
    // alone): log in with the stored password all the same.
    if (ui->linePwd->text().isEmpty())
        ui->linePwd->setText(m_loginData.password);
    ui->btnAutoLoginIcon->setChecked(true);
    ui->btnSavePwdIcon->setChecked(true);
    // Must be cleared before the login starts, otherwise saveLoginSettings would return without
    // storing anything.
    m_restoring = false;
    onLoginBtnClicked();
}

void CLoginWidget::saveLoginSettings()
{
    if (m_restoring)
        return;
    m_loginData.rememberFlag = m_remember ? QStringLiteral("1") : QStringLiteral("0");
    m_loginData.autoLoginFlag = m_autoLogin ? QStringLiteral("1") : QStringLiteral("0");
    // The account is stored trimmed, as it is sent, but the password exactly as typed, since a
    // space may belong to it.
    m_loginData.account = ui->lineAccount->text().trimmed();
    // Kept protected by the store also without "remember": the settings
    // page's auto-login switch relies on it.
    m_loginData.password = ui->linePwd->text();
    CUserData::write(m_loginData);
}

void CLoginWidget::onLoginBtnClicked()
{
    const qint64 now = loginClock()();
    // After an accepted click at 1000 ms, one at 1500 is dropped and one at 1501 passes. The
    // absolute value matters when the clock is set back: going from 10000 to 2000 gives 8000 and
    // passes, where a plain difference of -8000 would block logins until the clock caught up.
    if (qAbs(now - m_lastLoginClick) <= kClickGuardMs)
        return;
    // Set before the input check, so an attempt with empty fields starts the guard as well. A
    // dropped click does not move the mark.
    m_lastLoginClick = now;

    if (ui->lineAccount->text().isEmpty() || ui->linePwd->text().isEmpty()) {
        CTools::showTipAutoClose(kEmptyInputTip, true, true);
        return;
    }
    // The pattern has no outcome of its own at login: the service judges.
    if (!matchesPasswordPattern(ui->linePwd->text()))
        qCDebug(lcLogin) << "login: the password holds characters outside printable ASCII";
    saveLoginSettings();
    postLogin(ui->lineAccount->text().trimmed(), ui->linePwd->text());
    // Replies arrive queued, so even a quick failure restores the caption after this line, not
    // before it.
    ui->btnLogin->setText(kLoggingInText);
}

void CLoginWidget::postLogin(const QString &account, const QString &password)
{
    // Shared by all login windows, so no two requests carry the same tag. Counting starts at 1,
    // which leaves 0 to mean that this window has sent nothing yet.
    static int lastTag = 0;
    m_loginTag = ++lastTag;
    CUserManager::instance()->Login(account, QString::fromLatin1(md5Hex(password)), m_loginTag);
}

void CLoginWidget::onResponseLogin(const QVariant &tag, const QVariantMap &reply)
{
    // The test for 0 is needed because a reply without a numeric tag also converts to 0 and would
    // otherwise match a window that never sent a login.
    if (m_loginTag == 0 || tag.toInt() != m_loginTag)
        return;
    if (!IsResponseOk(reply)) {
        qCDebug(lcLogin) << "登录接口调用失败!";
        ui->btnLogin->setText(kLoginText);
        return;
    }
    QString token;
    int code = 0;
    // A good envelope can still carry a refusal from the user service. Its code chooses the
    // message, and the button gets its caption back for another try.
    if (!ReadUserServiceResult(reply, token, code)) {
        ui->btnLogin->setText(kLoginText);
        showMessageBox(QStringLiteral("提示"), LoginCodeText(code));
        return;
    }
    acceptLoginReply(reply, token);
}

void CLoginWidget::acceptLoginReply(const QVariantMap &reply, const QString &token)
{
    // A reply without this entry gives 0, which is passed on like any other team id.
    const qint64 defaultTeam = reply.value(QStringLiteral("defaultTaskTeam")).toLongLong();
    CUserManager *users = CUserManager::instance();
    users->readSysMessageList(reply);
    users->setLoginData(reply);
    users->readInviteFriendCode(reply);
    onLoginSucceeded(token);
    CDepartmentManager::instance()->setCurrentTeamId(defaultTeam);
}

QWidget *CLoginWidget::openMainWindow()
{
    return showMainWindowAfterLogin();
}

void CLoginWidget::onCloseBtnClicked()
{
    close();
}

void CLoginWidget::on_btnSavePwdIcon_stateChanged(int state)
{
    if (state == Qt::Checked) {
        m_remember = true;
    } else {
        // Auto-login cannot stay on without remembering. Both flags change before the other box is
        // unchecked, because that runs its slot, which saves at once and must find the final
        // values.
        m_remember = false;
        m_autoLogin = false;
        ui->btnAutoLoginIcon->setChecked(false);
    }
    saveLoginSettings();
}

void CLoginWidget::on_btnAutoLoginIcon_stateChanged(int state)
{
    if (state == Qt::Checked) {
        m_remember = true;
        m_autoLogin = true;
        // Runs the other slot's checked branch, which leaves m_autoLogin alone, so the nested save
        // and the one below store the same flags.
        ui->btnSavePwdIcon->setChecked(true);
    } else {
        m_autoLogin = false;
    }
    saveLoginSettings();
}

void CLoginWidget::on_pushButton_3_pressed()
{
    ui->linePwd->setEchoMode(QLineEdit::Normal);
}

void CLoginWidget::on_pushButton_3_released()
{
    ui->linePwd->setEchoMode(QLineEdit::Password);
}

void CLoginWidget::on_btnLogPage_clicked(bool)
{
    // A click on the tab that is already active would uncheck it, so the state is set again
    // whatever the click did.
    ui->btnLogPage->setChecked(true);
    ui->btnRegPage->setChecked(false);
    ui->stackedWidget->setCurrentIndex(0);
}

void CLoginWidget::on_btnRegPage_clicked(bool checked)
{
    // Unchecked means the user clicked the active tab: it is marked again and the page stays, with
    // its warnings, as it was.
    if (!checked) {
        ui->btnRegPage->setChecked(true);
        return;
    }
    ui->labelWarnPhoneReg->hide();
    ui->labelWarnPwd1Reg->hide();
    ui->btnLogPage->setChecked(false);
    ui->stackedWidget->setCurrentIndex(2);
}

void CLoginWidget::on_btnForgotPwd_clicked()
{
    // The warnings are hidden by hand because clear() does not emit textEdited, the signal that
    // normally hides them. The reset page has no tab of its own, so the login tab stays marked.
    ui->labelWarnPhoneUpdate->hide();
    ui->labelWarnPwdUpdate->hide();
    ui->lineAccount_2->clear();
    ui->linePwd_2->clear();
    ui->lineVerifCode->clear();
    ui->btnLogPage->setChecked(true);
    ui->btnRegPage->setChecked(false);
    ui->stackedWidget->setCurrentIndex(1);
}

QMessageBox *CLoginWidget::showMessageBox(const QString &title, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, this);
    // The warning picture of the icon tables, not the system's.
    box->setIconPixmap(QPixmap(QStringLiteral(":/style/blue/contacts/tanchu_tix_icon.png")));
    // The box deletes itself when closed, so a caller may adjust the returned pointer right away
    // but must not keep it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

bool CLoginWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->widget && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Stores where in the window the press fell: a press at (300, 200) with the window at
        // (250, 150) gives (50, 50). Returning true keeps the press from the panel itself.
        setDragOffset(mouse->globalPos() - pos());
        event->accept();
        return true;
    }
    return CComExtWidget::eventFilter(watched, event);
}

void CLoginWidget::keyPressEvent(QKeyEvent *event)
{
    // Covers the main and the keypad key. Repeats from a key held down meet the same 500 ms guard
    // as mouse clicks.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        onLoginBtnClicked();
    CComExtWidget::keyPressEvent(event);
}

void CLoginWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    QPainterPath panel;
    panel.addRoundedRect(QRectF(10, 10, w - 20, h - 20), 10, 10);
    painter.fillPath(panel, Qt::white);
    for (int c = 0; c < 10 && translucency::isTranslucent(this); ++c) {
        QColor colour(0, 0, 0);
        // Each ring lies one pixel further out and is fainter: alpha is 150 at c = 0, 100 at 1, 50
        // at 4 and 0 at 9. Going on to c = 10 would make it negative. An opaque window gets no
        // rings, as the loop condition fails at once.
        colour.setAlpha(static_cast<int>(150 - 50 * qSqrt(c)));
        painter.setPen(QPen(colour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(10 - c, 10 - c, w - 20 + 2 * c, h - 20 + 2 * c), 10, 10);
    }
}
