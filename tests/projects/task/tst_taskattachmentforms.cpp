// A task's attachments added as a person adds them, against the live local
// service: a local file picked in the upload dialog of the task's edit page,
// or a document of the drive picked in the cloud-file chooser; the edit page
// lists it at once, the task opened again lists it by name and size, and
// its download button gives back the very bytes.
#include <projects/liveforms.h>
#include <projects/task/ctaskdetailswidget.h>
#include <projects/task/ctaskeditwidget.h>
#include <projects/task/ctaskinfowidget.h>

#include <core/formathelpers.h>
#include <data/documents/cdownloader.h>
#include <data/documents/documenthelpers.h>
#include <devservice/server/devstore.h>
#include <documents/ccloudfileselectwidget.h>
#include <documents/cmydocitemwidget.h>
#include <documents/cmydocwidget.h>
#include <documents/documentopeners.h>
#include <documents/upload/cuploadfilewidget.h>
#include <projects/csummarymanager.h>
#include <support/live/liveservice.h>
#include <support/queuedspy.h>
#include <support/selvanescript.h>
#include <support/testregistry.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/transfers/cuploadfileitem.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace liveforms;

namespace {

// Attaches files to one task by clicking through the dialogs, then checks both ends: the rows the
// pages list and the itemArc rows in the service's store. A case that attaches goes through
// openTask and openEditPage, lets the service settle, closes the dialog and hands name and bytes
// to verifyReopenedAndDownloaded, which starts again from a newly opened dialog. The service runs
// for the whole class and nothing here removes an attachment, so the task gathers them and lookups
// go by file name. m_savePath links two steps: the download check sets it and the save dialog hook
// from initTestCase returns it.
constexpr qint64 kProject = 4000001; // 智能网关 V3.0 研发
constexpr qint64 kGroup = 4200002; // 第二阶段：开发与联调
constexpr qint64 kTask = 4110101; // 网关远程配置界面, the seeded user executes it
constexpr int kOwnerTypePerson = 10000003;

// What an attachment row shows.
struct Shown
{
    QString name;
    QString size;
};

// Reads the rows as displayed, the size being the label's text and not a number. List items
// without a CUpLoadFileItem are skipped, so the result can be shorter than the list.
QList<Shown> rowsOf(QListWidget *list)
{
    QList<Shown> rows;
    for (int i = 0; i < list->count(); ++i) {
        auto *row = qobject_cast<CUpLoadFileItem *>(list->itemWidget(list->item(i)));
        if (row)
            rows.append({row->fileName(), row->findChild<QLabel *>(QStringLiteral("labelSize"))->text()});
    }
    return rows;
}

// Name and size must match within one row. The size is compared as text, so callers pass it
// through formatFileSize first.
bool listsAttachment(QListWidget *list, const QString &name, const QString &size)
{
    for (const Shown &row : rowsOf(list))
        if (row.name == name && row.size == size)
            return true;
    return false;
}

} // namespace

class TestTaskAttachmentForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    // Holds the files to pick as well as the downloads; QTemporaryDir deletes the folder with its
    // contents when the test object is destroyed.
    QTemporaryDir m_local;
    // The working directory belongs to the whole process, so it is kept here to be restored after
    // the last case.
    QString m_oldDir;
    QString m_savePath; // where the save dialog puts a download

    // Returns null when the dialog does not open, the service does not settle or the task is not
    // loaded within 5 seconds. QVERIFY returns without a value and cannot be used in a function
    // like this one, so callers have to check the result themselves.
    CTaskInfoWidget *openTask()
    {
        CTaskInfoWidget *dialog = CTaskInfoWidget::open(
            QStringLiteral("任务详情"), CSummaryManager::kProjectOwner, kProject, kGroup, kTask);
        if (!dialog || !m_live.settle())
            return nullptr;
        return QTest::qWaitFor([dialog] { return dialog->detailsPage()->task().id == kTask; }, 5000)
            ? dialog
            : nullptr;
    }

    // Goes to the edit page by a real click on the details page's button. Null means page 1 did
    // not come up within 5 seconds.
    CTaskEditWidget *openEditPage(CTaskInfoWidget *dialog)
    {
        QTest::mouseClick(child<QPushButton>(dialog->detailsPage(), "Btn_edit"), Qt::LeftButton);
        return QTest::qWaitFor([dialog] { return dialog->currentPage() == 1; }, 5000) ? dialog->editPage()
                                                                                      : nullptr;
    }

    // The service's attachments of the task of that name.
    QList<QVariantMap> storedAttachments(const QString &name)
    {
        // Matching on the task as well as the title keeps an attachment of the same name on
        // another item from being counted.
        return m_live.store().rowsWhere(QStringLiteral("itemArc"), [&](const QVariantMap &row) {
            return row.value(QStringLiteral("itemId")).toLongLong() == kTask
                && row.value(QStringLiteral("title")).toString() == name;
        });
    }

    // The task opened anew lists the attachment; its download button gives
    // `bytes` back into the file the save dialog names.
    void verifyReopenedAndDownloaded(const QString &name, const QByteArray &bytes)
    {
        // A failed check returns from this helper only, not from the case that called it, so the
        // cases call it as their last step.
        CTaskInfoWidget *dialog = openTask();
        QVERIFY(dialog);
        auto *list = child<QListWidget>(dialog->detailsPage(), "fjListWidget");
        const QString size = formatFileSize(bytes.size());
        QTRY_VERIFY2(listsAttachment(list, name, size), qPrintable(name));
        CUpLoadFileItem *row = nullptr;
        // Stops at the first row of that name. The wait above has already seen a row with this
        // name and size.
        for (int i = 0; i < list->count() && !row; ++i) {
            auto *candidate = qobject_cast<CUpLoadFileItem *>(list->itemWidget(list->item(i)));
            if (candidate && candidate->fileName() == name)
                row = candidate;
        }
        QVERIFY(row);
        // The download button shows under the mouse.
        QEvent enter(QEvent::Enter);
        // sendEvent delivers the event before it returns, so the button's visibility can be
        // checked right after it.
        QApplication::sendEvent(row, &enter);
        auto *download = row->findChild<QPushButton *>(QStringLiteral("finishBtn"));
        QVERIFY(download->isVisible());
        // Saved under a name of the test's own, with the attachment's suffix.
        m_savePath = m_local.filePath(
            QStringLiteral("saved-%1.%2")
                .arg(QString::fromLatin1(QTest::currentDataTag()), QFileInfo(name).suffix())
                .replace(QLatin1Char(' '), QLatin1Char('_')));
        // The path is now, for example, saved-Chinese_and_emoji.txt, or saved-.txt for the drive
        // document, whose case has no data tag. Removing an older file there makes sure that the
        // bytes read below come from this download.
        QFile::remove(m_savePath);
        // Listening starts before the click, so even an empty file that completes at once is
        // noticed.
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        QTest::mouseClick(download, Qt::LeftButton);
        QVERIFY(complete.wait(15000));
        QVERIFY(complete.first().at(0).toBool());
        QFile saved(m_savePath);
        QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(m_savePath));
        QCOMPARE(saved.readAll(), bytes);
        dialog->close();
    }

