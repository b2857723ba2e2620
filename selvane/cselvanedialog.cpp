#include "cselvanedialog.h"

#include <selvane/selvanehook.h>

#include <QAbstractItemView>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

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
    resize(880, 540);
    // "*.*" means every file where the label comes from; here it would hide
    // names without a dot.
    if (auto *model = findChild<QFileSystemModel *>())
        model->setNameFilters({QStringLiteral("*")});
    // A typed name must not turn into a selection; what the user typed is
    // told from the selection's names the dialog writes there itself.
    if (auto *nameEdit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        disconnect(nameEdit, SIGNAL(textChanged(QString)), this, SLOT(_q_autoCompleteFileName(QString)));
        connect(nameEdit, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_typed = !text.trimmed().isEmpty(); });
    }
    if (QAbstractItemView *view = listView(this)) {
        if (view->selectionModel())
            connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { m_typed = false; });
    }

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

void CSelvaneDialog::placeOver(QWidget *opener)
{
    QWidget *window = opener ? opener->window() : nullptr;
    if (!window || !window->isVisible())
        return;
    // Transient for it once shown (showEvent): a native window made now and
    // moved below before it is mapped would meet the window manager's
    // reparenting with a configure notification, and Qt would believe it
    // at the unplaced frame's corner rather than where it shows.
    m_over = window;
    // Modal to that window only: the program's other windows (a chat, a
    // ringing call) stay usable while a person picks files.
    setWindowModality(Qt::WindowModal);
    QRect frame(QPoint(0, 0), size());
    // Whole on the screen of the opener.
    QScreen *screen = window->screen();
    if (screen)
        frame.setSize(frame.size().boundedTo(screen->availableGeometry().size()));
    resize(frame.size());
    frame.moveCenter(window->frameGeometry().center());
    if (screen) {
        const QRect room = screen->availableGeometry();
        frame.moveLeft(qBound(room.left(), frame.left(), qMax(room.left(), room.right() - frame.width())));
        frame.moveTop(qBound(room.top(), frame.top(), qMax(room.top(), room.bottom() - frame.height())));
    }
    move(frame.topLeft());
}

// Name, size, type and date all readable: the name takes what the others
// leave, each of the others is as wide as its longest likely text (in the
// model's own forms), and wider when a folder's rows need it.
void CSelvaneDialog::fitColumns()
{
    auto *tree = findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!tree)
        return;
    QHeaderView *header = tree->header();
    if (header->count() < 4)
        return;
    const QFontMetrics metrics(tree->font());
    const int padding = 24;
    const QLocale locale = QLocale::system();
    const int size
        = metrics.horizontalAdvance(locale.formattedDataSize(1023LL * 1024 * 1024 + 1013)) + padding;
    int type = 0;
    QFileIconProvider icons;
    for (const char *sample : {"样本.pptx", "样本.docx", "样本.markdown"})
        type = qMax(type, metrics.horizontalAdvance(icons.type(QFileInfo(QString::fromUtf8(sample)))));
    type = qMax(type, metrics.horizontalAdvance(icons.type(QFileInfo(QDir::homePath())))) + padding;
    const int date = metrics.horizontalAdvance(locale.toString(
                         QDateTime(QDate(2026, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat))
        + padding;
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(40);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column : {1, 2, 3})
        header->setSectionResizeMode(column, QHeaderView::Interactive);
    header->resizeSection(1, size);
    header->resizeSection(2, type);
    header->resizeSection(3, date);
    if (auto *model = qobject_cast<QFileSystemModel *>(tree->model())) {
        connect(
            model, &QFileSystemModel::directoryLoaded, tree,
            [tree] {
                for (int column : {1, 2, 3})
                    tree->header()->resizeSection(column,
                        qMax(tree->header()->sectionSize(column),
                            static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(column)));
            },
            Qt::UniqueConnection);
    }
}

void CSelvaneDialog::showEvent(QShowEvent *event)
{
    fitColumns();
    // The places beside the folder show their names whole.
    if (auto *splitter = findChild<QSplitter *>(QStringLiteral("splitter"))) {
        const QList<int> sizes = splitter->sizes();
        if (sizes.size() == 2 && sizes.first() < 170)
            splitter->setSizes({170, qMax(0, sizes.first() + sizes.last() - 170)});
    }
    QFileDialog::showEvent(event);
    // The native window exists now and is not mapped yet.
    if (m_over && m_over->testAttribute(Qt::WA_WState_Created) && windowHandle() && m_over->windowHandle())
        windowHandle()->setTransientParent(m_over->windowHandle());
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

QStringList CSelvaneDialog::typedPaths(const QString &text, const QString &folder)
{
    QStringList names;
    if (text.contains(QLatin1Char('"'))) {
        const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
        for (auto it = quoted.globalMatch(text); it.hasNext();)
            names << it.next().captured(1);
    } else if (!text.trimmed().isEmpty()) {
        names << text.trimmed();
    }
    QStringList paths;
    for (QString name : qAsConst(names)) {
        if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
            name = QDir::homePath() + name.mid(1);
        paths << QDir::cleanPath(QDir(folder).absoluteFilePath(name));
    }
    return paths;
}

void CSelvaneDialog::accept()
{
    auto *nameEdit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (m_typed && nameEdit) {
        const QStringList typed = typedPaths(nameEdit->text(), directory().absolutePath());
        QStringList missing;
        for (const QString &path : typed) {
            if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
                missing << QDir::toNativeSeparators(path);
        }
        if (!typed.isEmpty() && missing.isEmpty()) {
            m_selectedPaths = typed;
            QDialog::accept();
            return;
        }
        if (!missing.isEmpty()) {
            QMessageBox box(QMessageBox::Warning, windowTitle(),
                QStringLiteral("找不到“%1”，请检查名称是否正确。").arg(missing.join(QStringLiteral("”、“"))),
                QMessageBox::Ok, this);
            box.setObjectName(QStringLiteral("missingNameBox"));
            // The names are the user's, shown as typed.
            box.setTextFormat(Qt::PlainText);
            box.exec();
            return;
        }
    }
    const QStringList paths = viewSelection();
    if (isSingleRootSelection(paths))
        return;
    m_selectedPaths = paths;
    // Past the file dialog's own handling, which would open a folder or
    // read the typed name.
    QDialog::accept();
}
