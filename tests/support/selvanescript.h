// Scripts the Selvane picker like a user would: through the library's test
// hook, show a folder, select entries in the view in order, maybe type into
// the name field, and press OK or Cancel. Header-only, for the tests of the
// library and of the pages that pick files with it.
#pragma once

#include <support/screenshots.h>

#include <selvane/selvanetesting.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

namespace orvtest {

// What the user does in the dialog.
struct UserScript
{
    QString folder; // the folder shown
    QStringList names; // picked in this order; empty: nothing picked
    bool ok = true; // OK, else Cancel
    QString typed; // typed into the name field before OK
    QString screenshot; // a picture of the dialog before OK, by this name
};

inline QAbstractItemView *viewOf(QFileDialog *dialog)
{
    return dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
}

inline QPushButton *buttonOf(QFileDialog *dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    return box ? box->button(which) : nullptr;
}

inline void runScript(QFileDialog *dialog, const UserScript &script)
{
    QAbstractItemView *view = viewOf(dialog);
    auto *model = qobject_cast<QFileSystemModel *>(view->model());
    dialog->setDirectory(script.folder);
    const int entries
        = QDir(script.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
    if (!QTest::qWaitFor([&]() { return model->rowCount(view->rootIndex()) >= entries; }, 10000))
        qWarning("the folder's rows did not all appear");
    QCoreApplication::processEvents(); // the model's deferred sort
    for (const QString &name : script.names) {
        const QModelIndex index = model->index(QDir(script.folder).filePath(name));
        view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (!script.typed.isEmpty())
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(script.typed);
    if (!script.screenshot.isEmpty())
        QVERIFY(dialog->grab().save(orvtest::screenshotPath(script.screenshot)));
    if (script.ok)
        buttonOf(dialog, QDialogButtonBox::Open)->click();
    if (dialog->isVisible())
        buttonOf(dialog, QDialogButtonBox::Cancel)->click();
}

inline void script(const UserScript &userScript)
{
    SelvaneSetDialogHook([userScript](QFileDialog *dialog) { runScript(dialog, userScript); });
}

// The user shows `folder`, picks `names` in this order and presses OK (or Cancel).
inline void script(const QString &folder, const QStringList &names, bool ok = true)
{
    UserScript user;
    user.folder = folder;
    user.names = names;
    user.ok = ok;
    script(user);
}

} // namespace orvtest
