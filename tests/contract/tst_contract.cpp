// The client and the local service agree on every request kind: each kind
// goes out through the client's own web service (its header code, its URL
// table pointed at the service, its reply routing) with the parameters the
// client's request code writes, and its answer must be one the client reads:
// routed to the kind's own response signal, accepted by the envelope check and
// in the form the kind's reader takes. A "no handler" answer, a refusal or a
// record in another form fails the kind's row.
#include "contractcases.h"
#include "devservicefixture.h"

#include <core/cjsonhelper.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <devservice/server/devstore.h>
#include <support/testregistry.h>

#include <QHash>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <functional>

namespace {

struct ReplyRoute
{
    int kind;
    CWebService::ResponseSignal signal;
    const char *name;
};

const ReplyRoute kRoutes[] = {
#define ORV_KIND(group, name, value, shown)
#define ORV_KIND_REPLY(group, name, value, shown, signal) {value, &CWebService::signal, #signal},
#include <core/kinds/kinds.def>
#undef ORV_KIND
#undef ORV_KIND_REPLY
};

// Kinds the web service routes by a rule of its own rather than by the table.
const QSet<int> kRoutedByRule {MethodType_AddFriendForce, MethodType_DeleteFriend};

QString routeOf(int kind)
{
    for (const ReplyRoute &route : kRoutes) {
        if (route.kind == kind)
            return QString::fromLatin1(route.name);
    }
    return QString();
}

struct Answer
{
    QString signal;
    QVariantMap reply;
    bool failed = false;
};

// Empty when the client's reader of the kind takes `reply`, else what is wrong.
QString readFailure(const contract::Case &row, const QVariantMap &reply)
{
    const QVariant data = reply.value(QStringLiteral("data"));
    switch (row.read) {
    case contract::Read::Ok:
        return QString();
    case contract::Read::UserResult: {
        QString token;
        int code = 0;
        return ReadUserServiceResult(reply, token, code) ? QString()
                                                         : QStringLiteral("no result 200 in \"data\"");
    }
    case contract::Read::List:
        if (data.type() != QVariant::List)
            return QStringLiteral("\"data\" is no array");
        return row.seeded && data.toList().isEmpty() ? QStringLiteral("the seeded records are missing")
                                                     : QString();
    case contract::Read::Page: {
        const QVariant list = readerutil::toObject(data).value(QStringLiteral("list"));
        if (list.type() != QVariant::List)
            return QStringLiteral("\"data\" holds no array \"list\"");
        return row.seeded && list.toList().isEmpty() ? QStringLiteral("the seeded records are missing")
                                                     : QString();
    }
    case contract::Read::Object:
        return readerutil::isObject(data) && !data.toMap().isEmpty()
            ? QString()
            : QStringLiteral("\"data\" is no record");
    }
    return QStringLiteral("no reader");
}

// A value "@kind:id:field" stands for that field of a stored record, for
// ids the service gives out as it loads its seed (stored files); the id
// "last" names the newest record of the kind, one an earlier row made.
// "@sms:mobile:purpose" stands for the verification code the service
// "sent" to that number for that purpose (codeOf). Anything else is sent as
// it is; a value that names nothing goes to `missing`.
using CodeOf = std::function<QString(const QString &mobile, const QString &purpose)>;

QVariant resolved(DevStore &store, const CodeOf &codeOf, const QVariant &value, QStringList &missing)
{
    if (value.type() == QVariant::List) {
        QVariantList list;
        for (const QVariant &each : value.toList())
            list.append(resolved(store, codeOf, each, missing));
        return list;
    }
    if (value.type() == QVariant::Map) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = resolved(store, codeOf, it.value(), missing);
        return map;
    }
    const QString text = value.toString();
    if (value.type() != QVariant::String || !text.startsWith(QLatin1Char('@')))
        return value;
    const QStringList parts = text.mid(1).split(QLatin1Char(':'));
    if (parts.size() == 3 && parts.at(0) == QLatin1String("sms")) {
        const QString code = codeOf(parts.at(1), parts.at(2));
        if (code.isEmpty())
            missing.append(text);
        return code;
    }
    QVariantMap row;
    if (parts.size() == 3 && parts.at(1) == QLatin1String("last")) {
        for (const QVariantMap &each : store.rows(parts.at(0))) {
            if (each.value(QStringLiteral("id")).toLongLong() > row.value(QStringLiteral("id")).toLongLong())
                row = each;
        }
    } else if (parts.size() == 3) {
        row = store.row(parts.at(0), parts.at(1).toLongLong());
    }
    const QVariant field = parts.size() == 3 ? row.value(parts.at(2)) : QVariant();
    if (!field.isValid() || field.toString().isEmpty()) {
        missing.append(text);
        return value;
    }
    // Stored numbers come back as doubles: sent as the client writes ids.
    return field.type() == QVariant::Double ? QString::number(field.toLongLong()) : field.toString();
}

} // namespace

