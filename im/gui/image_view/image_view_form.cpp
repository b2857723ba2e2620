/*
 * Shows one picture in a window sized to fit the screen, with zoom, rotation, dragging, saving and
 * steps to the neighbouring pictures. StartView loads a path and picks one of two controls:
 * UiAnimatedImage for more than one frame, UiImageView for the rest. Buttons, keys and the wheel
 * act on the still view or ask ImagePreviewManager for another picture. OnSize switches between
 * the maximized and the restored look. An open save dialog holds back closing until it has
 * answered.
 */
#include <im/gui/image_view/image_view_form.h>

#include <app/imhost/imframe/modal_wnd/file_dialog_ex.h>
#include <app/imhost/imframe/msgbox/msgbox.h>
#include <core/formathelpers.h>
#include <im/capture/image_preview_manager.h>
#include <im/capture/zoom_image.h>
#include <im/gui/image_view/animated_image.h>
#include <im/gui/image_view/uiimageview.h>
#include <im/gui/video/call_scheduler.h>
#include <platform/ui/box.h>
#include <platform/ui/label.h>
#include <platform/ui/mutilansupport.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace dvz_comp {

namespace {
    // A default QSize is invalid, so WorkArea ignores this until a size is set, then prefers it to
    // the real screen.
    QSize g_workAreaForTesting;

    std::u16string Text(const char16_t *id)
    {
        return ui::MutiLanSupport::GetInstance()->GetStringViaID(id);
    }

    // Takes x from the low and y from the next 16 bits: 0x000A0014 is (20, 10). The int16_t casts
    // keep negative positions, so 0xfffb reads as -5, not 65531.
    QPoint PointOf(ui::LPARAM lParam)
    {
        return QPoint(int16_t(lParam & 0xffff), int16_t((lParam >> 16) & 0xffff));
    }
} // namespace

ImageViewForm::ImageViewForm() = default;
ImageViewForm::~ImageViewForm() = default;

void ImageViewForm::SetWorkAreaForTesting(const QSize &size)
{
    g_workAreaForTesting = size;
}

QSize ImageViewForm::WorkArea()
{
    if (g_workAreaForTesting.isValid())
        return g_workAreaForTesting;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry().size();
    return QSize(1280, 800);
}

// InitWindow casts the skin's controls to these two classes, so the names here have to match the
// class names used in the layout.
ui::Control *ImageViewForm::CreateControl(const std::u16string &className)
{
    if (className == u"ImageView")
        return new UiImageView;
    if (className == u"AnimatedImage")
        return new UiAnimatedImage;
    return WindowImplBase::CreateControl(className);
}

void ImageViewForm::SetEnabled(const char16_t *name, bool enabled)
{
    if (ui::Control *control = FindControl(name))
        control->SetEnabled(enabled);
}

void ImageViewForm::SetVisible(const char16_t *name, bool visible)
{
    if (ui::Control *control = FindControl(name))
        control->SetVisible(visible);
}

bool ImageViewForm::IsMaximizedNow() const
{
    return GetHWND() && GetHWND()->isMaximized();
}

void ImageViewForm::InitWindow()
{
    m_imageView = dynamic_cast<UiImageView *>(FindControl(u"image_view"));
    m_gifImage = dynamic_cast<UiAnimatedImage *>(FindControl(u"gif_image"));
    Q_ASSERT_X(m_imageView && m_gifImage, "ImageViewForm", "the viewer skin lacks a named control");
    SetVisible(u"close_btn_max", false);
    SetVisible(u"num_tip_bg", false);
    // The fit percentage of a new picture shows once it is first painted.
    m_imageView->SetPaintedCallback(ToWeakCallback([this] {
        if (!m_pendingScaleLabel || !m_imageView->IsVisible())
            return;
        // The flag may be cleared only after this call: ShowScaleInfo reads it to leave out the
        // label for a picture that opens at 100%.
        ShowScaleInfo(true);
        m_pendingScaleLabel = false;
    }));
}

