#include "cselvanedialog.h"

#include <selvane/selvanehook.h>

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

QAbstractItemView *listView(const QFileDialog *dialog)
{
    return dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
}

} // namespace

CSelvaneDialog::CSelvaneDialog(QWidget *parent)
    : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    setNameFilter(QStringLiteral("All(*.*)"));
    setWindowTitle(QStringLiteral("选择文件/文件夹"));
    resize(760, 480);
    // "*.*" means every file where the label comes from; here it would hide
    // names without a dot.
    if (auto *model = findChild<QFileSystemModel *>())
        model->setNameFilters({QStringLiteral("*")});
    // The view's selection decides: a typed name must not turn into one.
    if (auto *nameEdit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        disconnect(nameEdit, SIGNAL(textChanged(QString)), this, SLOT(_q_autoCompleteFileName(QString)));

    // The dialog by itself opens a folder on OK and refuses an empty
    // selection; here OK always answers with the selection, so it stays on.
    if (auto *box = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))) {
        if (QPushButton *ok = box->button(QDialogButtonBox::Open)) {
            ok->installEventFilter(this);
            ok->setEnabled(true);
        }
    }
    // A dangling symbolic link is listed too (it counts as a system entry),
    // so that it can be picked like any other.
    setFilter(filter() | QDir::System);
    // Files and folders are selected alike, several at once.
    for (auto *view : findChildren<QAbstractItemView *>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

bool CSelvaneDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        auto *button = qobject_cast<QPushButton *>(watched);
        if (button && !button->isEnabled())
            button->setEnabled(true);
    }
    return QFileDialog::eventFilter(watched, event);
}

void CSelvaneDialog::showEvent(QShowEvent *event)
{
    QFileDialog::showEvent(event);
    if (!m_hookRan) {
        m_hookRan = true;
        // Inside the modal loop, once the dialog is on screen.
        QTimer::singleShot(0, this, [this]() { runDialogHook(this); });
    }
}

QStringList CSelvaneDialog::viewSelection() const
{
    QStringList paths;
    const QAbstractItemView *view = listView(this);
    const auto *model = view ? qobject_cast<const QFileSystemModel *>(view->model()) : nullptr;
    if (!view || !model || !view->selectionModel())
        return paths;
    const QModelIndexList rows = view->selectionModel()->selectedRows(0);
    for (const QModelIndex &row : rows)
        paths << model->filePath(row);
    if (paths.isEmpty())
        paths << model->filePath(view->rootIndex());
    return paths;
}

bool CSelvaneDialog::isSingleRootSelection(const QStringList &paths)
{
    if (paths.size() != 1)
        return false;
    const QString &path = paths.constFirst();
    const int last = path.size() - 1;
    return path.indexOf(QLatin1Char('/')) == last || path.indexOf(QLatin1Char('\\')) == last;
}

void CSelvaneDialog::accept()
{
    const QStringList paths = viewSelection();
    if (isSingleRootSelection(paths))
        return;
    m_selectedPaths = paths;
    // Past the file dialog's own handling, which would open a folder or
    // read the typed name.
    QDialog::accept();
}
