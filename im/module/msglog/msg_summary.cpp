/*
 * Turns messages into short display texts. GetMsgSummaryText picks by message type and passes
 * notifications to GetNotifyMsg and custom messages to GetCustomMsgText, which both parse the
 * attachment as a JSON object. BuildNotifyText words a notification, and an empty result from it
 * means that no wording fits, which GetNotifyMsg replaces with its fixed text. Names come from the
 * login state and ServiceLookups at the moment of the call, so the same notification can read
 * differently later. Nothing is stored between calls.
 */
#include <im/module/msglog/msg_summary.h>

#include <app/imhost/callback/login/login_manager.h>
#include <im/module/msglog/msg_attach.h>
#include <im/module/msglog/service_lookups.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace dvz_comp {

namespace {

    // Fills *out only on success. Empty text, broken JSON and a valid document whose root is an
    // array all give false and leave *out as it was.
    bool ParseObject(const std::string &text, QJsonObject *out)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return false;
        *out = document.object();
        return true;
    }

    std::string Utf8(const QJsonValue &value)
    {
        // toString gives an empty string for a value that is missing or no string, so a numeric
        // account id counts as absent in the callers.
        return value.toString().toStdString();
    }

    // Bound to one session, because a team nickname belongs to the team and not to the account
    // alone.
    class NotifyText
    {
    public:
        NotifyText(const std::string &sender, const std::string &sessionId)
            : m_sender(sender)
            , m_sessionId(sessionId)
        {
        }

        // "你" for the logged-in account; else the member's nickname in the
        // open chat window of the team; else the user name (alias first).
        QString DisplayName(const std::string &account, bool query) const
        {
            // Tested before the nickname, so the user's own nickname in a team never replaces "你".
            if (LoginManager::GetInstance()->IsSelf(account))
                return QStringLiteral("你");
            const std::string nick = ServiceLookups::Get().TeamMemberNick(m_sessionId, account);
            if (!nick.empty())
                return QString::fromStdString(nick);
            // The only step that uses query: when a nickname was found above, no name card is
            // asked for.
            return QString::fromStdU16String(ServiceLookups::Get().UserName(account, true, query));
        }

        // The first three accounts of "ids", then "等N人" when there are more;
        // empty when "ids" is no array or is empty.
        QString NameList(const QJsonObject &data) const
        {
            const QJsonValue ids = data.value(QStringLiteral("ids"));
            if (!ids.isArray() || ids.toArray().isEmpty())
                return QString();
            const QJsonArray array = ids.toArray();
            QStringList names;
            // Passes query as false, unlike the operator and target names, so a long member list
            // does not set off card fetches.
            for (int i = 0; i < array.size() && i < 3; ++i)
                names << DisplayName(Utf8(array.at(i)), false);
            QString text = names.join(QStringLiteral("，"));
            // The number is the whole count, not the rest: five ids give three names and then
            // "等5人".
            if (array.size() > 3)
                text += QStringLiteral("等%1人").arg(array.size());
            return text;
        }

    private:
        std::string m_sender;
        std::string m_sessionId;
    };

    QString CallWord(const QJsonObject &data)
    {
        // A missing calltype reads as 0 and so gives the video wording.
        return data.value(QStringLiteral("calltype")).toInt() == 1 ? QStringLiteral("[语音通话]")
                                                                   : QStringLiteral("[视频通话]");
    }

    QString DurationText(int seconds)
    {
        // For 3725 seconds: hours 1, minutes (3725 - 3600) / 60 = 2, rest 3725 % 60 = 5, so
        // "1小时2分5秒". Smaller zero units stay once a larger one is shown: 3600 gives "1小时0分0秒".
        const int hours = seconds / 3600;
        const int minutes = (seconds - 3600 * hours) / 60;
        const int rest = seconds % 60;
        if (hours >= 1)
            return QStringLiteral("%1小时%2分%3秒").arg(hours).arg(minutes).arg(rest);
        if (minutes >= 1)
            return QStringLiteral("%1分%2秒").arg(minutes).arg(rest);
        return QStringLiteral("%1秒").arg(rest);
    }

    // An empty QString tells GetNotifyMsg to use its fixed text. A missing "id" reads as kind 0,
    // and a "data" that is no object becomes an empty one; "{}" therefore enters case 0, finds no
    // names and returns empty.
    QString BuildNotifyText(const QJsonObject &json, const std::string &sender, const std::string &sessionId)
    {
        const int kind = json.value(QStringLiteral("id")).toInt();
        const QJsonObject data = json.value(QStringLiteral("data")).toObject();
        // Only logs; "attach" has no part in the text.
        if (data.contains(QStringLiteral("attach"))) {
            if (kind == 1)
                KITLOG_APP("GetNotifyMsg Kick : {0}") << Utf8(data.value(QStringLiteral("attach")));
            else if (kind == 0)
                KITLOG_APP("GetNotifyMsg invite : {0}") << Utf8(data.value(QStringLiteral("attach")));
        }
        // Type -1, a team that is not cached, is not 0 and so takes the group wording.
        const bool discussion = ServiceLookups::Get().TeamType(sessionId) == 0;
        const QString wordA = discussion ? QStringLiteral("讨论组") : QStringLiteral("群");
        const QString wordB = discussion ? QStringLiteral("讨论组") : QStringLiteral("群聊");
        const NotifyText names(sender, sessionId);
        const QString op = names.DisplayName(sender, true);
        const std::string targetId = Utf8(data.value(QStringLiteral("id")));
        // Checked first so that an absent id is not looked up as an account with an empty name.
        const QString target = targetId.empty() ? QString() : names.DisplayName(targetId, true);
        const bool self = LoginManager::GetInstance()->IsSelf(sender);

        switch (kind) {
        case 0: {
            const QString list = names.NameList(data);
            // The arg overload with several strings replaces all markers in one pass. Chained
            // calls would also replace a "%2" that happens to stand inside a nickname.
            return list.isEmpty() ? QString() : QStringLiteral("%1 邀请 %2 加入了%3").arg(op, list, wordB);
        }
        case 1: {
            const QString list = names.NameList(data);
            return list.isEmpty() ? QString() : QStringLiteral("%1 已被移出%2").arg(list, wordB);
        }
        case 2:
            return QStringLiteral("%1 离开了%2").arg(op, wordA);
        case 3:
            return QStringLiteral("管理员修改了群资料");
        case 4:
            return QStringLiteral("群已被解散");
        case 5:
            // When sender and target are the same account, nobody else approved the entry, so the
            // welcome line is shown instead.
            if (sender != targetId)
                return QStringLiteral("%1 通过了 %2 的入群申请").arg(op, target);
            return QStringLiteral("欢迎 %1 进入群聊").arg(target);
        case 6:
            return QStringLiteral("%1 将群转让给 %2").arg(op, target);
        case 7: {
            const QString list = names.NameList(data);
            return list.isEmpty() ? QString() : QStringLiteral("%1 被任命为管理员").arg(list);
        }
        case 8: {
            const QString list = names.NameList(data);
            return list.isEmpty() ? QString() : QStringLiteral("%1 被取消管理员资格").arg(list);
        }
        case 9: {
            const QJsonArray cards = data.value(QStringLiteral("name_cards")).toArray();
            // The inviter is read from the second card. QJsonArray::at gives an undefined value
            // beyond the end, so with fewer than two cards inviterId is empty and "管理员" stands in.
            const std::string inviterId = Utf8(cards.at(1).toObject().value(QStringLiteral("accid")));
            const QString inviter
                = inviterId.empty() ? QStringLiteral("管理员") : names.DisplayName(inviterId, true);
            return QStringLiteral("%1 接受了 %2 的入群邀请").arg(op, inviter);
        }
        case 10: {
            const QString by = self ? QStringLiteral("你") : QStringLiteral("管理员");
            // Any value but 1, a missing one included, gives the text for a lifted mute.
            if (data.value(QStringLiteral("mute")).toInt() == 1)
                return QStringLiteral("%1 被 %2 禁言").arg(target, by);
            return QStringLiteral("%1 被 %2 解除禁言").arg(target, by);
        }
        case 101:
            return CallWord(data) + QStringLiteral(" 未接");
        case 102:
            return QStringLiteral("%1 时长%2")
                .arg(CallWord(data), DurationText(data.value(QStringLiteral("duration")).toInt()));
        case 3103:
            // The sender decides the point of view: the user's own notice says the other side is
            // busy, and one from the other side says it declined.
            return CallWord(data) + (self ? QStringLiteral(" 对方正忙") : QStringLiteral(" 拒绝接听"));
        case 3104:
            return CallWord(data) + QStringLiteral(" 未接通，已取消");
        default:
            return QString();
        }
    }

} // namespace

