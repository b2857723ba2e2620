// The chat window's part in voice messages: the audio manager's play and
// stop reports reach the voice bubble of their message.
#include <app/imframe/msgbox/msgbox.h>
#include <im/gui/session/msg_bubble_audio.h>
#include <im/gui/session/session_form.h>
#include <platform/ui/scrollablebox.h>

#include <QString>

namespace dvz_comp {

namespace {
    MsgBubbleAudio *VoiceBubbleAt(ui::ListBox *list, int index)
    {
        return list && index >= 0 ? dynamic_cast<MsgBubbleAudio *>(list->GetItemIfMade(index)) : nullptr;
    }
} // namespace

void SessionForm::OnPlayAudioResult(const std::string &cid, int code)
{
    MsgBubbleAudio *bubble = VoiceBubbleAt(m_msgList, RowIndexOf(cid));
    if (!bubble)
        return;
    if (code == 200) {
        bubble->OnPlayStarted();
        return;
    }
    ShowMsgBox(GetHWND(), QStringLiteral("语音播放失败，错误码：%1").arg(code).toStdU16String(),
        MsgBoxResultCallback(), u"提示", u"确定", std::u16string());
}

void SessionForm::OnPlayAudioStopped(const std::string &cid, int)
{
    if (MsgBubbleAudio *bubble = VoiceBubbleAt(m_msgList, RowIndexOf(cid)))
        bubble->OnPlayStopped();
}

} // namespace dvz_comp
