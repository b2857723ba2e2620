// A bookkeeping entry's attachments added as a person adds them, against the
// live local service: the entry's details window in edit, a local file
// picked in the upload dialog or a document of the drive in the cloud-file
// chooser; the entry lists it at once, the entry opened again lists it by
// name and size, and its download button gives back the very bytes.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <core/formathelpers.h>
#include <data/business/cexpensemanager.h>
#include <data/documents/cdownloader.h>
#include <data/documents/documenthelpers.h>
#include <data/projects/cprojectmanager.h>
#include <devservice/server/devstore.h>
#include <documents/ccloudfileselectwidget.h>
#include <documents/cmydocitemwidget.h>
#include <documents/cmydocwidget.h>
#include <documents/documentopeners.h>
#include <documents/upload/cuploadfilewidget.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/bookkeeping/cprojectjzpage.h>
#include <finance/bookkeeping/czmtablewidget.h>
#include <finance/bookkeeping/czmxqwidget.h>
#include <finance/bookkeeping/financeclock.h>
#include <support/queuedspy.h>
#include <support/selvanescript.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/transfers/cuploadfileitem.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace formsteps;

namespace {

// 智慧展厅建设 of the seeded company: the seeded user administers it.
constexpr qint64 kProject = 4000041;
// Goes with the seeded user's id as ownerId in the drive document below, which makes that document
// the user's own.
constexpr int kOwnerTypePerson = 10000003;
// The day the finance clock reports during these tests, whatever the machine's clock says.
const QDate kToday(2026, 12, 18);

// Null when no row has exactly this name, so callers can poll it until the row appears. Items
// whose widget is of another class are passed over.
CUpLoadFileItem *attachmentRow(QListWidget *list, const QString &name)
{
    for (int i = 0; i < list->count(); ++i) {
        auto *row = qobject_cast<CUpLoadFileItem *>(list->itemWidget(list->item(i)));
        if (row && row->fileName() == name)
            return row;
    }
    return nullptr;
}

// A missing row gives an empty string, which then fails the comparison with the expected size.
QString sizeShown(CUpLoadFileItem *row)
{
    return row ? row->findChild<QLabel *>(QStringLiteral("labelSize"))->text() : QString();
}

} // namespace

class TestEntryAttachmentForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    // Holds both the files to be picked and the downloads; it is removed together with the test
    // object.
    QTemporaryDir m_local;
    QString m_savePath; // where the save dialog puts a download

    // Gets the tab ready in three waits: the entry list has arrived, the service has no work left,
    // and the table has finished rebuilding. Without the last one an entry could be opened while
    // its row is still to be built.
    bool openTab(CProjectJzPage &page)
    {
        page.resize(1100, 700);
        page.setProjectId(kProject);
        page.show();
        // The spy is created before the tab turns active, since activating it is what asks for the
        // list.
        QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_getxmzmlist);
        page.setTabActive(true);
        if (!listed.wait(10000) || !m_live.settle())
            return false;
        return QTest::qWaitFor([&page] { return !page.table()->rebuildPending(); });
    }

    // Opens the entry through the table's slot, not by a click on the row, and hands back the
    // details window only when its loading display has gone and the service is idle. Null stands
    // for a timeout in any of these steps.
    CZmxqWidget *openDetails(CProjectJzPage &page, qint64 id)
    {
        page.table()->onZmxqClicked(id);
        CZmxqWidget *details = waitForPopup<CZmxqWidget>();
        if (!details || !QTest::qWaitFor([details] { return !details->loadingShown(); }, 10000))
            return nullptr;
        return m_live.settle() ? details : nullptr;
    }

    // A new entry of the seeded user's, made through the service: its id.
    qint64 putEntry(const QString &remarks)
    {
        DevStore &store = m_live.store();
        // A seeded entry serves as the pattern: all its fields are kept except the id and the
        // remarks, which are replaced. The return value 0 means the store did not take the row, so
        // callers check for it.
        QVariantMap entry = store.row(QStringLiteral("accountRecord"), 9520026);
        const qint64 id = store.newId();
        entry.insert(QStringLiteral("id"), id);
        entry.insert(QStringLiteral("remarks"), remarks);
        return store.putRow(QStringLiteral("accountRecord"), entry) ? id : 0;
    }

    QList<QVariantMap> storedAttachments(qint64 entry, const QString &name)
    {
        // Rows marked deleted do not count, and the title must match exactly, so a name altered on
        // its way to the store shows up as no match.
        return m_live.store().rowsWhere(QStringLiteral("arc"), [&](const QVariantMap &row) {
            return row.value(QStringLiteral("_accountId")).toLongLong() == entry
                && row.value(QStringLiteral("deleteFlag")).toInt() == 0
                && row.value(QStringLiteral("title")).toString() == name;
        });
    }

    // The entry opened anew lists the attachment; its download button gives
    // `bytes` back into the file the save dialog names.
    void verifyReopenedAndDownloaded(qint64 entry, const QString &name, const QByteArray &bytes)
    {
        // A new page and a new details window, so the list must come from the service and not from
        // widgets that saw the attachment being added. A failed QVERIFY leaves only this helper,
        // not the test that called it, which is why callers do nothing after it.
        CProjectJzPage page;
        QVERIFY(openTab(page));
        CZmxqWidget *details = openDetails(page, entry);
        QVERIFY(details);
        auto *list = details->editor()->findChild<QListWidget *>(QStringLiteral("fjListWidget"));
        CUpLoadFileItem *row = nullptr;
        QTRY_VERIFY((row = attachmentRow(list, name)) != nullptr);
        // The size is expected in the program's own format, worked out from the real number of
        // bytes.
        QCOMPARE(sizeShown(row), formatFileSize(bytes.size()));
        QVERIFY(list->isVisible());
        // No real pointer moves over the row, so the Enter event is sent by hand before the
        // download button is expected to be visible.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(row, &enter);
        auto *download = row->findChild<QPushButton *>(QStringLiteral("finishBtn"));
        QVERIFY(download->isVisible());
        // The name is built from the data row and the suffix, with spaces replaced: "Chinese and
        // emoji" gives saved-Chinese_and_emoji.png. A test without data rows has an empty tag and
        // gives saved-.txt.
        m_savePath = m_local.filePath(
            QStringLiteral("saved-%1.%2")
                .arg(QString::fromLatin1(QTest::currentDataTag()), QFileInfo(name).suffix())
                .replace(QLatin1Char(' '), QLatin1Char('_')));
        // Nothing may lie there beforehand, or the comparison below could pass on an older file.
        QFile::remove(m_savePath);
        // Watching starts before the click. The signal's first argument tells success, so a
        // download that ended in failure is caught before the file is opened.
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        QTest::mouseClick(download, Qt::LeftButton);
        QVERIFY(complete.wait(15000));
        QVERIFY(complete.first().at(0).toBool());
        QFile saved(m_savePath);
        QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(m_savePath));
        QCOMPARE(saved.readAll(), bytes);
    }