private slots:
    void initTestCase()
    {
        // The program installs the documents' openers (the attachment dialogs) at its start.
        documentopeners::install();
        m_oldDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
        QVERIFY(m_local.isValid());
        QVERIFY(m_live.start());
        // Starts from the hooks already installed, so only the save dialog is replaced. The lambda
        // reads m_savePath when it is called, which lets each download choose its own target just
        // before the click, with no dialog waiting for a person.
        DocumentHelperHooks hooks = DocumentHelperHooks::installed();
        hooks.saveFileDialog
            = [this](const QString &, const QString &, const QString &) { return m_savePath; };
        DocumentHelperHooks::install(hooks);
    }

    void cleanupTestCase()
    {
        // The popups go first, while the service is still there to answer what closing them may
        // ask for.
        closePopups();
        m_live.stop();
        QDir::setCurrent(m_oldDir);
    }

    // The summary manager is shared by the whole process, so a draft left by one case would
    // otherwise be there for the next.
    void init() { CSummaryManager::instance()->setDraftItem(ScheduleItemBean()); }

    void cleanup()
    {
        closePopups();
        // Waits after the popups are closed, so that late requests of one case do not run into the
        // next.
        QVERIFY(m_live.settle());
    }

    // The names have to come through picking, storing, listing and saving unchanged. The markup
    // row must be listed as typed, the 200 characters are 196 letters plus ".txt", and the
    // byte-order mark is part of the file's name, not of its content. The sizes run from 0 to
    // 1048583 bytes, the last being 7 more than a full megabyte.
    void aLocalFilePickedIsListedAndDownloadsTheSameBytes_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("size");
        QTest::newRow("Chinese and emoji") << QStringLiteral("会议纪要📝.txt") << 3000;
        QTest::newRow("empty") << QStringLiteral("空白.txt") << 0;
        QTest::newRow("markup") << QStringLiteral("<b>x<b>.txt") << 17;
        QTest::newRow("200 characters") << QString(196, QLatin1Char('a')) + QStringLiteral(".txt") << 100;
        QTest::newRow("leading byte-order mark") << QString(QChar(0xFEFF)) + QStringLiteral("清单.txt") << 1;
        QTest::newRow("a megabyte") << QStringLiteral("大文件.bin") << 1024 * 1024 + 7;
    }

    void aLocalFilePickedIsListedAndDownloadsTheSameBytes()
    {
        QFETCH(QString, fileName);
        QFETCH(int, size);
        const QString folder
            = m_local.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '_'));
        QVERIFY(QDir().mkpath(folder));
        QByteArray bytes(size, Qt::Uninitialized);
        // The pattern starts 7, 38, 69 and repeats every 251 bytes. As 251 is prime, it does not
        // line up with blocks sized by powers of two, so a block lost, doubled or swapped on the
        // way changes the bytes compared at the end. An empty file skips the loop.
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 31 + 7) % 251);
        QFile file(QDir(folder).filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(size));
        file.close();

        CTaskInfoWidget *dialog = openTask();
        QVERIFY(dialog);
        CTaskEditWidget *edit = openEditPage(dialog);
        QVERIFY(edit);
        QTest::mouseClick(child<QPushButton>(edit, "Btn_UploadFile"), Qt::LeftButton);
        auto *upload = qobject_cast<CUploadFileWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(upload);
        // Tells the file picker what to choose, and so has to come before the click that opens it.
        orvtest::script(folder, {fileName});
        QTest::mouseClick(upload->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
        QTRY_COMPARE(upload->rowCount(), 1);
        // Picking only queues the file; this button sends it. The dialog is closed only once the
        // row reports Uploaded.
        QTest::mouseClick(upload->findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);
        QTRY_COMPARE(upload->rowAt(0)->state(), int(CUpLoadFileItem::Uploaded));
        QTest::mouseClick(upload->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        // The edit page is disabled while the upload dialog is open, so its being enabled again
        // shows that the dialog has gone.
        QTRY_VERIFY(edit->isEnabled());

        const QList<QVariantMap> stored = storedAttachments(fileName);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().value(QStringLiteral("asize")).toLongLong(), qint64(size));
        QTRY_VERIFY(listsAttachment(child<QListWidget>(edit, "listWidget"), fileName, formatFileSize(size)));
        // Lets outstanding requests finish before the dialog that made them closes; the task is
        // then read afresh from the service.
        QVERIFY(m_live.settle());
        dialog->close();
        verifyReopenedAndDownloaded(fileName, bytes);
    }

    // The limit is 500 * 1024 * 1024 = 524288000 bytes and is itself refused, while 524287999 is
    // accepted. The program is far below it at 10 bytes, so it is refused for its suffix, which
    // also counts in capitals.
    void aFileOverTheLimitIsNeitherQueuedNorAttached_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("refused");
        QTest::newRow("at the 500 MB limit") << QStringLiteral("录像.mp4") << qint64(524288000) << true;
        QTest::newRow("a byte below it, queued") << QStringLiteral("录像.mp4") << qint64(524287999) << false;
        QTest::newRow("a program") << QStringLiteral("安装程序.EXE") << qint64(10) << true;
    }

    // (The file below the limit is queued, not sent: 500 MB through the
    // loopback is more than a form case may take.)
    void aFileOverTheLimitIsNeitherQueuedNorAttached()
    {
        QFETCH(QString, fileName);
        QFETCH(qint64, size);
        QFETCH(bool, refused);
        const QString folder = m_local.filePath(QStringLiteral("refused-%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        // Sparse: the limit is the file's size, never read.
        QFile file(QDir(folder).filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
        file.close();

        CTaskInfoWidget *dialog = openTask();
        QVERIFY(dialog);
        CTaskEditWidget *edit = openEditPage(dialog);
        QVERIFY(edit);
        QTest::mouseClick(child<QPushButton>(edit, "Btn_UploadFile"), Qt::LeftButton);
        auto *upload = qobject_cast<CUploadFileWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(upload);
        orvtest::script(folder, {fileName});
        QTest::mouseClick(upload->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
        if (!refused) {
            QTRY_COMPARE(upload->rowCount(), 1);
            // The upload dialog is still the current popup, so no warning was put in front of it.
            QCOMPARE(CWidgetManager::instance()->currentPopup(), upload);
        } else {
            CWarnWidget *warn = nullptr;
            // The cast sits inside the condition because it is repeated until the warning has
            // become the current popup; warn then points to it.
            QTRY_VERIFY(
                (warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup())) != nullptr);
            QVERIFY(warn->findChild<QLabel *>(QStringLiteral("labelMessage"))
                        ->text()
                        .contains(QStringLiteral("最大为500MB")));
            QCOMPARE(upload->rowCount(), 0);
            // The warning is in front of the upload dialog and has to go before that dialog's own
            // close button is used.
            warn->close();
        }
        QTest::mouseClick(upload->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        if (!refused) {
            // Closing with a file queued asks first.
            CWarnWidget *leave = nullptr;
            QTRY_VERIFY((leave = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup())));
            // Confirming the question drops the queued file and lets the dialog close.
            QTest::mouseClick(leave->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        }
        QTRY_VERIFY(edit->isEnabled());
        QVERIFY(m_live.settle());
        // No other case attaches a file of these names, so one stored row would have to come from
        // this case.
        QVERIFY(storedAttachments(fileName).isEmpty());
        dialog->close();
    }

    void aDriveDocumentPickedIsListedAndDownloadsItsBytes()
    {
        // A document of the drive with its stored file, as an upload made it.
        const QByteArray bytes = QByteArrayLiteral("云盘里的方案 v2 🚀\n");
        const QString title = QStringLiteral("远程配置方案🚀.txt");
        DevStore &store = m_live.store();
        const qint64 fileId = store.addFile(title, bytes.size(), QDateTime::currentMSecsSinceEpoch());
        // The service keeps a file's content in its files folder under the bare id, so writing
        // there by hand stands in for an upload.
        QFile stored(m_live.service().filesDir() + QLatin1Char('/') + QString::number(fileId));
        QVERIFY(stored.open(QIODevice::WriteOnly));
        stored.write(bytes);
        // Closing flushes the buffered bytes to disk before the service has to read them.
        stored.close();
        const qint64 id = store.newId();
        const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
        // The row makes the file a document of the seeded user: _fileId leads to the content
        // written above, and asize must equal its length because the size is compared later.
        QVERIFY(store.putRow(QStringLiteral("arc"),
            {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("atype"), 6},
                {QStringLiteral("parentId"), 1}, {QStringLiteral("taskId"), 0},
                {QStringLiteral("ownerType"), kOwnerTypePerson},
                {QStringLiteral("ownerId"), livetest::kSeededUserId},
                {QStringLiteral("creatorId"), livetest::kSeededUserId}, {QStringLiteral("createDate"), now},
                {QStringLiteral("operateDate"), now}, {QStringLiteral("asize"), bytes.size()},
                {QStringLiteral("version"), 1}, {QStringLiteral("deleteFlag"), 0},
                {QStringLiteral("_fileId"), fileId}}));

        CTaskInfoWidget *dialog = openTask();
        QVERIFY(dialog);
        CTaskEditWidget *edit = openEditPage(dialog);
        QVERIFY(edit);
        QTest::mouseClick(child<QPushButton>(edit, "Btn_online"), Qt::LeftButton);
        auto *chooser = qobject_cast<CCloudFileSelectWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(chooser);
        QTRY_VERIFY(!chooser->myDocumentsTab()->isWaiting());
        auto *list = chooser->myDocumentsTab()->findChild<QListWidget *>(QStringLiteral("MyDocList"));
        QListWidgetItem *item = nullptr;
        // The search is repeated until the document's row is there. item keeps its value between
        // the rounds, and the loop ends as soon as it is set.
        QTRY_VERIFY([&] {
            for (int i = 0; i < list->count() && !item; ++i) {
                auto *row = qobject_cast<CMyDocItemWidget *>(list->itemWidget(list->item(i)));
                if (row && row->title() == title)
                    item = list->item(i);
            }
            return item != nullptr;
        }());
        QTest::mouseClick(list->itemWidget(item), Qt::LeftButton, Qt::NoModifier, QPoint(300, 25));
        QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
        // Confirming the chooser is enough to store the attachment; the edit page itself is not
        // saved in between.
        QTRY_COMPARE(storedAttachments(title).size(), 1);
        QCOMPARE(storedAttachments(title).first().value(QStringLiteral("asize")).toLongLong(),
            qint64(bytes.size()));
        QTRY_VERIFY(
            listsAttachment(child<QListWidget>(edit, "listWidget"), title, formatFileSize(bytes.size())));
        QVERIFY(m_live.settle());
        dialog->close();
        verifyReopenedAndDownloaded(title, bytes);
    }
};

// The moc include below is needed because a class with Q_OBJECT is declared in a source file and
// not in a header.
ORV_TEST_CLASS(TestTaskAttachmentForms, "net,form");
#include "tst_taskattachmentforms.moc"
