// dvz_comp::MsgBubbleVideo: a video message shown as a cover with a play
// mark. A click plays the video's local file (the user's own, or where a
// download of it was kept, by client id in msg_extend.db), or downloads it
// first; a received message's own local path is its sender's and never
// used. The file goes to the desktop's player only when its content is a
// video (never run as a program); anything else opens nothing.
//
// Threads: GUI thread only; the download result is bound weakly.
#pragma once

#include <im/gui/session/msg_bubble_item.h>

namespace dvz_comp {

class MsgBubbleVideo : public MsgBubbleItem
{
public:
    void BuildControls(bool onRight) override;
    void LoadMessage(const dvz::IMMessage &msg) override;
    bool IsResourceMissing() const override;
    void OnResourceFetched(bool ok) override;
    void OpenContent();
    QString GetVideoPath() const { return m_videoPath; }

private:
    void PlayVideo();

    ui::Box *m_cell = nullptr;
    ui::Control *m_image = nullptr;
    QString m_videoPath;
    bool m_openWhenFetched = false;
};

// True when the file's content is a video.
bool IsVideoFile(const QString &path);

} // namespace dvz_comp
