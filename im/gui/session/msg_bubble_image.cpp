/*
 * Shows picture messages, among them pictures that may be viewed once. LoadPicture settles the
 * paths of the picture and its thumbnail, then either draws what is on disk or sets a load state
 * until OnResourceFetched reports the file. ShowPicture reads the header and chooses between the
 * file itself, a thumbnail made on a worker thread and the too-large label. The picture button's
 * enabled state doubles as the sign that a readable picture is shown, and copying and saving
 * depend on it. The view-once bubble passes a placeholder through the same path and removes its
 * message once the real picture has been opened.
 */
#include <im/gui/session/msg_bubble_image.h>

#include <app/imhost/imframe/modal_wnd/file_dialog_ex.h>
#include <app/imhost/imframe/msgbox/msgbox.h>
#include <app/imhost/imframe/util/post_task_to_ui.h>
#include <im/capture/image_preview_manager.h>
#include <im/capture/zoom_image.h>
#include <im/gui/session/session_util.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/workerpool.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>

#include <core/formathelpers.h>
#include <data/boundedpicture.h>

#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

namespace dvz_comp {

namespace {

    // Tiny pictures are drawn without the skin's frame.
    const int kFrameMinWidth = 72;
    // Both limits must hold: a picture of 72 by 51 loses the frame, one of 73 by 51 keeps it.
    const int kFrameMinHeight = 51;
    const int kResNotExist = 10414;
    const int kResExpired = 10417;

