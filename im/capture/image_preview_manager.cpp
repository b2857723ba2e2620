/*
 * Keeps one viewer window and a flag telling whose picture it shows. Both show calls set the flag
 * first, then create the window if needed, load the picture and bring the window forward;
 * ShowNextImage later consults the flag to decide whether paging goes to the host. The window
 * pointer is shared by all methods and is dropped when the viewer reports its destruction or on
 * Reset.
 */
#include <im/capture/image_preview_manager.h>

#include <app/imhost/imsdk/host_callbacks.h>
#include <core/processobjects.h>
#include <im/gui/image_view/image_view_form.h>
#include <platform/ui/control.h>

namespace dvz_comp {

ImagePreviewManager *ImagePreviewManager::GetInstance()
{
    static processobjects::Owned<ImagePreviewManager> manager(
        "ImagePreviewManager", [] { return new ImagePreviewManager; }, &ImagePreviewManager::Reset);
    return manager.get();
}

void ImagePreviewManager::Reset()
{
    // The viewer of the last session closes; its late destruction notice
    // names a window no longer kept.
    Close();
    m_window = nullptr;
    m_hostMode = false;
}

ImageViewForm *ImagePreviewManager::EnsureWindow()
{
    if (!m_window) {
        auto *window = new ImageViewForm;
        if (!window->Create(nullptr, std::u16string(), ui::UI_WNDSTYLE_FRAME, 0, true)) {
            delete window;
            return nullptr;
        }
        // Stored only once Create has succeeded, so after a failure the pointer stays null and the
        // next show call tries again.
        m_window = window;
    }
    return m_window;
}

void ImagePreviewManager::Present()
{
    // Needs a window: both callers return early when EnsureWindow gives null.
    if (!m_window->GetHWND()->isVisible())
        m_window->ShowNormal();
    m_window->CenterWindow();
    m_window->ShowWindow(true, true);
}

bool ImagePreviewManager::ShowImage(const std::u16string &path, bool adjustSize, bool noSave)
{
    m_hostMode = false;
    if (!EnsureWindow())
        return true;
    m_window->StartView(adjustSize, noSave, QString::fromStdU16String(path));
    Present();
    return true;
}

bool ImagePreviewManager::ShowImageForHost(
    const std::u16string &path, bool adjustSize, bool noSave, bool hasNext, bool hasPrev)
{
    m_hostMode = true;
    if (!EnsureWindow())
        return true;
    if (path.size() > 1)
        m_window->StartView(adjustSize, noSave, QString::fromStdU16String(path));
    Present();
    m_window->SetNavigation(hasNext, hasPrev);
    return true;
}

bool ImagePreviewManager::ShowNextImage(bool next)
{
    if (!m_hostMode)
        return false;
    // In host mode the result is true even if the host has set no paging function.
    if (const auto &paging = dvz_ui::HostCallbacks::Get().imagePaging)
        paging(next ? 1 : 0);
    return true;
}

QString ImagePreviewManager::GetShownPath() const
{
    return m_window ? m_window->GetCurrentPath() : QString();
}

bool ImagePreviewManager::IsSaveEnabled() const
{
    ui::Control *save = m_window ? m_window->FindControl(u"save_btn") : nullptr;
    return save && save->IsEnabled();
}

QWidget *ImagePreviewManager::GetViewer() const
{
    return m_window ? m_window->GetHWND() : nullptr;
}

void ImagePreviewManager::Close()
{
    // The pointer is kept here; OnViewerDestroyed clears it when the window is really gone.
    if (m_window)
        m_window->Close();
}

void ImagePreviewManager::OnViewerDestroyed(ImageViewForm *window)
{
    // The comparison matters after Reset: a late notice from the old viewer must not clear the
    // pointer to a newer one.
    if (m_window == window)
        m_window = nullptr;
}

} // namespace dvz_comp
