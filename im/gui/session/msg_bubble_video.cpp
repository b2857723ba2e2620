/*
 * Plays a video message's local file on a click and fetches it first when it is not on disk.
 * LoadMessage settles m_videoPath from the message or the database, OpenContent then plays or
 * starts a download, and the download's answer comes back through OnResourceFetched.
 * m_openWhenFetched carries the click across that wait. Both routes end in PlayVideo, which checks
 * the content before the desktop opens it.
 */
#include <im/gui/session/msg_bubble_video.h>

#include <im/gui/session/session_util.h>
#include <im/module/msglog/msg_extend_db.h>
#include <platform/kitbase/logger.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <widgets/desktopopen.h>

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace dvz_comp {

bool IsVideoFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // MatchContent ignores the file name, so a script saved as clip.mp4 does not pass for a video.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    return type.name().startsWith(QLatin1String("video/"));
}

void MsgBubbleVideo::BuildControls(bool onRight)
{
    MsgBubbleItem::BuildControls(onRight);
    m_cell = LoadCell("session/video_left.xml", "session/video_right.xml");
    if (!m_cell)
        return;
    m_image = m_cell->FindSubControl(QStringLiteral("image"));
    m_cell->AttachClick(ToWeakCallback([this](ui::EventArgs *) {
        OpenContent();
        return true;
    }));
    BindMenu(m_cell, false, true, true);
}

void MsgBubbleVideo::LoadMessage(const dvz::IMMessage &msg)
{
    MsgBubbleItem::LoadMessage(msg);
    // A reused bubble must not play the new message for a click made on the last one.
    m_openWhenFetched = false;
    // The user's own video, else the place a download of it was kept at.
    std::string path = OwnLocalResPath(msg);
    std::string extend;
    if (path.empty())
        MsgExDB::GetInstance()->QueryDataWithMsgId(msg.client_msg_id, path, extend);
    m_videoPath = QString::fromStdString(path);
}

bool MsgBubbleVideo::IsResourceMissing() const
{
    return m_videoPath.isEmpty() || !QFileInfo(m_videoPath).isFile();
}

void MsgBubbleVideo::OpenContent()
{
    if (!IsResourceMissing()) {
        PlayVideo();
        return;
    }
    m_openWhenFetched = true;
    ShowLoadState(0);
    // Copied, as the download callback below may run after the bubble is gone and must not read
    // m_msg.
    const std::string clientId = m_msg.client_msg_id;
    auto shown = ToLoadCallback([this](bool ok, const std::string &path) {
        if (ok)
            m_videoPath = QString::fromStdString(path);
        // Runs after the path is stored, since it may play the video at once.
        OnResourceFetched(ok);
    });
    // Where the SDK put the video is remembered even when the bubble is gone.
    dvz::NOS::FetchMedia(m_msg,
        [clientId, shown](int code, const std::string &path, const std::string &, const std::string &) {
            const bool ok = code == dvz::kDVZResSuccess && !path.empty();
            if (ok)
                MsgExDB::GetInstance()->InsertLocalFile(clientId, path, std::string());
            shown(ok, path);
        });
}

void MsgBubbleVideo::OnResourceFetched(bool ok)
{
    ShowLoadState(ok ? -1 : 1);
    if (ok && m_openWhenFetched) {
        m_openWhenFetched = false;
        PlayVideo();
    }
}

void MsgBubbleVideo::PlayVideo()
{
    if (!IsVideoFile(m_videoPath)) {
        KITLOG_WAR("not a video: {0}") << m_videoPath;
        return;
    }
    desktopopen::open(QUrl::fromLocalFile(m_videoPath));
}

} // namespace dvz_comp