    bool Exists(const QString &path)
    {
        return !path.isEmpty() && QFileInfo(path).isFile();
    }

} // namespace

void MsgBubbleImage::BuildControls(bool onRight)
{
    MsgBubbleItem::BuildControls(onRight);
    m_imageButton = LoadCell("session/image_left.xml", "session/image_right.xml");
    if (!m_imageButton)
        return;
    m_imageControl = m_imageButton->FindSubControl(QStringLiteral("image"));
    // Remembered because ShowPicture resizes the control to each picture; LoadPicture returns to
    // this size for the next message.
    if (m_imageControl)
        m_skinImageSize = QSize(m_imageControl->GetFixedWidth(), m_imageControl->GetFixedHeight());
    // Shown instead of a picture too large to be read.
    m_tooLarge = new ui::Label;
    m_tooLarge->SetText(u"图片过大");
    // 120 by 90 stands in where the skin gives the picture no fixed size.
    m_tooLarge->SetFixedWidth(m_skinImageSize.width() > 0 ? m_skinImageSize.width() : 120, false);
    m_tooLarge->SetFixedHeight(m_skinImageSize.height() > 0 ? m_skinImageSize.height() : 90, false);
    m_tooLarge->SetTextAlign(Qt::AlignCenter);
    m_tooLarge->SetBkColor(QStringLiteral("bkgray"));
    m_tooLarge->SetStateTextColor(QStringLiteral("lightcolor"));
    m_tooLarge->SetMouseEnabled(false);
    m_tooLarge->SetVisible(false);
    m_imageButton->Add(m_tooLarge);
    m_imageButton->AttachClick(ToWeakCallback([this](ui::EventArgs *) {
        OpenContent();
        return true;
    }));
    // The bubble's area holds the menu, also while the picture is still
    // loading (its button is disabled then and hands the click on): a shown
    // picture can be copied.
    ui::Control *menuArea = m_contentBox ? static_cast<ui::Control *>(m_contentBox) : m_imageButton;
    menuArea->AttachMenu(ToWeakCallback([this](ui::EventArgs *) {
        // Asked each time the menu opens, so the copy entry follows the picture's state at that
        // moment and not the one at building time.
        ShowContextMenu(CanCopyPicture(), !IsEphemeral(), true);
        return true;
    }));
}

bool MsgBubbleImage::CanSaveContent() const
{
    return CanCopyPicture();
}

void MsgBubbleImage::SaveContent()
{
    if (!CanCopyPicture())
        return;
    // The file keeps its kind: its name in the folder is the digest alone.
    const QByteArray format = QImageReader::imageFormat(m_imagePath).toLower();
    // The kind is read from the file's content, since the name carries no extension. It serves
    // both as suffix and as dialog filter, with png where the content is not recognised; a JPEG is
    // offered as "IMG<date>_<time>.jpeg".
    const QString ext = format.isEmpty() ? QStringLiteral("png") : QString::fromLatin1(format);
    const QString name
        = serviceTimeText(QDateTime::currentDateTime(), QStringLiteral("'IMG'yyyyMMdd_HHmmss.")) + ext;
    // Shown, the dialog belongs to its runner, which deletes it.
    auto *dialog = new CFileDialogEx;
    dialog->SetFilter({{(QStringLiteral("图片文件(*.") + ext + QLatin1Char(')')).toStdU16String(),
        (QStringLiteral("*.") + ext).toStdU16String()}});
    dialog->SetFileName(name.toStdU16String());
    dialog->SetOwnerWindow(GetWindow() ? GetWindow()->GetHWND() : nullptr);
    dialog->AsyncShowSaveFileDlg(ToWeakCallback([this](ui::BOOL ok, const std::u16string &path) {
        OnSaveDialogDone(ok != 0, QString::fromStdU16String(path));
    }));
}

// The picture is looked for again because it may have gone while the dialog was open. A failed
// copy is told in a message box.
void MsgBubbleImage::OnSaveDialogDone(bool ok, const QString &chosenPath)
{
    if (!ok || chosenPath.isEmpty() || !Exists(m_imagePath))
        return;
    // QFile::copy does not overwrite, so a file already at the chosen place has to go first. The
    // comparison keeps the picture from deleting itself when the user picks its own path.
    if (QFileInfo(chosenPath) != QFileInfo(m_imagePath))
        QFile::remove(chosenPath);
    if (!QFile::copy(m_imagePath, chosenPath))
        ShowMsgBox(GetWindow() ? GetWindow()->GetHWND() : nullptr, u"图片保存失败，请检查保存位置",
            MsgBoxResultCallback(), u"提示", u"确定", std::u16string());
}

// The button is enabled only by ShowPicture, after the header proved readable, so a loading,
// broken or too large picture cannot be copied. A view-once picture is refused whatever its state.
bool MsgBubbleImage::CanCopyPicture() const
{
    return !IsEphemeral() && m_imageButton && m_imageButton->IsEnabled() && Exists(m_imagePath);
}

void MsgBubbleImage::CopyContent()
{
    if (!CanCopyPicture())
        return;
    // Never decoded beyond the limits a shown picture keeps to.
    const QImage picture = boundedpicture::read(m_imagePath, QSize());
    if (picture.isNull())
        return;
    // The picture itself and its file, as a capture leaves them.
    auto *mime = new QMimeData;
    // Programs that take images can paste the pixels, and those that take files get the path. The
    // clipboard takes ownership of the object, so it is not deleted here.
    mime->setImageData(picture);
    mime->setUrls({QUrl::fromLocalFile(m_imagePath)});
    QGuiApplication::clipboard()->setMimeData(mime);
}

// A view-once picture travels as a custom message with type 2 in its attachment; a missing type
// reads as 0 and does not match.
bool MsgBubbleImage::IsEphemeral() const
{
    return m_msg.type == dvz::kDVZMsgTypeCustom
        && dvz::ParseJsonObject(m_msg.attach).value(QStringLiteral("type")).toInt() == 2;
}

void MsgBubbleImage::LoadMessage(const dvz::IMMessage &msg)
{
    LoadPicture(msg, QString::fromStdString(OwnLocalResPath(msg)));
}

// Kept apart from LoadMessage so that the view-once bubble can pass a placeholder's path. A given
// local path wins over the attachment's md5; with md5 "abc" the picture is "abc" in the user's
// image folder and its thumbnail "thumb_abc".
void MsgBubbleImage::LoadPicture(const dvz::IMMessage &msg, const QString &localPath)
{
    MsgBubbleItem::LoadMessage(msg);
    if (m_imageControl) {
        // A bubble used before still shows the last message's picture.
        m_imageControl->SetBkImage(QString());
        m_imageControl->SetFixedWidth(m_skinImageSize.width(), false);
        m_imageControl->SetFixedHeight(m_skinImageSize.height(), false);
    }
    const dvz::FileAttach attach = dvz::FileAttach::FromJson(dvz::ParseJsonObject(msg.attach));
    // Disabled until ShowPicture has found a readable picture, so the click, copy and save do not
    // act on an earlier message's state.
    if (m_imageButton)
        m_imageButton->SetEnabled(false);
    ShowTooLarge(false);
    const QString images = QString::fromStdU16String(UserImageFolder());
    if (!localPath.isEmpty()) {
        m_imagePath = localPath;
        m_thumbPath = images.isEmpty()
            ? QString()
            : images + QStringLiteral("thumb_") + QFileInfo(m_imagePath).fileName();
    } else if (!images.isEmpty() && IsPlainFileName(attach.md5)) {
        m_imagePath = images + QString::fromStdString(attach.md5);
        m_thumbPath = images + QStringLiteral("thumb_") + QString::fromStdString(attach.md5);
    } else {
        // No folder of the user, or a name that would leave it.
        m_imagePath.clear();
        m_thumbPath.clear();
        ShowLoadState(3);
        return;
    }
    if (QFileInfo::exists(m_imagePath)) {
        // The same message filled again once its download stored the file:
        // its loading mark ends here.
        ShowLoadState(-1);
        ShowPicture();
        return;
    }
    // The file is not on disk here. With 0 or success it is still expected, so the loading state
    // stands until OnResourceFetched ends it.
    switch (msg.rescode) {
    case 0:
    case dvz::kDVZResSuccess:
        ShowLoadState(0);
        break;
    case kResNotExist:
        ShowLoadState(3);
        break;
    case kResExpired:
        ShowPicture();
        break;
    default:
        ShowLoadState(3);
        KITLOG_WAR("unknown receive msg code {0}") << msg.rescode;
        break;
    }
}

// An empty path counts as missing too, which is the case when LoadPicture found no usable name.
bool MsgBubbleImage::IsResourceMissing() const
{
    return !QFileInfo::exists(m_imagePath);
}

// The loading state is ended first in either case; a failure then sets its own state, and a
// success draws the picture.
void MsgBubbleImage::OnResourceFetched(bool ok)
{
    ShowLoadState(-1);
    if (!ok) {
        ShowLoadState(1);
        return;
    }
    ui::ScrollableBox *list = GetOwner();
    // Asked before the picture is drawn, because the new size can push the end of the list out of
    // view. Only a list that stood at its end is scrolled down again, so a user reading further up
    // is not moved.
    const bool atEnd = list && list->IsAtEnd();
    ShowPicture();
    if (list && atEnd)
        list->EndDown();
}

void MsgBubbleImage::OpenContent()
{
    if (Exists(m_imagePath) && !m_isTooLarge)
        ImagePreviewManager::GetInstance()->ShowImage(m_imagePath.toStdU16String(), true, false);
}

// The label and the picture take turns. Passing true also disables the button, but passing false
// does not enable it again: that is left to ShowPicture, once it knows the picture is readable.
void MsgBubbleImage::ShowTooLarge(bool tooLarge)
{
    m_isTooLarge = tooLarge;
    if (m_tooLarge)
        m_tooLarge->SetVisible(tooLarge);
    if (m_imageControl)
        m_imageControl->SetVisible(!tooLarge);
    if (m_imageButton && tooLarge)
        m_imageButton->SetEnabled(false);
}

// Takes the picture from m_imagePath and returns early, with the button not enabled by this call,
// when the file is missing, too large or of no known kind.
void MsgBubbleImage::ShowPicture()
{
    ShowTooLarge(false);
    if (!QFileInfo::exists(m_imagePath)) {
        KITLOG_ERR("Image not exist: {0}") << m_imagePath;
        return;
    }
    // The header only: a picture beyond the limits is never decoded.
    const boundedpicture::Probe probe = boundedpicture::probe(m_imagePath);
    const QString mime = MimeTypeFromFormat(probe.format);
    if (probe.verdict == boundedpicture::Verdict::TooLarge) {
        KITLOG_WAR("Image too large: {0}x{1}") << probe.size.width() << probe.size.height();
        ShowTooLarge(true);
        return;
    }
    if (probe.verdict != boundedpicture::Verdict::Readable || mime.isEmpty()) {
        KITLOG_ERR("Image wrong: {0}") << m_imagePath;
        return;
    }
    if (m_imageButton)
        m_imageButton->SetEnabled(true);
    if (!m_imageControl)
        return;
    // The fitted size differs from the real one only when the picture does not fit the thumbnail
    // box, and that difference decides whether a thumbnail is needed.
    const QSize size = boundedpicture::fitted(probe.size, kThumbnailBox);
    const bool scaled = size != probe.size;
    m_imageControl->SetFixedWidth(size.width(), false);
    m_imageControl->SetFixedHeight(size.height(), false);
    // A GIF is drawn from its own file at any size, without a thumbnail.
    if (mime == kImageGif) {
        m_imageControl->SetBkImage(m_imagePath);
    } else if (scaled && !m_thumbPath.isEmpty()) {
        if (QFileInfo::exists(m_thumbPath)) {
            m_imageControl->SetBkImage(m_thumbPath);
        } else {
            // Left blank while the worker makes the thumbnail; the callback in MakeThumbnailLater
            // then sets it.
            m_imageControl->SetBkImage(QString());
            MakeThumbnailLater();
        }
    } else if (scaled) {
        // No folder for a thumbnail: the list draws nothing rather than
        // decode the whole picture on the GUI thread.
        m_imageControl->SetBkImage(QString());
    } else {
        m_imageControl->SetBkImage(m_imagePath);
        if (size.width() <= kFrameMinWidth && size.height() <= kFrameMinHeight)
            m_imageControl->SetForeNormalImage(QString());
    }
    m_imageControl->Arrange();
}

// Scales the picture off the GUI thread. The worker gets copies of both paths and does not touch
// the bubble, whose members belong to the GUI thread.
void MsgBubbleImage::MakeThumbnailLater()
{
    ShowLoadState(0);
    const QString source = m_imagePath;
    const QString thumb = m_thumbPath;
    // Bound to this bubble and its message: a reused or removed bubble drops it.
    auto done = ToLoadCallback([this, thumb](bool ok) {
        ShowLoadState(ok ? -1 : 3);
        // The thumbnail is set only if the bubble still expects this very file, as its paths may
        // have changed while the worker ran.
        if (ok && m_imageControl && m_thumbPath == thumb) {
            m_imageControl->SetBkImage(thumb);
            m_imageControl->Arrange();
        }
    });
    kitbase::RunInWorkerPool([source, thumb, done] {
        // A thumbnail that is there anyway counts as success, for instance when another bubble
        // with the same picture wrote it first.
        const bool ok = MakeThumbnail(source, thumb) || QFileInfo::exists(thumb);
        // The callback changes controls, so it is posted back to the GUI thread.
        PostTaskToUi([done, ok] { done(ok); });
    });
}

// Puts a placeholder where the picture would be, so the list does not show the real one. The real
// path is kept in m_snapPath, taken from msg because the copy passed on has its local path
// replaced.
void MsgBubbleEphemeral::LoadMessage(const dvz::IMMessage &msg)
{
    dvz::IMMessage copy = msg;
    m_snapPath = QString::fromStdString(OwnLocalResPath(msg));
    if (m_contentBox)
        m_contentBox->SetBkImage(QString());
    if (m_imageControl) {
        m_imageControl->SetForeNormalImage(QString());
        m_imageControl->SetMargin(QMargins(), false);
    }
    const QString placeholder = m_onRight ? QStringLiteral("session/ephemeral_send.png")
                                          : QStringLiteral("session/ephemeral_receive.png");
    const QString shown = ui::GlobalManager::GetResFullPath(QString(), placeholder);
    copy.local_res_path = shown.toStdString();
    LoadPicture(copy, shown);
    int pictureHeight = 0;
    if (m_imageButton) {
        m_imageButton->SetMargin(QMargins(0, 0, 0, 20), false);
        pictureHeight = m_imageButton->EstimateSize(QSize(9999, 9999)).height();
    }
    if (m_contentBox) {
        // Under the placeholder, in the 20 pixels its button leaves free; the
        // words ask for a click, and a click on them views the picture as
        // one on the placeholder does.
        auto *words = new ui::Button;
        words->SetName(QStringLiteral("ephemeral_view"));
        words->SetText(u"点击查看");
        words->SetFixedHeight(20, false);
        words->SetFixedWidth(ui::DUI_LENGTH_STRETCH, false);
        words->SetTextAlign(Qt::AlignBottom | (m_onRight ? Qt::AlignLeft : Qt::AlignRight));
        // The top margin equals the height of the placeholder's button, which moves the words down
        // below the picture.
        words->SetMargin(QMargins(8, pictureHeight, 8, 0), false);
        words->SetStateTextColor(QStringLiteral("lightcolor"));
        words->AttachClick(ToWeakCallback([this](ui::EventArgs *) {
            OpenContent();
            return true;
        }));
        m_contentBox->Add(words);
    }
}

// Uses the local copy when there is one and downloads the picture otherwise. A failed download
// changes nothing: the message stays, and another click tries again.
void MsgBubbleEphemeral::OpenContent()
{
    const QJsonObject attach = dvz::ParseJsonObject(m_msg.attach);
    if (attach.isEmpty())
        return;
    const std::string url = attach.value(QStringLiteral("data"))
                                .toObject()
                                .value(QStringLiteral("url"))
                                .toString()
                                .toStdString();
    if (Exists(m_snapPath)) {
        ViewOnce(m_snapPath);
        return;
    }
    // Bound to the bubble and its message, so a result that comes after the bubble was reused does
    // not open or delete anything.
    dvz::NOS::DownloadResource(url, ToLoadCallback([this](int code, const std::string &path) {
        const QString file = QString::fromStdString(path);
        if (code == dvz::kDVZResSuccess && Exists(file))
            ViewOnce(file);
    }));
}

// The picture is opened first, then the stored message is deleted, and the row goes last. Removing
// the row may destroy this bubble, so no member may be used after it.
void MsgBubbleEphemeral::ViewOnce(const QString &path)
{
    ImagePreviewManager::GetInstance()->ShowImage(path.toStdU16String(), true, true);
    dvz::MsgLog::DeleteAsync(m_sessionId, m_sessionType, m_msg.client_msg_id);
    if (ui::ListBox *list = GetOwner())
        list->Remove(this);
}

} // namespace dvz_comp
