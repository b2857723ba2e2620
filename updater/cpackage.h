// The updater's controller: asks the service once for the newest client
// version and either opens the update window (a newer version is offered) or
// starts the installed client. Every answer that does not clearly announce a
// newer version (an older or equal one, a malformed reply, a failed request)
// starts the client. GUI thread only.
#pragma once

#include <updater/clientversionbean.h>
#include <updater/cpackagewidget.h>

#include <QObject>
#include <QPointer>
#include <QVariantMap>

namespace updater {

class CPackage : public QObject
{
    Q_OBJECT
public:
    // The window is given the download folder and public key path; empty
    // ones are the platform's defaults.
    explicit CPackage(QObject *parent = nullptr, const QString &downloadFolder = QString(),
        const QString &publicKeyPath = QString());
    ~CPackage() override;

    void getPackageVersion();

    // True when the reply announces a version newer than config.ini's VN;
    // only then is `bean` filled.
    static bool checkNewVersion(const QVariantMap &reply, ClientVersionBean &bean);

    // The update window once it was opened.
    CPackageWidget *window() const { return m_window; }

public slots:
    void onResponseGetPackageVersion(const QVariantMap &reply);

private:
    QString m_downloadFolder;
    QString m_publicKeyPath;
    QPointer<CPackageWidget> m_window;
};

} // namespace updater
