// CaptureWindow: the full-screen window of a screen capture. It freezes the
// whole virtual desktop into one picture before it shows, dims everything
// outside the rectangle the user chooses, lets them move and resize it, mark
// it up with the annotation surface (CCaptureEdit) and the palette, and then
// finish (the marked-up crop becomes a PNG in "<user data folder>tmp/" and
// goes onto the clipboard; the launcher hands its path to the caller), save
// the crop to a file of their choice, or cancel.
//
// The desktop is grabbed through one replaceable function (SetDesktopGrabber)
// so that tests hand in a known picture. The picture stays in memory; the
// window's own coordinates are the desktop's logical ones, and the picture
// holds device pixels (scale = device pixel ratio x 100).
//
// Phases (state bits 0-1): 0 choosing, 1 dragging (the drag mode, a handle
// code, in the higher bits), 3 selected.
//
// Threads: GUI thread only.
#pragma once

#include <im/capture/capture_edit.h>
#include <im/capture/capture_geometry.h>
#include <platform/ui/windowimplbase.h>

#include <QDateTime>
#include <QImage>
#include <QRect>

#include <functional>
#include <string>

namespace ui {
class Box;
class Control;
} // namespace ui

namespace dvz_comp {

class CColorPalette;

// The frozen desktop: its picture (device pixels), where the virtual desktop
// lies (logical units) and how many pixels one unit holds.
struct DesktopPicture
{
    QImage image;
    QRect geometry;
    qreal ratio = 1.0;
};

class CaptureWindow : public ui::WindowImplBase
{
public:
    static constexpr char16_t kClassName[] = u"CaptureWindow";

    enum HandleCode {
        kHitNone = 0,
        kHitInside = 8,
        kHitLeft = 16,
        kHitRight = 32,
        kHitTop = 64,
        kHitBottom = 128,
        kHitTopRight = 256,
        kHitTopLeft = 512,
        kHitBottomRight = 1024,
        kHitBottomLeft = 2048,
    };
    enum Phase { kPhaseChoosing = 0, kPhaseDragging = 1, kPhaseSelected = 3 };

    using DesktopGrabber = std::function<DesktopPicture()>;
    // Every screen of the virtual desktop, grabbed now.
    static DesktopPicture GrabDesktop();
    // Replaces the grab (tests); an empty function restores GrabDesktop.
    static void SetDesktopGrabber(const DesktopGrabber &grabber);

    explicit CaptureWindow(const std::u16string &userDataFolder);
    ~CaptureWindow() override;
    void SetSendInfo(const std::u16string &text);

    std::u16string WindowClassName() const override { return kClassName; }
    std::u16string SkinFolder() override { return u"capture_image"; }
    std::u16string SkinFile() override { return u"capture_wnd.xml"; }
    ui::UINT GetClassStyle() const override { return ui::CS_VREDRAW | ui::CS_HREDRAW | ui::CS_DBLCLKS; }
    ui::LRESULT HandleMessage(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam) override;
    void OnFinalMessage(ui::HWND hWnd) override;
    void InitWindow() override;
    ui::Control *CreateControl(const std::u16string &className) override;
    ui::LRESULT OnLButtonDown(
        ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;
    ui::LRESULT OnLButtonUp(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;
    ui::LRESULT OnMouseMove(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;

    // The selection test: handle code of a point against the (clipped)
    // selection, 3 pixels of tolerance, toolbar first.
    int HitTest(const CaptureRect &r, int x, int y) const;
    CaptureRect ClipSelection(const CaptureRect &r) const;
    CaptureRect GetToolbarRect();
    CaptureRect GetSendInfoBarRect() const;
    CaptureRect GetSizeTipRect(const QPoint &cursor) const;
    // "(w*h)" of the clipped selection.
    QString SizeTipText() const;

    // Finishing (capture_output.cpp).
    bool CompleteCapture();
    void ShowSaveDialog();
    void OnSaveDialogDone(int result, const std::u16string &path);
    static bool SaveBitmapAsPng(const QImage &picture, const QString &path);
    static QString CreateGuidString();
    // "截图" and the local date and time, numbers without leading zeros.
    static QString DefaultSaveName(const QDateTime &when);

    CaptureRect GetSelection() const { return selection_; }
    int GetState() const { return state_; }
    int GetPhase() const { return state_ & 3; }
    int GetTool() const { return tool_; }
    int GetScale() const { return scale_; }
    bool IsPaletteShown() const { return palette_shown_; }
    QString GetResultPath() const { return result_path_; }
    QString GetSendInfoText() const { return send_info_text_; }
    const QImage &Screenshot() const { return screenshot_; }
    CCaptureEdit *Surface() const { return surface_; }
    CColorPalette *Palette() const { return palette_; }
    void SetTool(int tool);

private:
    bool OnEvent(ui::EventArgs *args);
    bool TakeScreenshot();
    void LayoutOverlay(const CaptureRect &rect);
    void UpdateToolbars(bool drawing);
    void UpdateSizeTip();
    void ApplyDrag(int mode, int x, int y);
    void ResetSelection();
    void Reset();
    void SetCursorFor(int code);
    CaptureRect ClientRect() const;
    // The toolbar as the surface tests presses against it (empty when hidden).
    CaptureRect ToolbarRectForSurface() const;
    void Place(const char16_t *name, int x, int y, int w, int h, bool visible);
    // The annotated crop of the selection; null without a picture or selection.
    QImage RenderResult();
    static int OptionTool(const QString &name);

    CaptureRect selection_;
    int state_ = kPhaseChoosing;
    int screen_width_ = 0;
    int screen_height_ = 0;
    int screen_left_ = 0;
    int screen_top_ = 0;
    int last_x_ = 0;
    int last_y_ = 0;
    QImage screenshot_;
    qreal ratio_ = 1.0;
    QString result_path_;
    QString send_info_text_;
    int min_toolbar_width_ = 180;
    int send_info_bar_width_ = 180;
    ui::Box *toolbar_ = nullptr;
    int tool_ = 0;
    CCaptureEdit *surface_ = nullptr;
    CColorPalette *palette_ = nullptr;
    bool palette_shown_ = false;
    int scale_ = 100;
    QString user_data_folder_;
    QPoint cursor_;
};

} // namespace dvz_comp
