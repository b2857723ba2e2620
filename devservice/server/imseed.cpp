/*
 * Turns the rows of a DevStore into one JSON document that describes a chat world: accounts,
 * friends, teams, scripted peers, mute and black marks and earlier messages. The build function
 * walks one kind of row after another, and small helpers turn ids into text and shape the team
 * members. Files are not embedded: head pictures and message media add a pair of address and disk
 * path to a shared "files" list, so that list is complete only after both the person and the
 * message loops. Nothing is written to the store here; the result is returned as bytes.
 */
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/imseed.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPair>

namespace imseed {

namespace {

    // Ids leave as decimal text, which keeps every digit of a 64-bit value even for a reader that
    // takes JSON numbers as doubles. A missing or non-numeric value becomes "0", not an empty
    // string, so callers for which absence matters must test for the key first.
    QString idText(const QVariant &value)
    {
        return QString::number(value.toLongLong());
    }

    // Keeps order and duplicates. A missing list converts to an empty one, so the result is then
    // an empty array.
    QJsonArray idTexts(const QVariant &list)
    {
        QJsonArray out;
        for (const QVariant &id : list.toList())
            out.append(idText(id));
        return out;
    }

    // The members of a team: plain accounts, or records where the team names
    // managers ("managers"), muted members ("muted") or team cards ("nicks",
    // account -> card).
    QJsonArray teamMembers(const QVariantMap &team)
    {
        // All three lists go through idText, so the contains() checks below compare text with
        // text, whether the store held the ids as numbers or as strings.
        const QJsonArray ids = idTexts(team.value(QStringLiteral("members")));
        const QJsonArray managers = idTexts(team.value(QStringLiteral("managers")));
        const QJsonArray muted = idTexts(team.value(QStringLiteral("muted")));
        const QVariantMap nicks = team.value(QStringLiteral("nicks")).toMap();
        // The element type of the result depends on this test: strings here, objects below. A
        // reader of "members" has to accept both forms.
        if (managers.isEmpty() && muted.isEmpty() && nicks.isEmpty())
            return ids;
        QJsonArray members;
        // Only ids in "members" produce a record; a manager, muted id or card for somebody else is
        // dropped. With members 5 and 7 and managers 7, account 5 gets type 0 and account 7 gets
        // type 2. The keys of "nicks" must be the same decimal text as the ids, or the card comes
        // out empty.
        for (const QJsonValue &id : ids) {
            const QString accid = id.toString();
            members.append(QJsonObject {
                {QStringLiteral("accid"), accid},
                {QStringLiteral("type"), managers.contains(accid) ? 2 : 0},
                {QStringLiteral("nick"), nicks.value(accid).toString()},
                {QStringLiteral("mute"), muted.contains(accid)},
            });
        }
        return members;
    }

} // namespace

// Assembles the whole seed. baseUrl is put directly before paths that begin with a slash, and
// filesDir is joined to a stored file's id with a slash, so the file on disk is expected to be
// named by that number alone.
QByteArray build(const DevStore &store, const QString &baseUrl, const QString &filesDir)
{
    QJsonArray accounts;
    QJsonArray files;
    for (const QVariantMap &person : store.rows(QStringLiteral("person"))) {
        // A head picture is a picture document (kind 7) with a stored file.
        QString icon = person.value(QStringLiteral("picon")).toString();
        // An empty or non-numeric "picon" looks up id 0. If no suitable picture comes back, the
        // test below fails and the icon is cleared.
        const QVariantMap picture = store.row(documentrecords::kind(), icon.toLongLong());
        const qint64 fileId = picture.value(QStringLiteral("_fileId")).toLongLong();
        if (picture.value(QStringLiteral("atype")).toInt() == 7 && fileId > 0) {
            // The account's "icon" stays the bare document id; the full address appears only in
            // this entry, which ties it to the file on disk.
            files.append(QJsonObject {
                {QStringLiteral("url"),
                    QStringLiteral("%1/tc/spaceService/showPIcon/%2/66/66").arg(baseUrl, icon)},
                {QStringLiteral("path"), filesDir + QLatin1Char('/') + QString::number(fileId)},
            });
        } else {
            icon.clear();
        }
        accounts.append(QJsonObject {
            {QStringLiteral("accid"), idText(person.value(QStringLiteral("id")))},
            {QStringLiteral("name"), person.value(QStringLiteral("pname")).toString()},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("sign"), person.value(QStringLiteral("_sign")).toString()},
            {QStringLiteral("gender"), person.value(QStringLiteral("sex")).toInt()},
            {QStringLiteral("mobile"), person.value(QStringLiteral("phone1")).toString()},
            {QStringLiteral("email"), person.value(QStringLiteral("email1")).toString()},
        });
    }
    // Keyed by owner and peer in that order, so the alias A gives B is separate from the one B
    // gives A. If a pair occurs twice, the later row replaces the earlier.
    QMap<QPair<QString, QString>, QString> aliases;
    for (const QVariantMap &alias : store.rows(QStringLiteral("imAlias")))
        aliases.insert(qMakePair(idText(alias.value(QStringLiteral("owner"))),
                           idText(alias.value(QStringLiteral("peer")))),
            alias.value(QStringLiteral("alias")).toString());
    QJsonArray friends;
    // Each row gives one direction only; a mutual friendship needs two rows.
    for (const QVariantMap &link : store.rows(QStringLiteral("friend"))) {
        const QString owner = idText(link.value(QStringLiteral("_owner")));
        const QString peer = idText(link.value(QStringLiteral("personId")));
        // An imAlias entry wins over the row's own "remarkName", even when that alias is empty,
        // because the fallback applies only if the pair is absent from the map.
        friends.append(QJsonObject {
            {QStringLiteral("accid"), owner},
            {QStringLiteral("peer"), peer},
            {QStringLiteral("alias"),
                aliases.value(qMakePair(owner, peer), link.value(QStringLiteral("remarkName")).toString())},
        });
    }
    QJsonArray teams;
    for (const QVariantMap &team : store.rows(QStringLiteral("imTeam"))) {
        // The custom row shares the team's id. Without one, serverCustom stays empty and
        // "server_custom" becomes an empty string.
        const QVariantMap custom
            = store.row(QStringLiteral("imTeamCustom"), team.value(QStringLiteral("id")).toLongLong());
        QJsonObject serverCustom;
        if (!custom.isEmpty())
            serverCustom = QJsonObject {
                {QStringLiteral("tCategory"), custom.value(QStringLiteral("tCategory")).toInt()},
                {QStringLiteral("taskId"), custom.value(QStringLiteral("taskId")).toString()}};
        // "server_custom" is JSON packed into a string, not a nested object: category 3 and task
        // 12 give the text {"tCategory":3,"taskId":"12"}, which the reader must parse a second
        // time.
        teams.append(QJsonObject {
            {QStringLiteral("server_custom"),
                serverCustom.isEmpty()
                    ? QString()
                    : QString::fromUtf8(QJsonDocument(serverCustom).toJson(QJsonDocument::Compact))},
            {QStringLiteral("tid"), idText(team.value(QStringLiteral("id")))},
            {QStringLiteral("name"), team.value(QStringLiteral("name")).toString()},
            {QStringLiteral("type"), team.value(QStringLiteral("type")).toInt()},
            {QStringLiteral("owner"), idText(team.value(QStringLiteral("owner")))},
            {QStringLiteral("members"), teamMembers(team)},
            {QStringLiteral("intro"), team.value(QStringLiteral("intro")).toString()},
            {QStringLiteral("announcement"), team.value(QStringLiteral("announcement")).toString()},
        });
    }
    // Holds one team per peer; a later row for the same peer replaces the earlier. An applicant
    // shows up in the output only if it also has an imPeer row.
    QMap<QString, QString> applicants; // peer -> team
    for (const QVariantMap &applicant : store.rows(QStringLiteral("imApplicant")))
        applicants.insert(
            idText(applicant.value(QStringLiteral("id"))), idText(applicant.value(QStringLiteral("team"))));
    QJsonArray peers;
    for (const QVariantMap &peer : store.rows(QStringLiteral("imPeer"))) {
        // A peer replies unless its row says otherwise, and shows typing only when told to.
        // "says_to" and "applies_to" are tested for presence first, since idText would turn a
        // missing value into "0", which no longer reads as "none".
        peers.append(QJsonObject {
            {QStringLiteral("accid"), idText(peer.value(QStringLiteral("id")))},
            {QStringLiteral("replies"), peer.value(QStringLiteral("replies"), true).toBool()},
            {QStringLiteral("typing"), peer.value(QStringLiteral("typing"), false).toBool()},
            // How the peer meets a call ("accept", "refuse", "busy", "" never
            // answers) and when it calls the account after a login (0 never).
            {QStringLiteral("call"), peer.value(QStringLiteral("call")).toString()},
            {QStringLiteral("calls_in_ms"), peer.value(QStringLiteral("calls_in_ms")).toInt()},
            // How the peer meets a whiteboard ("accept" draws back, "" never answers).
            {QStringLiteral("whiteboard"), peer.value(QStringLiteral("whiteboard")).toString()},
            // What the peer writes on its own a while after a login: to the
            // team "says_to", or to the account when none is named.
            {QStringLiteral("says"), peer.value(QStringLiteral("says")).toString()},
            {QStringLiteral("says_to"),
                peer.contains(QStringLiteral("says_to")) ? idText(peer.value(QStringLiteral("says_to")))
                                                         : QString()},
            {QStringLiteral("says_in_ms"), peer.value(QStringLiteral("says_in_ms")).toInt()},
            {QStringLiteral("applies_to"),
                applicants.contains(idText(peer.value(QStringLiteral("id"))))
                    ? applicants.value(idText(peer.value(QStringLiteral("id"))))
                    : QString()},
        });
    }
    QJsonArray muteBlack;
    for (const QVariantMap &relation : store.rows(QStringLiteral("imRelation"))) {
        muteBlack.append(QJsonObject {
            {QStringLiteral("accid"), idText(relation.value(QStringLiteral("accid")))},
            {QStringLiteral("is_black"), relation.value(QStringLiteral("black")).toBool()},
            {QStringLiteral("is_mute"), relation.value(QStringLiteral("mute")).toBool()},
        });
    }
    // Earlier one-to-one conversations: each row is one message of the chat
    // of "owner" with "peer", from the owner when "mine". A row with a file
    // ("_file") carries media: pictures, voice, video and burn-after-reading
    // pictures get an address of their own; file messages name the archive
    // "_arc", fetched from the drive's download address like any shared file.
    // A row with "team" is a message of that team's chat from "peer"; an
    // incoming row with "unread" is still unread.
    QJsonArray messages;
    for (const QVariantMap &row : store.rows(QStringLiteral("imMessage"))) {
        const QString owner = idText(row.value(QStringLiteral("owner")));
        const QString peer = idText(row.value(QStringLiteral("peer")));
        const bool mine = row.value(QStringLiteral("mine")).toBool();
        const bool read = row.value(QStringLiteral("read")).toBool();
        // The flag counts for incoming messages only; on an own message it is ignored.
        const bool unread = !mine && row.value(QStringLiteral("unread")).toBool();
        // Presence of the key decides, because idText never returns an empty text; the code below
        // uses an empty team to mean a one-to-one chat.
        const QString team
            = row.contains(QStringLiteral("team")) ? idText(row.value(QStringLiteral("team"))) : QString();
        const int type = row.value(QStringLiteral("type")).toInt();
        // Derived from the row id, so it is the same on each build, and row ids must differ for
        // messages to stay distinct. Row 12 gives "seed-chat-12", which also ends the media
        // address below.
        const QString clientId = QStringLiteral("seed-chat-") + idText(row.value(QStringLiteral("id")));
        const QVariant attachValue = row.value(QStringLiteral("attach"));
        QString attachText = attachValue.toString();
        const qint64 fileId = row.value(QStringLiteral("_fileId")).toLongLong();
        // Only a map can be given an address. An attachment stored as text passes through
        // unchanged, and a "_fileId" beside it adds nothing to the files list.
        if (attachValue.type() == QVariant::Map) {
            QJsonObject attach = QJsonObject::fromVariantMap(attachValue.toMap());
            if (fileId > 0) {
                QString url;
                if (type == 6) {
                    const QString arc = idText(row.value(QStringLiteral("_arc")));
                    url = QStringLiteral("%1/tc/spaceService/downloadFileBatchUnlimitGet?arcIds=%2")
                              .arg(baseUrl, arc);
                    // For type 6 the attachment's "url" holds the archive id, while the real
                    // download address goes only into the files list. "ids" ends with a comma:
                    // archive 45 gives "45,".
                    attach.insert(QStringLiteral("url"), arc);
                    attach.insert(QStringLiteral("ids"), arc + QLatin1Char(','));
                    // Read from the disk at build time, so the file should be in place before the
                    // call; a missing one gives size 0.
                    attach.insert(QStringLiteral("size"),
                        QFileInfo(filesDir + QLatin1Char('/') + QString::number(fileId)).size());
                } else {
                    url = QStringLiteral("%1/nos/%2").arg(baseUrl, clientId);
                    if (type == 100) {
                        // Type 100 keeps its address one level down, in "data". toObject() returns
                        // a copy, so the changed object has to be put back.
                        QJsonObject data = attach.value(QStringLiteral("data")).toObject();
                        data.insert(QStringLiteral("url"), url);
                        attach.insert(QStringLiteral("data"), data);
                    } else {
                        attach.insert(QStringLiteral("url"), url);
                    }
                }
                files.append(QJsonObject {{QStringLiteral("url"), url},
                    {QStringLiteral("path"), filesDir + QLatin1Char('/') + QString::number(fileId)}});
            }
            // Must follow the inserts above, or the text would lack the address and size.
            attachText = QString::fromUtf8(QJsonDocument(attach).toJson(QJsonDocument::Compact));
        }
        // With owner 10 and peer 20, an own message goes from 10 to 20 and an incoming one from 20
        // to 10, both in session 20. If the row names team 30, session and receiver are both 30
        // and "to_type" is 1, while the sender still follows "mine".
        messages.append(QJsonObject {
            {QStringLiteral("client_msg_id"), clientId},
            {QStringLiteral("session_id"), team.isEmpty() ? peer : team},
            {QStringLiteral("to_type"), team.isEmpty() ? 0 : 1},
            {QStringLiteral("from_id"), mine ? owner : peer},
            {QStringLiteral("to_accid"), !team.isEmpty() ? team : (mine ? peer : owner)},
            {QStringLiteral("from_client_type"), 4},
            {QStringLiteral("time"), row.value(QStringLiteral("time")).toLongLong()},
            {QStringLiteral("msg_type"), type},
            {QStringLiteral("msg_body"), row.value(QStringLiteral("body")).toString()},
            {QStringLiteral("msg_attach"), attachText},
            // Own messages were sent (the newest the peer read is marked read);
            // the peer's were read here.
            {QStringLiteral("log_status"), mine ? (read ? 7 : 6) : (unread ? 1 : 2)},
        });
    }
    // The arrays are copied in here, so anything appended to them later would not reach the
    // output.
    const QJsonObject root {
        {QStringLiteral("messages"), messages},
        {QStringLiteral("accounts"), accounts},
        {QStringLiteral("friends"), friends},
        {QStringLiteral("teams"), teams},
        {QStringLiteral("peers"), peers},
        {QStringLiteral("mute_black"), muteBlack},
        {QStringLiteral("files"), files},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace imseed
