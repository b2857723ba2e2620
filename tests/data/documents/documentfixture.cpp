#include "documentfixture.h"
#include "tsanqueue.h"

#include <core/serviceurls.h>
#include <data/cusermanager.h>
#include <support/testregistry.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>

namespace doctest {

const QString kToken = QStringLiteral("tok-documents-7c1e-secret");

ServiceFixture::ServiceFixture()
{
    orderQueuedSignalsForTsan();
    UserInfo user;
    user.proxyUserToken = kToken;
    user.curUser.id = kUserId;
    CUserManager::instance()->setUserInfo(user);
}

bool ServiceFixture::start()
{
    server.close();
    server.clearRoutes();
    server.clearRequests();
    const QString base = server.listen();
    if (base.isEmpty())
        return false;
    server.setDefaultAnswer(orvtest::Answer::envelope(500, QVariant(), QStringLiteral("not scripted")));
    ServiceUrls::build(base);
    // The user is logged in once: the hub's thread reads the record while
    // replies arrive, so later cases leave it alone.
    if (CUserManager::instance()->currentUserInfo().proxyUserToken != kToken) {
        UserInfo user;
        user.proxyUserToken = kToken;
        user.curUser.id = kUserId;
        CUserManager::instance()->setUserInfo(user);
    }
    CDocumentCenter::instance()->resetForTesting();
    return true;
}

void ServiceFixture::answer(
    const QString &path, const QByteArray &dataJson, const QVariant &code, const QString &message)
{
    server.route("POST", path, orvtest::Answer::envelopeRaw(code, dataJson, message));
}

void ServiceFixture::answerEnvelope(const QString &path, const QByteArray &envelopeJson)
{
    server.route("POST", path, orvtest::Answer::raw(envelopeJson, "application/json"));
}

void ServiceFixture::answerFile(const QString &path, const QString &fixture)
{
    answer(path, fixtureBytes(fixture));
}

QList<orvtest::RecordedRequest> ServiceFixture::requestsTo(const QString &path, int n)
{
    QList<orvtest::RecordedRequest> requests;
    for (int round = 0; round < 100; ++round) {
        requests = server.requestsTo(path);
        if (requests.size() >= n)
            break;
        server.waitForRequests(server.requestCount() + 1, 50);
    }
    return requests;
}

QByteArray fixtureBytes(const QString &name)
{
    QFile file(orvtest::dataPath(QStringLiteral("documents/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture missing: %s", qPrintable(name));
    return file.readAll();
}

QByteArray recordList(qint64 firstId, int count, qint64 parentId, int ownerType)
{
    QJsonArray list;
    const QDateTime base(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        QJsonObject record;
        record.insert(QStringLiteral("id"), firstId + i);
        record.insert(QStringLiteral("title"), QStringLiteral("文档%1").arg(firstId + i));
        record.insert(QStringLiteral("parentId"), parentId);
        record.insert(QStringLiteral("ownerType"), ownerType);
        record.insert(QStringLiteral("atype"), 2);
        record.insert(
            QStringLiteral("createDate"), double(base.addSecs(60 * (firstId + i)).toMSecsSinceEpoch()));
        list.append(record);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

HubLog::HubLog()
{
    watch("getdocumentcenter", &CDocumentCenter::signal_response_getdocumentcenter);
    watch("getdocument", &CDocumentCenter::signal_response_getdocument);
    watch("deletedocument", &CDocumentCenter::signal_response_deletedocument);
    watch("getprojectdoc", &CDocumentCenter::signal_response_getprojectdoc);
    watch("getprojectcombinedoc", &CDocumentCenter::signal_response_getprojectcombinedoc);
    watch("getsharedoc", &CDocumentCenter::signal_response_getsharedoc);
    watch("getdocversion", &CDocumentCenter::signal_response_getdocversion);
    watch("updatedocperm", &CDocumentCenter::signal_response_updatedocperm);
    watch("updatedocstatus", &CDocumentCenter::signal_response_updatedocstatus);
    watch("updateLockStatus", &CDocumentCenter::signal_response_updateLockStatus);
    watch("updatefilecolortag", &CDocumentCenter::signal_response_updatefilecolortag);
    watch("uploaddoc", &CDocumentCenter::signal_response_uploaddoc);
    watch("copyto", &CDocumentCenter::signal_response_copyto);
    watch("getprojecttemplate", &CDocumentCenter::signal_response_getprojecttemplate);
    watch("getmydirsdocument", &CDocumentCenter::signal_response_getmydirsdocument);
    watch("querydocument", &CDocumentCenter::signal_response_querydocument);
    watch("queryTeamdocument", &CDocumentCenter::signal_response_queryTeamdocument);
    watch("sendToFriend", &CDocumentCenter::signal_response_sendToFriend);
    watch("ShareToFriend", &CDocumentCenter::signal_response_ShareToFriend);
    watch("moveDocment", &CDocumentCenter::signal_response_moveDocment);
    watch("upLoadCopy", &CDocumentCenter::signal_response_upLoadCopy);
    watch("errorMessage", &CDocumentCenter::signal_errorMessage);
    watch("getfolderpath", &CDocumentCenter::signal_response_getfolderpath);
    watch("getrecyclebinfilelist", &CDocumentCenter::signal_response_getrecyclebinfilelist);
    watch("deleterecyclebinfiles", &CDocumentCenter::signal_response_deleterecyclebinfiles);
}

int HubLog::count(const QString &name) const
{
    return int(std::count_if(
        emissions.cbegin(), emissions.cend(), [&name](const Emission &e) { return e.name == name; }));
}

QVariantList HubLog::last(const QString &name) const
{
    for (auto it = emissions.crbegin(); it != emissions.crend(); ++it) {
        if (it->name == name)
            return it->args;
    }
    return QVariantList();
}

QStringList HubLog::names() const
{
    QStringList result;
    for (const Emission &e : emissions)
        result.append(e.name);
    return result;
}

QList<QPair<QByteArray, QByteArray>> ownHeaders(const orvtest::RecordedRequest &request)
{
    static const QList<QByteArray> common = {"host", "content-type", "content-length", "equipment-type",
        "connection", "accept-encoding", "accept-language", "user-agent", "mime-version"};
    QList<QPair<QByteArray, QByteArray>> own;
    for (const auto &line : request.headerLines) {
        if (!common.contains(line.first.toLower()))
            own.append(line);
    }
    std::sort(own.begin(), own.end());
    return own;
}

bool ReplyBarrier::waitFor(int n, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (m_count->load() < n) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    // The hub's signals were queued before the count moved.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return true;
}

} // namespace doctest
