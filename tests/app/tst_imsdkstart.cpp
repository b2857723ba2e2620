/*
 * Starts the IM SDK inside a fresh DvzSdkFixture for each test and reads back, through dvz::Test,
 * the configuration the SDK was given and the calls it recorded. Configuration comes from two
 * places: an XML server file, whose path must be set before StartImSdk, and the [IM] group of
 * config.ini, which yields the ImKeys. Events pushed in with Inject reach the test through the
 * process-wide ImSdkHooks once settle() has run. Hooks, keys and the server file path outlive a
 * test, so cleanup puts them back.
 */
#include <app/imhost/imsdk/im_keys.h>
#include <app/imhost/imsdk/im_sdk_start.h>
#include <app/imhost/imsdk/server_conf.h>
#include <app/startup/appentry.h>
#include <app/startup/switchtable.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <support/dvzsdkfixture.h>
#include <support/testregistry.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using orvtest::DvzSdkFixture;

class TestImSdkStart : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void serverConfToSdkConfig_data();
    void serverConfToSdkConfig();
    void registrationOrder();
    void servicesJoinAfterTheRegistrationOfEachStart();
    void dataSyncPassesOnlyTeamTypes();
    void kickOtherNeedsSuccessAndClients_data();
    void kickOtherNeedsSuccessAndClients();
    void configValueOfRootAttribute();
    void imKeysComeFromConfigIni_data();
    void imKeysComeFromConfigIni();
    void processStartHandsTheConfiguredKeysToTheSdk();

private:
    // Returns the path in each case but writes the file only for non-null content, so a null
    // QByteArray stands for a file that does not exist.
    QString writeConf(const QByteArray &content);
    std::unique_ptr<DvzSdkFixture> m_sdk;
};

void TestImSdkStart::init()
{
    // The fixture comes first because writeConf needs its data root. The hooks are emptied so that
    // a test sees only the ones it sets itself.
    m_sdk = std::make_unique<DvzSdkFixture>();
    dvz_comp::ImSdkHooks::Get() = dvz_comp::ImSdkHooks();
}

void TestImSdkStart::cleanup()
{
    // The start through beginProcess replaces the process-wide keys, and serverConfToSdkConfig
    // compares against the current ones, so the built-in keys must be back before another test
    // runs.
    dvz_comp::ImKeys::Set(dvz_comp::ImKeys::Defaults());
    dvz_comp::SetServerConfPath(std::string());
    // Tests store lambdas here that capture their locals by reference. Those locals are gone by
    // now, so the hooks are dropped before the fixture is torn down and nothing can call them in
    // between.
    dvz_comp::ImSdkHooks::Get() = dvz_comp::ImSdkHooks();
    m_sdk.reset();
}

