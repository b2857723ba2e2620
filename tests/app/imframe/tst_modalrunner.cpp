// The modal window runner and the IM file dialog: start returns while the
// window is open, releases, bounded exit waits, the dialog's answers, filter
// and name rules, and LoadXmlFromFile.
#include "imframefixture.h"

#include <app/imhost/imframe/modal_wnd/async_modal_runner.h>
#include <app/imhost/imframe/modal_wnd/file_dialog_ex.h>
#include <core/processobjects.h>
#include <support/testregistry.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <tinyxml.h>

namespace {

// A modal window that blocks its runner until it is closed or told to quit;
// `obeysQuit` false makes one that ignores the quit (a hung dialog).
class BlockingWindow : public ModalWndBase
{
public:
    // The state a test shares with its window. It is held by shared_ptr from both sides, so
    // `deleted` can still be read once the window is gone. `close` is guarded by the mutex because
    // the condition waits on it; the three flags are atomic, since tests poll them without the
    // lock.
    struct Probe
    {
        std::mutex mutex;
        std::condition_variable condition;
        bool close = false;
        std::atomic<bool> running {false};
        std::atomic<bool> deleted {false};
        std::atomic<bool> ranOnOtherThread {false};
    };

    BlockingWindow(std::shared_ptr<Probe> probe, bool obeysQuit = true)
        : m_probe(std::move(probe))
        , m_obeysQuit(obeysQuit)
    {
    }
    ~BlockingWindow() override { m_probe->deleted = true; }

    // Called by the runner on its own thread, and returns once `close` is set, either by QuitModal
    // or by the test's Close.
    void RunModal() override
    {
        m_probe->ranOnOtherThread = QThread::currentThread() != QCoreApplication::instance()->thread();
        // Set before the lock is taken, so a test may see `running` and call Close before the wait
        // begins. That wake-up is not lost: the wait tests `close` first and returns at once if it
        // is already true.
        m_probe->running = true;
        std::unique_lock<std::mutex> lock(m_probe->mutex);
        m_probe->condition.wait(lock, [this] { return m_probe->close; });
        m_probe->running = false;
    }
    // Comes from another thread than the one blocked in RunModal, hence the lock. With
    // `m_obeysQuit` false it leaves `close` alone and the window keeps blocking.
    void QuitModal() override
    {
        if (!m_obeysQuit)
            return;
        std::lock_guard<std::mutex> lock(m_probe->mutex);
        m_probe->close = true;
        m_probe->condition.notify_all();
    }

    // Takes the probe rather than the window, which may already have been deleted by its runner.
    // It passes by `m_obeysQuit`, so it also ends a window that ignores QuitModal.
    static void Close(Probe &probe)
    {
        std::lock_guard<std::mutex> lock(probe.mutex);
        probe.close = true;
        probe.condition.notify_all();
    }

private:
    std::shared_ptr<Probe> m_probe;
    bool m_obeysQuit;
};

// A file of the test's own with the given bytes; its path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    // The file closes as it leaves this scope, which puts the bytes on disk before a caller uses
    // the path. A failed open or short write gives an empty path.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Hidden dialogs are passed over, so one that has finished but is not yet deleted does not count.
// With several visible the choice is arbitrary; the tests here show one at a time.
QFileDialog *openFileDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Records what the dialog reports, in order. The callback keeps a pointer to this object, so it
// must outlive the dialog it is given to.
struct DialogAnswers
{
    std::vector<std::pair<ui::BOOL, std::u16string>> answers;
    bool onGuiThread = true;
    FileDialogResultCallback callback()
    {
        return [this](ui::BOOL confirmed, const std::u16string &path) {
            answers.emplace_back(confirmed, path);
            // Once false it stays false: a single answer on the wrong thread is not hidden by
            // later good ones.
            onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        };
    }
};

} // namespace

class TestModalRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { imtest::startFrame(); }
    // Runs after failed tests too. The join timeout is restored first, so that CancelAll waits its
    // usual time even if the test had shortened it; settle then runs the release tasks and
    // deferred deletes left over.
    void cleanup()
    {
        AsyncModalRunnerManager::SetJoinTimeoutMs(AsyncModalRunnerManager::kJoinTimeoutMs);
        AsyncModalRunnerManager::GetInstance()->CancelAll();
        imtest::settle();
    }

    void startReturnsWhileTheWindowIsOpenAndItsEndReleasesOnlyItsRunner();
    void cancelAllEndsBlockedWindowsAndDeletesThem();
    void cancelAllGivesUpOnAHungWindowWithoutKillingIt();
    void nullWindowStartsNothing();
    void aNewSessionEndsTheWindowsOfTheLast();
    void openDialogAnswersOnTheGuiThread();
    void cancelledDialogAnswersOnceWithTheInitialName();
    void cancelAllClosesAnOpenDialogWithoutAnswer();
    void filtersAndNamesKeepTheirRules();
    void aLongNameIsReadInTheNameColumn();
    void loadXmlFromFileReportsMissingAndMalformedFiles();
};

void TestModalRunner::startReturnsWhileTheWindowIsOpenAndItsEndReleasesOnlyItsRunner()
{
    AsyncModalRunnerManager *manager = AsyncModalRunnerManager::GetInstance();
    auto first = std::make_shared<BlockingWindow::Probe>();
    auto second = std::make_shared<BlockingWindow::Probe>();
    QVERIFY(manager->StartModal(new BlockingWindow(first)));
    QVERIFY(manager->StartModal(new BlockingWindow(second)));
    // Both threads must be inside RunModal before anything is closed, otherwise the counts below
    // would depend on how quickly they started.
    QTRY_VERIFY(first->running && second->running);
    QVERIFY(first->ranOnOtherThread);
    QCOMPARE(manager->RunnerCount(), 2);
    // The GUI thread goes on meanwhile.
    bool ticked = false;
    // A zero timer fires only from the event loop, so its tick shows that the GUI thread is free
    // while two modal windows are blocked.
    QTimer::singleShot(0, [&ticked] { ticked = true; });
    QTRY_VERIFY(ticked);
    BlockingWindow::Close(*first);
    // The count falls through a task posted to the GUI thread, not at the moment the window
    // returns. The QTRY macros keep handling events until it arrives; a plain compare would be too
    // early.
    QTRY_COMPARE(manager->RunnerCount(), 1);
    QTRY_VERIFY(first->deleted);
    // Closing the first window must take away its own runner alone; the second is still blocked on
    // its own probe.
    QVERIFY(!second->deleted);
    BlockingWindow::Close(*second);
    QTRY_COMPARE(manager->RunnerCount(), 0);
    QTRY_VERIFY(second->deleted);
}

void TestModalRunner::cancelAllEndsBlockedWindowsAndDeletesThem()
{
    AsyncModalRunnerManager *manager = AsyncModalRunnerManager::GetInstance();
    auto probe = std::make_shared<BlockingWindow::Probe>();
    QVERIFY(manager->StartModal(new BlockingWindow(probe)));
    QTRY_VERIFY(probe->running);
    manager->CancelAll();
    // Plain checks on purpose: CancelAll has to quit the window, wait for its thread and delete it
    // before it returns, with no help from the event loop.
    QVERIFY(!probe->running);
    QVERIFY(probe->deleted);
    QCOMPARE(manager->RunnerCount(), 0);
    // The release task posted by the ending runner finds nothing to do.
    imtest::settle();
    QCOMPARE(manager->RunnerCount(), 0);
}

