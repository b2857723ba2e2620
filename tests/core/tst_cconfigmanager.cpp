/*
 * Checks how a configuration file and a base address turn into the global URL and version texts
 * the client reads. The first class loads files through CConfigManager, with a fresh temporary
 * folder and preference database around each test; the second calls ServiceUrls::build directly
 * and compares the entries it fills. The globals outlive a single test, so a test that reads them
 * loads or builds first and takes nothing from the order of the slots. Addresses are plain
 * concatenations of base and path, which is why many expectations here turn on slashes, percent
 * signs and empty bases.
 */
#include <core/cconfigdb.h>
#include <core/cconfigmanager.h>
#include <core/csqldb.h>
#include <core/formathelpers.h>
#include <core/serviceurls.h>
#include <support/testregistry.h>

#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// Replaces the content of a file whose folder must already exist. The QFile is closed when it goes
// out of scope, so the bytes are on disk before the caller loads the path. A failing QVERIFY
// returns from this helper only; the calling test is marked failed but runs on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Restores the working folder when a test changed it.
class CurrentFolder
{
public:
    // The old folder is taken in the initializer list, before the body changes it; the other way
    // round the new folder would be saved.
    explicit CurrentFolder(const QString &folder)
        : m_saved(QDir::currentPath())
    {
        QDir::setCurrent(folder);
    }
    // Runs on an early return too, so a failed QCOMPARE in the middle of a test doesn't leave
    // later tests in the wrong folder.
    ~CurrentFolder() { QDir::setCurrent(m_saved); }

private:
    QString m_saved;
};

} // namespace

class TestConfigManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fullFile();
    void servicesOnly();
    void missingFile();
    void placeholdersInValuesAreLiteral();
    void valuesWithCommasAndSemicolonsReadWhole();
    void lookTipFromPreferences();
    void findConfigFile_data();
    void findConfigFile();
    void loadsFromWorkingFolder();
    void shippedFileUsesLoopback();
    void idLists_data();
    void idLists();

private:
    // The three objects build on each other: the database file lies in m_dir, and m_prefs works on
    // m_db. They are pointers because init() makes a new set for each test or data row and
    // cleanup() deletes it.
    QTemporaryDir *m_dir = nullptr;
    CSqlDB *m_db = nullptr;
    CConfigDB *m_prefs = nullptr;
};

void TestConfigManager::init()
{
    m_dir = new QTemporaryDir;
    m_db = new CSqlDB(m_dir->filePath(QStringLiteral("filesdb.db")));
    // A valid QSqlError means that something failed, hence the negation.
    QVERIFY(!m_db->open().isValid());
    m_prefs = new CConfigDB(m_db);
}

// Deletes in reverse order of creation: the preferences before the database they use, and the
// folder last, because QTemporaryDir removes its files when destroyed. Qt Test calls this after a
// failed test as well.
void TestConfigManager::cleanup()
{
    delete m_prefs;
    delete m_db;
    delete m_dir;
}

// The web pages must take the host and port of the web address (port 81), the request URLs those
// of the services address (port 8443); the fixture uses two hosts so that a mix-up shows.
void TestConfigManager::fullFile()
{
    CConfigManager manager;
    manager.loadConfig(orvtest::dataPath(QStringLiteral("storage/config_full.ini")), m_prefs);
    QCOMPARE(g_webUrl, QStringLiteral("http://web.example.test:81"));
    QCOMPARE(g_dlwebUrl, QStringLiteral("http://web.example.test:81/app/download.html"));
    QCOMPARE(g_servicesUrl, QStringLiteral("http://api.example.test:8443"));
    QCOMPARE(g_versionNumber, QStringLiteral("2.3.4"));
    QCOMPARE(g_versionText, QStringLiteral("2.3.4 测试版"));
    // The numbered markers must still be there after loading, since the user token and the archive
    // id are filled in later.
    QCOMPARE(g_officeEditUrl,
        QStringLiteral("http://web.example.test:81/tc_web/tc/office/open?m=edit&proxyUserToken=%1&arcId=%2"));
    QCOMPARE(g_officeCompareUrl,
        QStringLiteral(
            "http://web.example.test:81/tc_web/tc/office/compare?fileId1=%1&fileId2=%2&proxyUserToken=%3"));
    QCOMPARE(g_pdfPreviewUrl,
        QStringLiteral("http://web.example.test:81/tc_web/tc/knowledge/previewPdf/?arcId=%1&title="));
    QCOMPARE(g_helpCenterUrl, QStringLiteral("http://web.example.test:81/helpCenter.html"));
    QCOMPARE(g_shopMallUrl, QStringLiteral("http://web.example.test:81/saasmall#/index/%1"));
    QCOMPARE(g_url_userService_login, QStringLiteral("http://api.example.test:8443/tw/userService/login"));
    // The configured web address with its port, as the about dialog and the
    // login window's agreement link open it.
    QCOMPARE(g_agreementPageUrl, QStringLiteral("http://web.example.test:81/document.html"));
}

