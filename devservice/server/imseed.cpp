#include <devservice/server/devstore.h>
#include <devservice/server/imseed.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace imseed {

namespace {

    QString idText(const QVariant &value)
    {
        return QString::number(value.toLongLong());
    }

    QJsonArray idTexts(const QVariant &list)
    {
        QJsonArray out;
        for (const QVariant &id : list.toList())
            out.append(idText(id));
        return out;
    }

} // namespace

QByteArray build(const DevStore &store)
{
    QJsonArray accounts;
    for (const QVariantMap &person : store.rows(QStringLiteral("person"))) {
        accounts.append(QJsonObject {
            {QStringLiteral("accid"), idText(person.value(QStringLiteral("id")))},
            {QStringLiteral("name"), person.value(QStringLiteral("pname")).toString()},
            {QStringLiteral("icon"), QString()},
            {QStringLiteral("sign"), person.value(QStringLiteral("_sign")).toString()},
            {QStringLiteral("gender"), person.value(QStringLiteral("sex")).toInt()},
            {QStringLiteral("mobile"), person.value(QStringLiteral("phone1")).toString()},
            {QStringLiteral("email"), person.value(QStringLiteral("email1")).toString()},
        });
    }
    QJsonArray friends;
    for (const QVariantMap &link : store.rows(QStringLiteral("friend"))) {
        friends.append(QJsonObject {
            {QStringLiteral("accid"), idText(link.value(QStringLiteral("_owner")))},
            {QStringLiteral("peer"), idText(link.value(QStringLiteral("personId")))},
            {QStringLiteral("alias"), link.value(QStringLiteral("remarkName")).toString()},
        });
    }
    QJsonArray teams;
    for (const QVariantMap &team : store.rows(QStringLiteral("imTeam"))) {
        teams.append(QJsonObject {
            {QStringLiteral("tid"), idText(team.value(QStringLiteral("id")))},
            {QStringLiteral("name"), team.value(QStringLiteral("name")).toString()},
            {QStringLiteral("type"), team.value(QStringLiteral("type")).toInt()},
            {QStringLiteral("owner"), idText(team.value(QStringLiteral("owner")))},
            {QStringLiteral("members"), idTexts(team.value(QStringLiteral("members")))},
            {QStringLiteral("intro"), team.value(QStringLiteral("intro")).toString()},
            {QStringLiteral("announcement"), team.value(QStringLiteral("announcement")).toString()},
        });
    }
    QJsonArray peers;
    for (const QVariantMap &peer : store.rows(QStringLiteral("imPeer"))) {
        peers.append(QJsonObject {
            {QStringLiteral("accid"), idText(peer.value(QStringLiteral("id")))},
            {QStringLiteral("replies"), peer.value(QStringLiteral("replies"), true).toBool()},
            {QStringLiteral("typing"), peer.value(QStringLiteral("typing"), false).toBool()},
        });
    }
    const QJsonObject root {
        {QStringLiteral("accounts"), accounts},
        {QStringLiteral("friends"), friends},
        {QStringLiteral("teams"), teams},
        {QStringLiteral("peers"), peers},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace imseed