void TestModalRunner::cancelAllGivesUpOnAHungWindowWithoutKillingIt()
{
    AsyncModalRunnerManager *manager = AsyncModalRunnerManager::GetInstance();
    // Must come before CancelAll, which waits this long for a thread that will not end. 20 ms
    // keeps the test short, and cleanup puts the usual value back.
    AsyncModalRunnerManager::SetJoinTimeoutMs(20);
    auto hung = std::make_shared<BlockingWindow::Probe>();
    QVERIFY(manager->StartModal(new BlockingWindow(hung, false)));
    QTRY_VERIFY(hung->running);
    manager->CancelAll();
    // The manager no longer counts the runner although its thread is alive: giving up means
    // letting go of it, not ending it.
    QCOMPARE(manager->RunnerCount(), 0);
    // The thread still runs with its window; it ends normally later.
    QVERIFY(hung->running);
    QVERIFY(!hung->deleted);
    // A reset while the thread is still in RunModal must leave the window alone, because the
    // thread is using it.
    processobjects::resetAll();
    QVERIFY(!hung->deleted);
    BlockingWindow::Close(*hung);
    QTRY_VERIFY(!hung->running);
    // Once its thread has ended (just after its window returned), a reset
    // lets the window go.
    QTRY_VERIFY((processobjects::resetAll(), hung->deleted.load()));
}

void TestModalRunner::nullWindowStartsNothing()
{
    // A null window is refused with false, and no runner is registered for it.
    QVERIFY(!AsyncModalRunnerManager::GetInstance()->StartModal(nullptr));
    QCOMPARE(AsyncModalRunnerManager::GetInstance()->RunnerCount(), 0);
}

void TestModalRunner::openDialogAnswersOnTheGuiThread()
{
    QTemporaryDir dir;
    const QString picture = writeFile(dir, QStringLiteral("头像.png"), "png");
    QVERIFY(!picture.isEmpty());

    imtest::ImWindow *owner = imtest::openImWindow(u"owner");
    DialogAnswers answers;
    auto *dialog = new CFileDialogEx;
    // The label already lists its patterns in brackets. They are replaced by the ones from the
    // second string, with semicolons turned into the spaces Qt expects, as the check on
    // nameFilters below shows.
    dialog->SetFilter({{u"图片文件(*.jpg;*.jpeg;*.png)", u"*.jpg;*.jpeg;*.png"}});
    dialog->SetOwnerWindow(owner->GetHWND());
    dialog->AsyncShowOpenFileDlg(answers.callback());
    QFileDialog *shown = nullptr;
    // The dialog appears some time after the Async call returns, so it has to be polled for. The
    // extra parentheses keep the assignment a single macro argument.
    QTRY_VERIFY((shown = openFileDialog()) != nullptr);
    QVERIFY(answers.answers.empty());
    QCOMPARE(shown->nameFilters(), QStringList {QStringLiteral("图片文件 (*.jpg *.jpeg *.png)")});
    // As the user types the name into the dialog's name field.
    auto *nameEdit = shown->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameEdit);
    nameEdit->setText(picture);
    // QFileDialog::accept is protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(shown, "accept");
    QTRY_COMPARE(answers.answers.size(), size_t(1));
    QCOMPARE(answers.answers[0].first, ui::TRUE);
    QCOMPARE(QString::fromStdU16String(answers.answers[0].second), picture);
    QVERIFY(answers.onGuiThread);
    // The runner may outlast the answer a little; waiting for it here means the owner is destroyed
    // only after the dialog's runner has gone.
    QTRY_COMPARE(AsyncModalRunnerManager::GetInstance()->RunnerCount(), 0);
    owner->DestroyWindow();
}

void TestModalRunner::cancelledDialogAnswersOnceWithTheInitialName()
{
    DialogAnswers answers;
    auto *dialog = new CFileDialogEx;
    dialog->SetFilter({{u"文件格式(*.mp4)", u"*.mp4"}});
    // A cancelled dialog reports this name back unchanged, together with FALSE, so a caller must
    // look at the flag and not at whether the path is empty.
    dialog->SetFileName(u"1700000000.mp4");
    dialog->SetDefaultExtension(u".mp4");
    dialog->AsyncShowSaveFileDlg(answers.callback());
    QFileDialog *shown = nullptr;
    QTRY_VERIFY((shown = openFileDialog()) != nullptr);
    QCOMPARE(shown->acceptMode(), QFileDialog::AcceptSave);
    // The extension was given as ".mp4", while the dialog holds it without the dot.
    QCOMPARE(shown->defaultSuffix(), QStringLiteral("mp4"));
    shown->reject();
    QTRY_COMPARE(answers.answers.size(), size_t(1));
    QCOMPARE(answers.answers[0].first, ui::FALSE);
    QCOMPARE(answers.answers[0].second, std::u16string(u"1700000000.mp4"));
    // Gives a second answer, if one had been posted, the chance to arrive before the count is
    // checked again.
    imtest::settle();
    QCOMPARE(answers.answers.size(), size_t(1));
}