// With no web address in the file the prefix is empty, so a page address shrinks to its bare path:
// "" + "/helpCenter.html". The request URLs keep their full form because the services address is
// present.
void TestConfigManager::servicesOnly()
{
    CConfigManager manager;
    manager.loadConfig(orvtest::dataPath(QStringLiteral("storage/config_services_only.ini")), m_prefs);
    QCOMPARE(g_servicesUrl, QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(g_versionNumber.isEmpty());
    QVERIFY(g_versionText.isEmpty());
    QVERIFY(g_webUrl.isEmpty());
    QCOMPARE(g_helpCenterUrl, QStringLiteral("/helpCenter.html"));
    QCOMPARE(g_officeMergeUrl, QStringLiteral("/tc_web/tc/office/merge?proxyUserToken=%1"));
    QCOMPARE(g_url_userService_login, QStringLiteral("http://127.0.0.1:9/tw/userService/login"));
}

void TestConfigManager::missingFile()
{
    CConfigManager manager;
    // A null path and a path to a file that doesn't exist have to behave alike.
    for (const QString &path : {QString(), m_dir->filePath(QStringLiteral("absent.ini"))}) {
        // Fills the globals first in each round. Without this load the empty values below would
        // also be seen if the second load simply left everything untouched.
        manager.loadConfig(orvtest::dataPath(QStringLiteral("storage/config_full.ini")), m_prefs);
        manager.loadConfig(path, m_prefs);
        QVERIFY(g_webUrl.isEmpty());
        QVERIFY(g_dlwebUrl.isEmpty());
        QVERIFY(g_servicesUrl.isEmpty());
        QVERIFY(g_versionNumber.isEmpty());
        QCOMPARE(g_url_userService_login, QStringLiteral("/tw/userService/login"));
        QCOMPARE(CConfigManager::urlForType(301), QStringLiteral("/tc/taskService/showTaskRecycleBin"));
        QCOMPARE(g_helpCenterUrl, QStringLiteral("/helpCenter.html"));
        // Only the end is compared here, so this test makes no demand on what stands before the
        // page name.
        QVERIFY(g_agreementPageUrl.endsWith(QLatin1String("/document.html")));
    }
}

// Guards against INI readers that split a value at commas into a list, or that take a semicolon
// inside a value for the start of a comment.
void TestConfigManager::valuesWithCommasAndSemicolonsReadWhole()
{
    const QString ini = m_dir->filePath(QStringLiteral("commas.ini"));
    // Covers several forms at once: a comment line with an apostrophe, blanks around the equals
    // sign, a quoted value and non-ASCII text. The expected values below carry neither the blanks
    // nor the quotes.
    writeFile(ini,
        "; the client's addresses\n[ServerIP]\nweb_url = http://w/a,b;c\nservices_url=\"http://s/x,y\"\n"
        "[VersionNumber]\nSTR_VN=2.3.4, 测试版; 内部\n");
    CConfigManager manager;
    manager.loadConfig(ini, m_prefs);
    QCOMPARE(g_webUrl, QStringLiteral("http://w/a,b;c"));
    QCOMPARE(g_servicesUrl, QStringLiteral("http://s/x,y"));
    QCOMPARE(g_versionText, QStringLiteral("2.3.4, 测试版; 内部"));
    // The derived address has to contain the whole value as well, not just the part before the
    // comma.
    QCOMPARE(g_helpCenterUrl, QStringLiteral("http://w/a,b;c/helpCenter.html"));
}

// QString::arg looks for markers in the text it has built so far, so a second arg() call would
// replace a %1 that came in with the address. Here %1 and %2 belong to the addresses and must come
// out unchanged.
void TestConfigManager::placeholdersInValuesAreLiteral()
{
    const QString ini = m_dir->filePath(QStringLiteral("odd.ini"));
    writeFile(ini, "[ServerIP]\nweb_url=http://w/%1x\nservices_url=http://s/%2y\n");
    CConfigManager manager;
    manager.loadConfig(ini, m_prefs);
    QCOMPARE(g_helpCenterUrl, QStringLiteral("http://w/%1x/helpCenter.html"));
    QCOMPARE(g_url_userService_login, QStringLiteral("http://s/%2y/tw/userService/login"));
}

// The file is the same in both rounds and only the stored preference changes. Both values are
// tried because one alone could match a default by chance.
void TestConfigManager::lookTipFromPreferences()
{
    CConfigManager manager;
    const QString ini = orvtest::dataPath(QStringLiteral("storage/config_full.ini"));
    m_prefs->setLookTip(false);
    manager.loadConfig(ini, m_prefs);
    QCOMPARE(g_lookTip, false);
    m_prefs->setLookTip(true);
    manager.loadConfig(ini, m_prefs);
    QCOMPARE(g_lookTip, true);
}

void TestConfigManager::findConfigFile_data()
{
    QTest::addColumn<bool>("inWorking");
    QTest::addColumn<bool>("inProgram");
    QTest::addColumn<QString>("expected");
    QTest::newRow("working folder wins") << true << true << "working";
    QTest::newRow("working folder only") << true << false << "working";
    QTest::newRow("beside the program") << false << true << "program";
    // An empty expectation means that no file may be found.
    QTest::newRow("none") << false << false << "";
}

void TestConfigManager::findConfigFile()
{
    QFETCH(bool, inWorking);
    QFETCH(bool, inProgram);
    QFETCH(QString, expected);
    QDir root(m_dir->path());
    // Both folders exist in every row, so only the presence of config.ini differs; QFile doesn't
    // create missing parent folders either.
    QVERIFY(root.mkpath(QStringLiteral("working")));
    QVERIFY(root.mkpath(QStringLiteral("program")));
    if (inWorking)
        writeFile(root.filePath(QStringLiteral("working/config.ini")), "[ServerIP]\n");
    if (inProgram)
        writeFile(root.filePath(QStringLiteral("program/config.ini")), "[ServerIP]\n");
    // A folder named config.ini is not a configuration file.
    QVERIFY(root.mkpath(QStringLiteral("empty/config.ini")));

    const QString found = CConfigManager::findConfigFile(
        root.filePath(QStringLiteral("working")), root.filePath(QStringLiteral("program")));
    // The empty case needs its own branch because no path can be formed from it. Otherwise
    // "program" becomes the absolute path of program/config.ini under the temporary folder.
    if (expected.isEmpty())
        QVERIFY(found.isEmpty());
    else
        QCOMPARE(
            found, QFileInfo(root.filePath(expected + QStringLiteral("/config.ini"))).absoluteFilePath());
    // Covers two things in one call: the directory called config.ini must be passed over, and an
    // empty program folder must not lead to a match.
    QVERIFY(CConfigManager::findConfigFile(root.filePath(QStringLiteral("empty")), QString()).isEmpty());
}

void TestConfigManager::loadsFromWorkingFolder()
{
    writeFile(m_dir->filePath(QStringLiteral("config.ini")), "[ServerIP]\nservices_url=http://127.0.0.1:7\n");
    // Has to be a named object: a temporary would be destroyed at the end of the statement and
    // switch back before the load. It also goes before cleanup() runs, so the temporary folder is
    // no longer the working folder when it is removed.
    CurrentFolder cwd(m_dir->path());
    CConfigManager manager;
    // Without arguments the manager has to find the file by itself, which is what the folder
    // change is for.
    manager.loadConfig();
    QCOMPARE(g_servicesUrl, QStringLiteral("http://127.0.0.1:7"));
    // Compared with currentPath() and not with m_dir->path(), because the system may spell the
    // same folder differently, for instance when the temporary path goes through a symbolic link.
    QCOMPARE(g_loadingGifPath, QDir::currentPath() + QStringLiteral("/res/gif/load.gif"));
}

// Keeps the configuration file in the source tree pointed at the local machine: a real host
// entered there makes this test fail.
void TestConfigManager::shippedFileUsesLoopback()
{
    const QString shipped = orvtest::dataPath(QStringLiteral("../../../resources/config.ini"));
    // A missing file would load as empty values and fail further down with a less telling message.
    QVERIFY(QFile::exists(shipped));
    CConfigManager manager;
    manager.loadConfig(shipped, m_prefs);
    for (const QString &address : {g_webUrl, g_dlwebUrl, g_servicesUrl}) {
        // An empty address fails here too, since an empty QUrl isn't valid.
        const QUrl url(address);
        QVERIFY2(url.isValid() && url.scheme() == QLatin1String("http"), qPrintable(address));
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
    }
    QVERIFY(!g_servicesUrl.endsWith(QLatin1Char('/')));
    QVERIFY(!g_versionNumber.isEmpty());
    QVERIFY(!g_versionText.isEmpty());
}

void TestConfigManager::idLists_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("empty") << QList<qint64>() << QStringList();
    // Both ids lie far beyond 2^53 (9007199254740992), up to which a double holds every whole
    // number. A detour through double would change the last digits.
    QTest::newRow("long ids keep every digit")
        << QList<qint64>({1234567890123456789LL, std::numeric_limits<qint64>::max()})
        << QStringList({"1234567890123456789", "9223372036854775807"});
    QTest::newRow("negative and zero") << QList<qint64>({-5, 0, 42}) << QStringList({"-5", "0", "42"});
}

