// The seeded peers of the relay: accounts of the seed ("imPeer" records) that
// answer as the stand-in's in-process peers do (a read receipt, a typing
// notice, a reply; a word of their own after a login; an application to
// join a team; a call), but only while no real person is logged in as them:
// a peer never writes a receipt or a reply in a real person's name.
#include <devservice/server/devservice.h>
#include <devservice/server/imrelay/imrelay.h>
#include <devservice/server/imrelay/relayconnection.h>

#include <QJsonDocument>
#include <QTimer>
#include <QUuid>

namespace {

QJsonObject peerText(int toType, const QString &to, const QString &body)
{
    return {{QStringLiteral("to_type"), toType}, {QStringLiteral("to_accid"), to},
        {QStringLiteral("msg_type"), 0}, {QStringLiteral("msg_body"), body},
        {QStringLiteral("client_msg_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
}

} // namespace

QJsonObject ImRelay::peer(const QString &accid)
{
    seed();
    return m_peers.value(accid);
}

bool ImRelay::peerAnswers(const QString &accid)
{
    return !accid.isEmpty() && !peer(accid).isEmpty() && !isOnline(accid);
}

void ImRelay::later(int ms, std::function<void()> work)
{
    QTimer::singleShot(qMax(0, ms), this, [this, work = std::move(work)] {
        work();
        commit();
    });
}

void ImRelay::peersAnswer(const QJsonObject &sent)
{
    const QString from = sent.value(QStringLiteral("from_id")).toString();
    const QString body = sent.value(QStringLiteral("msg_type")).toInt() == 0
        ? QStringLiteral("收到：") + sent.value(QStringLiteral("msg_body")).toString()
        : QStringLiteral("收到你发的文件了");
    if (sent.value(QStringLiteral("to_type")).toInt() == 1) {
        // In a team the first answering peer among the members replies.
        const QString tid = sent.value(QStringLiteral("to_accid")).toString();
        QStringList members = membersOf(tid);
        members.sort();
        for (const QString &member : qAsConst(members)) {
            if (member == from || !peerAnswers(member)
                || !peer(member).value(QStringLiteral("replies")).toBool(true))
                continue;
            later(m_peerDelayMs, [this, tid, member, body] {
                if (peerAnswers(member) && isMember(tid, member))
                    route(peerText(1, tid, body), member, nullptr);
            });
            return;
        }
        return;
    }
    const QString to = sent.value(QStringLiteral("to_accid")).toString();
    const QJsonObject answering = peer(to);
    if (!peerAnswers(to) || !answering.value(QStringLiteral("replies")).toBool(true))
        return;
    const qint64 time = sent.value(QStringLiteral("time")).toVariant().toLongLong();
    const bool typing = answering.value(QStringLiteral("typing")).toBool();
    later(m_peerDelayMs, [this, from, to, time, typing, body] {
        if (!peerAnswers(to))
            return;
        m_store.setRead(to, from, time);
        deliver(from, QStringLiteral("receipt"),
            {{QStringLiteral("session_id"), to}, {QStringLiteral("time"), time}});
        if (typing)
            tell(from, QStringLiteral("sysmsg"),
                {{QStringLiteral("msg_type"), 100}, {QStringLiteral("from_account"), to},
                    {QStringLiteral("to_account"), from},
                    {QStringLiteral("attach"), QStringLiteral("{\"id\":\"1\"}")},
                    {QStringLiteral("msg_time"), m_service.nowMs()},
                    {QStringLiteral("msg_id"), m_store.nextId()}});
        later(m_peerDelayMs, [this, from, to, body] {
            if (peerAnswers(to))
                route(peerText(0, from, body), to, nullptr);
        });
    });
}

void ImRelay::peersAfterLogin(const QString &account)
{
    if (m_quietPeers)
        return;
    for (const QJsonValue &value : seed().value(QStringLiteral("peers")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString accid = entry.value(QStringLiteral("accid")).toString();
        if (accid == account)
            continue;
        // An application to join a team the account owns or manages, until it is answered.
        const QString team = entry.value(QStringLiteral("applies_to")).toString();
        const int role = team.isEmpty() ? -1 : roleOf(team, account);
        if ((role == 1 || role == 2) && !isMember(team, accid)
            && m_store.value(QStringLiteral("answered:%1/%2").arg(team, accid)).isEmpty()) {
            later(m_peerDelayMs, [this, account, accid, team] {
                if (peerAnswers(accid))
                    tell(account, QStringLiteral("sysmsg"),
                        {{QStringLiteral("msg_type"), 0}, {QStringLiteral("from_account"), accid},
                            {QStringLiteral("to_account"), team},
                            {QStringLiteral("msg"), QStringLiteral("申请加入群")},
                            {QStringLiteral("msg_id"), m_store.nextId()},
                            {QStringLiteral("msg_time"), m_service.nowMs()}});
            });
        }
        // A word of its own, once for each person it is said to.
        const QString says = entry.value(QStringLiteral("says")).toString();
        const int saysInMs = entry.value(QStringLiteral("says_in_ms")).toInt();
        const QString saysTo = entry.value(QStringLiteral("says_to")).toString();
        const QString saidKey = QStringLiteral("said:%1/%2").arg(accid, account);
        if (!says.isEmpty() && saysInMs > 0 && m_store.value(saidKey).isEmpty()
            && (saysTo.isEmpty() || (isMember(saysTo, accid) && isMember(saysTo, account)))) {
            later(saysInMs, [this, account, accid, says, saysTo, saidKey] {
                if (!isOnline(account) || !peerAnswers(accid) || !m_store.value(saidKey).isEmpty())
                    return;
                m_store.setValue(saidKey, QStringLiteral("1"));
                // Said to this person only: the team's other members did not hear it.
                const QJsonObject msg = stamp(
                    saysTo.isEmpty() ? peerText(0, account, says) : peerText(1, saysTo, says), accid, 4);
                deliver(account, QStringLiteral("receive_msg"), msg);
            });
        }
        // A call, once for each person too: the relay outlives a client's session.
        const int callsInMs
            = m_peerCallInMs >= 0 ? m_peerCallInMs : entry.value(QStringLiteral("calls_in_ms")).toInt();
        const QString calledKey = QStringLiteral("called:%1/%2").arg(accid, account);
        if (entry.value(QStringLiteral("calls_in_ms")).toInt() > 0 && m_store.value(calledKey).isEmpty())
            later(callsInMs, [this, account, accid, calledKey] {
                if (m_store.value(calledKey).isEmpty() && peerCallsIn(account, accid))
                    m_store.setValue(calledKey, QStringLiteral("1"));
            });
    }
}
