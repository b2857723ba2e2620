// dvz_comp::MsgBubbleFile: a file message (type 6): the file's icon, name
// and size, a progress bar while it travels and a state line with the
// buttons of that state. Files live in the cloud drive: the message names
// archives and the bubble builds the download link from the session
// manager's file server address ("<address>?arcIds=<ids>").
//
// On the right (sent by the user): sending with progress and cancel, sent
// ("已发送"; only for states 6 and 7), cancelled, failed with upload again,
// or "路径错误" when the local file is gone. On the left (received): not
// downloaded, downloading with progress and cancel, downloaded (open, open
// folder), failed or cancelled ("取消下载") with download again.
//
// A finished download is moved into place (renamed, else copied) and its
// path kept in msg_extend.db by client id, so the chat shows the file as
// downloaded when it is opened again; that part runs even when the bubble
// is gone meanwhile. A download the user cancelled is neither put in place
// nor kept, even when the SDK reports it finished. A received file is never run: "open" hands it to the
// desktop only when the chat would let it be sent (IsFileTypeAllowed) and it
// is not executable; otherwise its folder opens.
//
// Threads: GUI thread only; SDK results and progress are bound weakly.
#pragma once

#include <im/gui/session/msg_bubble_item.h>

#include <functional>
#include <memory>

namespace ui {
class Label;
class Progress;
} // namespace ui

namespace dvz_comp {

// "(0B)", "(1024B)", "(1.50KB)", "(1.00MB)".
std::u16string FormatFileSize(int64_t size);
// Puts a finished download at target: a rename (replacing what is there),
// else a copy over it and the source removed; false when neither worked.
bool MoveDownloadedFile(const std::string &source, const std::string &target);

class MsgBubbleFile : public MsgBubbleItem
{
public:
    void BuildControls(bool onRight) override;
    void LoadMessage(const dvz::IMMessage &msg) override;
    void ShowSendState(int status) override;

    void SetProgress(int percent);
    void SetFileIcon(const std::string &ext);
    void HideMoreButton() { m_showMore = false; }
    // The button's action (also for the tests, which click by name).
    void OnFileButtonClick(const QString &name);
    // The save dialog's answer; a chosen path starts the download there.
    void OnSaveDialogResult(bool ok, const std::u16string &path);
    void StartDownload();
    void OnUploadProgress(int64_t done, int64_t total);
    void OnDownloadProgress(int64_t received, int64_t total);
    // A closure for the session manager's upload-progress map, bound weakly
    // to this bubble and its current message.
    std::function<void(int64_t, int64_t)> MakeUploadProgressHandler();

    // What the bubble shows (tests, screenshots).
    std::string GetLocalPath() const { return m_localPath; }
    std::string GetDownloadUrl() const { return m_downloadUrl; }
    std::string GetArchiveIds() const { return m_archiveIds; }
    QString GetStatusText() const;
    QString GetShownName() const;
    QString GetSizeText() const;
    QString GetIconImage() const;
    int GetProgress() const;
    bool IsPartShown(const char *name) const;
    bool IsDownloading() const { return m_downloading; }

private:
    void OnDownloadFinished(bool success, const std::string &fetchedPath);
    void ShowReceivedState();
    void ShowSentState(int status);
    void FitName();
    void OpenLocal(bool folder);

    std::string m_localPath;
    std::string m_fileName;
    std::string m_fileExt;
    int64_t m_fileSize = 0;
    std::string m_downloadUrl;
    std::string m_archiveIds;
    ui::Box *m_fileBox = nullptr;
    ui::Control *m_image = nullptr;
    ui::Label *m_name = nullptr;
    ui::Label *m_size = nullptr;
    ui::Control *m_progressBox = nullptr;
    ui::Progress *m_progress = nullptr;
    ui::Label *m_status = nullptr;
    bool m_downloading = false;
    bool m_downloadFailed = false;
    bool m_downloadCancelled = false;
    // Shared with the running download's result handler: set by the user's cancel.
    std::shared_ptr<bool> m_downloadCancel;
    bool m_showMore = true;
};

} // namespace dvz_comp
