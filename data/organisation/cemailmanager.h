// CEmailManager: the logged-in user's mail-notification settings (the bound
// mail address and the company-mail and work-mail switches), read and changed
// on the service, and the mail that carries the code for binding an address.
//
// A read replaces the held setting only when its answer comes: a failed
// read keeps what was known. The change replies patch it from what was
// sent. A failed reply writes one debug line, changes nothing, and a change
// the service refused is announced with the service's message.
//
// GUI thread only: made on first use there (no lock); replies are queued
// there from the web service's thread.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

struct EmailSetting
{
    qint64 id = 0; // the setting's record id on the service
    QString email {QLatin1String("")}; // empty when none is bound
    int receiveComMail = 1; // company-mail switch, 1 on
    int receiveWorkMail = 1; // work-mail switch, 1 on

    // No record, no address, both switches off.
    void clear();
    void fromMap(const QVariantMap &map);
};

// The strings as a QVariantList of texts in `out`, for list-valued headers.
void stringListToVariant(const QStringList &strings, QVariant &out);

class CEmailManager : public QObject
{
    Q_OBJECT
public:
    static CEmailManager *instance();

    const EmailSetting *emailSetting() const { return &m_setting; }

    void GetEmailSetting();
    // An empty address unbinds.
    void UpdateEmail(const QString &address);
    void UpdateRecvMailNotice(int company, int work);
    // The returned ticket is the request's tag, so that its sender knows
    // the refusal or failure of its own mail.
    qint64 SendEmail(const QStringList &addresses, const QString &title, const QString &content);

    // The setting as made: the state right after creation. The program never
    // calls it; tests start each case from it.
    void resetForTesting();

signals:
    // A request of this manager got no answer (network failure, time-out):
    // its kind, the caller's tag and the network error code.
    void signal_request_failed(int type, const QVariant &tag, int code);
    void signal_getemailsetting(bool bsuccess);
    // The service refused a change (MethodType_ChangeEmailAddr or
    // MethodType_ChangeEmailNotice): its message.
    void signal_emailrefused(int type, const QString &message);
    // The service refused a mail (MethodType_SendEmail; tag: the ticket
    // SendEmail returned): its message, empty when it gave none.
    void signal_request_refused(int type, const QVariant &tag, const QString &message);

private slots:
    void onResponseSendEmail(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetEmailSetting(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseChangeEmailAddr(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseChangeEmailNotice(const QVariant &tag, const QVariantMap &dataMap);

private:
    CEmailManager();

    EmailSetting m_setting;
    qint64 m_lastTicket = 0;
};
