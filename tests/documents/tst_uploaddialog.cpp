/*
 * Drives the real upload dialog against the loopback service and a temporary folder, from picked
 * or dropped paths to the state in which each row ends. makeLayout() writes the files,
 * onDropFiles() checks them and turns them into rows with queue entries, and onBtnOkClicked()
 * sends the queue one entry at a time. Answers come from routes scripted on the server or from
 * onResponseUploadDoc() called directly; in both cases the guid links the answer to its row.
 * Routes must be scripted before the upload starts. The service fixture and the temporary folder
 * are shared by the tests, so init() and cleanup() restore them.
 */
#include "tipcheck.h"
#include <core/cuserdata.h>
#include <core/serviceurls.h>
#include <documents/docsavehelpers.h>
#include <documents/upload/cuploadfilewidget.h>
#include <support/screenshots.h>
#include <support/selvanescript.h>
#include <support/service/manualtimeouts.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/transfers/cuploadfileitem.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

using servicetest::ServiceFixture;

using namespace doctest;

namespace {

// Null when no popup is open and also when the open popup is not a warning, so a test can use the
// result both ways.
CWarnWidget *currentWarning()
{
    return qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
}

// Closes the warning without confirming it, which stands for the user backing out. To confirm, the
// tests emit the warning's signal_okclicked instead.
void closeWarning()
{
    if (CWarnWidget *warn = currentWarning())
        warn->close();
}

// Creates the folders above the file as needed, then the file. The default size of 1 keeps just
// the byte "x", which is also what the upload test expects to find in the request.
bool writeFile(const QString &path, qint64 size = 1)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("x");
    return file.resize(size); // sparse beyond the first byte: no disk space used
}

// Entries under `root`: "f:name[:size]" a file, "d:name" an empty folder,
// "n:name:count" a folder of that many files in two sub-folders.
bool makeLayout(const QString &root, const QStringList &layout)
{
    // Writes the entries in order and stops with false at the first file that cannot be written.
    // For example "f:big.bin:524288000" gives one file of that size.
    for (const QString &token : layout) {
        const QStringList parts = token.split(QLatin1Char(':'));
        const QString path = root + QLatin1Char('/') + parts.value(1);
        if (parts.first() == QLatin1String("f")) {
            if (!writeFile(path, parts.size() > 2 ? parts.at(2).toLongLong() : 1))
                return false;
        } else if (parts.first() == QLatin1String("d")) {
            QDir().mkpath(path);
        } else {
            // Spreads the files by even and odd number: "n:docs:50" gives docs/0/f0.txt,
            // docs/1/f1.txt and so on, 25 in each sub-folder. Counting them therefore needs a look
            // below the top level.
            for (int i = 0; i < parts.at(2).toInt(); ++i) {
                if (!writeFile(path + QStringLiteral("/%1/f%2.txt").arg(i % 2).arg(i)))
                    return false;
            }
        }
    }
    return true;
}

// One document as the service returns it after an upload. It has no "exists" key, which the dialog
// takes as a plain success. The resource id is set 5000 above the document id, so the two cannot
// be mixed up unnoticed.
QVariantMap record(qint64 id, const QString &title)
{
    return {{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("title"), title},
        {QStringLiteral("parentId"), 1}, {QStringLiteral("atype"), 6}, {QStringLiteral("asize"), 1},
        {QStringLiteral("resource"), QString::number(id + 5000)}};
}

// A successful upload reply: a list with a single record, even though one file was sent.
orvtest::Answer uploaded(qint64 id, const QString &title)
{
    return orvtest::Answer::envelope(200, QVariantList {record(id, title)});
}

// Collects the states in row order for comparing them in one go. Where plain numbers are used, -1
// is a failed row, 0 the one being sent, 1 uploaded, 2 the same name in a project, 3 waiting, 4
// the same name in the drive and 6 the same name without the right to overwrite.
QList<int> statesOf(const CUploadFileWidget &dialog)
{
    QList<int> states;
    for (int i = 0; i < dialog.rowCount(); ++i)
        states << dialog.rowAt(i)->state();
    return states;
}

// Finds a button by its object name, or gives null when the dialog has no such button.
QPushButton *button(CUploadFileWidget &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

class TestUploadDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshDialogShowsTheDropArea();
    void pickedFilesAndFoldersBecomeRows();
    void addFilesChecksEachPath_data();
    void addFilesChecksEachPath();
    void replyDecidesTheRowState_data();
    void replyDecidesTheRowState();
    void routesSendTheirKeys_data();
    void routesSendTheirKeys();
    void sameNameChoicesSendTheirKeys_data();
    void sameNameChoicesSendTheirKeys();
    void queueSendsOneEntryAtATime();
    void strayReplyAndSecondStartSendNothing();
    void failedTransferFailsTheRowAndMovesOn_data();
    void failedTransferFailsTheRowAndMovesOn();
    void stalledTransferEndsByTheTimeOut();
    void attachmentFailureReachesTheDialog_data();
    void attachmentFailureReachesTheDialog();
    void folderIsPackedInTheCacheAndItsZipRemoved();
    void folderThatCannotBePackedFailsAndIsPackedAgain();
    void deletingTheRowInFlightSendsTheNext();
    void deletingAWaitingRowAsksFirst();
    void closingAsksWhileUnfinishedAndRemovesTheZips();
    void screenshotOfTheDialog();

private:
    void waitForPacking(CUploadFileWidget &dialog);
    QString cacheFolder() const;

    ServiceFixture m_service;
    // Made once for the whole class. The object creates its folder only on construction, so
    // cleanup() has to put the folder back after emptying it.
    QTemporaryDir m_dir;
};

// Starts the service and sets the tip to kNoTip, so that a test expecting no tip is not misled by
// one from an earlier test.
void TestUploadDialog::init()
{
    QVERIFY(m_service.start());
    QVERIFY(m_dir.isValid());
    CTools::showTip(kNoTip);
}

