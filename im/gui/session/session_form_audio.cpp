// Voice message results in the chat and history windows: the audio
// manager's play and stop reports reach the voice bubble of their message;
// a failed playback is told to the user whether or not its bubble still shows.
#include <app/imhost/imframe/msgbox/msgbox.h>
#include <im/gui/session/msg_bubble_audio.h>
#include <im/gui/session/msg_record_form.h>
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

void ShowPlayAudioResult(QWidget *window, ui::ListBox *list, int index, int code)
{
    if (code != 200) {
        ShowMsgBox(window, QStringLiteral("语音播放失败，错误码：%1").arg(code).toStdU16String(),
            MsgBoxResultCallback(), u"提示", u"确定", std::u16string());
        return;
    }
    if (MsgBubbleAudio *bubble = VoiceBubbleAt(list, index))
        bubble->OnPlayStarted();
}

void ShowPlayAudioStopped(ui::ListBox *list, int index)
{
    if (MsgBubbleAudio *bubble = VoiceBubbleAt(list, index))
        bubble->OnPlayStopped();
}

void SessionForm::OnPlayAudio(const std::string &cid, int code)
{
    ShowPlayAudioResult(GetHWND(), m_msgList, RowIndexOf(cid), code);
}

void SessionForm::OnStopAudio(const std::string &cid)
{
    ShowPlayAudioStopped(m_msgList, RowIndexOf(cid));
}

void MsgRecordForm::OnPlayAudio(const std::string &cid, int code)
{
    ShowPlayAudioResult(GetHWND(), m_msgList, RowIndexOf(cid), code);
}

void MsgRecordForm::OnStopAudio(const std::string &cid)
{
    ShowPlayAudioStopped(m_msgList, RowIndexOf(cid));
}

} // namespace dvz_comp