QString TestImSdkStart::writeConf(const QByteArray &content)
{
    const QString path = m_sdk->dataRoot() + "/server_conf.txt";
    QFile file(path);
    // isNull() rather than isEmpty(): an empty but non-null content would still create an empty
    // file.
    if (!content.isNull() && file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

void TestImSdkStart::serverConfToSdkConfig_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QJsonObject>("privateSetting");
    // One address is enough to produce the complete object: the settings missing from the file
    // appear as an empty string, an empty array or 0 instead of being left out.
    const QJsonObject lbsOnly {{"lbs", "lbs.example"}, {"nos_lbs", ""}, {"default_link", QJsonArray()},
        {"default_nos_upload", QJsonArray()}, {"default_nos_download", QJsonArray()},
        {"default_nos_access", QJsonArray()}, {"rsa_public_key_module", ""}, {"rsa_version", 0}};
    const QJsonObject all {{"lbs", "l"}, {"nos_lbs", "n"}, {"default_link", QJsonArray {"link:1"}},
        {"default_nos_upload", QJsonArray {"up"}}, {"default_nos_download", QJsonArray {"down"}},
        {"default_nos_access", QJsonArray {"acc"}}, {"rsa_public_key_module", "abcdef"}, {"rsa_version", 7}};
    // The null content makes writeConf skip the file. An empty expected object means that the
    // configuration must not hold a private server setting.
    QTest::newRow("missing file") << QByteArray() << QJsonObject();
    QTest::newRow("not xml") << QByteArray("<<<") << QJsonObject();
    // Without kDVZLbsAddress the other addresses count for nothing, so this download address
    // produces no setting.
    QTest::newRow("download address only")
        << QByteArray("<config kDVZDefaultNosDownloadAddress=\"down\"/>") << QJsonObject();
    QTest::newRow("lbs only") << QByteArray("<config kDVZLbsAddress=\"lbs.example\"/>") << lbsOnly;
    // The root tag may have any name and child elements do no harm. Single addresses become
    // one-element arrays, the version string "7" becomes the number 7, and kAppKey="x" must not
    // replace the app key checked in the test.
    QTest::newRow("all keys, any root tag") << QByteArray(
        "<?xml version=\"1.0\"?><whatever kDVZLbsAddress=\"l\" kDVZNosLbsAddress=\"n\" "
        "kDVZDefaultLinkAddress=\"link:1\" kDVZDefaultNosUploadAddress=\"up\" "
        "kDVZDefaultNosDownloadAddress=\"down\" kDVZDefaultNosAccessAddress=\"acc\" "
        "kDVZRsaPublicKeyModule=\"abcdef\" kDVZRsaVersion=\"7\" kAppKey=\"x\"><child/></whatever>")
                                            << all;
}

void TestImSdkStart::serverConfToSdkConfig()
{
    QFETCH(QByteArray, content);
    QFETCH(QJsonObject, privateSetting);
    // The path has to be set before the start, since the configuration is examined as it was
    // handed over by StartImSdk.
    dvz_comp::SetServerConfPath(writeConf(content).toStdString());
    dvz_comp::StartImSdk();
    const QJsonObject config = dvz::Test::QueryObject("config");
    QCOMPARE(config.value("private_server_setting").toObject(), privateSetting);
    // toObject() gives an empty object for a missing key as well, so the comparison above cannot
    // tell a missing setting from an empty one. This line demands that the key itself is absent.
    QCOMPARE(config.contains("private_server_setting"), !privateSetting.isEmpty());
    const QJsonObject global = config.value("global_config").toObject();
    // Compared with the current keys first and then by length, so an empty key on both sides would
    // still fail: the length must be 7.
    QCOMPARE(global.value("db_encrypt_key").toString(),
        QString::fromStdString(dvz_comp::ImKeys::Get().sdkDatabaseKey));
    QCOMPARE(global.value("db_encrypt_key").toString().size(), 7);
    QCOMPARE(global.value("preload_attach").toBool(), true);
    QCOMPARE(global.value("preload_image_quality").toInt(), -1);
    QCOMPARE(global.value("sdk_log_level").toInt(), 5);
    QCOMPARE(global.value("login_retry_max_times").toInt(), 0);
    QCOMPARE(config.value("app_key").toString(), QStringLiteral("b744e3b04e71670bb18b67f58345931e"));
    const QJsonObject init = dvz::Test::Calls("dvz_client_init").first().toObject();
    QCOMPARE(init.value("app_data_dir").toString(), QStringLiteral("Darivaz"));
    QCOMPARE(init.value("app_install_dir").toString(), QString());
}

void TestImSdkStart::registrationOrder()
{
    dvz_comp::StartImSdk();
    QStringList entries;
    // Takes the whole record since the start, in call order and without a filter.
    for (const QJsonValue &call : dvz::Test::QueryArray("calls"))
        entries << call.toObject().value("entry").toString();
    // The complete list is compared, so a registration that is added, dropped, repeated or moved
    // fails here. Both init calls precede the callback registrations, and the rts data callback
    // comes last, which servicesJoinAfterTheRegistrationOfEachStart relies on.
    QCOMPARE(entries,
        QStringList({"dvz_client_init", "dvz_vchat_init", "dvz_data_sync_reg_complete_cb",
            "dvz_client_reg_auto_relogin_cb", "dvz_client_reg_kickout_cb", "dvz_client_reg_disconnect_cb",
            "dvz_client_reg_multispot_login_notify_cb", "dvz_client_reg_kickout_other_client_cb",
            "dvz_talk_reg_ack_cb", "dvz_talk_reg_receive_cb", "dvz_talk_reg_receive_msgs_cb",
            "dvz_talk_reg_recall_msg_cb", "dvz_msglog_reg_status_changed_cb", "dvz_team_reg_team_event_cb",
            "dvz_sysmsg_reg_custom_notification_ack_cb", "dvz_sysmsg_reg_sysmsg_cb",
            "dvz_nos_reg_download_cb", "dvz_rts_set_start_notify_cb_func", "dvz_rts_set_ack_notify_cb_func",
            "dvz_rts_set_sync_ack_notify_cb_func", "dvz_rts_set_connect_notify_cb_func",
            "dvz_rts_set_member_change_cb_func", "dvz_rts_set_hangup_notify_cb_func",
            "dvz_rts_set_control_notify_cb_func", "dvz_rts_set_rec_data_cb_func"}));
    // Both init calls need their counterpart: the shutdown must clean up the vchat part and the
    // client exactly once each.
    dvz_comp::ShutdownImSdk();
    QCOMPARE(dvz::Test::Calls("dvz_vchat_cleanup").size(), 1);
    QCOMPARE(dvz::Test::Calls("dvz_client_cleanup").size(), 1);
}

void TestImSdkStart::servicesJoinAfterTheRegistrationOfEachStart()
{
    // Holds, for each run of the sdkStarted hook, the name of the SDK call recorded just before
    // it.
    QStringList lastCallBefore;
    dvz_comp::ImSdkHooks::Get().sdkStarted = [&] {
        lastCallBefore << dvz::Test::QueryArray("calls").last().toObject().value("entry").toString();
    };
    dvz_comp::StartImSdk();
    dvz_comp::ShutdownImSdk();
    // The second start must register everything again. If it skipped the callbacks, the last call
    // seen by the hook would be a different one; if it skipped the hook, the list would hold one
    // entry instead of two.
    dvz_comp::StartImSdk();
    QCOMPARE(lastCallBefore, QStringList({"dvz_rts_set_rec_data_cb_func", "dvz_rts_set_rec_data_cb_func"}));
}

void TestImSdkStart::dataSyncPassesOnlyTeamTypes()
{
    QList<int> passed;
    dvz_comp::ImSdkHooks::Get().teamDataSync = [&](int type, int, const std::string &) { passed << type; };
    dvz_comp::StartImSdk();
    // Of 3, 7, 1000 and 1 only 3 and 1000 reach the hook, in the order they were injected. The
    // refused types stand between and after the accepted ones, so stopping at the first refusal
    // would also be noticed.
    for (int type : {3, 7, 1000, 1})
        dvz::Test::Inject("data_sync", {{"type", type}, {"status", 1}, {"data", ""}});
    // The injected events are delivered while settling; comparing earlier could find the list
    // still short.
    QVERIFY(m_sdk->settle());
    QCOMPARE(passed, QList<int>({3, 1000}));
}

void TestImSdkStart::kickOtherNeedsSuccessAndClients_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QJsonArray>("clients");
    QTest::addColumn<bool>("passed");
    // The three rows vary one condition at a time: code 200 alone is not enough, and neither is a
    // non-empty client list.
    QTest::newRow("200 with clients") << 200 << QJsonArray {"pc-1"} << true;
    QTest::newRow("200 without clients") << 200 << QJsonArray() << false;
    QTest::newRow("failure with clients") << 408 << QJsonArray {"pc-1"} << false;
}

