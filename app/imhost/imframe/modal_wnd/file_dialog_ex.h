// CFileDialogEx: the IM windows' open and save file dialogs, and
// LoadXmlFromFile.
//
// Configure on the GUI thread, then hand the object over with one of the two
// show calls; it runs on a runner thread (AsyncModalRunnerManager), which
// asks the GUI thread to open a window-modal (non-native) QFileDialog over
// the owner and waits for it. The answer (confirmed, path) arrives through
// the callback, posted to the GUI thread; callers bind it weakly to their
// window. After a show call the object belongs to its runner: do not touch
// it again.
//
// Filters: any number of (display text, pattern) pairs, in the given order;
// "图片文件(*.jpg;*.png)" with pattern "*.jpg;*.png" is offered as
// "图片文件 (*.jpg *.png)". The initial file name is cut to 259 characters
// and the default extension to 63, as the dialog's fields hold them.
//
// Threads: configuration and show calls on the GUI thread, RunModal on the
// runner thread, the dialog and the callback on the GUI thread; Run::mutex
// guards the state shared by the two.
#pragma once

#include <app/imhost/imframe/modal_wnd/modal_wnd_base.h>
#include <platform/ui/uidefs.h>

#include <QPointer>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class QFileDialog;
class QWidget;
class TiXmlDocument;

using FileDialogResultCallback = std::function<void(ui::BOOL confirmed, const std::u16string &path)>;

class CFileDialogEx : public ModalWndBase
{
public:
    enum FileDialogType { kNone = 0, kOpen = 1, kSave = 2 };
    using FilterList = std::vector<std::pair<std::u16string, std::u16string>>;
    static constexpr int kMaxPath = 260;
    static constexpr int kMaxExtension = 64;

    CFileDialogEx();
    ~CFileDialogEx() override;

    void SetFilter(const FilterList &filters);
    void SetFileName(const std::u16string &name);
    void SetDefaultExtension(const std::u16string &extension);
    void SetOwnerWindow(ui::HWND owner);
    void AsyncShowOpenFileDlg(const FileDialogResultCallback &callback);
    void AsyncShowSaveFileDlg(const FileDialogResultCallback &callback);

    void RunModal() override;
    void QuitModal() override;

    // What the dialog will be given (tests).
    QStringList NameFilters() const { return m_nameFilters; }
    std::u16string FileName() const { return m_fileName; }
    std::u16string DefaultExtension() const { return m_defaultExtension; }
    // The Qt form of one filter pair.
    static QString ToNameFilter(const std::u16string &display, const std::u16string &pattern);

private:
    // What the runner thread and the GUI thread share; the posted opening
    // task holds it too, so it outlives a dialog object deleted meanwhile.
    struct Run
    {
        std::mutex mutex;
        std::condition_variable condition;
        bool done = false;
        bool quit = false;
        bool confirmed = false;
        std::u16string path;
        QPointer<QFileDialog> dialog;
    };
    struct Settings
    {
        QStringList nameFilters;
        std::u16string fileName;
        std::u16string defaultExtension;
        QPointer<QWidget> owner;
        FileDialogType type = kNone;
    };

    void AsyncShow(FileDialogType type, const FileDialogResultCallback &callback);
    // On the GUI thread: opens the dialog unless the run was given up.
    static void OpenOnUiThread(const std::shared_ptr<Run> &run, const Settings &settings);

    QStringList m_nameFilters;
    std::u16string m_fileName;
    std::u16string m_defaultExtension;
    QPointer<QWidget> m_owner;
    FileDialogType m_type = kNone;
    FileDialogResultCallback m_callback;

    std::shared_ptr<Run> m_run = std::make_shared<Run>();
};

// Reads an XML file (UTF-8 path) into document; false when the file is
// missing, unreadable or not well-formed (the document is left as it was
// when the file cannot be opened).
bool LoadXmlFromFile(TiXmlDocument &document, const std::u16string &path);
