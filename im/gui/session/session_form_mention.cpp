// The chat window's mention input (team chats): "@" opens the member picker
// at the caret with the recent speakers first, the text typed after it
// filters the picker, Up, Down, Return and the wheel steer it while it is
// open, a pick writes "@name " and one backspace after that blank removes the
// whole mention; Escape, clicks elsewhere in the window and focus loss hide
// it.
#include <im/gui/session/session_form.h>

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <im/gui/session/at_list_form.h>
#include <im/module/service/user_service.h>
#include <platform/kitbase/stringutil.h>
#include <platform/ui/richedit.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>

namespace dvz_comp {

namespace {

    constexpr int kBackspace = 8;
    constexpr int kReturn = 13;
    constexpr int kEscape = 27;
    constexpr int kUp = 38;
    constexpr int kDown = 40;
    constexpr char16_t kAt = u'@';
    constexpr size_t kRecentSenders = 5;

    // Whether event time `time` is not after `than`; both known (not 0).
    // Event times are milliseconds that wrap around at 32 bits.
    bool MadeNotAfter(unsigned long time, unsigned long than)
    {
        // The difference is cut to 32 bits and read as signed, so order survives the wrap: `than`
        // 0xFFFFFFF0 and `time` 0x10 give +32, which is later, so the result is false. An unknown
        // time (0) also gives false.
        return time && than && static_cast<int32_t>(static_cast<uint32_t>(time - than)) <= 0;
    }

} // namespace

// Sees the input box's keys before the box does, and the window's wheel and
// clicks, for the mention input.
class SessionForm::MentionFilter : public QObject
{
public:
    // appWide: the window's wheel and clicks (installed on the application);
    // otherwise the input box's keys and focus (installed on the box).
    MentionFilter(SessionForm *form, bool appWide)
        : m_form(form)
        , m_appWide(appWide)
    {
    }

protected:
    // Returning true keeps the event from its target. Focus loss and presses are only observed and
    // go on to the widget; keys and the wheel may be consumed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_appWide) {
            if (event->type() == QEvent::KeyPress)
                return OnKey(watched, static_cast<QKeyEvent *>(event));
            if (event->type() == QEvent::FocusOut)
                m_form->HidePickerIfUnfocused();
            return false;
        }
        if (event->type() == QEvent::Wheel)
            return InWindow(watched)
                && m_form->ForwardWheelToPicker(static_cast<QWheelEvent *>(event)->angleDelta().y());
        if (event->type() == QEvent::MouseButtonPress && InWindow(watched))
            m_form->HidePickerOnPress(static_cast<QMouseEvent *>(event)->timestamp());
        return false;
    }

private:
    bool InWindow(QObject *watched) const
    {
        // An application filter sees events of all objects in the GUI thread, so non-widgets drop
        // out through the null cast. isAncestorOf stops at window borders, so a child that is a
        // window of its own does not count.
        auto *widget = qobject_cast<QWidget *>(watched);
        QWidget *window = m_form->GetHWND();
        return widget && window && (widget == window || window->isAncestorOf(widget));
    }

    bool OnKey(QObject *edit, QKeyEvent *key)
    {
        // The key's time is held only while the key is handled, so that ShowPickerAtCaret can
        // record which key opened the picker. Outside a key it is 0, meaning unknown.
        m_form->m_mentionKeyTime = key->timestamp();
        const bool consumed = HandleKey(edit, key);
        m_form->m_mentionKeyTime = 0;
        return consumed;
    }

    bool HandleKey(QObject *edit, QKeyEvent *key)
    {
        switch (key->key()) {
        case Qt::Key_Backspace:
            return m_form->HandleMentionKey(kBackspace);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return m_form->HandleMentionKey(kReturn);
        case Qt::Key_Up:
            return m_form->HandleMentionKey(kUp);
        case Qt::Key_Down:
            return m_form->HandleMentionKey(kDown);
        case Qt::Key_Escape:
            return m_form->HandleMentionKey(kEscape);
        default:
            break;
        }
        // Modifier keys have no text and control characters are not printable; both go to the box
        // untouched.
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
        // The box takes the character first; the picker follows what it now holds.
        edit->removeEventFilter(this);
        // With the filter still installed, this send would come straight back here and recurse.
        QCoreApplication::sendEvent(edit, key);
        edit->installEventFilter(this);
        m_form->HandleMentionKey(text.at(0).unicode());
        // The box already has the character; returning false would enter it a second time.
        return true;
    }

    SessionForm *m_form;
    bool m_appWide;
};

