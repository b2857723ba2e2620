// The version check and the hand-over: which replies open the update window,
// how config.ini is found and read, and that the client is started once, by
// absolute path, whatever the answer.
#include "updaterfixture.h"

#include <support/loopbackserver.h>
#include <support/testregistry.h>

#include <updater/cconfigmanager.h>
#include <updater/cpackage.h>
#include <updater/cpackagewidget.h>
#include <updater/cwebservice.h>
#include <updater/startprogram.h>

#include <core/cjsonhelper.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace updater;
using namespace updatertest;

// The installed version and the service address live in global settings filled from a config text,
// so each test begins from a freshly loaded one. Some tests call the decision function directly
// with a parsed reply, while others drive CPackage, with a FakeLauncher recording client starts
// and quit requests.
class TestVersionCheck : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The record that the client was started outlives a single CPackage. Without this reset, a
        // start in one test would suppress the start expected in the next.
        resetProgramStart();
        QVERIFY(m_dir.isValid());
        // Version 230 is the installed one unless a test loads another text, which is what makes
        // 231 newer and 230 not.
        loadConfigText(m_dir, "[VersionNumber]\nVN=230\n");
    }

    // Only a greater number counts as newer. Code and versionNo may come as numbers or as numeric
    // text, but data must be a map and the code must be 200.
    void decisionFollowsTheOfferedVersion_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("newer");
        QTest::newRow("231 is newer") << QByteArray(R"({"code":200,"data":{"versionNo":231}})") << true;
        QTest::newRow("230 is the same") << QByteArray(R"({"code":200,"data":{"versionNo":230}})") << false;
        QTest::newRow("229 is older") << QByteArray(R"({"code":200,"data":{"versionNo":229}})") << false;
        QTest::newRow("text 231 counts") << QByteArray(R"({"code":200,"data":{"versionNo":"231"}})") << true;
        // Dotted text does not convert to a number, so it never counts as an offer, even though it
        // looks like a later version.
        QTest::newRow("text 2.3.1 is no number")
            << QByteArray(R"({"code":200,"data":{"versionNo":"2.3.1"}})") << false;
        QTest::newRow("code as text") << QByteArray(R"({"code":"200","data":{"versionNo":231}})") << true;
        QTest::newRow("data null") << QByteArray(R"({"code":200,"data":null})") << false;
        QTest::newRow("data a list") << QByteArray(R"({"code":200,"data":[{"versionNo":231}]})") << false;
        QTest::newRow("no versionNo")
            << QByteArray(R"({"code":200,"data":{"fileName":"setup_2.4.0.run"}})") << false;
        QTest::newRow("code not 200") << QByteArray(R"({"code":500,"data":{"versionNo":231}})") << false;
        QTest::newRow("empty map") << QByteArray("{}") << false;
    }

    void decisionFollowsTheOfferedVersion()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, newer);
        QVariantMap map;
        QVERIFY(CJsonHelper::parseJson(map, reply));
        ClientVersionBean bean;
        QCOMPARE(CPackage::checkNewVersion(map, bean), newer);
        // The bean is filled only for a newer version. For the 229 row it still holds 0 and not
        // 229, so a declined reply leaves nothing behind.
        QCOMPARE(bean.versionNo, newer ? 231 : 0);
    }

    void missingOrNonNumericInstalledVersionCountsAsZero_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("no VN") << QByteArray("[ServerIP]\nservices_url=http://127.0.0.1:1\n");
        QTest::newRow("VN 1.0.0") << QByteArray("[VersionNumber]\nVN=1.0.0\n");
    }

    // Offers of 1 and 0 mark the boundary: 1 is newer than an installed version counted as 0,
    // while 0 is only equal to it.
    void missingOrNonNumericInstalledVersionCountsAsZero()
    {
        QFETCH(QByteArray, config);
        loadConfigText(m_dir, config);
        ClientVersionBean bean;
        QVERIFY(CPackage::checkNewVersion({{"code", 200}, {"data", QVariantMap {{"versionNo", 1}}}}, bean));
        QVERIFY(!CPackage::checkNewVersion({{"code", 200}, {"data", QVariantMap {{"versionNo", 0}}}}, bean));
    }

    // The working folder wins over the program's folder, and an empty path is returned when
    // neither has the file. The files are added in that order so that each step changes the
    // answer.
    void configIsFoundAsTheClientFindsIt()
    {
        QTemporaryDir working;
        QTemporaryDir program;
        QCOMPARE(CConfigManager::findConfigFile(working.path(), program.path()), QString());
        writeFile(program.filePath("config.ini"), "[ServerIP]\nservices_url=http://program\n");
        QCOMPARE(
            CConfigManager::findConfigFile(working.path(), program.path()), program.filePath("config.ini"));
        writeFile(working.filePath("config.ini"), "[ServerIP]\nservices_url=http://working\n");
        QCOMPARE(
            CConfigManager::findConfigFile(working.path(), program.path()), working.filePath("config.ini"));

        CConfigManager().loadConfig(working.filePath("config.ini"));
        QCOMPARE(g_servicesUrl, QStringLiteral("http://working"));
        // The query address is not read from the file but made by adding a fixed path to
        // services_url.
        QCOMPARE(g_versionQueryUrl,
            QStringLiteral("http://working/tc/clientVersionService/findVersionByClientType"));
        // init had loaded VN=230, and this file has no such entry. Loading therefore replaces the
        // old value with an empty one and does not keep it.
        QCOMPARE(g_versionNumber, QString());
    }

    // An empty reply offers nothing, so each response goes on to the client. The second response
    // asks to quit again but must not start a second client.
    void clientIsStartedOnceByAbsolutePath()
    {
        FakeLauncher launcher;
        CPackage package;
        package.onResponseGetPackageVersion(QVariantMap());
        package.onResponseGetPackageVersion(QVariantMap());
        QCOMPARE(launcher.started, QStringList {clientProgramPath()});
        QVERIFY(QFileInfo(launcher.started.constFirst()).isAbsolute());
        QCOMPARE(QFileInfo(launcher.started.constFirst()).fileName(), QStringLiteral("OrvClient"));
        // The client is looked for beside the running program, not in the working folder.
        QCOMPARE(
            QFileInfo(launcher.started.constFirst()).absolutePath(), QCoreApplication::applicationDirPath());
        QCOMPARE(launcher.quitCodes, (QList<int> {0, 0}));
        QVERIFY(!package.window());
    }

    void withoutConfigTheClientStartsWithoutWindow()
    {
        FakeLauncher launcher;
        // An empty path is what findConfigFile gives when there is no config.ini.
        CConfigManager().loadConfig(QString());
        CPackage package;
        package.getPackageVersion();
        // Polled because the start need not happen within the call to getPackageVersion.
        QTRY_COMPARE(launcher.started.size(), 1);
        QVERIFY(!package.window());
        QCOMPARE(launcher.quitCodes, QList<int> {0});
    }

    void newerVersionOpensTheWindowWhateverIsForce_data()
    {
        QTest::addColumn<int>("isForce");
        QTest::newRow("isForce 0") << 0;
        QTest::newRow("isForce 1") << 1;
    }

    // Runs the whole way from query to window over a local server: with a newer version offered,
    // the window waits for the user whatever isForce says.
    void newerVersionOpensTheWindowWhateverIsForce()
    {
        QFETCH(int, isForce);
        FakeLauncher launcher;
        orvtest::LoopbackServer server;
        const QString base = server.listen();
        QVERIFY(!base.isEmpty());
        // The id has more digits than a double holds exactly.
        server.route("POST", "/tc/clientVersionService/findVersionByClientType",
            orvtest::Answer::envelopeRaw(200,
                QStringLiteral(R"({"id":1234567890123456789,"versionNo":231,"fileName":"setup_2.3.1.run",)"
                               R"("fileSize":4096,"isForce":%1,"location":"%2/pkg/setup_2.3.1.run"})")
                    .arg(isForce)
                    .arg(base)
                    .toUtf8()));
        // Loaded only now because the server's address is known only after listen. It replaces the
        // text from init and keeps 230 as the installed version.
        loadConfigText(m_dir,
            QStringLiteral("[ServerIP]\nservices_url=%1\n[VersionNumber]\nVN=230\n").arg(base).toUtf8());

        QTemporaryDir downloads;
        CPackage package(nullptr, downloads.path());
        package.getPackageVersion();
        QTRY_VERIFY(package.window());
        QVERIFY(package.window()->isVisible());
        // While the offer is open, neither the client may start nor the updater quit.
        QVERIFY(launcher.started.isEmpty());
        QVERIFY(launcher.quitCodes.isEmpty());
        QCOMPARE(package.window()->state(), CPackageWidget::State::Offer);

        // The client type travels as a header and the body stays empty, although the content type
        // says JSON.
        const orvtest::RecordedRequest query = server.lastRequest();
        QCOMPARE(query.method, QByteArray("POST"));
        QCOMPARE(query.header("clientType"), QByteArray("1"));
        QCOMPARE(query.header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
        QVERIFY(query.body.isEmpty());
    }

    void longIdsAreKeptExact()
    {
        QVariantMap reply;
        QVERIFY(CJsonHelper::parseJson(reply,
            R"({"code":200,"data":{"id":1234567890123456789,"creatorId":9007199254740993,)"
            R"("fileSize":12345678901,"versionNo":231,"createDate":1700000000000}})"));
        ClientVersionBean bean;
        QVERIFY(CPackage::checkNewVersion(reply, bean));
        QCOMPARE(bean.id, Q_INT64_C(1234567890123456789));
        // This is 2 to the power of 53 plus 1, the first whole number a double cannot hold. Parsed
        // through a double it would come out as 9007199254740992.
        QCOMPARE(bean.creatorId, Q_INT64_C(9007199254740993));
        // Larger than 32 bits can hold, so a size cut to an int anywhere on the way would show
        // here.
        QCOMPARE(bean.fileSize, Q_INT64_C(12345678901));
        // createDate arrives as milliseconds since the epoch, not seconds.
        QCOMPARE(bean.createDate.toMSecsSinceEpoch(), Q_INT64_C(1700000000000));
    }

private:
    QTemporaryDir m_dir;
};

ORV_TEST_CLASS(TestVersionCheck);
#include "tst_versioncheck.moc"