// An empty path is refused before anything changes. For other paths the order counts: a maximized
// window is restored first, because CalcWindowSize uses no border while maximized, and the picture
// is loaded before its size is asked for.
bool ImageViewForm::StartView(bool adjustSize, bool noSave, const QString &path)
{
    if (path.isEmpty())
        return false;
    m_currentPath.clear();
    SetEnabled(u"save_btn", !noSave);
    SetMinInfo(kMinWidth, kMinHeight);
    ShowScaleInfo(false);
    if (IsMaximizedNow())
        Restore();
    m_imageView->SetMargin(QMargins());
    SetTopMost(false);
    m_currentPath = path;

    // Has to be set before Load, which decodes the picture.
    m_imageView->SetScreenSizeForDecoding(WorkArea());
    const int frames = m_imageView->Load(path);
    int w = 0, h = 0, border = 0;
    CalcWindowSize(w, h, border);
    const int width = std::max(kMinWidth, w + border), height = std::max(kMinHeight, h + border);
    if (adjustSize)
        Resize(width, height);
    m_animated = frames > 1;
    // Zoom, rotation and maximizing act on the still view, which is hidden here, so their buttons
    // go off. The computed size becomes the minimum, so the window cannot be made smaller than the
    // animation's area.
    if (m_animated) {
        SetMinInfo(width, height);
        m_gifImage->SetFile(path);
        m_gifImage->SetFixedWidth(w);
        m_gifImage->SetFixedHeight(h);
        m_gifImage->SetVisible(true);
        m_imageView->SetVisible(false);
        for (const char16_t *name :
            {u"normal_btn", u"magnify_btn", u"reduce_btn", u"rotate_btn", u"max_btn", u"restore_btn"})
            SetEnabled(name, false);
    } else {
        m_gifImage->SetFile(QString());
        m_gifImage->SetVisible(false);
        m_imageView->SetVisible(true);
        for (const char16_t *name :
            {u"magnify_btn", u"reduce_btn", u"rotate_btn", u"max_btn", u"restore_btn"})
            SetEnabled(name, true);
        m_pendingScaleLabel = true;
        // Both directions start disabled for a still picture, so SetNavigation has to be called
        // after StartView to take effect.
        SetEnabled(u"nextimage_btn", false);
        SetEnabled(u"preimage_btn", false);
        if (ui::Control *next = FindControl(u"nextimage_btn"))
            next->SetToolTipText(Text(u"STRID_IMAGEVIEWFORM_LAST"));
        if (ui::Control *previous = FindControl(u"preimage_btn"))
            previous->SetToolTipText(Text(u"STRID_IMAGEVIEWFORM_FIRST"));
        SetVisible(u"num_tip_bg", false);
        UpdateToolbar();
    }
    return true;
}

// Gives the picture's size, scaled down if it exceeds the work area less the border, and never
// scaled up. With 1000x800 available, a 4000x1000 picture lacks 3000 across and 200 down, so the
// width decides: r is 2.5, the scale 0.25 and the result 1000x250.
void ImageViewForm::CalcWindowSize(int &width, int &height, int &border) const
{
    const QSize image = m_imageView ? m_imageView->GetImageSize() : QSize();
    const int iw = std::max(0, image.width()), ih = std::max(0, image.height());
    border = IsMaximizedNow() ? 0 : kBorder;
    const QSize area = WorkArea();
    const int aw = area.width() - border, ah = area.height() - border;
    float scale = 1.0f;
    if (iw > aw || ih > ah) {
        // The axis with less room decides; a tie goes to the height.
        float r = (aw - iw) < (ah - ih) ? float(double(aw) * 10 / iw) : float(double(ah) * 10 / ih);
        // The scale does not go below 0.1. A picture 20000 wide with 1000 available would need
        // 0.05; it gets 0.1, which makes 2000, and std::min below cuts that to 1000.
        if (r < 1)
            r = 1;
        scale = r / 10;
    }
    width = std::min(int(iw * scale), aw);
    height = std::min(int(ih * scale), ah);
}

