// CSelvane against real folders: the user's picks are scripted through the
// library's dialog hook (select in the view, type a name, press OK or
// Cancel), and each of the three forms is checked for what it hands back.
#include <support/screenshots.h>
#include <support/selvanescript.h>
#include <support/testregistry.h>

#include <selvane/cselvane.h>
#include <selvane/selvanetesting.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QWindow>

#include <thread>
#include <vector>

using namespace orvtest;

namespace {

// Types like a user, Chinese characters included.
void typeText(QWidget *edit, const QString &text)
{
    // One key event per UTF-16 unit, with the character carried as the event's text and no real
    // key code, since Chinese characters have none. A character outside the basic plane would be
    // sent as two halves.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Writes one byte and checks that it was taken, so a full or read-only disk fails the setup and
// not a later test.
bool makeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// A block of caller buffers, zero-filled as callers keep them, or filled
// with a marker to show what was written.
class Buffers
{
public:
    // One block is cut into count buffers of kBufferChars each: with 3 buffers the pointers stand
    // at 0, 1 and 2 times kBufferChars. They point into m_store, so the store must not be resized
    // afterwards.
    explicit Buffers(int count, wchar_t fill = L'\0')
        : m_store(size_t(count) * CSelvane::kBufferChars, fill)
    {
        for (int i = 0; i < count; ++i)
            m_pointers.push_back(m_store.data() + size_t(i) * CSelvane::kBufferChars);
    }
    wchar_t **data() { return m_pointers.data(); }
    // Reads up to the first NUL, so ask just for a buffer that was written or zero-filled. One
    // still full of the marker has no end of its own; use at() for those.
    QString text(int i) const { return QString::fromWCharArray(m_pointers.at(size_t(i))); }
    wchar_t at(int i, int pos) const { return m_pointers.at(size_t(i))[pos]; }

private:
    std::vector<wchar_t> m_store;
    std::vector<wchar_t *> m_pointers;
};

} // namespace

// The dialog is modal, so a test installs a hook first and then calls CSelvane; the hook plays the
// user while the dialog is open and has to close it, or the call would not return. The folders are
// made once in initTestCase() and shared by the tests, and what the hook saw is kept in local
// variables and checked after the call.
class TestCSelvane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The client runs with Qt's Chinese texts; so does the dialog here.
        if (m_translator.load(
                QStringLiteral("qt_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&m_translator);
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path();
        // This folder ends up with four entries: sub, a.txt, b.txt and README.
        // typedPathsAreTaken() waits for that number, so an entry taken away here would make it
        // time out.
        QVERIFY(QDir(m_root).mkpath("two/sub"));
        QVERIFY(makeFile(m_root + "/two/a.txt"));
        QVERIFY(makeFile(m_root + "/two/b.txt"));
        QVERIFY(makeFile(m_root + "/two/README"));
        QVERIFY(QDir(m_root).mkpath("many"));
        // Padded to three digits, f000.txt to f149.txt, so that sorting by name gives the order of
        // the numbers.
        for (int i = 0; i < 150; ++i)
            QVERIFY(makeFile(m_root + QStringLiteral("/many/f%1.txt").arg(i, 3, 10, QLatin1Char('0'))));
        QVERIFY(QDir(m_root).mkpath("links"));
        QVERIFY(makeFile(m_root + "/links/target.txt"));
        QVERIFY(QFile::link(m_root + "/links/target.txt", m_root + "/links/link.txt"));
        // gone.txt is not created, which leaves a link without a target.
        QVERIFY(QFile::link(m_root + "/links/gone.txt", m_root + "/links/dangling.txt"));
        QVERIFY(QDir(m_root).mkpath(QStringLiteral("报告/季度")));
        QVERIFY(makeFile(m_root + QStringLiteral("/报告/季度/总结 ü.docx")));
        // Long paths: a deep folder and files whose whole paths are 259, 260
        // and 300 characters long.
        m_longFolder = m_root + "/deep/" + QString(50, 'd') + "/" + QString(50, 'e') + "/" + QString(50, 'f');
        QVERIFY(QDir().mkpath(m_longFolder));
        // Leaves room for the padding below: at most 229 characters of folder and 6 for "/x.txt"
        // make 235, so even the 259 case has at least 24 to add and the count cannot turn
        // negative.
        QVERIFY(m_longFolder.size() < 230);
        for (int length : {259, 260, 300}) {
            QString path = m_longFolder + "/x.txt";
            // Pads just before ".txt". With a folder of 200 characters the path starts at 206, so
            // 53 more go in at position 202 and the whole is 259 long.
            path.insert(path.size() - 4, QString(length - path.size(), QLatin1Char('x')));
            QCOMPARE(path.size(), length);
            QVERIFY(makeFile(path));
            m_longFiles.insert(length, path);
        }
    }

    // Runs after each test and each row. The hooks hold references to the test's local variables,
    // so one left installed would reach into a stack frame that is gone.
    void cleanup() { SelvaneSetDialogHook({}); }

    // Harmless when no translation was loaded: removing a translator that was not installed
    // changes nothing.
    void cleanupTestCase() { QCoreApplication::removeTranslator(&m_translator); }

    // n is the number of buffers the caller claims to have, picked the number of entries selected.
    // copied and total are the counters expected afterwards.
    void bufferCountersFollowTheSelection_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("picked"); // -1: cancel
        QTest::addColumn<int>("copied");
        QTest::addColumn<int>("total");
        // Without room for a single buffer both counters are set to 0 and no dialog opens,
        // although the row has two files to pick.
        QTest::newRow("n 0") << 0 << "two" << 2 << 0 << 0;
        QTest::newRow("n -1") << -1 << "two" << 2 << 0 << 0;
        // copied stops at the number of buffers while total still counts the whole selection, so a
        // caller can tell that 50 paths were left out.
        QTest::newRow("150 picked, n 100") << 100 << "many" << 150 << 100 << 150;
        QTest::newRow("2 picked, n 100") << 100 << "two" << 2 << 2 << 2;
        // OK with nothing selected hands back the folder shown, which counts as one entry.
        QTest::newRow("nothing picked") << 100 << "two" << 0 << 1 << 1;
        // 7 and 9 are the values the test puts into the counters before the call: a cancel leaves
        // them alone and does not set them to 0.
        QTest::newRow("cancel") << 100 << "two" << -1 << 7 << 9;
    }

    void bufferCountersFollowTheSelection()
    {
        QFETCH(int, n);
        QFETCH(QString, folder);
        QFETCH(int, picked);
        QFETCH(int, copied);
        QFETCH(int, total);

        const QString shown = m_root + "/" + folder;
        QStringList names = QDir(shown).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        // The cancel row has -1 here, and mid() takes a negative length as "up to the end"; qMax()
        // turns it into an empty list.
        names = names.mid(0, qMax(0, picked));
        bool dialogShown = false;
        // Captures by reference, which works because the hook runs inside the call below, while
        // these variables still exist.
        SelvaneSetDialogHook([&](QFileDialog *dialog) {
            dialogShown = true;
            UserScript user;
            user.folder = shown;
            user.names = names;
            user.ok = picked >= 0;
            runScript(dialog, user);
        });

        // At least one buffer, even for n 0 and -1: the test looks at the first one to see that it
        // was not touched, and a negative count would become a huge size.
        Buffers buffers(qMax(n, 1), L'#');
        int gotCopied = 7;
        int gotTotal = 9;
        CSelvane selvane;
        selvane.GetSelectFilesBufW(buffers.data(), n, gotCopied, gotTotal);
        QCOMPARE(gotCopied, copied);
        QCOMPARE(gotTotal, total);
        // The dialog must open exactly when there is a buffer to fill.
        QCOMPARE(dialogShown, n > 0);
        if (picked < 0 || n <= 0) {
            // The marker in the first place is still there, so not even a terminating NUL was
            // written.
            QCOMPARE(buffers.at(0, 0), L'#'); // nothing written
            return;
        }
        if (picked == 0) {
            QCOMPARE(buffers.text(0), shown); // the folder shown
            return;
        }
        // Goes up to copied and not total: in the row with 150 files just 100 buffers exist.
        for (int i = 0; i < copied; ++i)
            QCOMPARE(buffers.text(i), shown + "/" + names.at(i));
    }

    // The same list goes through several calls. New paths are added behind what it already holds,
    // and a cancelled call leaves it unchanged, so "kept" stays in front to the end.
    void listsAppendAndCancelLeavesThemAlone()
    {
        CSelvane selvane;
        std::list<std::string> files {"kept"};
        // script() sets what the next dialog will do, so it has to come before the call it is
        // meant for.
        script(m_root + "/two", {"a.txt"});
        selvane.GetSelectFiles(files);
        script(m_root + "/two", {"b.txt"});
        selvane.GetSelectFiles(files);
        script(m_root + "/two", {"a.txt"}, false);
        selvane.GetSelectFiles(files);
        const std::list<std::string> expected {
            "kept", (m_root + "/two/a.txt").toStdString(), (m_root + "/two/b.txt").toStdString()};
        QVERIFY(files == expected);

        std::list<std::wstring> wide {L"kept"};
        // Picked in the order b, a and expected back in that order: the result follows the
        // picking, not the names.
        script(m_root + "/two", {"b.txt", "a.txt"});
        selvane.GetSelectFilesW(wide);
        script(m_root + "/two", {}, false);
        selvane.GetSelectFilesW(wide);
        const std::list<std::wstring> expectedWide {
            L"kept", (m_root + "/two/b.txt").toStdWString(), (m_root + "/two/a.txt").toStdWString()};
        QVERIFY(wide == expectedWide);
    }

    void folderAndFilesArePickedTogether()
    {
        UserScript user;
        user.folder = m_root + "/two";
        // A folder, a file and a file without an extension in one selection; all three must come
        // back, in this order.
        user.names = QStringList {"sub", "a.txt", "README"};
        user.screenshot = QStringLiteral("selvane_dialog");
        script(user);
        std::list<std::wstring> files;
        CSelvane().GetSelectFilesW(files);
        const std::list<std::wstring> expected {(m_root + "/two/sub").toStdWString(),
            (m_root + "/two/a.txt").toStdWString(), (m_root + "/two/README").toStdWString()};
        QVERIFY(files == expected);
    }

    // a.txt is selected and b.txt given as typed text, and a.txt alone comes back. The row "typed
    // over a selection" below is the other case: there the text is typed after the selection and
    // confirmed with Enter, and b.txt is taken.
    void typedNameIsIgnored()
    {
        UserScript user;
        user.folder = m_root + "/two";
        user.names = QStringList {"a.txt"};
        user.typed = QStringLiteral("b.txt");
        script(user);
        std::list<std::wstring> files;
        CSelvane().GetSelectFilesW(files);
        QVERIFY(files == std::list<std::wstring> {(m_root + "/two/a.txt").toStdWString()});
    }

    // What the user types into the name field and confirms with Enter is
    // what the dialog hands back, when it names existing files or folders.
    void typedPathsAreTaken_data()
    {
        // Whole paths, bare names and quoted lists are covered. Bare names count from the folder
        // shown, "two", so "README" becomes two/README. Several names must each be quoted.
        QTest::addColumn<QString>("picked"); // selected in the view first; empty: nothing
        QTest::addColumn<QString>("typed"); // %1 stands for the test's root folder
        QTest::addColumn<QStringList>("expected"); // relative to the root
        QTest::newRow("a file's whole path") << ""
                                             << "%1/two/a.txt" << QStringList {"two/a.txt"};
        QTest::newRow("a folder's whole path") << ""
                                               << "%1/报告/季度" << QStringList {"报告/季度"};
        QTest::newRow("a name in the folder shown") << ""
                                                    << "README" << QStringList {"two/README"};
        QTest::newRow("a sub-folder's name") << ""
                                             << "sub" << QStringList {"two/sub"};
        QTest::newRow("several in quotes") << ""
                                           << "\"a.txt\" \"sub\"" << QStringList {"two/a.txt", "two/sub"};
        QTest::newRow("typed over a selection") << "a.txt"
                                                << "b.txt" << QStringList {"two/b.txt"};
    }

    // Does the user's steps itself rather than through runScript(), because the order matters:
    // list the folder, select, empty the name field, type, press Enter.
    void typedPathsAreTaken()
    {
        QFETCH(QString, picked);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        UserScript user;
        user.folder = m_root + "/two";
        if (!picked.isEmpty())
            user.names = QStringList {picked};
        user.ok = false; // the script only shows and selects; Enter below
        SelvaneSetDialogHook([&](QFileDialog *dialog) {
            UserScript show = user;
            show.ok = true;
            show.names.clear();
            QAbstractItemView *view = viewOf(dialog);
            auto *model = qobject_cast<QFileSystemModel *>(view->model());
            dialog->setDirectory(user.folder);
            // QFileSystemModel reads a folder in the background, so its rows appear some time
            // after setDirectory(). Selecting earlier could miss files that are not listed yet.
            if (!QTest::qWaitFor([&]() { return model->rowCount(view->rootIndex()) >= 4; }, 10000)) {
                // QFAIL leaves just this lambda, not the test, so the dialog has to be closed
                // first or the call would go on waiting for a user.
                dialog->reject();
                QFAIL("the folder's files were not listed");
            }
            for (const QString &name : qAsConst(user.names))
                view->selectionModel()->select(model->index(QDir(user.folder).filePath(name)),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            edit->setFocus();
            // Selecting a file makes QFileDialog write its name into this field, so it is emptied
            // or the typed text would be added to that name.
            edit->clear();
            // arg() is used just where the text has a %1; on a text without a place marker Qt
            // prints a warning.
            typeText(edit, typed.contains(QLatin1String("%1")) ? typed.arg(m_root) : typed);
            QTest::keyClick(edit, Qt::Key_Return);
            // When Enter was not accepted the dialog is still open. Cancel ends it, the list stays
            // empty, and the comparison below fails instead of the test hanging.
            if (dialog->isVisible())
                buttonOf(dialog, QDialogButtonBox::Cancel)->click();
        });
        std::list<std::wstring> files;
        CSelvane().GetSelectFilesW(files);
        std::list<std::wstring> wanted;
        for (const QString &path : expected)
            wanted.push_back((m_root + QLatin1Char('/') + path).toStdWString());
        QVERIFY(files == wanted);
    }

    // A typed name that names nothing is said, plainly, and the dialog
    // stays open for another try.
    void typedNameThatIsNotThereKeepsTheDialogOpen()
    {
        QString said;
        Qt::TextFormat format = Qt::AutoText;
        bool stayedOpen = false;
        SelvaneSetDialogHook([&](QFileDialog *dialog) {
            dialog->setDirectory(m_root + "/two");
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            edit->setFocus();
            // The message box runs its own event loop inside the Enter key's handling, so the
            // lines after keyClick() wait until it is closed. The timer is therefore queued
            // beforehand and fires within that loop, where it reads the box and accepts it.
            QTimer::singleShot(0, dialog, [&, dialog] {
                if (auto *box = dialog->findChild<QMessageBox *>(QStringLiteral("missingNameBox"))) {
                    said = box->text();
                    // Kept because the name typed holds <b> tags: as plain text they are shown as
                    // typed, while rich text would turn them into bold.
                    format = box->textFormat();
                    box->accept();
                }
            });
            typeText(edit, QStringLiteral("<b>没有</b>.txt"));
            QTest::keyClick(edit, Qt::Key_Return);
            // Read after the box is gone, when the dialog itself must still be there for another
            // try.
            stayedOpen = dialog->isVisible();
            buttonOf(dialog, QDialogButtonBox::Cancel)->click();
        });
        std::list<std::string> files;
        CSelvane().GetSelectFiles(files);
        QVERIFY(files.empty());
        QVERIFY(stayedOpen);
        QVERIFY(said.contains(QStringLiteral("<b>没有</b>.txt")));
        QCOMPARE(format, Qt::PlainText);
    }

    // The dialog stands over the window it was opened from, centred on it
    // as far as the screen allows.
    void dialogStandsOverTheWindowItWasOpenedFrom()
    {
        QWidget opener;
        opener.setWindowTitle(QStringLiteral("上传文档"));
        opener.setGeometry(100, 100, 600, 400);
        opener.show();
        opener.activateWindow();
        // Activation is up to the window system and comes later than the request for it. The call
        // below must find the opener active already.
        QVERIFY(QTest::qWaitForWindowActive(&opener));
        QWindow *transientParent = nullptr;
        QPoint centre;
        SelvaneSetDialogHook([&](QFileDialog *dialog) {
            // windowHandle() is null as long as a widget has no native window; the null result
            // then fails the comparison below instead of crashing here.
            transientParent = dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
            centre = dialog->frameGeometry().center();
            buttonOf(dialog, QDialogButtonBox::Cancel)->click();
        });
        std::list<std::string> files;
        CSelvane().GetSelectFiles(files);
        QCOMPARE(transientParent, opener.windowHandle());
        // The horizontal and vertical distances are added: 15 and 20 pixels off make 35 and pass,
        // 25 and 20 make 45 and fail.
        QVERIFY((centre - opener.frameGeometry().center()).manhattanLength() < 40);
    }

    // Size, type and date are whole beside the name, in the dialog's size.
    void columnsShowSizeTypeAndDate()
    {
        // Gets four values: the widths of columns 1 to 3 and then the length of the whole header.
        QVector<int> widths;
        int viewport = 0;
        QStringList texts;
        SelvaneSetDialogHook([&](QFileDialog *dialog) {
            auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            // Detail mode comes first, because the tree measured below is the view used in that
            // mode; the list mode has no columns.
            dialog->setViewMode(QFileDialog::Detail);
            dialog->setDirectory(m_root + QStringLiteral("/报告/季度"));
            auto *model = qobject_cast<QFileSystemModel *>(tree->model());
            if (!QTest::qWaitFor([&]() { return model->rowCount(tree->rootIndex()) >= 1; }, 10000)) {
                dialog->reject();
                QFAIL("the folder's file was not listed");
            }
            // Lets queued layout and resize events run, so that the widths measured are the ones a
            // user would see.
            QCoreApplication::processEvents();
            const QModelIndex file = model->index(0, 0, tree->rootIndex());
            // Column 0 is the name; QFileSystemModel has size, type and date in 1, 2 and 3.
            for (int column = 1; column <= 3; ++column) {
                widths << tree->header()->sectionSize(column);
                texts << model->index(file.row(), column, tree->rootIndex()).data().toString();
            }
            widths << tree->header()->length();
            viewport = tree->viewport()->width();
            QVERIFY(dialog->grab().save(orvtest::screenshotPath(QStringLiteral("selvane_detail"))));
            buttonOf(dialog, QDialogButtonBox::Cancel)->click();
        });
        std::list<std::string> files;
        CSelvane().GetSelectFiles(files);
        // Must come before the at() calls: if the hook gave up early the vector is too short, and
        // a failure inside the hook does not end this function.
        QCOMPARE(widths.size(), 4);
        const QFontMetrics metrics(QApplication::font());
        // Column i of the list is column i + 1 of the view. The width must be greater than the
        // text's own, or the text would be cut.
        for (int column = 0; column < 3; ++column)
            QVERIFY2(widths.at(column) > metrics.horizontalAdvance(texts.at(column)),
                qPrintable(texts.at(column)));
        // The columns together fit the visible width, so no sideways scrolling is needed.
        QVERIFY(widths.at(3) <= viewport);
    }

    void loneRootKeepsTheDialogOpen()
    {
        // The root folder picked alone: OK does nothing, Cancel ends it.
        bool stayedOpen = false;
        SelvaneSetDialogHook([&](QFileDialog *dialog) {
            QAbstractItemView *view = viewOf(dialog);
            auto *model = qobject_cast<QFileSystemModel *>(view->model());
            dialog->setDirectory(QString()); // the view of the file system's roots
            // Just a warning, with no early return, so the steps below still reach the Cancel
            // button that closes the dialog.
            if (!QTest::qWaitFor([&]() { return model->rowCount(view->rootIndex()) >= 1; }, 10000))
                qWarning("the roots did not appear");
            const QModelIndex root = model->index(QStringLiteral("/"));
            view->selectionModel()->select(root, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            buttonOf(dialog, QDialogButtonBox::Open)->click();
            stayedOpen = dialog->isVisible();
            // Nothing picked in the roots' view: an item without a path.
            view->selectionModel()->clearSelection();
            buttonOf(dialog, QDialogButtonBox::Open)->click();
            // Holds the result of both tries: the dialog must have stayed open after OK on the
            // root and again after OK on nothing.
            stayedOpen = stayedOpen && dialog->isVisible();
            buttonOf(dialog, QDialogButtonBox::Cancel)->click();
        });
        std::list<std::string> files;
        CSelvane().GetSelectFiles(files);
        QVERIFY(stayedOpen);
        QVERIFY(files.empty());
    }

    // The buffer form gives the file a link points to, the list form the link's own path.
    void linksGiveTheirTargetOnlyInBuffers()
    {
        script(m_root + "/links", {"link.txt", "dangling.txt", "target.txt"});
        Buffers buffers(3);
        int copied = 0;
        int total = 0;
        CSelvane().GetSelectFilesBufW(buffers.data(), 3, copied, total);
        QCOMPARE(total, 3);
        // link.txt and target.txt both end at target.txt, and both places are kept, so the same
        // path stands in buffers 0 and 2 and the total is 3.
        QCOMPARE(buffers.text(0), m_root + "/links/target.txt");
        // A link whose target does not exist has nothing to resolve to and comes back as its own
        // path.
        QCOMPARE(buffers.text(1), m_root + "/links/dangling.txt");
        QCOMPARE(buffers.text(2), m_root + "/links/target.txt");

        script(m_root + "/links", {"link.txt"});
        std::list<std::wstring> files;
        CSelvane().GetSelectFilesW(files);
        QVERIFY(files == std::list<std::wstring> {(m_root + "/links/link.txt").toStdWString()});
    }

    // The same file is picked three times, once per form, and must give the same path each time.
    void nonAsciiPathInAllThreeForms()
    {
        const QString folder = m_root + QStringLiteral("/报告/季度");
        const QString path = folder + QStringLiteral("/总结 ü.docx");
        CSelvane selvane;

        script(folder, {QStringLiteral("总结 ü.docx")});
        std::list<std::string> narrow;
        selvane.GetSelectFiles(narrow);
        QCOMPARE(narrow.size(), size_t(1));
        // The narrow form is UTF-8, whatever the system's own 8-bit encoding.
        QCOMPARE(QString::fromUtf8(narrow.front().c_str()), path);

        script(folder, {QStringLiteral("总结 ü.docx")});
        std::list<std::wstring> wide;
        selvane.GetSelectFilesW(wide);
        QVERIFY(wide == std::list<std::wstring> {path.toStdWString()});

        script(folder, {QStringLiteral("总结 ü.docx")});
        Buffers buffers(1);
        int copied = 0;
        int total = 0;
        selvane.GetSelectFilesBufW(buffers.data(), 1, copied, total);
        QCOMPARE(buffers.text(0), path);
    }

    // The border lies between 259 and 260 characters, because the terminating NUL needs a place in
    // the buffer too.
    void pathTooLongForABufferIsNeverCut_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fits");
        QTest::newRow("259 characters") << 259 << true;
        QTest::newRow("260 characters") << 260 << false;
        QTest::newRow("300 characters") << 300 << false;
    }

    void pathTooLongForABufferIsNeverCut()
    {
        QFETCH(int, length);
        QFETCH(bool, fits);
        const QString path = m_longFiles.value(length);
        const QString shortPath = m_longFolder + "/" + QFileInfo(m_longFiles.value(259)).fileName();
        // Picks the file under test and then the 259-character one. In the first row both names
        // are the same file, which is why the total there is 1 and not 2.
        script(m_longFolder, {QFileInfo(path).fileName(), QFileInfo(m_longFiles.value(259)).fileName()});
        Buffers buffers(3, L'#');
        int copied = 0;
        int total = 0;
        CSelvane().GetSelectFilesBufW(buffers.data(), 3, copied, total);
        QCOMPARE(total, length == 259 ? 1 : 2);
        // A path that does not fit is still counted as copied, so a caller has to look for empty
        // texts among the buffers it gets back.
        QCOMPARE(copied, total);
        // Empty and NUL-terminated when it does not fit, never cut.
        QCOMPARE(buffers.text(0), fits ? path : QString());
        // The path that did not fit keeps its place, as an empty text in buffer 0; the next one
        // stands in buffer 1 and does not move up.
        if (length != 259)
            QCOMPARE(buffers.text(1), shortPath);
        QCOMPARE(buffers.at(2, 0), L'#'); // beyond copied: untouched

        // The list forms have no width limit.
        script(m_longFolder, {QFileInfo(path).fileName()});
        std::list<std::wstring> wide;
        CSelvane().GetSelectFilesW(wide);
        QVERIFY(wide == std::list<std::wstring> {path.toStdWString()});
    }

    // The inner call must return at once with its list as it was. If it opened a dialog of its
    // own, this hook would run again for it and call itself deeper and deeper.
    void secondDialogWhileOneIsOpenAnswersAsCancel()
    {
        std::list<std::wstring> inner {L"kept"};
        SelvaneSetDialogHook([&](QFileDialog *dialog) {
            CSelvane().GetSelectFilesW(inner); // a call from inside the open dialog
            buttonOf(dialog, QDialogButtonBox::Cancel)->click();
        });
        std::list<std::wstring> outer;
        CSelvane().GetSelectFilesW(outer);
        QVERIFY(inner == std::list<std::wstring> {L"kept"});
        QVERIFY(outer.empty());
    }

    void startsInTheRememberedFolderElseInHome_data()
    {
        QTest::addColumn<QString>("remembered"); // under the root; "run": the run folder
        QTest::addColumn<QString>("start"); // under the root; "home": the user's home
        QTest::newRow("remembering the run folder: home") << "run"
                                                          << "home";
        QTest::newRow("remembering the last folder picked in") << "two"
                                                               << "two";
    }

    // A remembered folder that is also the program's current folder counts as no choice by the
    // user, and the dialog starts in the home folder; another remembered folder is used as it is.
    void startsInTheRememberedFolderElseInHome()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, start);
        const QString run = m_root + "/run";
        const QString home = m_root + "/home";
        QVERIFY(QDir().mkpath(run) && QDir().mkpath(home));
        // The current folder and HOME belong to the whole process, so their former values are kept
        // for the tests that follow.
        const QString formerRun = QDir::currentPath();
        const QByteArray formerHome = qgetenv("HOME");
        QVERIFY(QDir::setCurrent(run));
        qputenv("HOME", QFile::encodeName(home));
        // Put back on every way out, also when a failed check below returns early.
        const auto restore = qScopeGuard([&] {
            QDir::setCurrent(formerRun);
            qputenv("HOME", formerHome);
        });
        // What the file dialogs remember: the last folder any of them showed.
        QFileDialog().setDirectory(remembered == "run" ? run : m_root + "/" + remembered);

        QString shown;
        SelvaneSetDialogHook([&](QFileDialog *dialog) {
            // Taken while the dialog is open, before anything could change the folder.
            shown = dialog->directory().absolutePath();
            dialog->reject();
        });
        std::list<std::string> files;
        CSelvane().GetSelectFiles(files);
        QVERIFY(files.empty());
        QCOMPARE(shown, start == "home" ? home : m_root + "/" + start);
    }

