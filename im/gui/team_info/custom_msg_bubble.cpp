/*
 * Turns one custom notification into a list row and keeps the names in it current. InitControl
 * builds the content box and looks up its controls, then InitInfo remembers sender, receiver and
 * session type, fills picture, name and time, and passes the result of BuildText to SetMsgText.
 * The remembered ids later decide whether a change notice concerns this row. OnUserInfoChange and
 * OnTeamNameChange then rewrite only their own side of the "team->sender" line. A control the
 * layout lacks stays null, so each one is checked before use.
 */
#include <im/gui/team_info/custom_msg_bubble.h>

#include <im/gui/session/emoji_catalogue.h>
#include <im/gui/session/richedit_ole_callback.h>
#include <im/gui/session/session_util.h>
#include <im/module/service/photo_service.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <platform/kitbase/stringutil.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>
#include <platform/ui/richedit.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace dvz_comp {

namespace {

    constexpr char16_t kArrow[] = u"->";

    // A JSON member read as text, numbers included ("id": 2 and "id": "2" alike).
    QString MemberText(const QJsonObject &object, const char *name)
    {
        // The number 2 becomes "2"; a member that is missing, or is a bool, array or object, gives
        // an empty string, which BuildText treats as no content.
        const QJsonValue value = object.value(QLatin1String(name));
        return value.isDouble() ? QString::number(value.toDouble()) : value.toString();
    }

} // namespace

std::u16string CustomMsgBubble::BuildText(const dvz::IMMessage &msg)
{
    std::u16string text;
    // Notifications not kept for offline delivery say so.
    if (!msg.msg_setting.cloud_history)
        text = u"【在线通知】";
    if (!msg.content.empty()) {
        if (!text.empty())
            text += u"\r\n";
        text += u"【附言】" + kitbase::UTF8ToUTF16(msg.content);
    }
    // Invalid JSON gives a null document and an empty object, so isObject() below fails and the
    // attachment is returned as raw text.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(msg.attach));
    const QJsonObject payload = doc.object();
    const QString content = MemberText(payload, "content");
    if (doc.isObject() && payload.contains(QLatin1String("id")) && payload.contains(QLatin1String("content"))
        && MemberText(payload, "id") == QLatin1String("2") && !content.isEmpty()) {
        // The note "n" and the content "hi" give "【附言】n", CR LF, "【内容】hi"; without mark and note
        // the result is just "hi".
        if (!text.empty())
            text += u"\r\n【内容】";
        return text + content.toStdU16String();
    }
    // A payload of another kind is shown as it came, alone.
    return kitbase::UTF8ToUTF16(msg.attach);
}

void CustomMsgBubble::InitControl(const dvz::IMMessage &msg)
{
    if (ui::Box *content = ui::GlobalManager::CreateBox(u"main/custom_msg.xml")) {
        // The row takes the box over only when Add succeeds; otherwise it must be deleted here.
        if (!Add(content))
            delete content;
    }
    // These lookups must follow Add, because the controls are inside the content box.
    m_text = dynamic_cast<ui::RichEdit *>(FindSubControl(QStringLiteral("text")));
    m_time = dynamic_cast<ui::Label *>(FindSubControl(QStringLiteral("msg_time")));
    m_senderName = dynamic_cast<ui::Label *>(FindSubControl(QStringLiteral("sender_name")));
    m_header = FindSubControl(QStringLiteral("msg_header_button"));
    if (m_text) {
        m_text->SetReadOnly(true);
        m_oleCallback = IRichEditOleCallbackEx::Install(m_text, {});
    }
    InitInfo(msg);
}

void CustomMsgBubble::InitInfo(const dvz::IMMessage &msg)
{
    m_sender = msg.sender_accid;
    m_sessionType = msg.session_type;
    m_receiver = msg.receiver_accid;
    const std::u16string name = UserService::GetInstance()->GetUserName(m_sender, true);
    // Outside P2P the receiver is the team's id, so it supplies both the picture and the first
    // half of the name line.
    if (m_sessionType != dvz::kDVZSessionTypeP2P) {
        SetHeaderImage(PhotoService::GetInstance()->GetTeamPhoto(m_receiver));
        if (m_senderName)
            m_senderName->SetText(TeamService::GetInstance()->GetTeamName(m_receiver) + kArrow + name);
    } else {
        SetHeaderImage(PhotoService::GetInstance()->GetUserPhoto(m_sender));
        if (m_senderName)
            m_senderName->SetText(name);
    }
    if (m_time)
        m_time->SetText(GetMessageTimeText(msg.timetag));
    SetMsgText(BuildText(msg));
}

void CustomMsgBubble::SetMsgText(const std::u16string &text)
{
    if (!m_text)
        return;
    m_text->Clear();
    // Lines end in CR LF in the stored text; the box breaks lines at LF.
    InsertTextWithFaces(m_text,
        QString::fromStdU16String(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).toStdU16String());
    // Measured only after the text is in the box; short text gets a narrow bubble, longer text
    // wraps at kTextWidth.
    const QSize size = m_text->GetNaturalSize(kTextWidth);
    if (size.width() != m_text->GetFixedWidth())
        m_text->SetFixedWidth(size.width(), false);
    if (size.height() != m_text->GetFixedHeight())
        m_text->SetFixedHeight(size.height(), false);
}

void CustomMsgBubble::SetHeaderImage(const std::u16string &path)
{
    m_headerImage = path;
    if (m_header)
        m_header->SetBkImage(QString::fromStdU16String(path));
}

void CustomMsgBubble::OnUserInfoChange(const std::string &account)
{
    if (account != m_sender || !m_senderName)
        return;
    const std::u16string name = UserService::GetInstance()->GetUserName(m_sender, true);
    if (m_sessionType != dvz::kDVZSessionTypeP2P) {
        const std::u16string line = m_senderName->GetText();
        const size_t arrow = line.find(kArrow);
        // In "Dev->Ann" the arrow is at 3, so the first 5 characters, "Dev->", stay and the new
        // name follows. The picture is left alone, as a team row shows the team's.
        if (arrow != std::u16string::npos)
            m_senderName->SetText(line.substr(0, arrow + 2) + name);
        return;
    }
    m_senderName->SetText(name);
    SetHeaderImage(PhotoService::GetInstance()->GetUserPhoto(m_sender));
}

void CustomMsgBubble::OnTeamNameChange(const dvz::TeamInfo &info)
{
    // The session type is checked too, because in a P2P row the receiver is an account, not a team
    // id.
    if (info.GetTeamID() != m_receiver || m_sessionType != dvz::kDVZSessionTypeTeam || !m_senderName)
        return;
    const std::u16string line = m_senderName->GetText();
    const size_t arrow = line.find(kArrow);
    if (arrow != std::u16string::npos)
        m_senderName->SetText(kitbase::UTF8ToUTF16(info.GetName()) + line.substr(arrow));
}

std::u16string CustomMsgBubble::GetSenderNameText() const
{
    return m_senderName ? m_senderName->GetText() : std::u16string();
}

std::u16string CustomMsgBubble::GetText() const
{
    return m_text ? m_text->GetText() : std::u16string();
}

std::u16string CustomMsgBubble::GetTimeText() const
{
    return m_time ? m_time->GetText() : std::u16string();
}

} // namespace dvz_comp