void TestConfigManager::idLists()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(QStringList, texts);
    // Starts with a text in the output, so the test also shows that the old content is replaced by
    // the list.
    QVariant out = QStringLiteral("was here");
    toIdVariantList(ids, out);
    // The exact type matters: a QStringList would convert through toList() below and go unnoticed
    // without this check.
    QCOMPARE(out.userType(), int(QMetaType::QVariantList));
    const QVariantList list = out.toList();
    QCOMPARE(list.size(), texts.size());
    for (int i = 0; i < list.size(); ++i) {
        // Each id has to travel as text, not as a number that merely prints the same.
        QCOMPARE(list.at(i).userType(), int(QMetaType::QString));
        QCOMPARE(list.at(i).toString(), texts.at(i));
    }
    // And back, every digit kept.
    QCOMPARE(idsOfVariantList(out), ids);
}

// The slots call ServiceUrls::build themselves before they look at an entry, so each can run alone
// or in another order.
class TestServiceUrls : public QObject
{
    Q_OBJECT
private slots:
    void namedEntries_data();
    void namedEntries();
    void typeKeyedEntries_data();
    void typeKeyedEntries();
    void baseAddressForms_data();
    void baseAddressForms();
    void wholeTable();
    void twoEntriesOfOnePath();
    void lookalikesStayDistinct();
};

