// The local service's accounts over real HTTP: login, registration with the
// code it prints, password reset, user information, the envelope of an
// unknown path, and what it keeps on disk.
#include "devservicefixture.h"

#include <devservice/server/clientpaths.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlertable.h>
#include <support/testregistry.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace devtest;

namespace {

// Posts requests to a local service through the shared fixture and judges each step by the code in
// the returned envelope. init() restarts the service from the seed before each test function and
// each table row, so no test depends on what another changed. A typical test gets a token from a
// login or a registration, or a printed code from requestCode(), passes it on as a header, and
// then checks the reply. Some tests look past the replies at the log, the database files, the IM
// seed and the handler table, or write raw bytes to the service's port.
const QString kLogin = QStringLiteral("/tw/userService/login");
const QString kUserInfo = QStringLiteral("/tw/userService/getUserInfo");
const QString kSendCode = QStringLiteral("/vedodoz/sms/sendCode");
const QString kRegister = QStringLiteral("/tw/userService/regist");
const QString kReset = QStringLiteral("/vedodoz/sms/retrievePassWord");
const QString kContacts = QStringLiteral("/tc/userContactService/getPersonContacts");
const QString kChangePassword = QStringLiteral("/tw/itOrgManagerService/updatePwd");

// Missing, null or non-object data becomes an empty map, so chained lookups give default values
// and the comparison fails in the test itself. Data that is a list has to be read from the
// envelope directly, as the registration test does for the contacts.
QVariantMap data(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("data")).toMap();
}