void TestImSdkStart::kickOtherNeedsSuccessAndClients()
{
    QFETCH(int, code);
    QFETCH(QJsonArray, clients);
    QFETCH(bool, passed);
    int calls = 0;
    dvz_comp::ImSdkHooks::Get().kickedOtherClients = [&](const std::list<std::string> &list) {
        // Counted before the check, because a failing QCOMPARE returns from the lambda at once.
        // The call then still shows up in the count compared at the end.
        ++calls;
        QCOMPARE(list.front(), std::string("pc-1"));
    };
    dvz_comp::StartImSdk();
    dvz::Test::Inject("kickout_other", {{"code", code}, {"clients", clients}});
    QVERIFY(m_sdk->settle());
    QCOMPARE(calls, passed ? 1 : 0);
}

void TestImSdkStart::configValueOfRootAttribute()
{
    // Reads attributes of the root element whatever its tag is called, and returns numbers as text
    // too: "0123" keeps its leading zero.
    const QString path = writeConf("<anything kAppKey=\"0123\" video_width=\"640\"/>");
    QCOMPARE(dvz_comp::GetServerConfigValueFrom(path.toStdString(), "kAppKey"), std::string("0123"));
    QCOMPARE(dvz_comp::GetServerConfigValueFrom(path.toStdString(), "video_width"), std::string("640"));
    // A missing attribute and an unreadable file both give an empty string, so a caller cannot
    // tell the two apart.
    QCOMPARE(dvz_comp::GetServerConfigValueFrom(path.toStdString(), "missing"), std::string());
    QCOMPARE(dvz_comp::GetServerConfigValueFrom("/no/such/file", "kAppKey"), std::string());
}

