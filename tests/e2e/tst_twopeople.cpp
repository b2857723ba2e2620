// Two people on one local service, at once and without restarts: the cases
// of twopeople*.cpp (see twopeople.h) as rows, on one session of each.
#include "harness/clientparts.h"
#include "harness/walkenvironment.h"
#include "twopeople.h"

#include <app/login/cloginwidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/startup/appentry.h>
#include <app/startup/loginhandover.h>
#include <app/startup/mainthread.h>
#include <app/startup/qtclient.h>
#include <core/cwebservice.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <support/relayclient.h>
#include <support/testregistry.h>

#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace e2etest {

// Blocks until the reply is finished, but in a nested event loop, so the client living in this
// same thread keeps handling its events meanwhile. A reply that is no JSON object comes back as an
// empty object, whose "code" then reads as 0 and not 200.
QJsonObject TwoPeople::post(
    const QString &token, const QString &path, const QVariantMap &headers, const QJsonObject &body) const
{
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(service->address() + path));
    QVariantMap all = headers;
    // webLogin() posts before there is a session and passes an empty token; the header is then
    // left out, not sent empty.
    if (!token.isEmpty())
        all.insert(QStringLiteral("proxyUserToken"), token);
    CWebService::setRequestHeaders(request, all);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // An empty object goes out as no bytes at all, not as "{}"; requests with all their parameters
    // in headers rely on this default.
    QNetworkReply *reply = net.post(
        request, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // A reply already finished will not emit finished again, so entering the loop then would wait
    // forever.
    if (!reply->isFinished())
        wait.exec();
    // Deletion is only queued here, so the reply can still be read on the next line.
    reply->deleteLater();
    return QJsonDocument::fromJson(reply->readAll()).object();
}

} // namespace e2etest

class TestTwoPeople : public QObject
{
    Q_OBJECT
public:
    TestTwoPeople()
        : m_environment({QStringLiteral("--im-quiet-peers")}, true)
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void whatOneDoesTheOtherSees_data();
    void whatOneDoesTheOtherSees();

private:
    QString webLogin(const QString &account);

    // Declared first and so destroyed last: m_two only borrows pointers to the service in it and
    // to m_second.
    e2etest::WalkEnvironment m_environment;
    e2etest::ImPersonProcess m_second;
    std::unique_ptr<CQtClientSession> m_session;
    e2etest::TwoPeople m_two;
};

// The password travels as the lowercase hex of its MD5. A refused login yields an empty string,
// since the missing keys read as empty; initTestCase() checks both tokens for that.
QString TestTwoPeople::webLogin(const QString &account)
{
    const QJsonObject envelope = m_two.post(QString(), QStringLiteral("/tw/userService/login"),
        {{QStringLiteral("userName"), account},
            {QStringLiteral("passWord"),
                QString::fromLatin1(
                    QCryptographicHash::hash(e2etest::kSeededPassword.toUtf8(), QCryptographicHash::Md5)
                        .toHex())}});
    return envelope.value("data").toObject().value("proxyUserToken").toString();
}

void TestTwoPeople::initTestCase()
{
    m_environment.setUp();
    m_two.service = &m_environment.service();
    m_two.workFolder = m_environment.workFolder();
    m_two.second = &m_second;
    // The second person first: what the first does reaches someone logged in.
    QVERIFY2(m_second.start(m_environment.service().imAddress()), qPrintable(m_second.error()));
    QCOMPARE(m_second.login(QString::fromLatin1(e2etest::TwoPeople::kSecond),
                 orvtest::RelayClient::passwordOf(QStringLiteral("13800000002"))),
        200);
    m_two.firstToken = webLogin(e2etest::kSeededAccount);
    m_two.secondToken = webLogin(QStringLiteral("13800000002"));
    QVERIFY(!m_two.firstToken.isEmpty() && !m_two.secondToken.isEmpty());

    // The first person: the client's frame here, logged in through its window.
    e2etest::beginClientFrame();
    // Set up before the session exists and the button is clicked, since a spy records only what is
    // emitted after it was made.
    QSignalSpy handOver(CLoginHandOver::instance(), &CLoginHandOver::signal_handedOver);
    m_session = std::make_unique<CQtClientSession>();
    auto *login = qobject_cast<CLoginWidget *>(m_session->loginWindow());
    QVERIFY(login);
    QVERIFY(QTest::qWaitForWindowExposed(login));
    QPushButton *button = e2etest::typeSeededLogin(login);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY2(handOver.wait(60000), qPrintable(m_environment.service().log()));
    // The signal carries the main window as a plain QWidget pointer; the cast gives null for a
    // window of another class.
    m_two.main = qobject_cast<CMainWindow *>(handOver.first().first().value<QWidget *>());
    QVERIFY(m_two.main);
    QVERIFY(QTest::qWaitForWindowExposed(m_two.main));
    // Its messaging side logs in through the relay a moment after the main window shows.
    QTRY_VERIFY_WITH_TIMEOUT(dvz::Test::QueryObject("login").value("logged_in").toBool(), 60000);
}

void TestTwoPeople::cleanupTestCase()
{
    // Runs after a failed initTestCase() too: without a session there is no client to take down,
    // yet the second person and the environment still have to stop.
    if (m_session) {
        QCoreApplication::exit(0);
        QuitIM(false);
        // Still null if the login never handed over, which delete accepts. The window goes before
        // the session it was opened from.
        delete m_two.main;
        m_session.reset();
        MainThread::instance().DetachCurrentThread();
        endProcess();
        MainThread::instance().setRunsQtClient(true);
    }
    // Her process logs in through the service's relay, so it ends before the environment holding
    // that service.
    m_second.stop();
    m_environment.tearDown();
}

void TestTwoPeople::whatOneDoesTheOtherSees_data()
{
    // The case name is both the row's tag and its data, because the test looks the case up again
    // by name.
    QTest::addColumn<QByteArray>("name");
    for (const char *name : e2etest::Steps<e2etest::TwoPeople>::names())
        QTest::newRow(name) << QByteArray(name);
}

void TestTwoPeople::whatOneDoesTheOtherSees()
{
    QFETCH(QByteArray, name);
    QVERIFY(m_two.main);
    // Each row gets the same m_two, so what one case leaves behind, such as the group made under
    // key 200, is there for the next, here key 300. Run alone, such a later row lacks it.
    QVERIFY(e2etest::Steps<e2etest::TwoPeople>::runNamed(m_two, name));
}

ORV_TEST_CLASS(TestTwoPeople, "net");
#include "tst_twopeople.moc"