// Finds the picker by class name and session id on each call, so no pointer is kept. Callers must
// handle null: it is returned outside team chats and when no such window is found.
AtlistForm *SessionForm::GetAtlistForm() const
{
    if (!IsTeam())
        return nullptr;
    return dynamic_cast<AtlistForm *>(
        WindowsManager::GetInstance()->GetWindow(AtlistForm::kClassName, kitbase::UTF8ToUTF16(m_sessionId)));
}

// Sets up the picker hidden, then the two filters. The filters come last, so a failed Create
// leaves no key handling behind.
void SessionForm::InitMentionInput()
{
    if (!IsTeam() || !m_input || !m_input->GetEditWidget())
        return;
    auto *picker = new AtlistForm(
        m_sessionId, ToWeakCallback([this](const std::string &account) { InsertMention(account); }));
    if (!picker->Create(GetHWND(), AtlistForm::kClassName, 0, ui::WS_EX_TOOLWINDOW, false)) {
        delete picker;
        return;
    }
    picker->ShowWindow(false, false);
    m_mentionKeys = std::make_unique<MentionFilter>(this, false);
    m_input->GetEditWidget()->installEventFilter(m_mentionKeys.get());
    m_mentionWindow = std::make_unique<MentionFilter>(this, true);
    qApp->installEventFilter(m_mentionWindow.get());
}

void SessionForm::ReleaseMentionInput()
{
    // Destroying a QObject also removes it as an event filter. Both filters hold a raw pointer to
    // this form, and the application outlives it, so they must go no later than the form.
    m_mentionWindow.reset();
    m_mentionKeys.reset();
}

QRect SessionForm::CaretScreenRect() const
{
    auto *edit = m_input ? qobject_cast<QTextEdit *>(m_input->GetEditWidget()) : nullptr;
    if (!edit)
        return QRect();
    // cursorRect is in viewport coordinates, so the viewport, not the edit itself, has to do the
    // mapping.
    const QRect caret = edit->cursorRect();
    return QRect(edit->viewport()->mapToGlobal(caret.topLeft()), caret.size());
}

// Needs a non-null m_input, which the callers check. `caret` is set even when the returned text is
// empty.
std::u16string SessionForm::TextBeforeCaret(long &caret) const
{
    long end = 0;
    m_input->GetSel(caret, end);
    return caret > 0 ? m_input->GetTextRange(0, caret) : std::u16string();
}

void SessionForm::ShowPickerWithRecentSenders(AtlistForm *picker)
{
    std::list<std::string> recent;
    for (const std::string &account : CollectRecentSenders())
        recent.push_back(account);
    picker->ShowMemberItems(recent);
    ShowPickerAtCaret(picker);
}

void SessionForm::ShowPickerAtCaret(AtlistForm *picker)
{
    // Only the change from hidden to shown records a time. Later calls while the user types just
    // move the picker and keep the opening key's time.
    const bool opening = !picker->IsShown();
    picker->ShowAt(CaretScreenRect());
    if (opening && picker->IsShown())
        m_pickerOpenedAt = m_mentionKeyTime;
}

// Returns true when the box must not get the key. Backspace, Return, the arrows and Escape arrive
// before the box has acted, whereas a typed character is already in the text, so the two cases
// read the text differently.
bool SessionForm::HandleMentionKey(int code)
{
    AtlistForm *picker = m_input ? GetAtlistForm() : nullptr;
    if (!picker)
        return false;
    switch (code) {
    case kReturn:
        return picker->ActivateSelected();
    case kUp:
        return picker->SelectPrev();
    case kDown:
        return picker->SelectNext();
    case kEscape:
        if (!picker->IsShown())
            return false;
        picker->ShowWindow(false, false);
        return true;
    case kAt:
        ShowPickerWithRecentSenders(picker);
        return false;
    default:
        break;
    }
    long caret = 0;
    const std::u16string before = TextBeforeCaret(caret);
    // The last "@" before the caret starts the filter text: "hi @bo" with the caret at 6 gives
    // `at` 3 and `typed` "bo".
    const size_t at = before.rfind(kAt);
    if (at == std::u16string::npos) {
        picker->ShowWindow(false, false);
        return false;
    }
    const std::u16string typed = before.substr(at + 1);
    if (code != kBackspace) {
        // The flag passed to Match is false for the first character after "@" and true from the
        // second on. Without a match the picker hides, but a later character that matches shows it
        // again.
        if (!typed.empty() && picker->Match(typed, typed.size() > 1))
            ShowPickerAtCaret(picker);
        else if (!typed.empty())
            picker->ShowWindow(false, false);
        return false;
    }
    // Backspace: the character before the caret is still there.
    if (typed.empty()) {
        // The caret stands right after "@", so this backspace deletes the "@" itself.
        picker->ShowWindow(false, false);
        return false;
    }
    // Only the bare "@" will remain, so the list goes back to the one shown when "@" was typed.
    if (typed.size() == 1) {
        ShowPickerWithRecentSenders(picker);
        return false;
    }
    const std::string name = kitbase::UTF16ToUTF8(typed.substr(0, typed.size() - 1));
    if (typed.back() == u' ') {
        // Only names that InsertMention stored count as mentions; after other text the blank is
        // deleted as usual. For "hi @Bo " with the caret at 7, `name` is "Bo" and the range 3 to 7
        // is removed. Returning true stops the box from deleting one more character.
        if (!m_atMembers.count(name))
            return false;
        // The whole mention goes at once: "@", the name and the blank.
        m_input->SetSel(static_cast<long>(at), caret);
        m_input->ReplaceSel(std::u16string(), false);
        picker->ShowWindow(false, false);
        return true;
    }
    // Deleting "x" from "@Bo x" leaves the finished mention "@Bo ", which must not be taken as
    // filter text and reopen the picker.
    if (typed.size() >= 2 && typed[typed.size() - 2] == u' '
        && m_atMembers.count(kitbase::UTF16ToUTF8(typed.substr(0, typed.size() - 2))))
        return false;
    // Matches the text as it will be after the deletion: "bob" is looked up as "bo".
    if (picker->Match(typed.substr(0, typed.size() - 1), false))
        ShowPickerAtCaret(picker);
    else
        picker->ShowWindow(false, false);
    return false;
}

