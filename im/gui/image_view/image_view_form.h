// ImageViewForm: the picture viewer window. It shows one picture file: a
// still picture in the zoomable, turnable, draggable UiImageView with a
// zoom label, or an animated one at its natural size without the zoom
// tools. Previous and next ask ImagePreviewManager, which passes them on
// only for the host's pictures. A copy of the file (as it is, without zoom
// or turn) can be saved under "IMG<date>_<time>" plus its extension.
//
// The window is sized to the picture (at least 700 x 500, within the
// screen's work area); Esc closes it, Left and Right page; closing is
// refused while its save dialog is open.
//
// Threads: GUI thread only; the label hide and the save answer are bound
// to the window.
#pragma once

#include <platform/kitbase/weakcallback.h>
#include <platform/ui/windowimplbase.h>

#include <QDateTime>

#include <functional>
#include <memory>
#include <string>

namespace dvz_comp {

class UiImageView;
class UiAnimatedImage;

class ImageViewForm : public ui::WindowImplBase
{
public:
    static constexpr char16_t kClassName[] = u"ImageViewForm";
    static constexpr int kMinWidth = 700;
    static constexpr int kMinHeight = 500;
    static constexpr int kBorder = 24;
    static constexpr int64_t kScaleLabelMicros = 2 * 1000000LL;

    ImageViewForm();
    ~ImageViewForm() override;

    std::u16string WindowClassName() const override { return kClassName; }
    ui::UINT GetClassStyle() const override { return ui::CS_DBLCLKS | ui::CS_HREDRAW | ui::CS_VREDRAW; }
    std::u16string SkinFolder() override { return u"imageview"; }
    std::u16string SkinFile() override { return u"imageview.xml"; }
    std::u16string GetZIPFileName() const override { return u"imageview.zip"; }
    ui::Control *CreateControl(const std::u16string &className) override;
    void InitWindow() override;
    ui::LRESULT HandleMessage(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam) override;
    ui::LRESULT OnClose(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;
    ui::LRESULT OnDestroy(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;
    ui::LRESULT OnLButtonDown(
        ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;
    ui::LRESULT OnLButtonUp(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;
    ui::LRESULT OnMouseMove(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;
    ui::LRESULT OnMouseWheel(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;
    ui::LRESULT OnSize(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;
    bool OnClick(ui::EventArgs *args) override;

    // false for an empty path (the window keeps what it showed).
    bool StartView(bool adjustSize, bool noSave, const QString &path);
    void SetNavigation(bool hasNext, bool hasPrev);
    void ShowScaleInfo(bool show);
    void UpdateToolbar();
    // The window size for the loaded picture, and the border around it.
    void CalcWindowSize(int &width, int &height, int &border) const;
    void SetMaximizedLook();
    void SetRestoredLook();
    void OnSaveDialogDone(bool ok, const QString &chosenPath);
    // The file name a saved copy is offered under, at that local time.
    QString DefaultSaveName(const QDateTime &now) const;
    void SaveCopy();

    QString GetCurrentPath() const { return m_currentPath; }
    bool IsAnimated() const { return m_animated; }
    bool IsSaveDialogOpen() const { return m_saveDialogOpen; }
    UiImageView *GetImageView() const { return m_imageView; }
    // The screen's work area the window is fitted into (tests may set it).
    static void SetWorkAreaForTesting(const QSize &size);

private:
    void SetEnabled(const char16_t *name, bool enabled);
    void SetVisible(const char16_t *name, bool visible);
    bool IsMaximizedNow() const;
    static QSize WorkArea();

    UiImageView *m_imageView = nullptr;
    UiAnimatedImage *m_gifImage = nullptr;
    QString m_currentPath;
    bool m_pendingScaleLabel = false;
    bool m_animated = false;
    bool m_dragging = false;
    bool m_saveDialogOpen = false;
    QPoint m_lastCursor;
    kitbase::WeakCallbackFlag m_labelHide;
};

} // namespace dvz_comp