// Undoes what a test may have left in shared places: an open warning, the scripted file dialog and
// the time-out factory. The last comes from an object local to one test, which is already gone at
// this point.
void TestUploadDialog::cleanup()
{
    closeWarning();
    SelvaneSetDialogHook({});
    CWebService::instance()->setReplyTimeoutFactory({});
    // Removes the whole folder and creates it again under the same path, so the next test starts
    // empty and m_dir stays usable.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
}

// The cache path of an arbitrary id is taken and its file name cut off, which leaves the folder
// the dialog packs its zips into.
QString TestUploadDialog::cacheFolder() const
{
    return QFileInfo(CUserData::cachePath(1)).path();
}

// Packing goes on after onDropFiles() has returned. A test that needs the finished zip, or sends
// or closes afterwards, waits here until no row is being packed.
void TestUploadDialog::waitForPacking(CUploadFileWidget &dialog)
{
    QTRY_VERIFY(!statesOf(dialog).contains(CUpLoadFileItem::Packing));
}

// In the stacked widget, page 1 is the drop area and page 0 the list of rows; the other tests rely
// on these two numbers.
void TestUploadDialog::freshDialogShowsTheDropArea()
{
    CUploadFileWidget dialog;
    QCOMPARE(dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex(), 1);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_7"))->text(),
        QStringLiteral("点击上传或将文件拖拽至此上传！"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_8"))->text(),
        QStringLiteral("单个文件（夹）请勿超过500MB"));
    QVERIFY(button(dialog, "btnImport")->isEnabled());
    QVERIFY(button(dialog, "btnSelectFile")->isEnabled());
    QCOMPARE(button(dialog, "btnClose")->toolTip(), QStringLiteral("关闭"));
    // Asks isHidden() and not isVisible(), because the dialog is never shown here and isVisible()
    // would be false for all its buttons.
    QVERIFY(button(dialog, "btnMin")->isHidden());
    // Switching folder upload off changes the hint at once, so that it no longer speaks of
    // folders.
    dialog.setFolderUpload(false);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_8"))->text(),
        QStringLiteral("单个文件请勿超过500MB"));

    // Starting with nothing queued only asks for files.
    dialog.onBtnOkClicked();
    QCOMPARE(currentTip(), QStringLiteral("请选择上传文件"));
}

void TestUploadDialog::pickedFilesAndFoldersBecomeRows()
{
    // The names cover a folder, a document whose name has a space and characters beyond ASCII, and
    // a file without a suffix. The file other.txt is kept for the later steps.
    QVERIFY(makeLayout(m_dir.path(), {"f:总结 ü.docx", "n:资料:2", "f:other.txt", "f:README"}));
    orvtest::script(
        m_dir.path(), {QStringLiteral("资料"), QStringLiteral("总结 ü.docx"), QStringLiteral("README")});
    // Checks the picker on its own first: folders and files come back as full paths in the order
    // they were chosen. The same script then serves the dialog's button below.
    QCOMPARE(selectLocalFiles(nullptr),
        (QStringList {m_dir.filePath(QStringLiteral("资料")), m_dir.filePath(QStringLiteral("总结 ü.docx")),
            m_dir.filePath(QStringLiteral("README"))}));

    CUploadFileWidget dialog;
    button(dialog, "pushButton")->click();
    QCOMPARE(dialog.rowCount(), 3);
    QCOMPARE(dialog.rowAt(0)->fileName(), QStringLiteral("资料"));
    QCOMPARE(dialog.rowAt(1)->fileName(), QStringLiteral("总结 ü.docx"));
    // A folder shows a folder, a file without a suffix a plain file.
    QCOMPARE(dialog.rowAt(0)->fileIcon(), 0);
    // The icon numbers seen here are 0 for the folder, 2 for the .docx file and 1 for the file
    // without a suffix.
    QCOMPARE(dialog.rowAt(1)->fileIcon(), 2);
    QCOMPARE(dialog.rowAt(2)->fileIcon(), 1);
    QCOMPARE(dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex(), 0);

    // Cancel adds nothing, and a double click on a filled list asks nothing.
    orvtest::script(m_dir.path(), {QStringLiteral("other.txt")}, false);
    // The last argument of the script makes the picker end as if cancelled, so the name in it must
    // not become a row.
    button(dialog, "btnSelectFile")->click();
    QCOMPARE(dialog.rowCount(), 3);
    // This script would accept other.txt. That the row count stays at 3 shows that the double
    // click never opened the picker.
    orvtest::script(m_dir.path(), {QStringLiteral("other.txt")});
    dialog.onDoubleClick();
    QCOMPARE(dialog.rowCount(), 3);
    // The folder may still be being packed, so the test waits before the dialog goes and cleanup()
    // removes the source files.
    waitForPacking(dialog);
}