    // Dialogs can be used just on the application's own thread. From another one both forms return
    // without opening any, and the list and counters keep the values set here.
    void withoutApplicationOnTheThreadEveryCallIsACancel()
    {
        bool dialogShown = false;
        SelvaneSetDialogHook([&](QFileDialog *) { dialogShown = true; });
        std::list<std::string> files {"kept"};
        int copied = 3;
        int total = 4;
        std::thread worker([&]() {
            CSelvane selvane;
            selvane.GetSelectFiles(files);
            Buffers buffers(2, L'#');
            // Two buffers are offered, so the missing dialog cannot be explained by the rule for n
            // 0.
            selvane.GetSelectFilesBufW(buffers.data(), 2, copied, total);
        });
        // The worker writes into this function's variables; joining first makes them ready to be
        // read and keeps them alive for it.
        worker.join();
        QVERIFY(!dialogShown);
        QVERIFY(files == std::list<std::string> {"kept"});
        QCOMPARE(copied, 3);
        QCOMPARE(total, 4);
    }

private:
    // A member because Qt keeps just a pointer to an installed translator; it has to live until
    // cleanupTestCase() takes it out.
    QTranslator m_translator;
    // Removes the whole tree when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_root;
    QString m_longFolder;
    // Whole path by its length in characters: 259, 260 and 300.
    QMap<int, QString> m_longFiles;
};

ORV_TEST_CLASS(TestCSelvane);
#include "tst_cselvane.moc"