void GetNotifyMsg(const std::string &attach, const std::string &senderAccount, const std::string &,
    std::u16string &text, const std::string &sessionId)
{
    text.clear();
    QJsonObject json;
    QString result;
    if (ParseObject(attach, &json))
        result = BuildNotifyText(json, senderAccount, sessionId);
    // Covers both a failed parse and a notification without wording, so callers always get a
    // non-empty text.
    if (result.isEmpty())
        result = QStringLiteral("[通知消息]");
    text = result.toStdU16String();
}

bool IsChatCustomMsg(const std::string &attach)
{
    QJsonObject json;
    if (!ParseObject(attach, &json) || !json.value(QStringLiteral("data")).isObject())
        return false;
    const int type = json.value(QStringLiteral("type")).toInt();
    // The same range as the cases of GetCustomMsgText. A missing type reads as 0 and is refused.
    return type >= 1 && type <= 4;
}

std::u16string GetCustomMsgText(const std::string &attach)
{
    QString text = QStringLiteral("[自定义消息]");
    QJsonObject json;
    if (ParseObject(attach, &json)) {
        switch (json.value(QStringLiteral("type")).toInt()) {
        case 1:
            text = QStringLiteral("[猜拳]");
            break;
        case 2:
            text = QStringLiteral("[阅后即焚]");
            break;
        case 3:
            text = QStringLiteral("[贴图]");
            break;
        case 4: {
            text = QStringLiteral("[白板]");
            const QJsonValue data = json.value(QStringLiteral("data"));
            // Inside an object, a missing flag reads as 0 and gives the "started" text. Without a
            // data object, or with a flag such as 2, "[白板]" stays.
            if (data.isObject()) {
                const int flag = data.toObject().value(QStringLiteral("flag")).toInt();
                if (flag == 0)
                    text = QStringLiteral("我已发起了[白板演示]");
                else if (flag == 1)
                    text = QStringLiteral("白板演示已结束");
            }
            break;
        }
        default:
            break;
        }
    }
    return text.toStdU16String();
}