bool SessionForm::ForwardWheelToPicker(int delta)
{
    // An active picker window is left to handle the wheel itself. Otherwise true is returned, so
    // the chat window does not scroll as well.
    AtlistForm *picker = GetAtlistForm();
    if (!picker || !picker->IsShown() || (picker->GetHWND() && picker->GetHWND()->isActiveWindow()))
        return false;
    picker->ScrollByWheel(delta > 0);
    return true;
}

void SessionForm::HidePickerIfUnfocused()
{
    // The box also loses focus when the picker is clicked; hiding it then would take it away
    // before the pick is made.
    AtlistForm *picker = GetAtlistForm();
    if (picker && picker->IsShown() && !(picker->GetHWND() && picker->GetHWND()->isActiveWindow()))
        picker->ShowWindow(false, false);
}

void SessionForm::HidePickerOnPress(unsigned long pressTime)
{
    // A press made before the opening key but delivered after it must not close the picker: with
    // the key at 5000, a press at 4990 is ignored and one at 5200 hides it. If either time is
    // unknown, the press hides it.
    if (!MadeNotAfter(pressTime, m_pickerOpenedAt))
        HidePickerIfUnfocused();
}

// Replaces the filter text after the last "@" and keeps the "@": "hi @bo" becomes "hi @Bob ".
// Nothing is written if the "@" is gone by the time of the pick.
void SessionForm::InsertMention(const std::string &account)
{
    if (account.empty() || !m_input || LoginManager::GetInstance()->IsSelf(account))
        return;
    long caret = 0;
    const std::u16string before = TextBeforeCaret(caret);
    const size_t at = before.rfind(kAt);
    if (at == std::u16string::npos)
        return;
    std::string name = MemberNick(account);
    if (name.empty())
        name = kitbase::UTF16ToUTF8(UserService::GetInstance()->GetUserName(account, false));
    // The key must be exactly the name written into the box, because the backspace handling looks
    // the mention up by that text.
    m_atMembers[name] = account;
    m_input->SetSel(static_cast<long>(at) + 1, caret);
    m_input->ReplaceSel(kitbase::UTF8ToUTF16(name + " "), false);
}

std::vector<std::string> SessionForm::CollectRecentSenders() const
{
    std::vector<std::string> senders;
    if (!IsTeam())
        return senders;
    // Walks from the last row backwards and stops at five accounts. Rows without a bubble or data,
    // the user's own messages and repeated senders are skipped, so senders A, B, A, self, C, read
    // from the end, give A, B, C.
    for (auto row = m_rows.rbegin(); row != m_rows.rend() && senders.size() < kRecentSenders; ++row) {
        auto entry = m_idMap.find(row->id);
        if (entry == m_idMap.end() || !entry->second.bubble || !entry->second.data)
            continue;
        const std::string &account = entry->second.data->msg.sender_accid;
        if (account.empty() || LoginManager::GetInstance()->IsSelf(account)
            || std::find(senders.begin(), senders.end(), account) != senders.end())
            continue;
        senders.push_back(account);
    }
    return senders;
}

} // namespace dvz_comp
