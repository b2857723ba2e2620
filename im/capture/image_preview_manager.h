// ImagePreviewManager: the one picture viewer of the messaging side. It
// shows one picture file in a window of its own (fitted to the picture,
// at least 700 x 500, within the screen), with a save button that a
// burn-after-reading picture disables.
//
// Threads: GUI thread only.
#pragma once

#include <QPointer>
#include <QString>

#include <string>

class QWidget;

namespace dvz_comp {

class ImagePreviewManager
{
public:
    static ImagePreviewManager *GetInstance();

    // Shows the picture (creating the viewer on first use) and brings the
    // viewer to the front; a path that is no readable picture shows nothing.
    void ShowImage(const std::u16string &path, bool fit, bool noSave, const std::u16string &pagingKey);
    // What the viewer shows now (tests and the host's paging).
    QString GetShownPath() const { return m_path; }
    bool IsSaveEnabled() const { return m_saveEnabled; }
    QWidget *GetViewer() const { return m_viewer; }
    void Close();

private:
    ImagePreviewManager() = default;

    QPointer<QWidget> m_viewer;
    QString m_path;
    std::u16string m_key;
    bool m_saveEnabled = true;
};

} // namespace dvz_comp