// Lets a QString pointer be a column of a test table. The macro specializes a Qt template and
// therefore has to stand at global scope, ahead of its use in addColumn and QFETCH.
Q_DECLARE_METATYPE(QString *)

namespace {
// Ends without a slash because the expected paths bring theirs.
const QString kBase = QStringLiteral("http://127.0.0.1:9");
}

void TestServiceUrls::namedEntries_data()
{
    // The column holds the address of the global and not its text: the rows are made before the
    // test builds the table, so a copied text would be out of date.
    QTest::addColumn<QString *>("entry");
    QTest::addColumn<QString>("path");
    auto row
        = [](const char *name, QString *entry, const char *path) { QTest::newRow(name) << entry << path; };
    row("user", &g_url_userService_login, "/tw/userService/login");
    row("org", &g_url_itOrgManagerService_getEmailAndRecvTypeById,
        "/tw/itOrgManagerService/getEmailAndRecvTypeById");
    row("sms", &g_url_sms_retrievePassWord, "/vedodoz/sms/retrievePassWord");
    row("wopi", &g_url_officeOnline_officeCheck, "/wopi/officeOnline/officeCheck");
    // The one row whose path has no area such as /tc or /tw in front of the service name.
    row("mail, no area", &g_url_mailService_sendMailByDefaultAccount,
        "/mailService/sendMailByDefaultAccount");
    row("arc summary", &g_url_IArcSumManagerService_findArcSummaryFolders,
        "/tc/IArcSumManagerService/findArcSummaryFolders");
    // The spellings in these paths are part of the request address. They are compared letter by
    // letter, so correcting one here or in the table alone breaks the match.
    row("knowledge", &g_url_knowledgeService_overridArc, "/tc/knowledgeService/overridArc");
    row("knowledge dynaic", &g_url_knowledgeService_getArchiveDynaic,
        "/tc/knowledgeService/getArchiveDynaic");
    row("share", &g_url_KnowledgeShareService_linkShare, "/tc/KnowledgeShareService/linkShare");
    row("space", &g_url_spaceService_showPIcon, "/tc/spaceService/showPIcon");
    row("send", &g_url_sendReceiveService_findRecordByIdPage, "/tc/sendReceiveService/findRecordByIdPage");
    row("task", &g_url_taskService_findTaskArcTree4Copy, "/tc/taskService/findTaskArcTree4Copy");
    row("task team", &g_url_taskTeamService_editTaskTrial, "/tc/taskTeamService/editTaskTrial");
    row("task member", &g_url_taskMemberService_searchMyContacts, "/tc/taskMemberService/searchMyContacts");
    row("department", &g_url_taskDepartmentService_delDepartmentKeepMembers,
        "/tc/taskDepartmentService/delDepartmentKeepMembers");
    row("statistics", &g_url_taskStctisticsService_getTaskStctisticsOutline,
        "/tc/taskStctisticsService/getTaskStctisticsOutline");
    row("authority", &g_url_taskAuthorityService_isAuthorityByType,
        "/tc/taskAuthorityService/isAuthorityByType");
    row("contacts", &g_url_userContactService_findPersonByUName, "/tc/userContactService/findPersonByUName");
    row("system message", &g_url_systemMessageService_updateReadedMyTaskBehavoirs,
        "/tc/systemMessageService/updateReadedMyTaskBehavoirs");
    row("task groups", &g_url_schedule_summaryService_changeOrderNo,
        "/tc/schedule/summaryService/changeOrderNo");
    row("tasks", &g_url_schedule_itemService_findMyItemStaticticsBo,
        "/tc/schedule/itemService/findMyItemStaticticsBo");
    row("account", &g_url_taskAccountService_getAccountRecordOutline,
        "/tc/taskAccountService/getAccountRecordOutline");
    row("crm", &g_url_taskCRMService_editCustomerSeeArthrityBean,
        "/tc/taskCRMService/editCustomerSeeArthrityBean");
    row("sale", &g_url_saleService_ListCustomerLabel, "/tc/saleService/ListCustomerLabel");
    row("system", &g_url_SystemService_findConflict, "/tc/SystemService/findConflict");
    // The three markers have to survive the build, as the caller fills them in.
    row("latest doc with placeholders", &g_url_spaceService_downloadLatestDoc,
        "/tc/spaceService/downloadLatestDoc/%1/%2/%3");
}