void ImageViewForm::SetNavigation(bool hasNext, bool hasPrev)
{
    SetVisible(u"nextimage_btn", true);
    SetVisible(u"preimage_btn", true);
    SetEnabled(u"nextimage_btn", hasNext);
    SetEnabled(u"preimage_btn", hasPrev);
    if (ui::Control *next = FindControl(u"nextimage_btn"))
        next->SetToolTipText(hasNext ? std::u16string(u"下一张") : Text(u"STRID_IMAGEVIEWFORM_LAST"));
    if (ui::Control *previous = FindControl(u"preimage_btn"))
        previous->SetToolTipText(hasPrev ? std::u16string(u"上一张") : Text(u"STRID_IMAGEVIEWFORM_FIRST"));
}

void ImageViewForm::ShowScaleInfo(bool show)
{
    if (!show) {
        SetVisible(u"scale_info_bg", false);
        return;
    }
    // Each call drops the pending hide and starts a new one, so during repeated zooming the label
    // stays until the last step has timed out.
    m_labelHide.Cancel();
    CallScheduler::Get()->PostDelayed(
        m_labelHide, ToWeakCallback([this] { ShowScaleInfo(false); }), kScaleLabelMicros);
    int percent = int(m_imageView->GetScale() * 100);
    // Rounds to the nearest ten through integer division: 69 becomes 74 / 10 * 10 = 70, and 64
    // becomes 60.
    if (m_imageView->IsSnapped())
        percent = (percent + 5) / 10 * 10;
    if (percent == 100 && m_pendingScaleLabel)
        return; // a picture that opens at its own size needs no label
    SetEnabled(u"normal_btn", percent != 100 && m_imageView->IsVisible());
    if (ui::Control *label = FindControl(u"scale_info"))
        label->SetText(QStringLiteral("%1%").arg(percent));
    SetVisible(u"scale_info_bg", true);
}

void ImageViewForm::UpdateToolbar()
{
    // The toolbar stays shown: a viewer whose tools vanish with the cursor
    // hides them from anyone who has not found them yet.
    const bool maximized = IsMaximizedNow();
    // Compares the exact scale, while ShowScaleInfo uses the whole percentage. At 1.004 the label
    // reads 100%, yet the button is enabled here. OnMouseWheel calls this last, so this result
    // stands.
    SetEnabled(u"normal_btn", m_imageView->GetScale() != 1.0f && m_imageView->IsVisible() && !m_animated);
    SetVisible(u"max_btn", !maximized);
    SetVisible(u"restore_btn", maximized);
}

// Mirrors SetRestoredLook: whatever one of them changes the other has to set back. Both are called
// from OnSize, so the look follows the window's real state and not just the two buttons.
void ImageViewForm::SetMaximizedLook()
{
    if (ui::Control *back = FindControl(u"back_image"))
        back->SetBkImage(QStringLiteral("file='win_bg.png' corner='30,40,50,40' source='13,13,184,184'"));
    m_imageView->SetMargin(QMargins());
    SetTopMost(true);
    SetVisible(u"max_btn", false);
    SetVisible(u"restore_btn", true);
    SetVisible(u"close_btn", false);
    SetVisible(u"close_btn_max", true);
}

void ImageViewForm::SetRestoredLook()
{
    if (ui::Control *back = FindControl(u"back_image"))
        back->SetBkImage(QStringLiteral("file='win_bg.png' corner='30,40,50,40'"));
    m_imageView->SetMargin(QMargins(12, 12, 12, 12));
    SetTopMost(false);
    SetVisible(u"max_btn", true);
    SetVisible(u"restore_btn", false);
    SetVisible(u"close_btn", true);
    SetVisible(u"close_btn_max", false);
}