private slots:
    void initTestCase()
    {
        // The program installs the documents' openers (the attachment dialogs) at its start.
        documentopeners::install();
        financeclock::setTodayForTesting([] { return kToday; });
        QVERIFY(m_local.isValid());
        QVERIFY(m_live.start());
        // Starts from the hooks already installed and exchanges only the save dialog, leaving the
        // others as they were. The replacement reads m_savePath when it is called, so each
        // download can name its own target beforehand.
        DocumentHelperHooks hooks = DocumentHelperHooks::installed();
        hooks.saveFileDialog
            = [this](const QString &, const QString &, const QString &) { return m_savePath; };
        DocumentHelperHooks::install(hooks);
    }

    void init()
    {
        // The project's detail is loaded before every data row, and the test goes on only after
        // the answer has arrived.
        QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
        CProjectManager::instance()->GetProjectDetail(kProject);
        QVERIFY(detail.wait(10000));
        QVERIFY(m_live.settle());
    }

    void cleanup()
    {
        // Runs after a failed test too, so windows left open by an early return do not reach the
        // next row; settling does the same for requests still under way.
        closePopups();
        QVERIFY(m_live.settle());
    }

    // Takes the fixed day out again, so it does not outlast this class.
    void cleanupTestCase() { financeclock::setTodayForTesting(nullptr); }

    void aLocalFilePickedIsListedAndDownloadsTheSameBytes_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("size");
        QTest::newRow("Chinese and emoji") << QStringLiteral("出租车发票🚕.png") << 2048;
        // A file of no bytes must still upload to the end, be stored with size 0 and come back as
        // an empty file.
        QTest::newRow("empty") << QStringLiteral("空白.txt") << 0;
        QTest::newRow("markup") << QStringLiteral("<b>x<b>.pdf") << 33;
        // 196 letters and the four characters of ".txt" make the 200.
        QTest::newRow("200 characters") << QString(196, QLatin1Char('r')) + QStringLiteral(".txt") << 100;
        QTest::newRow("leading byte-order mark") << QString(QChar(0xFEFF)) + QStringLiteral("收据.txt") << 5;
        // 1048579 bytes, three more than a full megabyte, so the last part of the file is not a
        // round block.
        QTest::newRow("a megabyte") << QStringLiteral("扫描件.pdf") << 1024 * 1024 + 3;
    }

    void aLocalFilePickedIsListedAndDownloadsTheSameBytes()
    {
        QFETCH(QString, fileName);
        QFETCH(int, size);
        // Each data row has a folder of its own, named after its tag, so the picked file is the
        // only one there.
        const QString folder
            = m_local.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '_'));
        QVERIFY(QDir().mkpath(folder));
        QByteArray bytes(size, Qt::Uninitialized);
        // The pattern starts 3, 20, 37 and repeats after 253 bytes. That is no power of two, so a
        // block of a usual size that was lost, repeated or swapped changes the content and is
        // noticed.
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 17 + 3) % 253);
        QFile file(QDir(folder).filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(size));
        // Closed before the upload, so that all bytes are on disk when the dialog reads the file.
        file.close();
        const qint64 entry = putEntry(QStringLiteral("附件：%1").arg(QTest::currentDataTag()));
        QVERIFY(entry != 0);

        {
            // The page lives only in this block; it is gone before the entry is opened again.
            CProjectJzPage page;
            QVERIFY(openTab(page));
            CZmxqWidget *details = openDetails(page, entry);
            QVERIFY(details);
            CBjzmWidget *editor = details->editor();
            qobject_cast<QPushButton *>(editor->part(QStringLiteral("editButton")))->click();
            // The upload button is used only after the editor has gone into its edit state.
            QCOMPARE(editor->editState(), 1);
            QTest::mouseClick(
                qobject_cast<QPushButton *>(editor->part(QStringLiteral("scbdwjButton"))), Qt::LeftButton);
            CUploadFileWidget *upload = waitForPopup<CUploadFileWidget>();
            QVERIFY(upload);
            // The choice of folder and file is laid ready before the click that opens the file
            // dialog, which then needs no person to answer it.
            orvtest::script(folder, {fileName});
            QTest::mouseClick(upload->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
            QTRY_COMPARE(upload->rowCount(), 1);
            QTest::mouseClick(upload->findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);
            // Picking only lists the file; the import button sends it. The dialog is closed after
            // the row reports Uploaded, so closing cannot cut the transfer short.
            QTRY_COMPARE(upload->rowAt(0)->state(), int(CUpLoadFileItem::Uploaded));
            QTest::mouseClick(upload->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
            QVERIFY(waitClosed(upload));

            // First the service's side, exactly one attachment with the true size, then the editor
            // that is still open, which must list it without being reopened.
            const QList<QVariantMap> stored = storedAttachments(entry, fileName);
            QCOMPARE(stored.size(), 1);
            QCOMPARE(stored.first().value(QStringLiteral("asize")).toLongLong(), qint64(size));
            auto *list = editor->findChild<QListWidget *>(QStringLiteral("fjListWidget"));
            CUpLoadFileItem *row = nullptr;
            QTRY_VERIFY((row = attachmentRow(list, fileName)) != nullptr);
            QCOMPARE(sizeShown(row), formatFileSize(size));
            QVERIFY(m_live.settle());
        }
        // The old details window is closed first, so the wait for a window of the same class finds
        // the new one.
        closePopups();
        verifyReopenedAndDownloaded(entry, fileName, bytes);
    }

    void aDriveDocumentPickedIsListedAndDownloadsItsBytes()
    {
        const QByteArray bytes = QByteArrayLiteral("报销说明：展厅布展 🧾\n");
        const QString title = QStringLiteral("布展报销说明🧾.txt");
        DevStore &store = m_live.store();
        // The size is counted in UTF-8 bytes, not characters: this text has 33 bytes. The file's
        // content is written separately below, under the returned id as its file name.
        const qint64 fileId = store.addFile(title, bytes.size(), QDateTime::currentMSecsSinceEpoch());
        QFile stored(m_live.service().filesDir() + QLatin1Char('/') + QString::number(fileId));
        QVERIFY(stored.open(QIODevice::WriteOnly));
        stored.write(bytes);
        stored.close();
        const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
        // The document's row points to those bytes through _fileId. Its asize must agree with
        // them, since the size shown in the entry is compared with the same count.
        QVERIFY(store.putRow(QStringLiteral("arc"),
            {{QStringLiteral("id"), store.newId()}, {QStringLiteral("title"), title},
                {QStringLiteral("atype"), 6}, {QStringLiteral("parentId"), 1}, {QStringLiteral("taskId"), 0},
                {QStringLiteral("ownerType"), kOwnerTypePerson},
                {QStringLiteral("ownerId"), livetest::kSeededUserId},
                {QStringLiteral("creatorId"), livetest::kSeededUserId}, {QStringLiteral("createDate"), now},
                {QStringLiteral("operateDate"), now}, {QStringLiteral("asize"), bytes.size()},
                {QStringLiteral("version"), 1}, {QStringLiteral("deleteFlag"), 0},
                {QStringLiteral("_fileId"), fileId}}));
        const qint64 entry = putEntry(QStringLiteral("云盘附件"));
        QVERIFY(entry != 0);

        {
            CProjectJzPage page;
            QVERIFY(openTab(page));
            CZmxqWidget *details = openDetails(page, entry);
            QVERIFY(details);
            CBjzmWidget *editor = details->editor();
            qobject_cast<QPushButton *>(editor->part(QStringLiteral("editButton")))->click();
            QTest::mouseClick(
                qobject_cast<QPushButton *>(editor->part(QStringLiteral("sczxwjButton"))), Qt::LeftButton);
            CCloudFileSelectWidget *chooser = waitForPopup<CCloudFileSelectWidget>();
            QVERIFY(chooser);
            // The list is searched only after the tab has stopped waiting for its documents.
            QTRY_VERIFY(!chooser->myDocumentsTab()->isWaiting());
            auto *list = chooser->myDocumentsTab()->findChild<QListWidget *>(QStringLiteral("MyDocList"));
            QListWidgetItem *item = nullptr;
            // The lambda runs anew at each try, but the item found stays in the outer variable, so
            // it is at hand for the click below.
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
            // Confirming the choice returns before the attachment is stored, so the store is
            // polled; exactly one row must link the document to the entry.
            QTRY_COMPARE(storedAttachments(entry, title).size(), 1);
            auto *attachments = editor->findChild<QListWidget *>(QStringLiteral("fjListWidget"));
            CUpLoadFileItem *row = nullptr;
            QTRY_VERIFY((row = attachmentRow(attachments, title)) != nullptr);
            QCOMPARE(sizeShown(row), formatFileSize(bytes.size()));
            QVERIFY(m_live.settle());
        }
        closePopups();
        verifyReopenedAndDownloaded(entry, title, bytes);
    }
};

ORV_TEST_CLASS(TestEntryAttachmentForms, "net,form");
#include "tst_entryattachmentforms.moc"