void TestServiceUrls::namedEntries()
{
    QFETCH(QString *, entry);
    QFETCH(QString, path);
    ServiceUrls::build(kBase);
    QCOMPARE(*entry, kBase + path);
}

void TestServiceUrls::typeKeyedEntries_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::newRow("106 members of a department") << 106 << "/tc/taskDepartmentService/findMemberListByDpmId";
    QTest::newRow("182 edit privilege") << 182 << "/tc/taskAuthorityService/editArcPrivilege2";
    QTest::newRow("272 capital L") << 272 << "/tc/saleService/ListCreatorStatistics";
    QTest::newRow("287 template classes") << 287 << "/tc/templateClassService/getTemplate";
    QTest::newRow("295 project to template") << 295 << "/tc/taskService/projectToTemplate";
    QTest::newRow("301 last type") << 301 << "/tc/taskService/showTaskRecycleBin";
    // From here on an empty path stands for a type that has no entry.
    QTest::newRow("0 login is named, not typed") << 0 << "";
    QTest::newRow("107 not in the table") << 107 << "";
    QTest::newRow("302 past the last type") << 302 << "";
    QTest::newRow("negative") << -1 << "";
}

void TestServiceUrls::typeKeyedEntries()
{
    QFETCH(int, type);
    QFETCH(QString, path);
    ServiceUrls::build(kBase);
    // Taken before the lookup, because operator[] on a non-const Qt map inserts a default entry
    // for an unknown key, and a table grown that way would show up as a different size.
    const int size = g_typeUrls.size();
    const QString url = CConfigManager::urlForType(type);
    QCOMPARE(g_typeUrls.size(), size); // a lookup never inserts
    QCOMPARE(size, 30);
    if (path.isEmpty()) {
        QVERIFY(url.isEmpty());
        // Qt tells a null string from an empty one, and isEmpty() is true for both. An unknown
        // type has to give the empty, non-null kind.
        QVERIFY(!url.isNull());
    } else {
        QCOMPARE(url, kBase + path);
    }
}

