/*
 * Tests CUserData, which keeps a login record as five strings in a data-stream file, and
 * CUserSecret, which seals the password with a key from a separate file. The strings are stored in
 * the order remember flag, auto-login flag, account, password, last version. Paths and the current
 * id are static settings, so init() points them into a new temporary folder and cleanup() clears
 * them again. Many tests call write(), inspect or alter the file with readSlots() and
 * writeSlots(), and then call read() to see what survives.
 */
#include <core/cuserdata.h>
#include <core/cusersecret.h>
#include <support/testregistry.h>

#include <QDataStream>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Mixes ASCII, Chinese characters, quotes, a semicolon and a space. The plain start, s3cret, is
// what the tests search for in files and messages.
const QString kPassword = QStringLiteral("s3cret-密码'\"; x");

// Reads strings until the file ends, whatever their number, so callers can check the count. A file
// that cannot be opened gives an empty list.
QStringList readSlots(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDataStream in(&file);
    QStringList values;
    while (!in.atEnd()) {
        QString value;
        in >> value;
        values << value;
    }
    return values;
}

// Opening for writing empties the file, so it holds exactly the given values, even fewer than
// five. The folder must already exist.
void writeSlots(const QString &path, const QStringList &values)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    for (const QString &value : values)
        out << value;
}

// The two flags differ, so a mix-up of their places in the file would be noticed.
UserData sampleData()
{
    UserData data;
    data.account = QStringLiteral("13800000000");
    data.password = kPassword;
    data.rememberFlag = QStringLiteral("1");
    data.autoLoginFlag = QStringLiteral("0");
    data.lastVersion = QStringLiteral("2.3.4");
    return data;
}

// Qt's message handler is a plain function pointer that carries no state, so the captured texts
// have to live outside the test object.
QStringList g_messages;
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

} // namespace

class TestUserData : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void missingFileKeepsDefaults();
    void roundTripInFileOrder();
    void passwordNeverInTheClear();
    void keyFileIsOwnerOnly();
    void dataFileIsOwnerOnly();
    void otherKeyReadsEmpty_data();
    void otherKeyReadsEmpty();
    void legacyPlainSlot();
    void truncatedFile();
    void failedWriteKeepsOldFile();
    void noKeyMeansNoPasswordAndFailedWrite();
    void flags_data();
    void flags();
    void cachePaths();
    void releaseNotes();

private:
    // The key has its own folder beside the data folder. Nothing here creates it, so the first use
    // of the key must.
    QString keyPath() const { return m_dir->filePath(QStringLiteral("config/userdata.key")); }
    QTemporaryDir *m_dir = nullptr;
};

void TestUserData::init()
{
    m_dir = new QTemporaryDir;
    CUserData::setDataFolder(m_dir->filePath(QStringLiteral("data")));
    CUserData::setKeyFilePath(keyPath());
    CUserData::setCurrentId(0);
}

void TestUserData::cleanup()
{
    // The settings belong to the class and outlive this test, so they are cleared before the
    // folder they point into is deleted.
    CUserData::setDataFolder(QString());
    CUserData::setKeyFilePath(QString());
    CUserData::setCurrentId(0);
    delete m_dir;
}

void TestUserData::missingFileKeepsDefaults()
{
    UserData data;
    CUserData::read(data);
    QVERIFY(data.account.isEmpty());
    QVERIFY(data.password.isEmpty());
    QCOMPARE(data.rememberFlag, QStringLiteral("0"));
    QCOMPARE(data.autoLoginFlag, QStringLiteral("0"));
    QVERIFY(data.lastVersion.isEmpty());
    QCOMPARE(CUserData::dataFilePath(), m_dir->filePath(QStringLiteral("data/userdata.data")));
    // The test did not make this folder; the calls above did.
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("data"))).isDir());
}