void TestModalRunner::cancelAllClosesAnOpenDialogWithoutAnswer()
{
    DialogAnswers answers;
    auto *dialog = new CFileDialogEx;
    dialog->AsyncShowOpenFileDlg(answers.callback());
    QTRY_VERIFY(openFileDialog() != nullptr);
    AsyncModalRunnerManager::GetInstance()->CancelAll();
    // An answer posted during CancelAll would be delivered here, so the empty list below means
    // none was sent. This differs from a user's cancel, which does answer.
    imtest::settle();
    QVERIFY(!openFileDialog());
    QVERIFY(answers.answers.empty());
    QCOMPARE(AsyncModalRunnerManager::GetInstance()->RunnerCount(), 0);
}

void TestModalRunner::filtersAndNamesKeepTheirRules()
{
    // Never shown, so it can live on the stack: only the rules of its setters are looked at.
    CFileDialogEx dialog;
    // Any number of pairs, however long, in the order given.
    CFileDialogEx::FilterList filters;
    // Comes to 630 characters: ten patterns of 7 ("*.ext0;") and seventy of 8 ("*.ext10;"). The
    // last semicolon must not add an empty pattern, which is why the name is expected to end in
    // "*.ext79)".
    std::u16string longPattern;
    for (int i = 0; i < 80; ++i)
        longPattern += u"*.ext" + QString::number(i).toStdU16String() + u";";
    filters.push_back({u"图片文件", u"*.png;*.jpg"});
    filters.push_back({u"很多格式", longPattern});
    filters.push_back({u"文件格式(*.*)", u"*.*"});
    dialog.SetFilter(filters);
    const QStringList names = dialog.NameFilters();
    QCOMPARE(names.size(), 3);
    QCOMPARE(names[0], QStringLiteral("图片文件 (*.png *.jpg)"));
    QVERIFY(names[1].endsWith(QLatin1String("*.ext79)")));
    // The label's own "(*.*)" is taken off before the patterns are added, so the brackets do not
    // appear twice.
    QCOMPARE(names[2], QStringLiteral("文件格式 (*.*)"));
    // A name of 260 characters or more opens with its first 259.
    const std::u16string longName(300, u'名');
    // 300 characters are cut to 259, while the name of exactly 259 set next stays whole, which
    // checks both sides of the limit.
    dialog.SetFileName(longName);
    QCOMPARE(dialog.FileName().size(), size_t(259));
    dialog.SetFileName(std::u16string(259, u'a'));
    QCOMPARE(dialog.FileName().size(), size_t(259));
    // The extension has a limit of its own: 100 characters come back as 63.
    dialog.SetDefaultExtension(std::u16string(100, u'x'));
    QCOMPARE(dialog.DefaultExtension().size(), size_t(63));
}