bool IsNetCallMsg(const std::string &attach)
{
    const AttachJson &parsed = ParseAttach(attach);
    const QJsonObject &json = parsed.object;
    if (!parsed.isObject || !json.value(QStringLiteral("data")).isObject())
        return false;
    const int id = json.value(QStringLiteral("id")).toInt();
    // These are the four kinds BuildNotifyText words with CallWord; a new call kind has to be
    // added in both places.
    return id == 101 || id == 102 || id == 3103 || id == 3104;
}

std::u16string GetMsgSummaryText(int msgType, const std::string &body, const std::string &attach,
    const std::string &senderAccount, const std::string &sessionId, int sessionType)
{
    switch (msgType) {
    // Cutting the bytes before converting keeps the cost of a huge body small. A UTF-8 character
    // takes at most three bytes per UTF-16 unit, so 800 bytes of Chinese text still give about 266
    // units, more than the limit of 200, and the ellipsis is not lost.
    case 0: {
        // One line of a list: a text of any length gives its beginning.
        std::u16string text = kitbase::UTF8ToUTF16(body.substr(0, 4 * kMaxSummaryChars));
        if (text.size() > kMaxSummaryChars) {
            size_t keep = kMaxSummaryChars;
            // The limit counts UTF-16 units, and an emoji takes two. If its first half is unit
            // 200, keep drops to 199 and the whole emoji goes.
            if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
                --keep; // never half a character
            text = text.substr(0, keep) + u"…";
        }
        return text;
    }
    case 1:
        return u"[图片]";
    case 2:
        return u"[语音]";
    case 3:
        return u"[视频]";
    case 4:
        return u"[位置]";
    case 5: {
        std::u16string text;
        GetNotifyMsg(attach, senderAccount, std::string(), text, sessionId);
        return text;
    }
    case 6:
        return u"[文件]";
    case 10:
        return u"[提醒消息]";
    case 100:
        return GetCustomMsgText(attach);
    case 1000:
        return u"[未定义消息]";
    default:
        KITLOG_WAR("unknown msg: id_type={0}_{1} msg_type={2}") << sessionId << sessionType << msgType;
        return u"[未知消息]";
    }
}

} // namespace dvz_comp