void TestUploadDialog::addFilesChecksEachPath_data()
{
    // "picked" may differ from "layout", which allows for a path that does not exist. "tip" and
    // "warned" are separate, because a batch can bring either, both or neither.
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QStringList>("picked");
    QTest::addColumn<bool>("folders");
    QTest::addColumn<int>("remaining"); // -1: a document upload
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("warned");

    const QString tooMany = QStringLiteral("添加的文件过多，单次窗口最多只能添加%1个文件");
    const QString empty = QStringLiteral("暂不支持空文件夹上传！");
    QStringList sixty;
    QStringList sixtyNames;
    // Sixty small files, enough to go beyond the limit of 50 for one window.
    for (int i = 0; i < 60; ++i) {
        sixty << QStringLiteral("f:%1.txt").arg(i);
        sixtyNames << QStringLiteral("%1.txt").arg(i);
    }
    // The limit itself is refused: 500 * 1024 * 1024 = 524288000 bytes bring the warning, while
    // 524287999 bytes are taken. The files are sparse, so these sizes cost no disk space.
    QTest::newRow("500 MiB is refused") << QStringList {"f:big.bin:524288000"} << QStringList {"big.bin"}
                                        << true << -1 << 0 << kNoTip << true;
    QTest::newRow("a byte less is taken") << QStringList {"f:big.bin:524287999"} << QStringList {"big.bin"}
                                          << true << -1 << 1 << kNoTip << false;
    // A folder may hold up to 50 files and becomes a single row; with 51 it is refused as a whole
    // and leaves no row.
    QTest::newRow("50 files in a folder")
        << QStringList {"n:docs:50"} << QStringList {"docs"} << true << -1 << 1 << kNoTip << false;
    QTest::newRow("51 files in a folder")
        << QStringList {"n:docs:51"} << QStringList {"docs"} << true << -1 << 0 << kNoTip << true;
    // There are 52 files in the folder, but the two hidden ones do not count, so it stays at 50.
    // One of them ends in .exe, which shows that hidden files are not checked for their suffix
    // either.
    QTest::newRow("hidden files are not counted")
        << QStringList {"n:docs:50", "f:docs/.a", "f:docs/0/.b.exe"} << QStringList {"docs"} << true << -1
        << 1 << kNoTip << false;
    // As hidden files are not counted, a folder with nothing else in it is treated as empty and
    // gets the same tip.
    QTest::newRow("only hidden files is empty")
        << QStringList {"f:docs/.a"} << QStringList {"docs"} << true << -1 << 0 << empty << false;
    QTest::newRow("empty folder") << QStringList {"d:empty"} << QStringList {"empty"} << true << -1 << 0
                                  << empty << false;
    // The suffix is compared without regard to case, so setup.EXE is refused like run.sh. The
    // refused files do not stop the batch, and ok.txt still becomes a row.
    QTest::newRow("refused suffixes")
        << QStringList {"f:setup.EXE", "f:run.sh", "f:ok.txt"}
        << QStringList {"setup.EXE", "run.sh", "ok.txt"} << true << -1 << 1 << kNoTip << true;
    // The two problems are reported in different ways, a warning for the file and a tip for the
    // folder, so one does not hide the other.
    QTest::newRow("refused file and empty folder both tell")
        << QStringList {"f:a.bat", "d:empty"} << QStringList {"a.bat", "empty"} << true << -1 << 0 << empty
        << true;
    // The batch ends at the folder: a.txt, which came before it, stays as the only row. The file
    // b.exe is never reached, which is why no warning about its suffix appears, and c.txt is not
    // added.
    QTest::newRow("a folder where folders are not allowed stops the batch")
        << QStringList {"f:a.txt", "n:docs:2", "f:b.exe", "f:c.txt"}
        << QStringList {"a.txt", "docs", "b.exe", "c.txt"} << false << 7 << 1
        << QStringLiteral("不支持文件夹上传") << false;
    // All 60 files are picked and the first 50 are kept. The tip reports the limit, while the rows
    // that fit remain in the list.
    QTest::newRow("limit 50 of a document upload")
        << sixty << sixtyNames << true << -1 << 50 << tooMany.arg(50) << false;
    // Seven places are left and eight files are picked, so seven rows appear. The tip names 10,
    // the limit of the whole dialog, and not the 7 that were still free.
    QTest::newRow("limit of an attachment dialog with 3 listed")
        << sixty << QStringList(sixtyNames.mid(0, 8)) << false << 7 << 7 << tooMany.arg(10) << false;
    // A path with nothing behind it is passed over without a tip or a warning.
    QTest::newRow("a path that is nothing")
        << QStringList() << QStringList {"missing"} << true << -1 << 0 << kNoTip << false;
}

void TestUploadDialog::addFilesChecksEachPath()
{
    QFETCH(QStringList, layout);
    QFETCH(QStringList, picked);
    QFETCH(bool, folders);
    QFETCH(int, remaining);
    QFETCH(int, rows);
    QFETCH(QString, tip);
    QFETCH(bool, warned);
    QVERIFY(makeLayout(m_dir.path(), layout));
    CUploadFileWidget dialog;
    // Only the attachment cases change the dialog's settings. The others use it as constructed, as
    // a document upload that takes folders, and for them the "folders" column has no effect.
    if (remaining >= 0) {
        dialog.setUploadType(CUploadFileWidget::TaskAttachment);
        dialog.setFolderUpload(folders);
        dialog.setRemainingCount(remaining);
    }
    QStringList paths;
    for (const QString &name : qAsConst(picked))
        paths << m_dir.filePath(name);
    dialog.onDropFiles(paths);
    QCOMPARE(dialog.rowCount(), rows);
    // A folder has its queue entry from the start, even while it is still being packed, so rows
    // and entries can be compared without waiting.
    QCOMPARE(dialog.queue().size(), rows);
    QCOMPARE(currentTip(), tip);
    QCOMPARE(currentWarning() != nullptr, warned);
    QCOMPARE(dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex(),
        rows > 0 ? 0 : 1);
    // Rows and entries must stay in step: each row knows its own position, and the entry at the
    // same position has the same guid.
    for (int i = 0; i < dialog.rowCount(); ++i) {
        QCOMPARE(dialog.rowAt(i)->index(), i);
        QCOMPARE(dialog.queue().at(i).guid, dialog.rowAt(i)->uploadEntry().guid);
    }
}

void TestUploadDialog::replyDecidesTheRowState_data()
{
    QTest::addColumn<QVariantMap>("reply");
    QTest::addColumn<qint64>("owner");
    QTest::addColumn<int>("state");
    // Both replies say that the name is taken. They differ only in privType, where -1 means that
    // the user may not overwrite the existing document.
    const QVariantMap sameName {{QStringLiteral("exists"), true}, {QStringLiteral("privType"), 0}};
    const QVariantMap noRight {{QStringLiteral("exists"), true}, {QStringLiteral("privType"), -1}};
    const QVariantMap fresh {
        {QStringLiteral("exists"), false}, {QStringLiteral("title"), QStringLiteral("a.txt")}};
    // A missing "exists" key counts as success, just like "exists" being false.
    QTest::newRow("no exists key") << QVariantMap {{QStringLiteral("title"), QStringLiteral("a.txt")}}
                                   << qint64(0) << 1;
    QTest::newRow("new document in the drive") << fresh << qint64(0) << 1;
    QTest::newRow("new document in a project") << fresh << qint64(7) << 1;
    QTest::newRow("same name in a project") << sameName << qint64(7) << 2;
    QTest::newRow("same name in the drive") << sameName << qint64(0) << 4;
    QTest::newRow("no right in a project") << noRight << qint64(7) << 6;
    // The drive has no state for a missing right, so the row goes on waiting, although its entry
    // leaves the queue like the others.
    QTest::newRow("no right in the drive keeps the row") << noRight << qint64(0) << 3;
}