void TestUserData::roundTripInFileOrder()
{
    QVERIFY(CUserData::write(sampleData()));
    UserData back;
    CUserData::read(back);
    QCOMPARE(back.account, sampleData().account);
    QCOMPARE(back.password, kPassword);
    QCOMPARE(back.rememberFlag, QStringLiteral("1"));
    QCOMPARE(back.autoLoginFlag, QStringLiteral("0"));
    QCOMPARE(back.lastVersion, QStringLiteral("2.3.4"));

    const QStringList onDisk = readSlots(CUserData::dataFilePath());
    QCOMPARE(onDisk.size(), 5);
    QCOMPARE(onDisk.at(0), QStringLiteral("1"));
    QCOMPARE(onDisk.at(1), QStringLiteral("0"));
    QCOMPARE(onDisk.at(2), QStringLiteral("13800000000"));
    // The password slot must carry the sealed form, while the other four are stored as plain
    // strings.
    QVERIFY(CUserSecret::isProtected(onDisk.at(3)));
    QCOMPARE(onDisk.at(4), QStringLiteral("2.3.4"));

    // Each write seals with a fresh nonce; an empty password stays empty.
    QVERIFY(CUserData::write(sampleData()));
    QVERIFY(readSlots(CUserData::dataFilePath()).at(3) != onDisk.at(3));
    UserData noPassword = sampleData();
    noPassword.password.clear();
    QVERIFY(CUserData::write(noPassword));
    QCOMPARE(readSlots(CUserData::dataFilePath()).at(3), QString());
}

