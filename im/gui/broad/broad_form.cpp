/*
 * Collects a title and a text for one team, checks them, packs them into JSON and sends them
 * through the team SDK. ShowBroadForm finds or creates the window; SetTid has to come before
 * Create, because the window id is built from the team id. A click on the commit button starts one
 * asynchronous update, whose answer either closes the window or turns the button on again. The
 * error labels appear for an empty field and are hidden once that field is edited.
 */
#include <im/gui/broad/broad_form.h>

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/msgbox/msgbox.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <im/gui/session/session_form.h>
#include <im/module/session/session_manager.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <platform/ui/label.h>
#include <platform/ui/richedit.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

namespace dvz_comp {

namespace {
    constexpr int kTitleLimit = 20;
    constexpr int kContentLimit = 300;

    // Space and codes 0 to 29 count as blank, which takes in tab, line feed and carriage return.
    // Codes 30 and 31 and wide spaces such as U+3000 are kept.
    bool IsTrimmed(QChar c)
    {
        return c.unicode() == 32 || c.unicode() < 30;
    }
} // namespace

BroadForm *ShowBroadForm(const std::string &tid)
{
    WindowsManager *windows = WindowsManager::GetInstance();
    // Has to be put together exactly as SetTid does it, or an open editor is not found and a
    // second one appears for the same team.
    const std::u16string id = std::u16string(BroadForm::kClassName) + kitbase::UTF8ToUTF16(tid);
    if (auto *open = dynamic_cast<BroadForm *>(windows->GetWindow(BroadForm::kClassName, id))) {
        open->ActivateWindow();
        return open;
    }
    auto *form = new BroadForm;
    form->SetTid(tid);
    // The editor belongs to the team's chat window: it opens over it, centred,
    // with the keyboard, and stays above it while both are open.
    WindowEx *chat = windows->GetWindow(SessionForm::kClassName, kitbase::UTF8ToUTF16(tid));
    ui::HWND owner = chat && chat->IsWindow() ? chat->GetHWND() : nullptr;
    if (!form->Create(owner, BroadForm::kClassName, ui::UI_WNDSTYLE_FRAME, 0, true)) {
        // The window was not created, so the form is still this function's to delete.
        delete form;
        return nullptr;
    }
    form->CenterWindow();
    form->ShowWindow(true, true);
    return form;
}

void BroadForm::SetTid(const std::string &tid)
{
    m_tid = tid;
    // One editor per team.
    m_windowId = std::u16string(kClassName) + kitbase::UTF8ToUTF16(tid);
}

void BroadForm::InitWindow()
{
    SetWindowText(u"发布新公告");
    GetRoot()->AttachBubbledEvent(
        ui::kEventAll, ToWeakCallback([this](ui::EventArgs *args) { return OnNotify(args); }));
    GetRoot()->AttachBubbledEvent(
        ui::kEventClick, ToWeakCallback([this](ui::EventArgs *args) { return OnClicked(args); }));
    m_title = dynamic_cast<ui::RichEdit *>(FindControl(u"re_title"));
    m_titleError = dynamic_cast<ui::Label *>(FindControl(u"error_1"));
    m_content = dynamic_cast<ui::RichEdit *>(FindControl(u"re_content"));
    m_contentError = dynamic_cast<ui::Label *>(FindControl(u"error_2"));
    m_commit = dynamic_cast<ui::Button *>(FindControl(u"commit"));
    Q_ASSERT_X(m_title && m_titleError && m_content && m_contentError && m_commit, "BroadForm",
        "the announcement skin lacks a control");
    m_title->SetLimitText(kTitleLimit);
    m_content->SetLimitText(kContentLimit);
    m_title->SetFocus();
}

// Neither handler consumes what is not its own: a consumed click never
// reaches the window base, whose caption buttons (the close button) act there.
bool BroadForm::OnNotify(ui::EventArgs *args)
{
    if (!args || !args->pSender || args->Type != ui::kEventTextChange)
        return false;
    if (args->pSender == m_title)
        m_titleError->SetVisible(false);
    else if (args->pSender == m_content)
        m_contentError->SetVisible(false);
    return false;
}

bool BroadForm::OnClicked(ui::EventArgs *args)
{
    if (!args || args->pSender != m_commit)
        return false;
    // The title is checked first and a failed check returns, so a click raises at most one error.
    // Text made only of blanks counts as empty.
    const QString title = TrimText(kitbase::UTF16ToQString(m_title->GetText()));
    if (title.isEmpty()) {
        m_titleError->SetText(u"标题不可为空");
        m_titleError->SetVisible(true);
        return true;
    }
    const QString content = TrimText(kitbase::UTF16ToQString(m_content->GetText()));
    if (content.isEmpty()) {
        m_contentError->SetText(u"公告内容不可为空");
        m_contentError->SetVisible(true);
        return true;
    }
    // Stays off while the request runs, so a second click cannot send the announcement twice.
    // OnUpdateBroadCallback turns it on again after a failure.
    m_commit->SetEnabled(false);
    dvz::TeamInfo info;
    info.SetTeamID(m_tid);
    info.SetAnnouncement(BuildAnnouncement(
        title, content, LoginManager::GetInstance()->GetAccount(), QDateTime::currentSecsSinceEpoch()));
    dvz::Team::UpdateTeamInfoAsync(
        m_tid, info, ToWeakCallback([this](const dvz::TeamEvent &event) { OnUpdateBroadCallback(event); }));
    return true;
}

void BroadForm::OnUpdateBroadCallback(const dvz::TeamEvent &event)
{
    KITLOG_APP("update broad: code={0} notify_id={1} tid={2}")
        << event.res_code << event.notification_id << event.team_id;
    if (event.res_code == dvz::kDVZResSuccess) {
        if (SessionForm *chat = SessionManager::GetInstance()->FindSessionBox(m_tid))
            chat->QueryTeamInfo();
        Close();
        return;
    }
    m_commit->SetEnabled(true);
    ShowMsgBox(GetHWND(), u"发布公告失败", MsgBoxResultCallback(), u"提示", u"确定", std::u16string());
}

// Title "A", content "B", creator "u1" and time 100 give
// [{"content":"B","creator":"u1","time":100,"title":"A"}] plus the line feed. QJsonObject sorts
// its keys, so their order does not depend on the order written here.
std::string BroadForm::BuildAnnouncement(
    const QString &title, const QString &content, const std::string &creator, int64_t timeSeconds)
{
    const QJsonObject entry {{QStringLiteral("content"), content},
        {QStringLiteral("creator"), QString::fromStdString(creator)},
        {QStringLiteral("time"), qint64(timeSeconds)}, {QStringLiteral("title"), title}};
    return QJsonDocument(QJsonArray {entry}).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

// Moves two indexes inwards, then cuts once. For "  a b " start stops at 2 and end at 5, so mid(2,
// 3) gives "a b" with the inner blank kept. In an all-blank text start meets end and the result is
// empty.
QString BroadForm::TrimText(const QString &text)
{
    int start = 0;
    int end = text.size();
    while (start < end && IsTrimmed(text.at(start)))
        ++start;
    while (end > start && IsTrimmed(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace dvz_comp