void TestUploadDialog::replyDecidesTheRowState()
{
    QFETCH(QVariantMap, reply);
    QFETCH(qint64, owner);
    QFETCH(int, state);
    QVERIFY(makeLayout(m_dir.path(), {"f:a.txt", "f:b.txt"}));
    CUploadFileWidget dialog;
    // An owner of 0 means the drive and any other number a project, which is what separates the
    // states 4 and 2 for the same reply.
    dialog.setProjectFolder(owner, 70);
    dialog.onDropFiles({m_dir.filePath(QStringLiteral("a.txt")), m_dir.filePath(QStringLiteral("b.txt"))});
    // Nothing has been sent, so the reply is passed in by hand with the guid of the first entry.
    // The second row must not be affected by it.
    const QString guid = dialog.queue().first().guid;
    dialog.onResponseUploadDoc(guid, QVariantList {reply});
    QCOMPARE(dialog.rowAt(0)->state(), state);
    QCOMPARE(dialog.rowAt(1)->state(), int(CUpLoadFileItem::Waiting));
    // The answered entry leaves the queue, whatever its row shows.
    QCOMPARE(dialog.queue().size(), 1);
    // A row once uploaded stays so.
    dialog.onResponseUploadDoc(
        guid, QVariantList {QVariantMap {{QStringLiteral("exists"), true}, {QStringLiteral("privType"), 0}}});
    // The second reply still finds its row by the guid although the entry has left the queue. A
    // row in state 1 stays there, while the others move to the same-name state of their place, 2
    // in a project and 4 in the drive. A row in state 6 in a project, for instance, becomes 2.
    QCOMPARE(dialog.rowAt(0)->state(), state == 1 ? 1 : (owner != 0 ? 2 : 4));
}

void TestUploadDialog::routesSendTheirKeys_data()
{
    QTest::addColumn<qint64>("owner");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariantMap>("headers");
    // The drive and the projects have separate addresses, and only the project upload carries a
    // taskId. The read-only case adds one more header to the project's.
    QTest::newRow("drive") << qint64(0) << false << QStringLiteral("/tc/knowledgeService/uploadSaveFile")
                           << QVariantMap {{"parentId", "70"}, {"isFolder", "false"}};
    QTest::newRow("project") << qint64(7) << false << QStringLiteral("/tc/taskService/uploadTaskArc")
                             << QVariantMap {{"taskId", "7"}, {"parentId", "70"}, {"isFolder", "false"}};
    QTest::newRow("project, read-only")
        << qint64(7) << true << QStringLiteral("/tc/taskService/uploadTaskArc")
        << QVariantMap {{"taskId", "7"}, {"parentId", "70"}, {"isFolder", "false"}, {"isReadOnly", "true"}};
}

void TestUploadDialog::routesSendTheirKeys()
{
    QFETCH(qint64, owner);
    QFETCH(bool, readOnly);
    QFETCH(QString, path);
    QFETCH(QVariantMap, headers);
    QVERIFY(makeLayout(m_dir.path(), {"f:周报.txt"}));
    m_service.server.route("POST", path, uploaded(301, QStringLiteral("周报.txt")));
    CUploadFileWidget dialog;
    dialog.setProjectFolder(owner, 70);
    if (readOnly)
        dialog.setReadOnlyUpload();
    dialog.onDropFiles({m_dir.filePath(QStringLiteral("周报.txt"))});
    dialog.onBtnOkClicked();
    // The kind reported by the dialog follows the owner: 1 for the drive, 0 for a project.
    QCOMPARE(dialog.documentKind(), owner == 0 ? 1 : 0);
    const auto requests = m_service.requestsTo(path);
    QCOMPARE(requests.size(), 1);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        QCOMPARE(servicetest::headerText(requests.first(), it.key().toLatin1()), it.value().toString());
    // The loop above checks only headers that are expected. This line covers the opposite, that
    // isReadOnly is not sent at all for an ordinary upload.
    QVERIFY(!requests.first().hasHeader("isReadOnly") || readOnly);
    // The file travels as the single part of the request, and its content is the one byte written
    // by writeFile().
    const auto parts = requests.first().multipartParts();
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.first().data, QByteArray("x"));
    QTRY_COMPARE(statesOf(dialog), QList<int> {CUpLoadFileItem::Uploaded});
    // When the last entry has been answered the queue is empty and the button that starts an
    // upload can be used again.
    QVERIFY(dialog.queue().isEmpty());
    QVERIFY(button(dialog, "btnImport")->isEnabled());
}

void TestUploadDialog::sameNameChoicesSendTheirKeys_data()
{
    QTest::addColumn<qint64>("owner");
    QTest::addColumn<int>("privType");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariantMap>("headers");
    QTest::addColumn<QByteArray>("body");
    // Overwriting sends the ids as decimal texts in a JSON body; keeping
    // both sends them as headers. Long ids stay exact.
    QTest::newRow("overwrite in a project")
        << qint64(7) << 0 << QStringLiteral("/tc/taskService/overridTaskArc") << QVariantMap()
        << QByteArray(R"({"arcIds":["9007199254740993"],"spaceFileIds":["8001"]})");
    QTest::newRow("overwrite in the drive")
        << qint64(0) << 0 << QStringLiteral("/tc/knowledgeService/overridArc") << QVariantMap()
        << QByteArray(R"({"arcIds":["9007199254740993"],"spaceFileIds":["8001"]})");
    QTest::newRow("keep both in a project")
        << qint64(7) << -1 << QStringLiteral("/tc/taskService/overridTaskArc4Rename")
        << QVariantMap {{"arcIds", "9007199254740993"}, {"spaceFileIds", "8001"}} << QByteArray();
}

