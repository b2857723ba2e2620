// What the login window tests start from: a loopback service the URL table
// points at, userdata.data and its key in a temporary folder, the single-
// instance marker free, a fixed click clock and no window left over.
#pragma once

#include <support/loopbackserver.h>

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

class CLoginWidget;
class QMessageBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;
struct UserData;

namespace apptest {

constexpr char kLoginPath[] = "/tw/userService/login";
constexpr char kUserInfoPath[] = "/tw/userService/getUserInfo";
constexpr char kRegisterPath[] = "/tw/userService/regist";
constexpr char kSendCodePath[] = "/vedodoz/sms/sendCode";
constexpr char kResetPath[] = "/vedodoz/sms/retrievePassWord";

class LoginFixture
{
public:
    // False when no port or folder could be had.
    bool start();
    void finish();

    void writeUserData(const UserData &data);
    // A shown login window, deleted by finish().
    CLoginWidget *makeWindow();
    // The header of a recorded request as text.
    static QString header(const orvtest::RecordedRequest &request, const char *name);

    orvtest::LoopbackServer server;
    QTemporaryDir folder;
    // What the hand-over opened in place of the main window.
    QList<QWidget *> mainWindows;
    qint64 now = 1000000; // the click guard's clock
};

// The controls of a login window, found by their object names.
struct LoginControls
{
    explicit LoginControls(CLoginWidget *window);

    QStackedWidget *stackedWidget;
    QPushButton *btnLogPage, *btnRegPage, *btnLogin, *btnForgotPwd, *pushButton_3;
    QLineEdit *lineAccount, *linePwd;
    QCheckBox *btnSavePwdIcon, *btnAutoLoginIcon;
    QLineEdit *lineAccount_2, *lineVerifCode, *linePwd_2;
    QPushButton *btnGetUpdateVerifCode, *btnUpdate;
    QLabel *labelWarnPhoneUpdate, *labelWarnPwdUpdate;
    QLineEdit *lineAccount_3, *lineVerifCode_2, *linePwd_3;
    QPushButton *btnGetRegVerifCode, *btnRegister;
    QCheckBox *checkBox_3;
    QLabel *labelWarnPhoneReg, *labelWarnPwd1Reg;
};

// The message box the window shows, null when none.
QMessageBox *openMessageBox(CLoginWidget *window);

} // namespace apptest
