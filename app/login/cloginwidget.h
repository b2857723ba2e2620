// The login window: the first window of every run. A frameless, always-on-top
// window with a soft shadow, the tabs "登录" and "注册" and three pages: login
// (0), password reset (1) and registration (2). It restores the remembered
// login, logs in automatically when asked to and this is the only running
// copy, sends the login, registration, code and reset requests and handles
// their answers; a successful login or registration ends in the base class,
// which fetches the user information and hands over to the main window.
//
// The slots named on_<control>_<signal> are bound to their controls by the
// form's connection by name. The clock of the login click guard is
// injectable for tests; the countdown ticks are the two timer slots.
//
// GUI thread only; service replies arrive queued from the web-service thread.
#pragma once

#include <core/cuserdata.h>
#include <widgets/datawidgets/ccomextwidget.h>

#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>

class QLabel;
class QMessageBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class CLoginWidget;
}

class CLoginWidget : public CComExtWidget
{
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 60;
    static constexpr qint64 kClickGuardMs = 500;
    static constexpr int kRegisterCodeTag = 100;
    static constexpr int kResetCodeTag = 200;

    explicit CLoginWidget(QWidget *parent = nullptr);
    ~CLoginWidget() override;

    // Milliseconds since the epoch for the click guard.
    static void setClockForTesting(std::function<qint64()> clock);

    // Checks of the registration and reset pages.
    bool checkPhone(QLineEdit *edit, QLabel *warning);
    bool checkRegisterInput();
    bool checkResetInput();
    // The password rule of registration and reset: at least 6 characters,
    // printable ASCII only.
    static bool isAcceptablePassword(const QString &password);

public slots:
    void onLoginBtnClicked();
    void onCloseBtnClicked();
    void onResponseLogin(const QVariant &tag, const QVariantMap &reply);
    void onResponseRegister(const QVariant &tag, const QVariantMap &reply);
    void onResponseGetVerificode(const QVariant &tag, const QVariantMap &reply);
    void onResponseModfiypwd(const QVariant &tag, const QVariantMap &reply);
    void onRegTimeOut();
    void onUpdateTimeOut();

    void on_btnSavePwdIcon_stateChanged(int state);
    void on_btnAutoLoginIcon_stateChanged(int state);
    void on_pushButton_3_pressed();
    void on_pushButton_3_released();
    void on_btnLogPage_clicked(bool checked);
    void on_btnRegPage_clicked(bool checked);
    void on_btnForgotPwd_clicked();
    void on_btnGetRegVerifCode_clicked();
    void on_btnGetUpdateVerifCode_clicked();
    void on_btnRegister_clicked();
    void on_btnUpdate_clicked();
    void on_pushButton_12_clicked();
    void on_pushButton_7_pressed();
    void on_pushButton_7_released();
    void on_pushButton_11_pressed();
    void on_pushButton_11_released();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QWidget *openMainWindow() override;

private:
    void initWindow();
    void loadSavedLogin();
    void saveLoginSettings();
    void postLogin(const QString &account, const QString &password);
    // The success steps shared by login and registration.
    void acceptLoginReply(const QVariantMap &reply, const QString &token);
    void requestCode(QLineEdit *phone, QLabel *phoneWarning, QLabel *pwdWarning, QPushButton *button,
        QTimer &timer, int tag);
    void tickCountdown(QTimer &timer, int &counter, QPushButton *button);
    void stopCountdown(QTimer &timer, int &counter, QPushButton *button);
    // A window-modal message box that returns at once (no nested loop).
    QMessageBox *showMessageBox(const QString &title, const QString &text);

    std::unique_ptr<Ui::CLoginWidget> ui;
    bool m_remember = false;
    bool m_autoLogin = false;
    UserData m_loginData;
    bool m_restoring = false;
    QTimer m_updateTimer;
    QTimer m_regTimer;
    int m_updateCounter = kCountdownSeconds;
    int m_regCounter = kCountdownSeconds;
    qint64 m_lastLoginClick = 0;
    // The tag of this window's latest login request: every window shares the
    // service's reply signal, and an earlier request's late reply (or another
    // window's) must not change what this one shows.
    int m_loginTag = 0;
};