void TestUploadDialog::sameNameChoicesSendTheirKeys()
{
    // Brings a row into a same-name state through a real reply, then presses the row's button and
    // checks the request that follows. The document id 9007199254740993 is 2^53 + 1, which a
    // double cannot hold: passing through one would turn it into 9007199254740992 and fail the
    // comparison.
    QFETCH(qint64, owner);
    QFETCH(int, privType);
    QFETCH(QString, path);
    QFETCH(QVariantMap, headers);
    QFETCH(QByteArray, body);
    QVERIFY(makeLayout(m_dir.path(), {"f:a.txt"}));
    const QString upload = owner == 0 ? pathOf(g_url_knowledgeService_uploadSaveFile)
                                      : pathOf(g_url_taskService_uploadTaskArc);
    m_service.server.route("POST", upload,
        orvtest::Answer::envelope(200,
            QVariantList {QVariantMap {{QStringLiteral("exists"), true},
                {QStringLiteral("privType"), privType},
                {QStringLiteral("id"), QStringLiteral("9007199254740993")},
                {QStringLiteral("resource"), QStringLiteral("8001")}, {QStringLiteral("title"), "a.txt"}}}));
    CUploadFileWidget dialog;
    dialog.setProjectFolder(owner, 70);
    dialog.onDropFiles({m_dir.filePath(QStringLiteral("a.txt"))});
    dialog.onBtnOkClicked();
    // The missing right is looked at first and the owner only after it, in keeping with the states
    // the replies lead to.
    const int sameName = privType < 0 ? CUpLoadFileItem::SameNameNoRight
        : owner == 0                  ? CUpLoadFileItem::SameNameInDrive
                                      : CUpLoadFileItem::SameNameInProject;
    QTRY_COMPARE(statesOf(dialog), QList<int> {sameName});
    // The same button stands for both choices. The row's state decides whether it overwrites the
    // document or keeps both.
    dialog.rowAt(0)->findChild<QPushButton *>(QStringLiteral("btnCover"))->click();
    const auto requests = m_service.requestsTo(path);
    QCOMPARE(requests.size(), 1);
    // Compares the whole set of header keys, so a header too many is noticed as well. For
    // overwriting the set is empty, as the ids go into the body.
    QCOMPARE(servicetest::requestKeys(requests.first()), QSet<QString>(headers.keyBegin(), headers.keyEnd()));
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        QCOMPARE(servicetest::headerText(requests.first(), it.key().toLatin1()), it.value().toString());
    // The bodies are compared as parsed JSON, so the order of the keys and the spacing do not
    // matter. Keeping both must send no body at all.
    if (body.isEmpty())
        QVERIFY(requests.first().body.isEmpty());
    else
        QCOMPARE(QJsonDocument::fromJson(requests.first().body), QJsonDocument::fromJson(body));
}

void TestUploadDialog::queueSendsOneEntryAtATime()
{
    QVERIFY(makeLayout(m_dir.path(), {"f:a.txt", "f:b.txt"}));
    const QString path = pathOf(g_url_knowledgeService_uploadSaveFile);
    // The first reply is held back until it is released by name, which gives the test time to look
    // at the dialog in the middle of an upload. The second answer is for the second request.
    m_service.server.route("POST", path,
        {uploaded(301, QStringLiteral("a.txt")).heldUntil("first"), uploaded(302, QStringLiteral("b.txt"))});
    CUploadFileWidget dialog;
    dialog.setParentFolder(1);
    dialog.onDropFiles({m_dir.filePath(QStringLiteral("a.txt")), m_dir.filePath(QStringLiteral("b.txt"))});
    QCOMPARE(statesOf(dialog), (QList<int> {3, 3}));
    dialog.onBtnOkClicked();
    // Only the first waiting row says so; the buttons wait for the queue.
    QCOMPARE(statesOf(dialog), (QList<int> {0, 3}));
    // While the queue is running, both buttons that would start or add something are off, and the
    // close button's tool tip changes to cancelling everything.
    QVERIFY(!button(dialog, "btnImport")->isEnabled());
    QVERIFY(!button(dialog, "btnSelectFile")->isEnabled());
    QCOMPARE(button(dialog, "btnClose")->toolTip(), QStringLiteral("全部取消上传"));
    // With the first reply held back there must be one request only; the second entry is sent
    // after the first has been answered.
    QCOMPARE(m_service.requestsTo(path).size(), 1);
    m_service.server.release("first");
    QTRY_COMPARE(statesOf(dialog), (QList<int> {1, 1}));
    QCOMPARE(m_service.requestsTo(path).size(), 2);
    QVERIFY(button(dialog, "btnImport")->isEnabled());
    QCOMPARE(button(dialog, "btnClose")->toolTip(), QStringLiteral("关闭"));

    // Every row uploaded: closing asks nothing.
    QSignalSpy closed(&dialog, &CUploadFileWidget::signal_close);
    // The warning about unfinished uploads depends on the rows' states, so with both rows uploaded
    // the close signal comes straight away.
    dialog.onBtnCloseClicked();
    QCOMPARE(closed.size(), 1);
    QVERIFY(!currentWarning());
}