void TestUserData::passwordNeverInTheClear()
{
    QVERIFY(CUserData::write(sampleData()));
    QFile file(CUserData::dataFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    // Looks for the password as UTF-8, as Latin-1 and as UTF-16 in the machine's byte order. The
    // bare s3cret also catches a partial leak, or one where the Chinese characters were encoded
    // differently.
    for (const QByteArray &form : {kPassword.toUtf8(), kPassword.toLatin1(),
             QByteArray(reinterpret_cast<const char *>(kPassword.utf16()), kPassword.size() * 2),
             QByteArray::fromRawData("s3cret", 6)}) {
        QVERIFY(!raw.contains(form));
    }
    // UTF-16 big-endian, as the data stream writes strings.
    QByteArray utf16be;
    // Writes the high byte first: the letter s, U+0073, becomes the bytes 00 73.
    for (QChar c : QStringLiteral("s3cret"))
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    QVERIFY(!raw.contains(utf16be));
}

void TestUserData::keyFileIsOwnerOnly()
{
    QVERIFY(CUserData::write(sampleData()));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(keyPath()).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions alone.
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    // The file holds the bare 32-byte key, with no header or text encoding around it.
    QCOMPARE(QFileInfo(keyPath()).size(), 32);

    // A key file opened up by mistake is narrowed again on use.
    QVERIFY(QFile::setPermissions(keyPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // Reading is enough to narrow the key file, and the wider mode does not stop the password from
    // being unsealed.
    UserData back;
    CUserData::read(back);
    QCOMPARE(back.password, kPassword);
    QCOMPARE(::stat(QFile::encodeName(keyPath()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
}

// The account and the password slot: written 0600, and a file an earlier
// version left open to others is narrowed at the next write.
void TestUserData::dataFileIsOwnerOnly()
{
    writeSlots(CUserData::dataFilePath(), {"1", "0", "13800000000", "", "1.0"});
    // These flags amount to mode 0644, so the 0600 found below can only come from the write.
    QVERIFY(QFile::setPermissions(CUserData::dataFilePath(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(CUserData::write(sampleData()));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(CUserData::dataFilePath()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
}

// The rows make the sealed password unreadable in five ways. In each case only the password may be
// lost; account and version must still be read.
void TestUserData::otherKeyReadsEmpty_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another user's key") << "key";
    QTest::newRow("key file gone") << "nokey";
    QTest::newRow("slot altered") << "tamper";
    QTest::newRow("slot cut short") << "cut";
    QTest::newRow("protected on another system") << "foreign";
}

void TestUserData::otherKeyReadsEmpty()
{
    QFETCH(QString, change);
    QVERIFY(CUserData::write(sampleData()));
    QStringList onDisk = readSlots(CUserData::dataFilePath());
    if (change == QLatin1String("key")) {
        QVERIFY(QFile::remove(keyPath()));
        // protect() makes a key file when none exists, so this leaves a valid key that does not
        // fit the stored password.
        QVERIFY(!CUserSecret(keyPath()).protect(QStringLiteral("x")).isEmpty()); // a new key
    } else if (change == QLatin1String("nokey")) {
        QVERIFY(QFile::remove(keyPath()));
    } else if (change == QLatin1String("tamper")) {
        QString &slot = onDisk[3];
        // One character near the end is swapped, A for B or any other for A. The length stays the
        // same, so only a check of the contents can notice.
        const int at = slot.size() - 5;
        slot[at] = slot.at(at) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        writeSlots(CUserData::dataFilePath(), onDisk);
    } else if (change == QLatin1String("cut")) {
        // Twelve characters remain. They must still be recognised as a sealed value, since a slot
        // taken for plain text would be returned as the password.
        onDisk[3] = onDisk.at(3).left(12);
        writeSlots(CUserData::dataFilePath(), onDisk);
    } else {
        // This value was not made by CUserSecret, yet it must give an empty password and not be
        // handed back as plain text.
        onDisk[3] = QStringLiteral("AQAAANCMnd8BFdERjHoAwE/Cl+sBAAAAxyz0123456789");
        writeSlots(CUserData::dataFilePath(), onDisk);
    }
    UserData back;
    // Set beforehand to show that read() clears a password it cannot unseal and does not leave the
    // old value standing.
    back.password = QStringLiteral("before");
    CUserData::read(back);
    QVERIFY(back.password.isEmpty());
    QCOMPARE(back.account, sampleData().account);
    QCOMPARE(back.lastVersion, sampleData().lastVersion);
}

void TestUserData::legacyPlainSlot()
{
    QDir().mkpath(CUserData::dataFolder());
    // The fourth slot holds an unsealed password. read() has to return it as it is, and the next
    // write() seals it, so such files are converted when they are saved.
    writeSlots(CUserData::dataFilePath(), {"1", "1", "old-account", "plain-pass", "1.0"});
    UserData back;
    CUserData::read(back);
    QCOMPARE(back.password, QStringLiteral("plain-pass"));
    QCOMPARE(back.account, QStringLiteral("old-account"));
    QVERIFY(back.autoLogin());

    QVERIFY(CUserData::write(back));
    const QStringList onDisk = readSlots(CUserData::dataFilePath());
    QVERIFY(CUserSecret::isProtected(onDisk.at(3)));
    UserData again;
    CUserData::read(again);
    QCOMPARE(again.password, QStringLiteral("plain-pass"));
}

void TestUserData::truncatedFile()
{
    QDir().mkpath(CUserData::dataFolder());
    // Only three of the five strings are present. The values that follow must become empty and not
    // keep what the struct held, which is why both are filled in first.
    writeSlots(CUserData::dataFilePath(), {"1", "0", "acc"});
    UserData back;
    back.password = QStringLiteral("x");
    back.lastVersion = QStringLiteral("y");
    CUserData::read(back);
    QCOMPARE(back.rememberFlag, QStringLiteral("1"));
    QCOMPARE(back.account, QStringLiteral("acc"));
    QVERIFY(back.password.isEmpty());
    QVERIFY(back.lastVersion.isEmpty());
}

void TestUserData::failedWriteKeepsOldFile()
{
    QVERIFY(CUserData::write(sampleData()));
    QFile file(CUserData::dataFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // The target path taken by a folder: nothing can be written.
    CUserData::setDataFolder(m_dir->filePath(QStringLiteral("blocked")));
    // A folder now has the name of the data file, so no file can be put there.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("blocked/userdata.data"))));
    QVERIFY(!CUserData::write(sampleData()));

    CUserData::setDataFolder(m_dir->filePath(QStringLiteral("data")));
    // file still names the path it was built with, in the first data folder, so this reopens the
    // record written at the start.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// The password cannot be protected: the rest is kept, the password is not
// (nor logged), and the write reports that it failed.
void TestUserData::noKeyMeansNoPasswordAndFailedWrite()
{
    // The key folder cannot be made: a file stands where it should be.
    QFile blocker(m_dir->filePath(QStringLiteral("config")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The list is shared by the whole file, so it is emptied before capturing begins.
    g_messages.clear();
    // The handler is active only around the two calls and is put back before the first QVERIFY. A
    // failed check returns at once and would otherwise leave it installed.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    const bool written = CUserData::write(sampleData());
    UserData back;
    CUserData::read(back);
    qInstallMessageHandler(previous);

    QVERIFY(!written);
    QVERIFY(back.password.isEmpty());
    // The write reported failure, yet the account reached the file: false here means the password
    // was not saved, not that nothing was.
    QCOMPARE(back.account, sampleData().account);
    QVERIFY(!g_messages.isEmpty());
    for (const QString &message : qAsConst(g_messages))
        QVERIFY2(!message.contains(QLatin1String("s3cret")), qPrintable(message));
}

// A flag is on when its text is a number other than 0. Empty text and words count as off, even
// yes.
void TestUserData::flags_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("2") << "2" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("text") << "yes" << false;
}

void TestUserData::flags()
{
    QFETCH(QString, flag);
    QFETCH(bool, on);
    UserData data;
    data.rememberFlag = flag;
    data.autoLoginFlag = flag;
    QCOMPARE(data.remember(), on);
    QCOMPARE(data.autoLogin(), on);
}

void TestUserData::cachePaths()
{
    const QString cache = m_dir->filePath(QStringLiteral("data/cache"));
    // Asked before any other call, because cachePath() creates the cache folder and would spoil
    // the next check.
    QVERIFY(!CUserData::hasCache(42));
    QVERIFY(!QFileInfo::exists(cache)); // asking creates nothing
    QCOMPARE(CUserData::cachePath(7), cache + QStringLiteral("/7"));
    QVERIFY(QFileInfo(cache).isDir());
    // Only the common cache folder is created; the folder for the id is left to the caller.
    QVERIFY(!QFileInfo::exists(cache + QStringLiteral("/7")));
    QCOMPARE(CUserData::cachePath(-9), cache + QStringLiteral("/-9"));
    // Ids are 64 bits wide and signed, so a 19-digit id and a negative one must both come through
    // unchanged.
    QCOMPARE(CUserData::cachePath(1234567890123456789LL), cache + QStringLiteral("/1234567890123456789"));

    CUserData::setCurrentId(42);
    // In cachePath() the id 0 stands for the current one, here 42.
    QCOMPARE(CUserData::cachePath(0), cache + QStringLiteral("/42"));
    QVERIFY(QDir().mkpath(cache + QStringLiteral("/42")));
    QVERIFY(CUserData::hasCache(42));
    QVERIFY(!CUserData::hasCache(0)); // 0 is taken literally here
    // A plain file named 0 is enough for hasCache(), which asks whether the name exists and not
    // whether it is a folder.
    QFile zero(cache + QStringLiteral("/0"));
    QVERIFY(zero.open(QIODevice::WriteOnly));
    zero.close();
    QVERIFY(CUserData::hasCache(0));
}

void TestUserData::releaseNotes()
{
    // The notes are looked up relative to the working directory, which belongs to the whole
    // process. It is put back before the checks, so a failure cannot leave later tests in a folder
    // that is being deleted.
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const QString missing = CUserData::releaseNotes();
    QFile file(QStringLiteral("版本说明.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The literal is split because a hex escape takes every hex digit that follows, and the 1
    // would join BF. The three bytes are the UTF-8 byte order mark, which must not appear in the
    // result. The line break pair becomes a single newline, and the last line gains one.
    file.write("\xEF\xBB\xBF"
               "1. 新增功能\r\nsecond line");
    file.close();
    const QString notes = CUserData::releaseNotes();
    QDir::setCurrent(saved);
    QVERIFY(missing.isEmpty());
    QCOMPARE(notes, QStringLiteral("1. 新增功能\nsecond line\n"));
}

ORV_TEST_CLASS(TestUserData);
#include "tst_cuserdata.moc"