void TestImSdkStart::imKeysComeFromConfigIni_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("keys"); // app, login password, login database, SDK database
    // Expected values are taken from Defaults(), so the rows stay right when the built-in keys
    // change.
    const dvz_comp::ImKeys d = dvz_comp::ImKeys::Defaults();
    const QString app = QString::fromStdString(d.appKey);
    const QString password = QString::fromStdString(d.loginPasswordKey);
    const QString database = QString::fromStdString(d.loginDatabaseKey);
    const QString sdk = QString::fromStdString(d.sdkDatabaseKey);
    const QByteArray server("[ServerIP]\nservices_url=http://127.0.0.1:9\n");
    QTest::newRow("no file") << QByteArray() << QStringList {app, password, database, sdk};
    QTest::newRow("no IM group") << server << QStringList {app, password, database, sdk};
    // Quotes around a value and spaces around the equals sign are not part of the key.
    QTest::newRow("all four") << server
            + "[IM]\napp_key=0123456789abcdef0123456789abcdef\n"
              "login_password_key=\"ffffffffffffffffffffffffffffffff\"\n"
              "login_database_key = 00000000000000000000000000000001\n"
              "sdk_database_key=OrvKeys\n"
                              << QStringList {"0123456789abcdef0123456789abcdef",
                                     "ffffffffffffffffffffffffffffffff", "00000000000000000000000000000001",
                                     "OrvKeys"};
    // Each key breaks its form in another way: upper-case hex digits, 31 digits instead of 32, an
    // empty value, and a digit among the seven characters of the SDK key. Each one falls back to
    // its built-in key.
    QTest::newRow("malformed keys keep the built-in ones") << QByteArray(
        "[IM]\napp_key=0123456789ABCDEF0123456789ABCDEF\n"
        "login_password_key=0123456789abcdef0123456789abcde\n"
        "login_database_key=\nsdk_database_key=Orv1key\n") << QStringList {app, password, database, sdk};
    // The group name must match exactly: well-formed keys under [ServerIP] or [IMX] are not picked
    // up.
    QTest::newRow("keys of another group count for nothing") << QByteArray(
        "[ServerIP]\napp_key=0123456789abcdef0123456789abcdef\n[IMX]\nsdk_database_key=OrvKeys\n")
                                                             << QStringList {app, password, database, sdk};
}

void TestImSdkStart::imKeysComeFromConfigIni()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, keys);
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    // The file object lives only in this block. Its destructor closes and flushes it, so
    // FromConfig reads the finished content.
    if (!ini.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    const dvz_comp::ImKeys read = dvz_comp::ImKeys::FromConfig(path);
    QCOMPARE(QStringList({QString::fromStdString(read.appKey), QString::fromStdString(read.loginPasswordKey),
                 QString::fromStdString(read.loginDatabaseKey), QString::fromStdString(read.sdkDatabaseKey)}),
        keys);
}

void TestImSdkStart::processStartHandsTheConfiguredKeysToTheSdk()
{
    // The program reads the config.ini of its working folder before the SDK starts.
    QTemporaryDir dir;
    QFile file(dir.filePath("config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[IM]\napp_key=0123456789abcdef0123456789abcdef\nsdk_database_key=OrvKeys\n");
    // Closed explicitly because the QFile stays in scope while beginProcess reads the same file.
    file.close();
    const QString before = QDir::currentPath();
    // beginProcess gets no path for config.ini, so the working folder is what leads it to this
    // file.
    QVERIFY(QDir::setCurrent(dir.path()));
    ProcessOptions options;
    options.installCrashHandler = false;
    beginProcess({}, options);
    // Restored before the comparisons, because a failed one leaves the function at once and the
    // process would stay in a folder that QTemporaryDir is about to remove.
    QDir::setCurrent(before);
    const QJsonObject config = dvz::Test::QueryObject("config");
    // StartImSdk is not called in this test: beginProcess itself started the SDK, with the app key
    // and the database key from the file.
    QCOMPARE(config.value("app_key").toString(), QStringLiteral("0123456789abcdef0123456789abcdef"));
    QCOMPARE(config.value("global_config").toObject().value("db_encrypt_key").toString(),
        QStringLiteral("OrvKeys"));
    dvz_comp::ShutdownImSdk();
    // The switch table is shared by the whole process, so what this start put into it must not
    // reach later tests.
    SwitchTable::instance().clear();
}

ORV_TEST_CLASS(TestImSdkStart);
#include "tst_imsdkstart.moc"