void TestUploadDialog::strayReplyAndSecondStartSendNothing()
{
    QVERIFY(makeLayout(m_dir.path(), {"f:a.txt", "f:b.txt"}));
    const QString path = pathOf(g_url_knowledgeService_uploadSaveFile);
    // Without an answer the first entry stays in flight for the whole test, so any further request
    // must come from one of the calls below.
    m_service.server.route("POST", path, orvtest::Answer::never());
    CUploadFileWidget dialog;
    dialog.setParentFolder(1);
    dialog.onDropFiles({m_dir.filePath(QStringLiteral("a.txt")), m_dir.filePath(QStringLiteral("b.txt"))});
    dialog.onBtnOkClicked();
    QCOMPARE(m_service.requestsTo(path).size(), 1);
    dialog.onBtnOkClicked();
    // A reply and a failure with a guid that no row has. Neither may change a row, shorten the
    // queue or send the next entry.
    dialog.onResponseUploadDoc(QStringLiteral("{not-ours}"), QVariantList {record(9, QStringLiteral("x"))});
    dialog.onResponseUpLoadException(QStringLiteral("{not-ours}"));
    // Makes sure that whatever was sent has reached the server, so that the count of one is not
    // merely taken too early.
    QVERIFY(servicetest::flushRequests(m_service));
    QCOMPARE(m_service.server.requestsTo(path).size(), 1);
    // Both entries are still queued: the one in flight leaves the queue only when its own answer
    // or failure comes.
    QCOMPARE(dialog.queue().size(), 2);
    QCOMPARE(statesOf(dialog), (QList<int> {0, 3}));
}

void TestUploadDialog::failedTransferFailsTheRowAndMovesOn_data()
{
    QTest::addColumn<int>("failure"); // 0 a reply cut short, 1 an HTTP error
    QTest::newRow("reply cut short") << 0;
    QTest::newRow("HTTP 500") << 1;
}

void TestUploadDialog::failedTransferFailsTheRowAndMovesOn()
{
    QFETCH(int, failure);
    QVERIFY(makeLayout(m_dir.path(), {"f:a.txt", "f:b.txt"}));
    const QString path = pathOf(g_url_knowledgeService_uploadSaveFile);
    // The answers are used in order, so the first file fails and the second succeeds. The second
    // can be sent only if the failure did not stop the queue.
    m_service.server.route("POST", path,
        {failure == 0 ? orvtest::Answer::cutShort(R"({"code":200,"data":[)", 5)
                      : orvtest::Answer::httpStatus(500),
            uploaded(302, QStringLiteral("b.txt"))});
    CUploadFileWidget dialog;
    dialog.setParentFolder(1);
    dialog.onDropFiles({m_dir.filePath(QStringLiteral("a.txt")), m_dir.filePath(QStringLiteral("b.txt"))});
    dialog.onBtnOkClicked();
    QTRY_COMPARE(statesOf(dialog), (QList<int> {-1, 1}));
    QCOMPARE(m_service.requestsTo(path).size(), 2);

    // Upload again: the same row, its own guid, sent at once.
    m_service.server.route("POST", path, uploaded(303, QStringLiteral("a.txt")));
    // The start button is switched off by hand, so the new attempt has to come from the row's own
    // button alone.
    button(dialog, "btnImport")->setEnabled(false);
    dialog.rowAt(0)->findChild<QPushButton *>(QStringLiteral("btnCover"))->click();
    // The row shows the upload as soon as its button is clicked, and the other row, uploaded
    // before, keeps its state.
    QCOMPARE(dialog.rowAt(0)->state(), 0);
    QTRY_COMPARE(statesOf(dialog), (QList<int> {1, 1}));
    QCOMPARE(m_service.requestsTo(path).size(), 3);
}

void TestUploadDialog::stalledTransferEndsByTheTimeOut()
{
    // The expiry is triggered by the test, so it does not have to sit out a real time-out. The
    // factory has to be in place before the upload starts, as the request gets its timer from it.
    servicetest::ManualTimeouts timeouts;
    CWebService::instance()->setReplyTimeoutFactory(timeouts.factory());
    QVERIFY(makeLayout(m_dir.path(), {"f:a.txt"}));
    const QString path = pathOf(g_url_knowledgeService_uploadSaveFile);
    m_service.server.route("POST", path, orvtest::Answer::never());
    CUploadFileWidget dialog;
    dialog.setParentFolder(1);
    dialog.onDropFiles({m_dir.filePath(QStringLiteral("a.txt"))});
    dialog.onBtnOkClicked();
    QCOMPARE(m_service.requestsTo(path).size(), 1);
    // The timer may be created slightly later than the request is seen, so the test waits for it
    // before letting it expire.
    QTRY_VERIFY(timeouts.count() >= 1);
    timeouts.expireRequestsTo(path);
    QTRY_COMPARE(statesOf(dialog), QList<int> {-1});
    // A time-out is handled like any other failure: the row shows it and the entry leaves the
    // queue.
    QVERIFY(dialog.queue().isEmpty());
}

void TestUploadDialog::attachmentFailureReachesTheDialog_data()
{
    QTest::addColumn<int>("uploadType");
    QTest::addColumn<QString>("path");
    // Both kinds of attachment use addresses of their own, apart from the document routes, so the
    // failure has to find its way back to the dialog from each of them.
    QTest::newRow("task") << int(CUploadFileWidget::TaskAttachment)
                          << QStringLiteral("/tc/schedule/itemService/uploadLocalArc");
    QTest::newRow("bookkeeping entry")
        << int(CUploadFileWidget::EntryAttachment) << QStringLiteral("/tc/taskAccountService/uploadLocalArc");
}

void TestUploadDialog::attachmentFailureReachesTheDialog()
{
    QFETCH(int, uploadType);
    QFETCH(QString, path);
    QVERIFY(makeLayout(m_dir.path(), {"f:a.txt", "f:b.txt"}));
    // The first file gets an error, and the second is left without an answer, so that nothing but
    // the first row can reach a final state.
    m_service.server.route("POST", path, {orvtest::Answer::httpStatus(502), orvtest::Answer::never()});
    CUploadFileWidget dialog;
    dialog.setUploadType(uploadType);
    // The target id is sent as the header "id", in place of the parentId and taskId of a document
    // upload.
    dialog.setTargetId(55);
    dialog.setFolderUpload(false);
    dialog.setRemainingCount(10);
    dialog.onDropFiles({m_dir.filePath(QStringLiteral("a.txt")), m_dir.filePath(QStringLiteral("b.txt"))});
    dialog.onBtnOkClicked();
    const auto first = m_service.requestsTo(path);
    QCOMPARE(servicetest::headerText(first.first(), "id"), QStringLiteral("55"));
    QCOMPARE(servicetest::headerText(first.first(), "isFolder"), QStringLiteral("false"));
    QCOMPARE(servicetest::headerText(first.first(), "allowSameTitle"), QStringLiteral("true"));
    QCOMPARE(servicetest::headerText(first.first(), "autoRename"), QStringLiteral("true"));
    // The set has to match exactly. MIME-Version is added by Qt to a multipart request; the other
    // four come from the application.
    QCOMPARE(servicetest::requestKeys(first.first()),
        (QSet<QString> {QStringLiteral("id"), QStringLiteral("isFolder"), QStringLiteral("allowSameTitle"),
            QStringLiteral("autoRename"), QStringLiteral("MIME-Version")}));
    QTRY_COMPARE(statesOf(dialog), (QList<int> {-1, 3}));
    // The queue goes on with the next file.
    QCOMPARE(m_service.requestsTo(path, 2).size(), 2);
}