// The base is put in front of the path exactly as given, with nothing added, removed or repaired.
// The rows with a doubled slash and with no scheme pin that down.
void TestServiceUrls::baseAddressForms_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("latestDoc");
    QTest::newRow("plain") << "http://h:1"
                           << "http://h:1/tw/userService/login"
                           << "http://h:1/tc/spaceService/downloadLatestDoc/%1/%2/%3";
    QTest::newRow("trailing slash doubles it") << "http://h:1/"
                                               << "http://h:1//tw/userService/login"
                                               << "http://h:1//tc/spaceService/downloadLatestDoc/%1/%2/%3";
    QTest::newRow("with a path") << "https://h/api"
                                 << "https://h/api/tw/userService/login"
                                 << "https://h/api/tc/spaceService/downloadLatestDoc/%1/%2/%3";
    QTest::newRow("empty gives bare paths") << ""
                                            << "/tw/userService/login"
                                            << "/tc/spaceService/downloadLatestDoc/%1/%2/%3";
    QTest::newRow("no scheme kept") << "h:1"
                                    << "h:1/tw/userService/login"
                                    << "h:1/tc/spaceService/downloadLatestDoc/%1/%2/%3";
}

void TestServiceUrls::baseAddressForms()
{
    QFETCH(QString, base);
    QFETCH(QString, login);
    QFETCH(QString, latestDoc);
    ServiceUrls::build(base);
    QCOMPARE(g_url_userService_login, login);
    QCOMPARE(g_url_spaceService_downloadLatestDoc, latestDoc);
    // One build call has to fill the table keyed by type as well as the named globals.
    QCOMPARE(CConfigManager::urlForType(301), base + QStringLiteral("/tc/taskService/showTaskRecycleBin"));
}