bool ImageViewForm::OnClick(ui::EventArgs *args)
{
    if (!args->pSender)
        return true;
    const QString name = args->pSender->GetQName();
    if (name == QLatin1String("close_btn") || name == QLatin1String("close_btn_max")) {
        Close();
    } else if (name == QLatin1String("preimage_btn")) {
        ImagePreviewManager::GetInstance()->ShowNextImage(false);
    } else if (name == QLatin1String("nextimage_btn")) {
        ImagePreviewManager::GetInstance()->ShowNextImage(true);
    } else if (name == QLatin1String("normal_btn")) {
        m_imageView->ResetScale();
        ShowScaleInfo(true);
    } else if (name == QLatin1String("max_btn")) {
        Maximize();
    } else if (name == QLatin1String("restore_btn")) {
        Restore();
    } else if (name == QLatin1String("magnify_btn")) {
        m_imageView->Zoom(UiImageView::kZoomIn);
        ShowScaleInfo(true);
    } else if (name == QLatin1String("reduce_btn")) {
        m_imageView->Zoom(UiImageView::kZoomOut);
        ShowScaleInfo(true);
    } else if (name == QLatin1String("rotate_btn")) {
        m_imageView->Rotate();
    } else if (name == QLatin1String("save_btn")) {
        SaveCopy();
    }
    return true;
}

// A dot counts only after the last slash: "/a/pic.png" gives ".png", whereas in "/a.b/pic" the dot
// belongs to the folder and the extension is guessed from the file.
QString ImageViewForm::DefaultSaveName(const QDateTime &now) const
{
    const int dot = m_currentPath.lastIndexOf('.');
    const int slash = m_currentPath.lastIndexOf('/');
    QString ext;
    if (dot > slash)
        ext = m_currentPath.mid(dot);
    else
        GuessImageExtension(m_currentPath, &ext);
    return serviceTimeText(now, QStringLiteral("'IMG'yyyyMMdd_HHmmss")) + ext;
}

void ImageViewForm::SaveCopy()
{
    if (m_currentPath.isEmpty() || m_saveDialogOpen)
        return;
    const QString name = DefaultSaveName(QDateTime::currentDateTime());
    const int dot = name.lastIndexOf('.');
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    const std::u16string display = QStringLiteral("%1(*%2)")
                                       .arg(QString::fromStdU16String(Text(u"STRING_PIC_FILE")), ext)
                                       .toStdU16String();
    // Shown, the dialog belongs to its runner, which deletes it.
    auto *dialog = new CFileDialogEx;
    dialog->SetFilter({{display, (QStringLiteral("*") + ext).toStdU16String()}});
    dialog->SetFileName(name.toStdU16String());
    dialog->SetOwnerWindow(GetHWND());
    // Set before the dialog is shown; if it were set afterwards, an answer that came at once would
    // leave it on for good.
    m_saveDialogOpen = true;
    dialog->AsyncShowSaveFileDlg(ToWeakCallback([this](ui::BOOL ok, const std::u16string &path) {
        OnSaveDialogDone(ok != 0, QString::fromStdU16String(path));
    }));
}

// The flag is cleared first, for a cancelled dialog too, because SaveCopy and OnClose both refuse
// to act while it is set. QFile::copy does not overwrite, so an existing target is removed
// beforehand. The picture's own path is exempt, since removing it would delete the source.
void ImageViewForm::OnSaveDialogDone(bool ok, const QString &chosenPath)
{
    m_saveDialogOpen = false;
    if (!ok || chosenPath.isEmpty() || m_currentPath.isEmpty())
        return;
    // The copy is the file itself: zoom and turn are the view's only.
    if (QFileInfo(chosenPath) != QFileInfo(m_currentPath))
        QFile::remove(chosenPath);
    if (!QFile::copy(m_currentPath, chosenPath))
        ShowMsgBox(GetHWND(), u"图片保存失败，请检查保存位置", MsgBoxResultCallback(), u"提示", u"确定",
            std::u16string());
}

