// CTjyxWidget: the dialog that binds a mail address to the account. The
// member asks for a code for the typed address: the dialog makes a six-digit
// code from the system's secure random source, has the service mail it and
// blocks a new request for 60 seconds with a countdown on the button. On
// "确定" the typed code must match the last code sent, for the address it
// was sent to; then the mail-settings manager binds the address and the
// dialog closes. The code is never logged. Closing the dialog forgets the
// code. GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class CTjyxWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 60;
    static constexpr int kMaxLength = 30;

    explicit CTjyxWidget(QWidget *parent = nullptr);
    ~CTjyxWidget() override;

    void setEmail(const QString &address);

    // The trimmed address when it has an at sign and a dot, neither first.
    static bool isAcceptedAddress(const QString &trimmed);

    QLineEdit *emailEdit() const { return m_email; }
    QLineEdit *codeEdit() const { return m_code; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *okButton() const { return m_ok; }
    // The countdown's clock: one tick a second; tests drive it by hand.
    QTimer *countdownTimer() const { return m_timer; }
    int secondsLeft() const { return m_countdown; }

public slots:
    void onBtnFsyzmClicked();
    void onOkBtnClicked();
    void onUpdateTimeOut();

private:
    // The address field's text when it passes the check; else the tip and empty.
    QString checkedAddress() const;

    QString m_sentCode;
    QString m_sentAddress;
    // The ticket of the mail that carries the code.
    qint64 m_sendTicket = 0;
    int m_countdown = kCountdownSeconds;
    QTimer *m_timer;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_code = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_ok = nullptr;
};