class TestServiceContract : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    QThread networkThread;
    CWebService *web = nullptr;
    QString token;
    QHash<QString, QString> codes; // by "mobile:purpose"
    int lastTag = 0;
    QHash<int, Answer> answers; // by the request's tag

    void record(const QVariant &tag, const QString &signal, const QVariantMap &reply)
    {
        const int id = tag.toInt();
        if (!answers.contains(id))
            answers.insert(id, Answer {signal, reply, false});
    }

    // Sends one request as the data managers do and waits for its answer.
    bool send(int kind, const QString &url, const QVariantMap &headers, const QVariant &body, Answer &out)
    {
        const int tag = ++lastTag;
        const QVariantMap callTag {{QStringLiteral("type"), kind}, {QStringLiteral("tag"), tag}};
        web->callService(callTag, url, headers, body);
        if (!QTest::qWaitFor([this, tag] { return answers.contains(tag); }, 60000))
            return false;
        out = answers.take(tag);
        return true;
    }

    // The last code the service "sent" to the number for the purpose; asked
    // for first, as the login window asks, when none was sent yet.
    QString smsCode(const QString &mobile, const QString &purpose)
    {
        const QString key = mobile + QLatin1Char(':') + purpose;
        if (!codes.contains(key))
            fixture.post(QUrl(g_url_sms_sendCode).path(),
                {{QStringLiteral("mobile"), mobile}, {QStringLiteral("typeFlag"), purpose}});
        return codes.value(key);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fixture.start(true));
        connect(&fixture.service(), &DevService::codeSent, this,
            [this](const QString &mobile, int purpose, const QString &code) {
                codes.insert(mobile + QLatin1Char(':') + QString::number(purpose), code);
            });
        ServiceUrls::build(fixture.service().baseUrl());
        web = new CWebService;
        web->moveToThread(&networkThread);
        networkThread.start();
        for (const ReplyRoute &route : kRoutes) {
            const QString name = QString::fromLatin1(route.name);
            connect(web, route.signal, this,
                [this, name](const QVariant &tag, const QVariantMap &reply) { record(tag, name, reply); });
        }
        connect(web, &CWebService::signal_request_failed, this, [this](int, const QVariant &tag, int) {
            answers.insert(tag.toInt(), Answer {QString(), QVariantMap(), true});
        });
        Answer login;
        QVERIFY(send(MethodType_Login, g_url_userService_login,
            {{QStringLiteral("userName"), devtest::kAccount},
                {QStringLiteral("passWord"), devtest::digest(devtest::kPassword)},
                {QStringLiteral("versionNo"), QStringLiteral("1.0.0")}},
            QVariant(), login));
        int code = 0;
        QVERIFY(ReadUserServiceResult(login.reply, token, code));
        QVERIFY(!token.isEmpty());
    }
    void cleanupTestCase()
    {
        CWebService *doomed = web;
        QMetaObject::invokeMethod(
            doomed, [doomed] { delete doomed; }, Qt::BlockingQueuedConnection);
        networkThread.quit();
        networkThread.wait();
        fixture.stop();
    }

    void everyKindIsAnsweredInTheFormTheClientReads_data()
    {
        QTest::addColumn<int>("index");
        const std::vector<contract::Case> &all = contract::cases();
        for (int i = 0; i < int(all.size()); ++i)
            QTest::newRow(qPrintable(methodTypeName(all[size_t(i)].kind))) << i;
    }
    void everyKindIsAnsweredInTheFormTheClientReads()
    {
        QFETCH(int, index);
        const contract::Case &row = contract::cases()[size_t(index)];
        const QString url = row.url ? *row.url : g_typeUrls.value(row.kind);
        QVERIFY2(!url.isEmpty(), "the URL table has no address for the kind");
        QStringList missing;
        const CodeOf codeOf
            = [this](const QString &mobile, const QString &purpose) { return smsCode(mobile, purpose); };
        QVariantMap headers = resolved(fixture.service().store(), codeOf, row.headers, missing).toMap();
        const QVariant body = resolved(fixture.service().store(), codeOf, row.body, missing);
        QVERIFY2(
            missing.isEmpty(), qPrintable(QStringLiteral("not stored: ") + missing.join(QLatin1Char(' '))));
        headers.insert(QStringLiteral("proxyUserToken"), token);
        Answer answer;
        QVERIFY(send(row.kind, url, headers, body, answer));
        QVERIFY2(!answer.failed, "no answer");
        if (!kRoutedByRule.contains(row.kind))
            QCOMPARE(answer.signal, routeOf(row.kind));
        const QString message = answer.reply.value(QStringLiteral("message")).toString();
        if (row.defect)
            QEXPECT_FAIL("", row.defect, Abort);
        QVERIFY2(IsResponseOk(answer.reply),
            qPrintable(QStringLiteral("%1 %2: %3")
                           .arg(url.mid(url.indexOf(QLatin1String("/t"))))
                           .arg(answer.reply.value(QStringLiteral("code")).toString(), message)));
        const QString failure = readFailure(row, answer.reply);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Every kind with a response signal is either sent above or listed with
    // the reason it is not; none is both, none twice.
    void everyKindIsSentOrLeftOutWithItsReason()
    {
        QHash<int, int> seen;
        for (const contract::Case &row : contract::cases())
            ++seen[row.kind];
        for (const contract::LeftOut &out : contract::leftOut()) {
            ++seen[out.kind];
            QVERIFY2(qstrlen(out.reason) > 0, qPrintable(methodTypeName(out.kind)));
        }
        for (const ReplyRoute &route : kRoutes)
            QVERIFY2(seen.value(route.kind) == 1, qPrintable(methodTypeName(route.kind)));
    }
};

ORV_TEST_CLASS(TestServiceContract, "net");
#include "tst_contract.moc"