ui::LRESULT ImageViewForm::HandleMessage(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam)
{
    if (uMsg == ui::WM_KEYDOWN) {
        if (wParam == ui::VK_ESCAPE) {
            Close();
            return 0;
        }
        // Unlike Escape, the arrow keys also go on to the base class after the picture has been
        // changed.
        if (wParam == ui::VK_LEFT)
            ImagePreviewManager::GetInstance()->ShowNextImage(false);
        else if (wParam == ui::VK_RIGHT)
            ImagePreviewManager::GetInstance()->ShowNextImage(true);
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

ui::LRESULT ImageViewForm::OnClose(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled)
{
    if (m_saveDialogOpen) {
        // Its save dialog still waits for an answer that needs the window.
        SetForeground();
        // Marking the message as handled and skipping the base class keeps the window open.
        handled = ui::TRUE;
        return 0;
    }
    return WindowImplBase::OnClose(uMsg, wParam, lParam, handled);
}

ui::LRESULT ImageViewForm::OnDestroy(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled)
{
    // Stops a pending hide of the scale label before the window goes away.
    m_labelHide.Cancel();
    ImagePreviewManager::GetInstance()->OnViewerDestroyed(this);
    return WindowImplBase::OnDestroy(uMsg, wParam, lParam, handled);
}

ui::LRESULT ImageViewForm::OnLButtonDown(ui::UINT, ui::WPARAM, ui::LPARAM lParam, ui::BOOL &handled)
{
    handled = ui::FALSE;
    m_lastCursor = PointOf(lParam);
    // GetImageRect is relative to the control and the cursor to the window, so the rectangle is
    // shifted before the two are compared. A drag starts only on the picture itself, and the
    // message is left unhandled so that buttons still get their clicks.
    const QRect imageRect = m_imageView->GetImageRect().translated(m_imageView->GetPosInWindow().topLeft());
    if (m_imageView->IsVisible() && m_imageView->IsDraggable() && imageRect.contains(m_lastCursor))
        m_dragging = true;
    return 0;
}

ui::LRESULT ImageViewForm::OnLButtonUp(ui::UINT, ui::WPARAM, ui::LPARAM, ui::BOOL &handled)
{
    handled = ui::FALSE;
    m_dragging = false;
    return 0;
}

ui::LRESULT ImageViewForm::OnMouseMove(ui::UINT, ui::WPARAM, ui::LPARAM lParam, ui::BOOL &handled)
{
    const QPoint cursor = PointOf(lParam);
    handled = ui::FALSE;
    if (m_dragging && cursor != m_lastCursor) {
        // Passes the old position minus the new one: moving from x 100 to 110 gives -10. As
        // m_lastCursor is updated on each move, every call covers only the latest step.
        m_imageView->PanBy(m_lastCursor.x() - cursor.x(), m_lastCursor.y() - cursor.y());
        handled = ui::TRUE;
    }
    m_lastCursor = cursor;
    return 0;
}

ui::LRESULT ImageViewForm::OnMouseWheel(ui::UINT, ui::WPARAM wParam, ui::LPARAM, ui::BOOL &handled)
{
    handled = ui::TRUE;
    if (m_imageView->IsVisible()) {
        // The low word is read as signed, so 0xff88 is -120 and zooms out; zero zooms out as well.
        // During an animation the still view is hidden and the wheel changes no scale.
        m_imageView->Zoom(int16_t(wParam & 0xffff) > 0 ? UiImageView::kZoomIn : UiImageView::kZoomOut);
        ShowScaleInfo(true);
    }
    UpdateToolbar();
    return 0;
}

ui::LRESULT ImageViewForm::OnSize(ui::UINT, ui::WPARAM, ui::LPARAM, ui::BOOL &handled)
{
    handled = ui::FALSE;
    // A size message can arrive before InitWindow has set m_imageView, which both look methods use
    // without a check.
    if (!FindControl(u"back_image") || !m_imageView)
        return 0;
    if (IsMaximizedNow())
        SetMaximizedLook();
    else
        SetRestoredLook();
    return 0;
}

} // namespace dvz_comp
