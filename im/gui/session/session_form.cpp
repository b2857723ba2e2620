#include <im/gui/session/session_form.h>

#include <im/module/service/photo_service.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <im/module/session/session_manager.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <platform/ui/label.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace dvz_comp {

SessionForm::SessionForm(const std::string &sessionId, int sessionType)
    : m_sessionId(sessionId)
    , m_sessionType(sessionType)
{
}

SessionForm::~SessionForm()
{
    for (const UnregisterCallback &unregister : m_unregister)
        unregister();
    SessionManager::GetInstance()->RemoveSessionBox(m_sessionId, this);
}

std::u16string SessionForm::WindowId() const
{
    return kitbase::UTF8ToUTF16(m_sessionId);
}

void SessionForm::InitWindow()
{
    SetWindowText(u"会话窗口");
    m_title = dynamic_cast<ui::Label *>(FindControl(u"title"));
    m_memberInfo = dynamic_cast<ui::Label *>(FindControl(u"member_info"));
    m_header = FindControl(u"header_image");
    m_typing = FindControl(u"cell_writing");
    if (m_typing)
        m_typing->SetVisible(false);
    m_unregister.push_back(TeamService::GetInstance()->RegChangeTeamInfo(
        ToWeakCallback([this](const dvz::TeamInfo &info) { OnTeamInfo(info); })));
    m_unregister.push_back(UserService::GetInstance()->RegUserInfoChange(
        ToWeakCallback([this](const std::list<dvz::UserNameCard> &cards) {
            for (const dvz::UserNameCard &card : cards)
                if (card.accid == m_sessionId) {
                    RefreshTitle();
                    RefreshHeader();
                }
        })));
    m_unregister.push_back(PhotoService::GetInstance()->RegPhotoReady(
        ToWeakCallback([this](PhotoType type, const std::string &id, const std::u16string &) {
            if (id == m_sessionId && (type == kTeam) == IsTeam())
                RefreshHeader();
        })));
    RefreshTitle();
    RefreshHeader();
    if (IsTeam()) {
        RefreshTeamInfo();
        RefreshTeamMembers();
    } else if (m_memberInfo) {
        m_memberInfo->SetVisible(false);
    }
}

void SessionForm::RefreshTitle()
{
    if (!m_title)
        return;
    m_title->SetText(IsTeam() ? TeamService::GetInstance()->GetTeamName(m_sessionId)
                              : UserService::GetInstance()->GetUserName(m_sessionId));
}

void SessionForm::RefreshHeader()
{
    PhotoService *photos = PhotoService::GetInstance();
    if (IsTeam()) {
        dvz::TeamInfo info;
        int category = -1;
        if (TeamService::GetInstance()->GetTeamInfo(m_sessionId, info)) {
            const QJsonObject custom
                = QJsonDocument::fromJson(QByteArray::fromStdString(info.GetServerCustom())).object();
            const QJsonValue value = custom.value(QStringLiteral("tCategory"));
            category = value.isDouble() ? value.toInt() : value.toString(QStringLiteral("-1")).toInt();
        }
        m_headerImage = photos->GetTeamPhotoByCategory(m_sessionId, category);
    } else {
        m_headerImage = photos->GetUserPhoto(m_sessionId);
    }
    if (m_header)
        m_header->SetBkImage(kitbase::UTF16ToQString(m_headerImage));
}

std::u16string SessionForm::GetTitleText() const
{
    return m_title ? m_title->GetText() : std::u16string();
}

void SessionForm::RefreshTeamInfo()
{
    if (!IsTeam())
        return;
    dvz::Team::QueryTeamInfoAsync(m_sessionId,
        ToWeakCallback([this](const std::string &, const dvz::TeamInfo &info) { OnTeamInfo(info); }));
}

void SessionForm::RefreshTeamMembers()
{
    if (!IsTeam())
        return;
    dvz::Team::QueryTeamMembersAsync(m_sessionId, true,
        ToWeakCallback([this](const std::string &, int, const std::list<dvz::TeamMemberProperty> &members) {
            if (m_memberInfo)
                m_memberInfo->SetText(QStringLiteral("%1人").arg(members.size()));
        }));
}

void SessionForm::OnTeamInfo(const dvz::TeamInfo &info)
{
    if (info.GetTeamID() != m_sessionId && !info.GetTeamID().empty())
        return;
    RefreshTitle();
    RefreshHeader();
}

void SessionForm::ShowTyping(const dvz::IMMessage &msg)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(msg.attach));
    const QJsonValue id = doc.object().value(QStringLiteral("id"));
    if (!doc.isObject() || !id.isString() || id.toString() != QLatin1String("1"))
        return;
    if (m_typing)
        m_typing->SetVisible(true);
}

bool SessionForm::IsTypingShown() const
{
    return m_typing && m_typing->IsVisible();
}

} // namespace dvz_comp