void TestUploadDialog::folderIsPackedInTheCacheAndItsZipRemoved()
{
    QVERIFY(makeLayout(m_dir.path(), {"n:资料:3"}));
    const QString path = pathOf(g_url_knowledgeService_uploadSaveFile);
    m_service.server.route("POST", path, uploaded(310, QStringLiteral("资料.zip")));
    CUploadFileWidget dialog;
    dialog.setParentFolder(1);
    dialog.onDropFiles({m_dir.filePath(QStringLiteral("资料"))});
    // The row is in the packing state directly after the drop, before the zip is complete, and its
    // entry already holds the final path.
    QCOMPARE(statesOf(dialog), QList<int> {CUpLoadFileItem::Packing});
    // A copy on purpose: the entry leaves the queue after the upload, but its path is still needed
    // at the end to see that the zip is gone.
    const UploadEntry entry = dialog.queue().first();
    QCOMPARE(entry.isFolder, 1);
    QCOMPARE(entry.name, QStringLiteral("资料"));
    QVERIFY(entry.packing);
    QCOMPARE(QFileInfo(entry.path).path(), cacheFolder());
    const QString zipName = QFileInfo(entry.path).fileName();
    // The zip is named after the folder, then a dash and the guid, so two folders of the same name
    // do not share a zip. A guid's text has 38 characters with its braces, and mid(1, 36) takes
    // what is between them.
    QVERIFY(zipName.startsWith(QStringLiteral("资料-")));
    QVERIFY(zipName.endsWith(QStringLiteral(".zip")));
    QVERIFY(zipName.contains(entry.guid.mid(1, 36)));
    waitForPacking(dialog);
    QCOMPARE(statesOf(dialog), QList<int> {CUpLoadFileItem::Waiting});
    QVERIFY(QFile::exists(entry.path));
    // Nothing lands among the user's files.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList {"资料"});

    dialog.onBtnOkClicked();
    const auto requests = m_service.requestsTo(path);
    // The server receives an ordinary file, so this header is what tells it that the zip stands
    // for a folder.
    QCOMPARE(servicetest::headerText(requests.first(), "isFolder"), QStringLiteral("true"));
    QTRY_COMPARE(statesOf(dialog), QList<int> {CUpLoadFileItem::Uploaded});
    // The zip is only a temporary copy and is removed once the upload has succeeded.
    QVERIFY(!QFile::exists(entry.path));
}

void TestUploadDialog::folderThatCannotBePackedFailsAndIsPackedAgain()
{
    QVERIFY(makeLayout(m_dir.path(), {"n:资料:2"}));
    // A file where the cache folder should be: no zip can be written.
    const QString cache = cacheFolder();
    // Replaces the folder by a file of the same name. The dialog can then neither write a zip
    // there nor create the folder again.
    QVERIFY(QDir(cache).removeRecursively());
    QVERIFY(writeFile(cache));
    const QString path = pathOf(g_url_knowledgeService_uploadSaveFile);
    m_service.server.route("POST", path, uploaded(311, QStringLiteral("资料.zip")));
    CUploadFileWidget dialog;
    dialog.setParentFolder(1);
    dialog.onDropFiles({m_dir.filePath(QStringLiteral("资料"))});
    QTRY_COMPARE(statesOf(dialog), QList<int> {CUpLoadFileItem::Failed});
    // An entry that could not be packed is taken out of the queue, so it does not hold up the
    // start button.
    QVERIFY(dialog.queue().isEmpty());
    QVERIFY(button(dialog, "btnImport")->isEnabled());

    // The folder is put back before the second attempt; the packing started by the click below
    // needs it.
    QVERIFY(QFile::remove(cache));
    QVERIFY(QDir().mkpath(cache));
    dialog.rowAt(0)->findChild<QPushButton *>(QStringLiteral("btnCover"))->click();
    QCOMPARE(statesOf(dialog), QList<int> {CUpLoadFileItem::Packing});
    // The row goes from packing to uploaded without the start button being pressed. Packing again
    // after a failure therefore also sends the result.
    QTRY_COMPARE(statesOf(dialog), QList<int> {CUpLoadFileItem::Uploaded});
    QCOMPARE(m_service.requestsTo(path).size(), 1);
    // The failed attempt sent nothing, as the single request shows, and no zip from either attempt
    // is left behind.
    QVERIFY(QDir(cache).entryList({QStringLiteral("*.zip")}).isEmpty());
}

void TestUploadDialog::deletingTheRowInFlightSendsTheNext()
{
    QVERIFY(makeLayout(m_dir.path(), {"f:a.txt", "f:b.txt"}));
    const QString path = pathOf(g_url_knowledgeService_uploadSaveFile);
    // The first upload never ends by itself, so only deleting its row can let the second file go
    // out.
    m_service.server.route("POST", path, {orvtest::Answer::never(), uploaded(302, QStringLiteral("b.txt"))});
    CUploadFileWidget dialog;
    dialog.setParentFolder(1);
    dialog.onDropFiles({m_dir.filePath(QStringLiteral("a.txt")), m_dir.filePath(QStringLiteral("b.txt"))});
    dialog.onBtnOkClicked();
    QCOMPARE(m_service.requestsTo(path).size(), 1);
    dialog.rowAt(0)->findChild<QPushButton *>(QStringLiteral("btnDelete"))->click();
    CWarnWidget *warn = currentWarning();
    QVERIFY(warn);
    // Confirms the warning through its signal, without having to find and click its button.
    emit warn->signal_okclicked();
    QCOMPARE(dialog.rowCount(), 1);
    // The remaining row moves up from position 1 to 0, and its index has to follow.
    QCOMPARE(dialog.rowAt(0)->index(), 0);
    QCOMPARE(m_service.requestsTo(path, 2).size(), 2);
    QTRY_COMPARE(statesOf(dialog), QList<int> {CUpLoadFileItem::Uploaded});
}

