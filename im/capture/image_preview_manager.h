// ImagePreviewManager: the one picture viewer of the messaging side and the
// only way to open it. Chat bubbles show a single picture; the host (the Qt
// client's document lists) shows pictures with previous and next, which the
// viewer passes back to the host's paging function (HostCallbacks'
// imagePaging: 1 next, 0 previous). Paging works only while the viewer
// shows the host's picture.
//
// Threads: GUI thread only.
#pragma once

#include <QString>

#include <string>

class QWidget;

namespace dvz_comp {

class ImageViewForm;

class ImagePreviewManager
{
public:
    static ImagePreviewManager *GetInstance();

    // Shows the picture (creating the viewer on first use) and brings the
    // viewer to the front. noSave: a burn-after-reading picture or the
    // host's single picture, which cannot be saved.
    bool ShowImage(const std::u16string &path, bool adjustSize, bool noSave);
    // The host's picture of a list; a path of one character or less (still
    // downloading) only raises the viewer and sets previous and next.
    bool ShowImageForHost(
        const std::u16string &path, bool adjustSize, bool noSave, bool hasNext, bool hasPrev);
    // Previous (false) or next (true) in host mode: true when passed on.
    bool ShowNextImage(bool next);

    ImageViewForm *GetWindow() const { return m_window; }
    bool IsHostMode() const { return m_hostMode; }
    // What the viewer shows now (empty without a viewer).
    QString GetShownPath() const;
    bool IsSaveEnabled() const;
    QWidget *GetViewer() const;
    void Close();
    // No viewer and not in host mode (a new session).
    void Reset();
    // The viewer tells it is gone.
    void OnViewerDestroyed(ImageViewForm *window);

private:
    ImagePreviewManager() = default;
    ImageViewForm *EnsureWindow();
    void Present();

    ImageViewForm *m_window = nullptr;
    bool m_hostMode = false;
};

} // namespace dvz_comp
