// dvz_comp::MsgBubbleImage: a picture message, shown at its display size
// (its own size within 270 x 180, else scaled down from a JPEG thumbnail
// beside it in the user's image folder; a GIF from the file itself), with a
// loading mark while it is downloaded; a click opens it in the viewer, a
// right click anywhere on it its menu (copy once it shows).
//
// Pictures come from other people: the size is read from the file's header
// first, and one beyond the limits of boundedpicture is
// never decoded: "图片过大" stands in its place and a click opens nothing.
// A missing thumbnail is made on a worker thread, decoded at its own size;
// the loading mark shows meanwhile.
//
// dvz_comp::MsgBubbleEphemeral: a burn-after-reading picture: a placeholder
// and "点击查看"; the first click shows the real picture (downloading it
// first when needed) with saving disabled, then deletes the message from
// the local log and removes the bubble.
//
// A picture's file is named by the attachment's "md5" inside the user's
// image folder; an md5 that is not a plain file name counts as missing.
//
// Threads: GUI thread only.
#pragma once

#include <im/gui/session/msg_bubble_item.h>

namespace dvz_comp {

class MsgBubbleImage : public MsgBubbleItem
{
public:
    void BuildControls(bool onRight) override;
    void LoadMessage(const dvz::IMMessage &msg) override;
    bool IsResourceMissing() const override;
    void OnResourceFetched(bool ok) override;
    virtual void OpenContent();
    // Puts the shown picture on the clipboard (the menu's "复制").
    void CopyContent() override;
    // "另存为": a copy of the shown picture's file where the user chooses.
    bool CanSaveContent() const override;
    void SaveContent() override;
    void OnSaveDialogDone(bool ok, const QString &chosenPath);

    QString GetImagePath() const { return m_imagePath; }
    bool IsTooLarge() const { return m_isTooLarge; }
    QString GetThumbPath() const { return m_thumbPath; }
    ui::Control *GetImageControl() const { return m_imageControl; }
    ui::Control *GetImageButton() const { return m_imageButton; }

protected:
    // Shows the message's picture from localPath, else from the user's image
    // folder by the attachment's digest.
    void LoadPicture(const dvz::IMMessage &msg, const QString &localPath);
    void ShowPicture();
    void ShowTooLarge(bool tooLarge);
    void MakeThumbnailLater();
    bool IsEphemeral() const;
    bool CanCopyPicture() const;

    ui::Box *m_imageButton = nullptr;
    ui::Control *m_imageControl = nullptr;
    ui::Label *m_tooLarge = nullptr;
    bool m_isTooLarge = false;
    QString m_thumbPath;
    QString m_imagePath;
    QSize m_skinImageSize;
};

class MsgBubbleEphemeral : public MsgBubbleImage
{
public:
    void LoadMessage(const dvz::IMMessage &msg) override;
    void OpenContent() override;

private:
    void ViewOnce(const QString &path);

    QString m_snapPath;
};

} // namespace dvz_comp