void TestUploadDialog::deletingAWaitingRowAsksFirst()
{
    // Whether deleting asks depends on the row's state: a row stopped by an equal name goes at
    // once, while a waiting one needs a confirmation.
    QVERIFY(makeLayout(m_dir.path(), {"f:a.txt"}));
    CUploadFileWidget dialog;
    dialog.setParentFolder(1);
    dialog.onDropFiles({m_dir.filePath(QStringLiteral("a.txt"))});
    // A row with the same name goes without a question.
    dialog.onResponseUploadDoc(dialog.queue().first().guid,
        QVariantList {QVariantMap {{QStringLiteral("exists"), true}, {QStringLiteral("privType"), 0}}});
    QCOMPARE(statesOf(dialog), QList<int> {4});
    dialog.rowAt(0)->findChild<QPushButton *>(QStringLiteral("btnDelete"))->click();
    QVERIFY(!currentWarning());
    QCOMPARE(dialog.rowCount(), 0);
    // With the last row gone the dialog returns to the drop area.
    QCOMPARE(dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex(), 1);

    // The same file can be added again after its row was deleted, this time to be deleted while it
    // is waiting.
    dialog.onDropFiles({m_dir.filePath(QStringLiteral("a.txt"))});
    dialog.rowAt(0)->findChild<QPushButton *>(QStringLiteral("btnDelete"))->click();
    QVERIFY(currentWarning());
    QCOMPARE(dialog.rowCount(), 1);
    // Closing the warning without confirming must leave the row where it is.
    closeWarning();
    QCOMPARE(dialog.rowCount(), 1);
}

void TestUploadDialog::closingAsksWhileUnfinishedAndRemovesTheZips()
{
    // One folder and one plain file, since closing may remove only what the dialog itself has
    // made.
    QVERIFY(makeLayout(m_dir.path(), {"n:资料:2", "f:a.txt"}));
    CUploadFileWidget dialog;
    dialog.setParentFolder(1);
    dialog.onDropFiles({m_dir.filePath(QStringLiteral("资料")), m_dir.filePath(QStringLiteral("a.txt"))});
    // The zip must be complete before the close, so that its removal can be observed.
    waitForPacking(dialog);
    const QString zip = dialog.queue().first().path;
    QVERIFY(QFile::exists(zip));
    QSignalSpy closed(&dialog, &CUploadFileWidget::signal_close);
    dialog.onBtnCloseClicked();
    CWarnWidget *warn = currentWarning();
    QVERIFY(warn);
    // The close signal is held back until the question has been answered.
    QCOMPARE(closed.size(), 0);
    emit warn->signal_okclicked();
    QCOMPARE(closed.size(), 1);
    // Confirming removes the zip of the unsent folder, while the user's own file, which was queued
    // by its original path, stays.
    QVERIFY(!QFile::exists(zip));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("a.txt"))));
}

void TestUploadDialog::screenshotOfTheDialog()
{
    QVERIFY(
        makeLayout(m_dir.path(), {"f:项目计划书.docx", "f:预算表.xlsx", "f:现场照片.jpg", "n:会议资料:2"}));
    CUploadFileWidget dialog;
    dialog.setParentFolder(1);
    dialog.setPathText({{QStringLiteral("我的云盘"), 1}, {QStringLiteral("项目资料"), 12}});
    dialog.onDropFiles(
        {m_dir.filePath(QStringLiteral("项目计划书.docx")), m_dir.filePath(QStringLiteral("预算表.xlsx")),
            m_dir.filePath(QStringLiteral("现场照片.jpg")), m_dir.filePath(QStringLiteral("会议资料"))});
    // The folder comes last but has to be packed before the picture is taken, as its row would
    // otherwise show a passing state.
    waitForPacking(dialog);
    dialog.onResponseUploadDoc(dialog.queue().first().guid,
        QVariantList {QVariantMap {{QStringLiteral("exists"), false},
            {QStringLiteral("title"), QStringLiteral("项目计划书.docx")}}});
    // The previous reply took its entry off the queue, so the first entry is now the second file.
    // Its row gets the same-name state next to the uploaded one above it.
    dialog.onResponseUploadDoc(dialog.queue().first().guid,
        QVariantList {QVariantMap {{QStringLiteral("exists"), true}, {QStringLiteral("privType"), 0},
            {QStringLiteral("title"), QStringLiteral("预算表.xlsx")}}});
    // No transfer is running here; state and progress are set on the row directly. The last call
    // stands for 1 MiB of 3 MiB, a third of the way.
    dialog.rowAt(2)->setState(CUpLoadFileItem::Uploading);
    dialog.rowAt(2)->setProgress(1, 4);
    dialog.rowAt(2)->setProgress(1048576, 3145728);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("documents_upload")));

    // A second dialog without rows, set to a read-only project upload, shows the drop area in that
    // form.
    CUploadFileWidget empty;
    empty.setProjectFolder(7, 70);
    empty.setReadOnlyUpload();
    empty.setPathText({{QStringLiteral("项目文档"), 70}});
    empty.show();
    QVERIFY(QTest::qWaitForWindowExposed(&empty));
    QVERIFY(orvtest::saveWindowShot(&empty, QStringLiteral("documents_upload_readonly")));
}

ORV_TEST_CLASS(TestUploadDialog, "net");
#include "tst_uploaddialog.moc"
