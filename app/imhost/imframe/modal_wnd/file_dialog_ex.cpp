/*
 * Shows a file dialog on the GUI thread for a runner thread that sleeps until there is an answer.
 * A show call stores the callback and type and gives the object to the runner manager; RunModal
 * then posts OpenOnUiThread and waits on the shared Run until the dialog's finished handler sets
 * done or QuitModal sets quit. The GUI side works on Run and a copy of the settings, not on this
 * object, which may be gone by then. LoadXmlFromFile is a separate helper.
 */
#include <app/imhost/imframe/modal_wnd/async_modal_runner.h>
#include <app/imhost/imframe/modal_wnd/file_dialog_ex.h>
#include <app/imhost/imframe/util/post_task_to_ui.h>
#include <widgets/dialogs/filedialoglooks.h>

#include <QFileDialog>
#include <QRegularExpression>

#include <cstdio>
#include <memory>

#include <tinyxml.h>

CFileDialogEx::CFileDialogEx() = default;

CFileDialogEx::~CFileDialogEx() = default;

QString CFileDialogEx::ToNameFilter(const std::u16string &display, const std::u16string &pattern)
{
    QString text = QString::fromStdU16String(display).trimmed();
    // The display text usually repeats the pattern in parentheses; Qt reads
    // the patterns from there, separated by spaces.
    static const QRegularExpression trailing(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    // Only the last group at the end of the text is cut: "A (b) (*.txt)" becomes "A (b)".
    text.remove(trailing);
    // Runs of semicolons and blanks count as one separator, so "*.jpg; *.png;" gives two patterns.
    // An empty pattern becomes "*": "All files" is then offered as "All files (*)".
    QStringList patterns = QString::fromStdU16String(pattern).split(
        QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    // The two-argument arg fills both places in one pass, so a "%2" inside the display text stays
    // as it is.
    return QStringLiteral("%1 (%2)").arg(text, patterns.join(QLatin1Char(' ')));
}

void CFileDialogEx::SetFilter(const FilterList &filters)
{
    m_nameFilters.clear();
    for (const auto &pair : filters)
        m_nameFilters << ToNameFilter(pair.first, pair.second);
}

void CFileDialogEx::SetFileName(const std::u16string &name)
{
    m_fileName = name.substr(0, kMaxPath - 1);
}

void CFileDialogEx::SetDefaultExtension(const std::u16string &extension)
{
    m_defaultExtension = extension.substr(0, kMaxExtension - 1);
}

void CFileDialogEx::SetOwnerWindow(ui::HWND owner)
{
    m_owner = owner;
}

void CFileDialogEx::AsyncShowOpenFileDlg(const FileDialogResultCallback &callback)
{
    AsyncShow(kOpen, callback);
}

void CFileDialogEx::AsyncShowSaveFileDlg(const FileDialogResultCallback &callback)
{
    AsyncShow(kSave, callback);
}

void CFileDialogEx::AsyncShow(FileDialogType type, const FileDialogResultCallback &callback)
{
    m_callback = callback;
    m_type = type;
    // Must come last: the runner thread reads the fields set above without a lock, and it may
    // already have finished with this object when the call returns.
    AsyncModalRunnerManager::GetInstance()->StartModal(this);
}

void CFileDialogEx::RunModal()
{
    Q_ASSERT(m_type == kOpen || m_type == kSave);
    // Repeats the assertion for release builds, where Q_ASSERT is compiled out.
    if (m_type != kOpen && m_type != kSave)
        return;
    Settings settings;
    settings.nameFilters = m_nameFilters;
    settings.fileName = m_fileName;
    settings.defaultExtension = m_defaultExtension;
    settings.owner = m_owner;
    settings.type = m_type;
    // The dialog is a widget: it opens on the GUI thread; this runner waits.
    const std::shared_ptr<Run> run = m_run;
    dvz_comp::PostTaskToUi([run, settings] { OpenOnUiThread(run, settings); });
    std::unique_lock<std::mutex> lock(run->mutex);
    // The condition is tested before sleeping, so an answer or a quit that came before the wait is
    // not missed.
    run->condition.wait(lock, [&run] { return run->done || run->quit; });
    // Quit wins over done: an answer already given is dropped if the quit arrives before this
    // thread looks.
    if (run->quit || !m_callback)
        return;
    // Copied into locals for the posted task, because the runner and this object can be deleted
    // once RunModal returns.
    const FileDialogResultCallback callback = m_callback;
    const ui::BOOL confirmed = run->confirmed ? ui::TRUE : ui::FALSE;
    const std::u16string path = run->path;
    lock.unlock();
    dvz_comp::PostTaskToUi([callback, confirmed, path] { callback(confirmed, path); });
}

void CFileDialogEx::OpenOnUiThread(const std::shared_ptr<Run> &run, const Settings &settings)
{
    {
        std::lock_guard<std::mutex> lock(run->mutex);
        // The quit may have come while this task was still queued; then no dialog is made.
        if (run->quit)
            return;
    }
    // The owner is a weak pointer: if its widget was destroyed meanwhile, the dialog opens without
    // a parent.
    auto *dialog = new QFileDialog(settings.owner ? settings.owner->window() : nullptr);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setWindowModality(settings.owner ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setAcceptMode(settings.type == kSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(settings.type == kSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    filedialoglooks::fit(dialog);
    if (!settings.nameFilters.isEmpty())
        dialog->setNameFilters(settings.nameFilters);
    QString extension = QString::fromStdU16String(settings.defaultExtension);
    // Both ".txt" and "txt" give the suffix "txt"; a lone "." leaves none to set.
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    if (!extension.isEmpty())
        dialog->setDefaultSuffix(extension);
    if (!settings.fileName.empty())
        dialog->selectFile(QString::fromStdU16String(settings.fileName));
    const std::u16string initialName = settings.fileName;
    // The handler holds Run itself, so it can still record the result when the runner no longer
    // waits.
    QObject::connect(dialog, &QDialog::finished, dialog, [run, dialog, initialName](int result) {
        const QStringList files = dialog->selectedFiles();
        // The result code is needed too, since a cancelled dialog can still report selected files.
        const bool accepted = result == QDialog::Accepted && !files.isEmpty();
        {
            std::lock_guard<std::mutex> lock(run->mutex);
            run->done = true;
            run->confirmed = accepted;
            // After a cancel the answer carries the initial name, as the dialog's field held it.
            run->path = accepted ? files.value(0).toStdU16String() : initialName;
            // A later QuitModal then finds no dialog to close a second time.
            run->dialog = nullptr;
        }
        run->condition.notify_all();
        // Deferred, because the dialog is still emitting its own signal here.
        dialog->deleteLater();
    });
    {
        std::lock_guard<std::mutex> lock(run->mutex);
        // Stored before opening, so that a quit can find the dialog from the moment it is visible.
        run->dialog = dialog;
    }
    // Returns at once, unlike exec; the waiting is left to the runner thread.
    dialog->open();
}

void CFileDialogEx::QuitModal()
{
    QPointer<QFileDialog> dialog;
    {
        std::lock_guard<std::mutex> lock(m_run->mutex);
        m_run->quit = true;
        // Taken out under the lock but closed after it is released, since the finished handler
        // locks the same non-recursive mutex.
        dialog = m_run->dialog;
        m_run->dialog = nullptr;
    }
    m_run->condition.notify_all();
    // Called on the GUI thread: the open dialog goes now, without an answer.
    if (dialog) {
        // Disconnected before hiding, so that closing cannot record an answer for a run that was
        // given up.
        QObject::disconnect(dialog, &QDialog::finished, nullptr, nullptr);
        dialog->hide();
        dialog->deleteLater();
    }
}

bool LoadXmlFromFile(TiXmlDocument &document, const std::u16string &path)
{
    const QByteArray utf8 = QString::fromStdU16String(path).toUtf8();
    // Closes the file on every way out; the deleter is not called for a null pointer.
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(utf8.constData(), "rb"), &std::fclose);
    if (!file)
        return false;
    // With the encoding unknown, TinyXML goes by a UTF-8 byte order mark or the XML declaration.
    // An empty file counts as an error and gives false.
    return document.LoadFile(file.get(), TIXML_ENCODING_UNKNOWN);
}