void TestServiceUrls::wholeTable()
{
    ServiceUrls::build(kBase);
    // Sets drop duplicates, so comparing their sizes with the number of entries shows how many
    // names or paths occur more than once.
    QSet<QString> names;
    QSet<QString> paths;
    for (const ServiceUrls::NamedEntry &entry : ServiceUrls::namedEntries()) {
        names.insert(QLatin1String(entry.name));
        paths.insert(QLatin1String(entry.path));
        const QString path = QLatin1String(entry.path);
        QVERIFY2(path.startsWith(QLatin1String("%1/tc/")) || path.startsWith(QLatin1String("%1/tw/"))
                || path.startsWith(QLatin1String("%1/vedodoz/")) || path.startsWith(QLatin1String("%1/wopi/"))
                || path == QLatin1String("%1/mailService/sendMailByDefaultAccount"),
            entry.name);
        // The single percent sign is the one of %1, where the base goes. As kBase has none, a
        // percent sign left in a built value can only come from the entry's args, which the last
        // check in the loop relies on.
        QCOMPARE(path.count(QLatin1Char('%')), 1);
        QVERIFY2(entry.value->startsWith(kBase + QLatin1Char('/')), entry.name);
        // Only the entry built for its caller keeps placeholders.
        QCOMPARE(entry.value->contains(QLatin1Char('%')), entry.args != nullptr);
    }
    QCOMPARE(names.size(), int(ServiceUrls::namedEntries().size()));
    // Four paths serve two requests each.
    QCOMPARE(paths.size(), int(ServiceUrls::namedEntries().size()) - 4);
    // The types are sparse: 106 to 301 spans 196 numbers, of which 30 have a path. A new type
    // changes this count and the one in typeKeyedEntries().
    QCOMPARE(ServiceUrls::typePaths().size(), 30);
    QCOMPARE(ServiceUrls::typePaths().firstKey(), 106);
    QCOMPARE(ServiceUrls::typePaths().lastKey(), 301);
}

void TestServiceUrls::twoEntriesOfOnePath()
{
    ServiceUrls::build(kBase);
    // Pointers are kept so that the loop can tell two separate variables with equal text from one
    // variable listed twice. These are the four shared paths wholeTable() subtracts; a fifth has
    // to be added in both places.
    const QList<QPair<QString *, QString *>> pairs = {
        {&g_url_taskService_findArcVersion_GetDocVersion, &g_url_taskService_findArcVersion_DeleteDocVersion},
        {&g_url_taskMemberService_getTaskOutline_GetGzdtXmtj,
            &g_url_taskMemberService_getTaskOutline_GetTdcyXmstj},
        {&g_url_taskStctisticsService_findTeamTaskSchedule_GetTdxmList,
            &g_url_taskStctisticsService_findTeamTaskSchedule_GetXmJdList},
        {&g_url_saleService_getCustomerInfo_GetCustomerInfo, &g_url_saleService_getCustomerInfo_GetKhcjxx},
    };
    for (const auto &pair : pairs) {
        QVERIFY(pair.first != pair.second);
        // Two entries that were never filled would also compare equal.
        QVERIFY(!pair.first->isEmpty());
        QCOMPARE(*pair.first, *pair.second);
    }
}

void TestServiceUrls::lookalikesStayDistinct()
{
    // Has to come before the list, which copies the texts as they are at that moment.
    ServiceUrls::build(kBase);
    // Pairs with the same or nearly the same method name, mostly under different services. A path
    // copied to the wrong entry of the table would make the two texts equal.
    const QList<QPair<QString, QString>> pairs = {
        {g_url_taskService_getTaskOutline, g_url_taskMemberService_getTaskOutline_GetGzdtXmtj},
        {g_url_taskService_arcMoveFile, g_url_knowledgeService_arcMoveFile},
        {g_url_taskService_moveArcSums, g_url_knowledgeService_moveArcSums},
        {g_url_taskService_quitTask, g_url_taskMemberService_quitTask},
        {g_url_schedule_itemService_uploadLocalArc, g_url_taskAccountService_uploadLocalArc},
        {g_url_schedule_itemService_uploadOnlineArc, g_url_taskAccountService_uploadOnlineArc},
        {g_url_schedule_itemService_deleteItemArc, g_url_taskAccountService_deleteItemArc},
        {g_url_taskCRMService_addCustomer, g_url_saleService_addCustomer},
        {g_url_taskAccountService_getAccountRecordOutline,
            g_url_taskStctisticsService_getAccountRecordOutline},
        {g_url_taskAccountService_listAccountRecord, g_url_taskStctisticsService_listAccountRecord},
        {g_url_taskDepartmentService_delDepartment, g_url_taskDepartmentService_delDepartmentKeepMembers},
    };
    for (const auto &pair : pairs)
        QVERIFY2(pair.first != pair.second, qPrintable(pair.first));
}

ORV_TEST_CLASS(TestConfigManager);
ORV_TEST_CLASS(TestServiceUrls);
#include "tst_cconfigmanager.moc"