// A reply without an envelope reads as 0, which is none of the codes expected in these tests, so
// it cannot pass for an expected refusal.
int code(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

// Tests that need further parameters take this map and insert into it, so the token travels beside
// them as one more header.
QVariantMap tokenHeaders(const QString &token)
{
    return {{QStringLiteral("proxyUserToken"), token}};
}

// A file that cannot be opened gives empty bytes. A search for expected text or a JSON lookup then
// finds nothing, and the test fails at that check.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDevServiceAccounts : public QObject
{
    Q_OBJECT

private:
    // One fixture serves all tests, so the data folder keeps its path while init() and cleanup()
    // start and stop the service in it. The folder can still be read after stop(), which the test
    // about secrets relies on.
    ServiceFixture fixture;

    // Asks for a code and returns the one the service printed.
    QString requestCode(const QString &mobile, int purpose, int *envelopeCode = nullptr)
    {
        // The spy must exist before the request is posted, because it records only signals emitted
        // while it is connected. By the time post() has returned the reply, the signal can be read
        // from it.
        QSignalSpy sent(&fixture.service(), &DevService::codeSent);
        const HttpResult result = fixture.post(kSendCode,
            {{QStringLiteral("mobile"), mobile}, {QStringLiteral("typeFlag"), QString::number(purpose)}});
        // Tests of refused requests pass a pointer to learn the reason. The others leave it out
        // and work with the returned code alone.
        if (envelopeCode)
            *envelopeCode = code(result);
        // The code is the third argument of codeSent. When the service refused the request there
        // is no signal, and the empty string tells the caller so.
        return sent.isEmpty() ? QString() : sent.first().at(2).toString();
    }

private slots:
    // A start that fails here keeps the test function from running against a service that is not
    // there.
    void init() { QVERIFY(fixture.start(true)); }
    void cleanup() { fixture.stop(); }

    void loginAnswersEachCaseWithTheEnvelopeTheClientReads_data()
    {
        QTest::addColumn<QVariantMap>("headers");
        // Two results are checked apart. The envelope's code tells whether the request could be
        // handled, and data.result whether the login succeeded: a wrong password gives 200 and
        // 101, a missing password gives 400. The 0 in the rows with 400 only fills the column.
        QTest::addColumn<int>("envelopeCode");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("token");
        const auto headers = [](const QString &account, const QString &password) {
            return QVariantMap {{QStringLiteral("userName"), account},
                {QStringLiteral("passWord"), digest(password)},
                {QStringLiteral("versionNo"), QStringLiteral("1.0")}};
        };
        QTest::newRow("seeded account") << headers(kAccount, kPassword) << 200 << 200 << true;
        QTest::newRow("another seeded person")
            << headers(QStringLiteral("13800000007"), kPassword) << 200 << 200 << true;
        QTest::newRow("wrong password")
            << headers(kAccount, QStringLiteral("orv123456")) << 200 << 101 << false;
        QTest::newRow("unknown account")
            << headers(QStringLiteral("13900000000"), kPassword) << 200 << 101 << false;
        // An empty header value is not sent at all.
        QTest::newRow("blank account") << headers(QString(), kPassword) << 400 << 0 << false;
        // The plain password is sent where its digest belongs. The service answers as for a wrong
        // password, 101 inside a 200 envelope, and not as for a missing parameter.
        QTest::newRow("password not a digest")
            << QVariantMap {{QStringLiteral("userName"), kAccount}, {QStringLiteral("passWord"), kPassword}}
            << 200 << 101 << false;
        QTest::newRow("no password") << QVariantMap {{QStringLiteral("userName"), kAccount}} << 400 << 0
                                     << false;
        QTest::newRow("no parameters") << QVariantMap() << 400 << 0 << false;
    }
    void loginAnswersEachCaseWithTheEnvelopeTheClientReads()
    {
        QFETCH(QVariantMap, headers);
        QFETCH(int, envelopeCode);
        QFETCH(int, result);
        QFETCH(bool, token);
        const HttpResult reply = fixture.post(kLogin, headers);
        // The HTTP status is 200 for refusals too, down to a login without parameters. A client
        // has to read the envelope to learn what happened.
        QCOMPARE(reply.status, 200);
        QCOMPARE(code(reply), envelopeCode);
        QVERIFY(!reply.envelope.value(QStringLiteral("message")).toString().isEmpty());
        // Rows with envelope code 400 are left out, as their result column holds no expectation.
        if (envelopeCode == 200)
            QCOMPARE(data(reply).value(QStringLiteral("result")).toInt(), result);
        // This checks both directions: an accepted login must bring a token, and a refused one
        // must not carry any.
        QCOMPARE(!data(reply).value(QStringLiteral("proxyUserToken")).toString().isEmpty(), token);
        if (token) {
            // What the login window hands on: the company, the clerk, the code.
            QCOMPARE(reply.envelope.value(QStringLiteral("defaultTaskTeam")).toLongLong(), 3000001);
            // The company is read from the top level of the envelope, the clerk and the invitation
            // code from data. Both accounts that get in here must lead to the same company and
            // clerk.
            QCOMPARE(data(reply)
                         .value(QStringLiteral("sysClerk"))
                         .toMap()
                         .value(QStringLiteral("id"))
                         .toLongLong(),
                1000000);
            QVERIFY(!data(reply).value(QStringLiteral("inviteFriendCode")).toString().isEmpty());
        }
    }

    // The same request is made with a valid token, without one, with an invented one and with one
    // that was logged out. The last three must all give 402.
    void userInformationNeedsAValidToken()
    {
        const QString token = fixture.login();
        QVERIFY(!token.isEmpty());
        const HttpResult info = fixture.post(kUserInfo, tokenHeaders(token));
        QCOMPARE(code(info), 200);
        QCOMPARE(data(info).value(QStringLiteral("result")).toInt(), 200);
        const QVariantMap user = data(info).value(QStringLiteral("curUser")).toMap();
        QCOMPARE(user.value(QStringLiteral("pname")).toString(), QStringLiteral("陈思远"));
        QCOMPARE(user.value(QStringLiteral("phone1")).toString(), kAccount);
        // Bookkeeping keys stay inside the service.
        for (const QString &key : user.keys())
            QVERIFY2(!key.startsWith(QLatin1Char('_')), qPrintable(key));
        QVERIFY(data(info).value(QStringLiteral("isOrgCorporationAdmin")).toBool());
        QCOMPARE(
            data(info).value(QStringLiteral("curCorp")).toMap().value(QStringLiteral("cname")).toString(),
            QStringLiteral("星河智造科技有限公司"));

        QCOMPARE(code(fixture.post(kUserInfo, {})), 402);
        QCOMPARE(code(fixture.post(kUserInfo, tokenHeaders(QStringLiteral("not-a-token")))), 402);
        // Logging out has to end the session in the service itself. The token that worked a few
        // lines above is sent again unchanged and must now be refused.
        QCOMPARE(code(fixture.post(QStringLiteral("/tw/userService/loginOut"), tokenHeaders(token))), 200);
        QCOMPARE(code(fixture.post(kUserInfo, tokenHeaders(token))), 402);
    }

    void aDoubledSlashAfterTheBaseAddressReachesTheHandler()
    {
        // A base address ending in a slash, joined with a path beginning with one, gives two. An
        // unmatched path would answer 404, so the 200 shows that the handler was found.
        const QString token = fixture.login();
        QCOMPARE(
            code(fixture.post(QStringLiteral("//tw/userService/getUserInfo"), tokenHeaders(token))), 200);
    }

    void anUnknownPathIsNamedInItsEnvelopeAndTheLog()
    {
        const HttpResult reply = fixture.post(QStringLiteral("/tc/noSuchService/doSomething"), {});
        QCOMPARE(reply.status, 200);
        QCOMPARE(code(reply), 404);
        QCOMPARE(reply.envelope.value(QStringLiteral("message")).toString(),
            QStringLiteral("no handler: /tc/noSuchService/doSomething"));
        // value() returns a null variant for an absent key as well, so the null check alone would
        // not show that the key is there. Both checks together demand a data key holding null.
        QVERIFY(reply.envelope.contains(QStringLiteral("data")));
        QVERIFY(reply.envelope.value(QStringLiteral("data")).isNull());
        // A log line holds the path, the HTTP status, the envelope code and the message, in that
        // order. The file is read while the service still runs, so the line must be on disk by the
        // time the reply has arrived.
        QVERIFY(fileBytes(fixture.dataDir() + QStringLiteral("/devservice.log"))
                    .contains("/tc/noSuchService/doSomething 200 code=404 no handler"));
    }

    // The head picture is asked for by the person: what comes is the
    // picture the person's record names, also after it changed.
    void aPersonsHeadPictureIsTheOneTheirRecordNames()
    {
        const QString token = fixture.login();
        const QVariantMap withToken {{QStringLiteral("proxyUserToken"), token}};
        const QString path = QStringLiteral("/tc/spaceService/showPersonIcon/1000001/100/100");
        // Reads the expected picture straight from the seed folder, not through the service. The
        // folder macro must expand to a string literal, because it is joined with "/files/" at
        // compile time.
        const auto seeded = [](const char *name) {
            QFile file(QStringLiteral(ORV_DEVSERVICE_SEED_DIR "/files/") + QLatin1String(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const devtest::HttpResult own = fixture.get(path, withToken);
        QCOMPARE(own.status, 200);
        QCOMPARE(own.body, seeded("avatar-2.png"));
        // The copy keeps the token and gains the record's id and the new picture, while withToken
        // stays as it was for the second download.
        QVariantMap change = withToken;
        change.insert(QStringLiteral("pid"), QStringLiteral("1000001"));
        change.insert(QStringLiteral("picon"), QStringLiteral("8000024"));
        QCOMPARE(fixture.post(QStringLiteral("/tw/itOrgManagerService/updateOrgPersonBeanByPid"), change)
                     .envelope.value(QStringLiteral("code"))
                     .toInt(),
            200);
        // The address is the same as before the change, yet other bytes must come. An answer
        // remembered by path would still be avatar-2.png and fail here.
        QCOMPARE(fixture.get(path, withToken).body, seeded("avatar-3.png"));
    }

    void registrationWorksWithTheCodeTheServicePrinted()
    {
        const QString mobile = QStringLiteral("13912345678");
        const QString printed = requestCode(mobile, 100);
        QCOMPARE(printed.size(), 4);
        // The code must also stand in the log, which is checked before any registration uses it
        // up.
        QVERIFY(fileBytes(fixture.dataDir() + QStringLiteral("/devservice.log")).contains(printed.toUtf8()));

        // The wrong code must differ from the printed one. If the service happens to print 0000,
        // then 1111 is sent, otherwise 0000, so the test does not fail on a chance match.
        const QString wrong
            = printed == QLatin1String("0000") ? QStringLiteral("1111") : QStringLiteral("0000");
        // Inside this lambda the parameter hides the function code(), so it returns the whole
        // reply and the callers take the code from it.
        const auto registration = [&](const QString &code) {
            return fixture.post(kRegister,
                {{QStringLiteral("userName"), mobile},
                    {QStringLiteral("passWord"), digest(QStringLiteral("neu-pass1"))},
                    {QStringLiteral("valiCode"), code}});
        };
        // The wrong attempt comes first on purpose: it must be refused with 104 and still leave
        // the printed code usable for the next call.
        QCOMPARE(code(registration(wrong)), 104);
        const HttpResult accepted = registration(printed);
        QCOMPARE(code(accepted), 200);
        QCOMPARE(data(accepted).value(QStringLiteral("result")).toInt(), 200);
        const QString token = data(accepted).value(QStringLiteral("proxyUserToken")).toString();
        QVERIFY(!token.isEmpty());
        // The code is used up, and the number is now taken.
        QCOMPARE(code(registration(printed)), 409);
        // The new account now blocks a further code for registration. The envelope must say 409,
        // and the empty return value shows that no code was printed.
        int sendCode = 0;
        QVERIFY(requestCode(mobile, 100, &sendCode).isEmpty());
        QCOMPARE(sendCode, 409);

        const QVariantMap user
            = data(fixture.post(kUserInfo, tokenHeaders(token))).value(QStringLiteral("curUser")).toMap();
        QCOMPARE(user.value(QStringLiteral("phone1")).toString(), mobile);
        QVERIFY(!fixture.login(mobile, QStringLiteral("neu-pass1")).isEmpty());

        // The new person has an IM account of the same id.
        const QJsonObject seed = QJsonDocument::fromJson(fileBytes(fixture.service().imSeedPath())).object();
        // The seed is read after the registration, so the service must have added the account to
        // the file by then. The ids are compared as text, since accid is a string there.
        bool found = false;
        for (const QJsonValue &account : seed.value(QStringLiteral("accounts")).toArray())
            found = found
                || account.toObject().value(QStringLiteral("accid")).toString()
                    == user.value(QStringLiteral("id")).toString();
        QVERIFY(found);

        // And a "我的好友" to file friends into, as every seeded account has:
        // a new person can ask someone to be a friend.
        QStringList kinds;
        // The data of this reply is a list of entries with a team each, so it is taken from the
        // envelope. Each group is noted as name and type, for example "我的好友:2".
        const HttpResult contacts = fixture.post(kContacts, tokenHeaders(token));
        for (const QVariant &entry : contacts.envelope.value(QStringLiteral("data")).toList()) {
            const QVariantMap group = entry.toMap().value(QStringLiteral("team")).toMap();
            kinds << QStringLiteral("%1:%2").arg(group.value(QStringLiteral("tname")).toString(),
                group.value(QStringLiteral("ttype")).toString());
        }
        // Comparing the whole list also rules out a second group. Looking for the name alone would
        // not notice one.
        QCOMPARE(kinds, QStringList {QStringLiteral("我的好友:2")});
    }

    void codeRequestsAreCheckedAsATable_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<int>("purpose");
        QTest::addColumn<int>("envelopeCode");
        // Purpose 100 asks for a registration code, so the number must be free, and a taken one
        // gives 409. Purpose 200 asks for a reset code, so the number must have an account, and an
        // unknown one gives 102.
        QTest::newRow("registration, new number") << QStringLiteral("13700000000") << 100 << 200;
        QTest::newRow("registration, taken number") << kAccount << 100 << 409;
        QTest::newRow("reset, known number") << kAccount << 200 << 200;
        QTest::newRow("reset, unknown number") << QStringLiteral("13700000000") << 200 << 102;
        // The last three rows are wrong whatever accounts exist: a number one digit short, a
        // number with a wrong first digit and a purpose that is neither 100 nor 200. They give
        // 400.
        QTest::newRow("ten digits") << QStringLiteral("1380000000") << 100 << 400;
        QTest::newRow("begins with 2") << QStringLiteral("23800000001") << 100 << 400;
        QTest::newRow("unknown purpose") << QStringLiteral("13700000000") << 300 << 400;
    }
    void codeRequestsAreCheckedAsATable()
    {
        QFETCH(QString, mobile);
        QFETCH(int, purpose);
        QFETCH(int, envelopeCode);
        int got = 0;
        const QString printed = requestCode(mobile, purpose, &got);
        QCOMPARE(got, envelopeCode);
        // A code must be printed exactly when the envelope says 200. A refusal that still printed
        // one would fail here, and so would a success without one.
        QCOMPARE(printed.isEmpty(), envelopeCode != 200);
    }

    void passwordResetReplacesThePasswordAndEndsOldSessions()
    {
        const QString oldToken = fixture.login();
        QVERIFY(!oldToken.isEmpty());
        const QString printed = requestCode(kAccount, 200);
        const auto reset = [&](const QString &code) {
            return fixture.post(kReset,
                {{QStringLiteral("mobile"), kAccount},
                    {QStringLiteral("pwd"), digest(QStringLiteral("new-pass-9"))},
                    {QStringLiteral("code"), code}});
        };
        // The attempt with a wrong code must fail without spending the printed one, which the next
        // line uses. The value sent is 9999, or 8888 if 9999 is what was printed.
        QCOMPARE(
            code(reset(printed == QLatin1String("9999") ? QStringLiteral("8888") : QStringLiteral("9999"))),
            104);
        QCOMPARE(code(reset(printed)), 200);
        // login() without arguments uses the seeded password, so the empty token means that the
        // old password no longer works.
        QVERIFY(fixture.login().isEmpty());
        QVERIFY(!fixture.login(kAccount, QStringLiteral("new-pass-9")).isEmpty());
        // This token was issued before the reset. Changing the password is not enough, the
        // sessions opened with the old one must end as well.
        QCOMPARE(code(fixture.post(kUserInfo, tokenHeaders(oldToken))), 402);
        // A reset for a number without an account is refused before any code is checked.
        const HttpResult unknown = fixture.post(kReset,
            {{QStringLiteral("mobile"), QStringLiteral("13700000000")},
                {QStringLiteral("pwd"), digest(kPassword)}, {QStringLiteral("code"), printed}});
        QCOMPARE(code(unknown), 102);
    }

    void aWrongOldPasswordIsRefusedWithItsReason()
    {
        const QString token = fixture.login();
        QVERIFY(!token.isEmpty());
        // Each call sends the same token and the same new password and varies only the old one, so
        // the two outcomes below differ for that reason alone.
        const auto change = [&](const QString &oldPassword) {
            QVariantMap headers = tokenHeaders(token);
            headers.insert(QStringLiteral("oldPassword"), digest(oldPassword));
            headers.insert(QStringLiteral("password"), digest(QStringLiteral("new-pass-9")));
            return fixture.post(kChangePassword, headers);
        };
        // Refused as the client's mistake, with the words the dialog shows.
        const HttpResult wrong = change(QStringLiteral("not-my-pass"));
        QCOMPARE(wrong.status, 200);
        QCOMPARE(code(wrong), 400);
        QCOMPARE(wrong.envelope.value(QStringLiteral("message")).toString(), QStringLiteral("原密码错误"));
        // The refused change must have written nothing, so the seeded password still logs in.
        QVERIFY(!fixture.login().isEmpty());
        // The first token is used again although another login happened in between, so a new login
        // must not end the earlier session.
        const HttpResult right = change(kPassword);
        QCOMPARE(code(right), 200);
        // Here data is a bare true and not an object, so it is read from the envelope as a
        // boolean.
        QCOMPARE(right.envelope.value(QStringLiteral("data")).toBool(), true);
        QVERIFY(!fixture.login(kAccount, QStringLiteral("new-pass-9")).isEmpty());
    }

    void wrongCodesUseTheCodeUp()
    {
        const QString printed = requestCode(kAccount, 200);
        const QString wrong
            = printed == QLatin1String("0000") ? QStringLiteral("1111") : QStringLiteral("0000");
        const QVariantMap tryWrong {{QStringLiteral("mobile"), kAccount},
            {QStringLiteral("pwd"), digest(QStringLiteral("guess-it"))}, {QStringLiteral("code"), wrong}};
        // Each wrong try up to the limit gets the same 104, so the reply does not tell when the
        // code has been used up.
        for (int i = 0; i < DevStore::kMaxCodeTries; ++i)
            QCOMPARE(code(fixture.post(kReset, tryWrong)), 104);
        QVariantMap tryRight = tryWrong;
        tryRight.insert(QStringLiteral("code"), printed);
        // The printed code is correct and has not been used, but the wrong tries before it have
        // spent it. Without the count this request would succeed and change the password.
        QCOMPARE(code(fixture.post(kReset, tryRight)), 104);
        // The seeded password still works, so neither the wrong tries nor the late right one
        // changed the account.
        QVERIFY(!fixture.login().isEmpty());
    }

    void anExpiredCodeIsRefused()
    {
        qint64 now = 1765929600000;
        // The lambda refers to the local variable, so adding to now moves the service's time
        // without setting the clock again. The clock is set before the code is requested, so that
        // issue and use are measured on the same one.
        fixture.service().setClock([&now] { return now; });
        const QString printed = requestCode(kAccount, 200);
        // This is one millisecond past the lifetime, the first moment at which the code must
        // surely be refused. No real waiting is needed.
        now += DevStore::kCodeLifetimeMs + 1;
        const HttpResult reply = fixture.post(kReset,
            {{QStringLiteral("mobile"), kAccount},
                {QStringLiteral("pwd"), digest(QStringLiteral("late-pass"))},
                {QStringLiteral("code"), printed}});
        // An expired code gives the same 104 as a wrong one, and the login below shows that the
        // password was left alone.
        QCOMPARE(code(reply), 104);
        QVERIFY(!fixture.login().isEmpty());
    }

    void changesSurviveARestartAndResetStartsFromTheSeed()
    {
        const QString token = fixture.login();
        // The map is used for both updates. Inserting pid again replaces the first value, so the
        // refused request differs from the accepted one only in whose record it names.
        QVariantMap update = tokenHeaders(token);
        update.insert(QStringLiteral("pid"), QStringLiteral("1000001"));
        update.insert(QStringLiteral("pname"), QStringLiteral("陈总"));
        QCOMPARE(
            code(fixture.post(QStringLiteral("/tw/itOrgManagerService/updateOrgPersonBeanByPid"), update)),
            200);
        // Someone else's record is not the user's to change.
        update.insert(QStringLiteral("pid"), QStringLiteral("1000002"));
        QCOMPARE(
            code(fixture.post(QStringLiteral("/tw/itOrgManagerService/updateOrgPersonBeanByPid"), update)),
            403);

        const auto name = [&](const QString &token) {
            return data(fixture.post(kUserInfo, tokenHeaders(token)))
                .value(QStringLiteral("curUser"))
                .toMap()
                .value(QStringLiteral("pname"))
                .toString();
        };
        // A start without reset keeps the folder's data. Both the new name and the session must
        // survive, because the name is fetched with the token from before the restart.
        QVERIFY(fixture.start(false));
        QCOMPARE(name(token), QStringLiteral("陈总"));
        // With reset the data comes from the seed again, so the old token is unknown and gives
        // 402. A new login is needed to see that the name is the seeded one.
        QVERIFY(fixture.start(true));
        QCOMPARE(code(fixture.post(kUserInfo, tokenHeaders(token))), 402);
        QCOMPARE(name(fixture.login()), QStringLiteral("陈思远"));
    }

    void secretsAreNeitherStoredNorLoggedInClear()
    {
        const QString token = fixture.login();
        QVERIFY(!token.isEmpty());
        // The token is used once before the search, so that a request carrying it has passed
        // through the service and could have left it in the log or the database.
        QCOMPARE(code(fixture.post(kUserInfo, tokenHeaders(token))), 200);
        // The service is stopped before its files are read, so they are not in use while their
        // bytes are collected.
        fixture.stop();
        QByteArray everything = fileBytes(fixture.dataDir() + QStringLiteral("/devservice.log"));
        // The pattern takes in the database and any files beside it whose names begin with
        // state.db, since data can lie there too. The next check makes sure that something was
        // found to search.
        const QStringList files
            = QDir(fixture.dataDir()).entryList({QStringLiteral("state.db*")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString &file : files)
            everything += fileBytes(fixture.dataDir() + QLatin1Char('/') + file);
        QVERIFY(!everything.contains(token.toUtf8()));
        QVERIFY(!everything.contains(digest(kPassword).toUtf8()));
        QVERIFY(!everything.contains(kPassword.toUtf8()));
    }

    void everySeededPersonHasAnImAccountOfTheSameId()
    {
        const QJsonObject seed = QJsonDocument::fromJson(fileBytes(fixture.service().imSeedPath())).object();
        QSet<QString> accids;
        for (const QJsonValue &account : seed.value(QStringLiteral("accounts")).toArray())
            accids.insert(account.toObject().value(QStringLiteral("accid")).toString());
        const QList<QVariantMap> people = fixture.service().store().rows(QStringLiteral("person"));
        // The lower bound keeps the loop below from passing over an empty or nearly empty table.
        QVERIFY(people.size() >= 40);
        // A person's id is a number in the store and accid is text in the seed, so the id is
        // written in decimal before the lookup.
        for (const QVariantMap &person : people)
            QVERIFY(accids.contains(QString::number(person.value(QStringLiteral("id")).toLongLong())));
        for (const char *list : {"friends", "teams", "peers"})
            QVERIFY2(!seed.value(QLatin1String(list)).toArray().isEmpty(), list);
        // A friendship names two accounts, and both ends must exist in the seed.
        for (const QJsonValue &value : seed.value(QStringLiteral("friends")).toArray()) {
            const QJsonObject link = value.toObject();
            QVERIFY(accids.contains(link.value(QStringLiteral("accid")).toString()));
            QVERIFY(accids.contains(link.value(QStringLiteral("peer")).toString()));
        }
        for (const QJsonValue &value : seed.value(QStringLiteral("teams")).toArray()) {
            // A member is its account, or a record of it (a manager, a muted member, a team card).
            for (const QJsonValue &member : value.toObject().value(QStringLiteral("members")).toArray())
                QVERIFY(accids.contains(member.isObject()
                        ? member.toObject().value(QStringLiteral("accid")).toString()
                        : member.toString()));
        }
        // The delivery team of 60 names its manager, its muted member and team cards.
        QJsonArray delivery;
        // If no team has this id, the array stays empty and the size check reports 0 against 60.
        for (const QJsonValue &value : seed.value(QStringLiteral("teams")).toArray())
            if (value.toObject().value(QStringLiteral("tid")).toString() == QLatin1String("6000501"))
                delivery = value.toObject().value(QStringLiteral("members")).toArray();
        QCOMPARE(delivery.size(), 60);
        QMap<QString, QJsonObject> records;
        // The records are keyed by account id, so the checks below do not depend on the order of
        // members in the file.
        for (const QJsonValue &member : delivery)
            records.insert(member.toObject().value(QStringLiteral("accid")).toString(), member.toObject());
        QCOMPARE(records.value(QStringLiteral("1000003")).value(QStringLiteral("type")).toInt(), 2);
        QVERIFY(records.value(QStringLiteral("1000305")).value(QStringLiteral("mute")).toBool());
        QCOMPARE(records.value(QStringLiteral("1000011")).value(QStringLiteral("nick")).toString(),
            QStringLiteral("设计-周"));
        QCOMPARE(records.value(QStringLiteral("1000005")).value(QStringLiteral("type")).toInt(), 0);
    }

    void everyChatTeamOfTheUserBelongsToOneGroupCompanyOrProject()
    {
        const QJsonObject seed = QJsonDocument::fromJson(fileBytes(fixture.service().imSeedPath())).object();
        // Every company and discussion group names a chat team of its own kind.
        QMap<QString, qint64> owners; // team id -> record
        // This loop goes from the records to the chat teams. Records of other categories and those
        // that name no team are skipped.
        for (const QVariantMap &task : fixture.service().store().rows(QStringLiteral("task"))) {
            const int category = task.value(QStringLiteral("tcategory")).toInt();
            const QString team = task.value(QStringLiteral("teamId")).toString();
            if ((category != 4 && category != 5) || team.isEmpty())
                continue;
            const qint64 id = task.value(QStringLiteral("id")).toLongLong();
            // Two records sharing one chat team would leave it unclear where the chat belongs, so
            // a second mention fails with the team's id in the message.
            QVERIFY2(!owners.contains(team), qPrintable(team + QStringLiteral(" named twice")));
            owners.insert(team, id);
            bool found = false;
            for (const QJsonValue &value : seed.value(QStringLiteral("teams")).toArray()) {
                const QJsonObject info = value.toObject();
                if (info.value(QStringLiteral("tid")).toString() != team)
                    continue;
                found = true;
                // server_custom is JSON text stored inside a JSON string, so it is parsed a second
                // time. Text that does not parse gives an empty object, and the category then
                // reads 0 and fails.
                const QJsonObject custom
                    = QJsonDocument::fromJson(info.value(QStringLiteral("server_custom")).toString().toUtf8())
                          .object();
                QCOMPARE(custom.value(QStringLiteral("tCategory")).toInt(), category);
                // The link must hold both ways: the record names the team, and the team's own data
                // names the record's id, as text.
                QCOMPARE(custom.value(QStringLiteral("taskId")).toString(), QString::number(id));
            }
            QVERIFY2(found, qPrintable(team));
        }
        // The seeded user reaches each of his chat teams from the group,
        // company or project it belongs to.
        for (const QJsonValue &value : seed.value(QStringLiteral("teams")).toArray()) {
            const QJsonObject info = value.toObject();
            // Membership is worked out over both forms a member can take, plain id or record. The
            // owner counts as well, even if the member list leaves him out.
            bool member = false;
            for (const QJsonValue &m : info.value(QStringLiteral("members")).toArray())
                member = member
                    || (m.isObject() ? m.toObject().value(QStringLiteral("accid")).toString() : m.toString())
                        == QLatin1String("1000001");
            member = member || info.value(QStringLiteral("owner")).toString() == QLatin1String("1000001");
            if (!member)
                continue;
            const QJsonObject custom
                = QJsonDocument::fromJson(info.value(QStringLiteral("server_custom")).toString().toUtf8())
                      .object();
            // taskId must be non-empty text, as toString() gives an empty string for a JSON
            // number. This also covers project teams, which the first loop passes over.
            QVERIFY2(!custom.value(QStringLiteral("taskId")).toString().isEmpty(),
                qPrintable(info.value(QStringLiteral("name")).toString()));
        }
    }

    void malformedHttpIsRefusedAndTheServiceGoesOn_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("garbage") << QByteArray("\x16\x03\x01 hello\r\n\r\n") << QByteArray("400");
        QTest::newRow("header without colon")
            << QByteArray("POST /tw/userService/login HTTP/1.1\r\nuserName 138\r\n\r\n") << QByteArray("400");
        QTest::newRow("bad length") << QByteArray(
            "POST /tw/userService/login HTTP/1.1\r\nContent-Length: -5\r\n\r\n")
                                    << QByteArray("400");
        // No body follows the headers, so the refusal has to come from the announced length alone,
        // before any of the body is awaited.
        QTest::newRow("body too large")
            << QByteArray("POST /tc/spaceService/uploadFile HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n")
            << QByteArray("413");
        // With two lengths the rest of a body could pass for a next request.
        QTest::newRow("two lengths") << QByteArray(
            "POST /tw/userService/login HTTP/1.1\r\nContent-Length: 0\r\nContent-Length: 44\r\n\r\n"
            "GET /tc/userService/findUserInfo HTTP/1.1\r\n\r\n")
                                     << QByteArray("400");
        // The second name is in lower case, and header names do not depend on case. Two lengths
        // are refused even when they agree.
        QTest::newRow("two equal lengths") << QByteArray(
            "POST /tw/userService/login HTTP/1.1\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\n{}")
                                           << QByteArray("400");
        // A lenient number parser would take "+2" as 2, and the two bytes of body would fit it.
        // The length must be plain digits.
        QTest::newRow("signed length")
            << QByteArray("POST /tw/userService/login HTTP/1.1\r\nContent-Length: +2\r\n\r\n{}")
            << QByteArray("400");
        QTest::newRow("list of lengths")
            << QByteArray("POST /tw/userService/login HTTP/1.1\r\nContent-Length: 2, 2\r\n\r\n{}")
            << QByteArray("400");
        // The limit depends on the path: 9000000 bytes are too many for a login, while the earlier
        // row tries the upload path with a far larger number.
        QTest::newRow("large body that is no upload")
            << QByteArray("POST /tw/userService/login HTTP/1.1\r\nContent-Length: 9000000\r\n\r\n")
            << QByteArray("413");
        // This request is well formed but uses a way of sending a body that the service does not
        // offer, hence 501 and not 400.
        QTest::newRow("chunked body")
            << QByteArray("POST /tw/userService/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n")
            << QByteArray("501");
    }
    void malformedHttpIsRefusedAndTheServiceGoesOn()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        // A raw socket is used because the network manager builds correct requests by itself and
        // could not send these.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, fixture.service().port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(request);
        QByteArray answer;
        // The service runs in this process, so the event loop has to turn for it to answer, which
        // this macro does while it waits. The condition is evaluated repeatedly, and += gathers an
        // answer that comes in pieces.
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll()).contains("\r\n"), 10000);
        QVERIFY2(answer.startsWith("HTTP/1.1 " + status), answer.constData());
        // A normal login after the refusal shows that the bad request did not stop the service.
        QVERIFY(!fixture.login().isEmpty());
    }

    void everyHandledPathIsOneTheClientSends()
    {
        QSet<QString> client;
        // The client's paths are brought into the form the handler table uses, otherwise equal
        // paths could differ in spelling.
        for (const QString &path : clientpath::all())
            client.insert(HandlerTable::tablePath(path));
        // The updater's requests, which the client's table does not hold.
        client.insert(handlers::updaterVersionPath());
        client.insert(handlers::updaterPackagePrefix());
        // The back-office login pages, which the browser opens.
        client.insert(handlers::backstagePagesPrefix());
        // A share link's page, which the browser opens.
        client.insert(handlers::sharePagesPrefix());
        // The check goes one way: a handler for a path nobody sends fails here, while a client
        // path without a handler does not.
        for (const QString &path : fixture.service().table().paths())
            QVERIFY2(client.contains(path), qPrintable(path));
    }
};

ORV_TEST_CLASS(TestDevServiceAccounts);
#include "tst_devserviceaccounts.moc"