// The chat's file dialog (a picture, a file to send, a recording to save)
// gives its 名称 column the room of a long name: shown in the details view,
// a file of a 12-character name is read whole, not cut to "…".
void TestModalRunner::aLongNameIsReadInTheNameColumn()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("第一季度客户回访录音整理.png");
    QVERIFY(!writeFile(dir, name, "png").isEmpty());
    imtest::ImWindow *owner = imtest::openImWindow(u"owner");
    DialogAnswers answers;
    auto *dialog = new CFileDialogEx;
    dialog->SetOwnerWindow(owner->GetHWND());
    // Names a file that does not exist. Its folder is what matters: the dialog opens there and
    // lists the one file written above.
    dialog->SetFileName(QDir(dir.path()).filePath(QStringLiteral("x.png")).toStdU16String());
    dialog->AsyncShowOpenFileDlg(answers.callback());
    QFileDialog *shown = nullptr;
    QTRY_VERIFY((shown = openFileDialog()) != nullptr);
    // Column widths mean little until the window has been laid out and exposed, so the measuring
    // waits for this.
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    shown->setViewMode(QFileDialog::Detail);
    auto *details = shown->findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(details);
    // The file model reads the folder in the background, so the row may appear well after the view
    // does.
    QTRY_VERIFY(details->isVisible() && details->model()->rowCount(details->rootIndex()) >= 1);
    const QModelIndex row = details->model()->index(0, 0, details->rootIndex());
    QCOMPARE(row.data().toString(), name);
    const QRect cell = details->visualRect(row);
    // What is left for text once the icon and a further 12 pixels are taken from the cell. This is
    // compared with the width of the full name in the view's own font, so the check holds for
    // other fonts too.
    const int textRoom = cell.width() - details->iconSize().width() - 12;
    QVERIFY2(textRoom >= details->fontMetrics().horizontalAdvance(name),
        qPrintable(QStringLiteral("the name column leaves %1 px for a name of %2 px")
                       .arg(textRoom)
                       .arg(details->fontMetrics().horizontalAdvance(name))));
    // A wide column is no use if it is scrolled away: the start of the name must lie within the
    // visible part.
    QVERIFY(details->viewport()->rect().contains(cell.topLeft()));
    shown->reject();
    QTRY_COMPARE(answers.answers.size(), size_t(1));
    owner->DestroyWindow();
}

void TestModalRunner::loadXmlFromFileReportsMissingAndMalformedFiles()
{
    QTemporaryDir dir;
    TiXmlDocument document;
    // Filled beforehand to show that a failed load of a missing file leaves the document's earlier
    // content in place.
    document.Parse("<keep/>");
    QVERIFY(!LoadXmlFromFile(document, dir.filePath(QStringLiteral("缺失.xml")).toStdU16String()));
    QCOMPARE(QString::fromUtf8(document.RootElement()->Value()), QStringLiteral("keep"));

    // `<a>` is never closed, so the file exists and can be read but does not parse; that must give
    // false just as a missing file does.
    const QString bad = writeFile(dir, QStringLiteral("坏的.xml"), "<conf><a></conf>");
    TiXmlDocument badDocument;
    QVERIFY(!LoadXmlFromFile(badDocument, bad.toStdU16String()));

    const QString good = writeFile(
        dir, QStringLiteral("服务器.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?><conf kAppKey=\"k\"/>");
    TiXmlDocument goodDocument;
    QVERIFY(LoadXmlFromFile(goodDocument, good.toStdU16String()));
    QCOMPARE(QString::fromUtf8(goodDocument.RootElement()->Attribute("kAppKey")), QStringLiteral("k"));
}

ORV_TEST_CLASS(TestModalRunner);
// The process-wide objects put back for a second session: the file dialogs
// of the first one end, and their runners go.
void TestModalRunner::aNewSessionEndsTheWindowsOfTheLast()
{
    AsyncModalRunnerManager *manager = AsyncModalRunnerManager::GetInstance();
    auto probe = std::make_shared<BlockingWindow::Probe>();
    QVERIFY(manager->StartModal(new BlockingWindow(probe)));
    QTRY_VERIFY(probe->running);
    // Being listed under this name is what lets resetAll reach the manager.
    QVERIFY(processobjects::names().contains(QStringLiteral("AsyncModalRunnerManager")));
    // The window obeys its quit, so the reset can wait for the thread and delete the window before
    // it returns. The checks that follow therefore need no polling, unlike those for a hung
    // window.
    processobjects::resetAll();
    QCOMPARE(manager->RunnerCount(), 0);
    QVERIFY(!probe->running);
    QVERIFY(probe->deleted);
}

#include "tst_modalrunner.moc"
