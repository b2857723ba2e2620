// "修改密码": the old password once, the new one twice. The dialog checks
// the input, sends the MD5 digests (over UTF-8, as the login window does) to
// the service and leaves a change to the main window, which restarts to the
// login window. A refusal (a wrong old password) shows the service's message
// under the fields, a failed request a message of its own. The button stays
// disabled while a change is on its way. GUI thread only; the answer is the
// user manager's result of the change (its rule of success: "data" true).
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QVariantMap>

class QLabel;
class QLineEdit;
class QPushButton;

// The message of the first check the three fields fail, empty when they pass.
// The old password is only checked for blanks; a new password must be 6 to
// 20 printable ASCII characters without leading or trailing blanks (such a
// password could never be typed the same way at login).
QString passwordChangeProblem(
    const QString &oldPassword, const QString &newPassword, const QString &repeated);

class CUpdatePassword : public CUserDialog
{
    Q_OBJECT
public:
    explicit CUpdatePassword(QWidget *parent = nullptr);
    QString warning() const;
    bool isWarningShown() const;

private slots:
    void on_applyBtn_clicked();
    void onFieldChanged();
    void onResponseUpdatePassword(const QString &tag, bool ok, const QString &message);

private:
    void updateButton();
    // Shows why the change did not happen (`message`, else a text of its own).
    void onRefused(const QString &message);

    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_repeat;
    QLabel *m_warning;
    QPushButton *m_apply;
    bool m_inFlight = false;
    // The tag of the request in flight.
    QString m_tag;
};
