// What a person does with a project's folders and documents, through the
// project tab's own buttons, dialogs and list against the real local
// service: a new folder, a rename, a move, a delete into the recycle bin and
// an upload each show in the list at once, and the tab opened again shows
// them as the service stored them. A document locked there shows its lock
// again when the tab is opened anew, and refuses a second lock and a delete.
#include "liveownerdocs.h"

#include <app/mainpages/windowopeners.h>
#include <core/formathelpers.h>
#include <core/records/documentrecords.h>
#include <data/documents/cpermissionbase.h>
#include <data/im/cmessagedb.h>
#include <data/projects/cprojectmanager.h>
#include <devservice/server/devstore.h>
#include <documents/documentopeners.h>
#include <documents/drive/cjudgewindow.h>
#include <documents/drive/cmoveassistantbase.h>
#include <documents/drive/cmovefilewidget.h>
#include <documents/drive/crecyclebinexplorerwidget.h>
#include <documents/drive/crecyclebintablewidget.h>
#include <documents/drive/crecyclebinwidget.h>
#include <documents/explorerroles.h>
#include <documents/ownerdocs/cownerdocexplorer.h>
#include <documents/projectdocs/cprojectdocpage.h>
#include <documents/upload/ccreatefilewidget.h>
#include <documents/upload/cnewfolderwidget.h>
#include <documents/upload/cuploadfilewidget.h>
#include <support/live/liveservice.h>
#include <support/selvanescript.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/transfers/cuploadfileitem.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using namespace formtest;

namespace {

// The notices' kind that holds the reviews sent to the user.
constexpr int kProjectNotices = 3;

} // namespace

// One service runs for the whole class, and documents of earlier tests stay in the project. Tests
// find theirs by id or by title, so titles carry the data tag or differ by themselves. The usual
// course is to act in one tab, read the row's cells, drop the tab and compare with a newly opened
// one.
class TestProjectDocForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    // Holds on to m_live and so must be declared after it, as members are built in the order of
    // their declaration.
    LiveOwnerDocs m_docs {m_live};
    // Home of the local files to upload; the directory goes away with the test object.
    QTemporaryDir m_local;

    // Makes a new page on every call. The caller owns it, and dropping it is how a test closes the
    // tab.
    std::unique_ptr<COwnerDocPage> openTab() const { return m_docs.open(kLiveProject); }
    // A parentId of 0 puts the document at the top of the project.
    qint64 putDocument(const QString &title, int atype, qint64 parentId = 0) const
    {
        return m_docs.put(kLiveProject, title, atype, parentId);
    }
    // Gives 0 while the service holds no document of that title, so callers poll until it is
    // something else.
    qint64 storedId(const QString &title) const { return m_docs.storedId(kLiveProject, title); }

    // The tab opened again (in `folder`, below the top, when given) shows the
    // document as `shown` did; a rename is a change, so its time is the one
    // the service stored then (the list that renamed keeps the earlier one
    // until it is asked again).
    void compareReopened(qint64 id, const RowCells &shown, qint64 folder = 0, bool changed = false)
    {
        auto page = openTab();
        QVERIFY(page);
        if (folder != 0)
            QVERIFY(LiveOwnerDocs::enterFolder(*page, folder));
        // The list fills after the page is open, so the row is waited for.
        QTRY_VERIFY(page->explorer()->itemOf(id));
        const RowCells again = cellsOf(rowOf(page->explorer(), id));
        QCOMPARE(again.name, shown.name);
        // Checked against the user's name as well as against the earlier row; two rows that were
        // wrong in the same way would otherwise agree.
        QCOMPARE(again.first, kLiveUserName);
        QCOMPARE(again.first, shown.first);
        // After a rename the expected time comes from the stored operateDate, in milliseconds, put
        // through formatDateTime() to have a text the cell can be compared with.
        if (changed)
            QCOMPARE(again.second,
                formatDateTime(QDateTime::fromMSecsSinceEpoch(
                    m_docs.stored(id).value(QStringLiteral("operateDate")).toLongLong())));
        else
            QCOMPARE(again.second, shown.second);
        QCOMPARE(again.third, shown.third);
    }

    // Names that must come through unchanged, the byte-order mark at the front included. The cases
    // where the field cuts or drops characters are added by the test that calls this.
    static void namesPeopleType()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name"); // as the field keeps it
        QTest::newRow("Chinese") << QStringLiteral("季度资料") << QStringLiteral("季度资料");
        QTest::newRow("emoji") << QStringLiteral("归档📁🎉") << QStringLiteral("归档📁🎉");
        QTest::newRow("leading byte-order mark")
            << kByteOrderMark + QStringLiteral("合同") << kByteOrderMark + QStringLiteral("合同");
    }

private slots:
    void initTestCase()
    {
        // The program installs the documents' openers (the review dialog) at its start.
        documentopeners::install();
        // Started once and not per test, so what one test stores is still there for the next.
        QVERIFY(m_live.start());
        QVERIFY(m_local.isValid());
    }

    void cleanup()
    {
        // A test that stops halfway can leave its popup open, which the next one might then find
        // instead of its own.
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
        // Lets requests still under way come to an end, so that their answers do not arrive in the
        // middle of the next test.
        QVERIFY(m_live.settle());
    }

    void newFolderShowsAtOnceAndComesBack_data()
    {
        namesPeopleType();
        // The dialog's field holds 100 characters, so the second half of what is typed is lost
        // before anything is sent.
        QTest::newRow("200 characters, 100 kept")
            << QString(200, QChar(0x6863)) << QString(100, QChar(0x6863));
        // The field drops the signs <, > and /, which turns <b>x</b> into bxb.
        QTest::newRow("markup, its signs refused") << QStringLiteral("<b>x</b>") << QStringLiteral("bxb");
    }

    // Goes the way a person does: the tool button, the folder entry of the chooser, then the name
    // dialog. The stored document is looked up by the name the field kept, not by the one typed.
    void newFolderShowsAtOnceAndComesBack()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        auto page = openTab();
        QVERIFY(page);
        // Made before the first click, so a tip shown on the way is in its list by the time it is
        // searched.
        orvtest::ShownTips tips;
        QTest::mouseClick(page->toolButton(QStringLiteral("btnNew")), Qt::LeftButton);
        auto *chooser = shownWindow<CCreateFileWidget>();
        QVERIFY(chooser);
        QTest::mouseClick(chooser->findChild<QWidget *>(QStringLiteral("folderWidget")), Qt::LeftButton);
        auto *dialog = shownPopup<CNewFolderWidget>();
        QVERIFY(dialog);
        typeInto(dialog->findChild<CLineEdit *>(QStringLiteral("lineEdit")), typed);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);

        qint64 id = 0;
        // The assignment sits inside the polled expression, so each try asks again and id keeps
        // the first value that is not 0.
        QTRY_VERIFY((id = storedId(name)) != 0);
        // atype 0 marks a folder; the files in these tests have other values.
        QCOMPARE(m_docs.stored(id).value(QStringLiteral("atype")).toInt(), 0);
        // Shown without a refresh.
        QTRY_VERIFY(page->explorer()->itemOf(id));
        QTRY_VERIFY(tips.texts.contains(QStringLiteral("新建文件夹成功")));
        const RowCells shown = cellsOf(rowOf(page->explorer(), id));
        QCOMPARE(shown.name, name);
        // A folder has no size to show, and its cell holds a dash.
        QCOMPARE(shown.third, QStringLiteral("-"));
        // The old tab is dropped first, so the comparison can rest on nothing it still held.
        page.reset();
        compareReopened(id, shown);
    }

    void renameShowsAtOnceAndComesBack_data()
    {
        QTest::addColumn<int>("atype");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("folder, Chinese") << 0 << QStringLiteral("结题材料") << QStringLiteral("结题材料");
        // Just the name is typed; the suffix .docx stays and is put behind it.
        QTest::newRow("file keeps its suffix")
            << 2 << QStringLiteral("读书笔记🎉") << QStringLiteral("读书笔记🎉.docx");
        // The rename field takes the signs that the new folder dialog refuses, so the row has to
        // show them as plain text.
        QTest::newRow("markup shown as typed")
            << 0 << QStringLiteral("<b>x</b>") << QStringLiteral("<b>x</b>");
        // All 200 characters are kept here, where the new folder dialog stops at 100.
        QTest::newRow("200 characters")
            << 0 << QString(200, QLatin1Char('n')) << QString(200, QLatin1Char('n'));
        QTest::newRow("leading byte-order mark")
            << 0 << kByteOrderMark + QStringLiteral("总结") << kByteOrderMark + QStringLiteral("总结");
    }

    void renameShowsAtOnceAndComesBack()
    {
        QFETCH(int, atype);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        // The data tag makes the title differ from case to case, and a file gets the suffix the
        // rename is expected to keep.
        const QString before
            = QStringLiteral("改名前-%1").arg(QTest::currentDataTag()) + (atype == 0 ? "" : ".docx");
        const qint64 id = putDocument(before, atype);
        auto page = openTab();
        QVERIFY(page);
        COwnerDocExplorer *list = page->explorer();
        QTRY_VERIFY(list->itemOf(id));
        // An operation works on the checked rows, so the row is checked before the operation is
        // pressed.
        QVERIFY(checkRow(list, id));
        QVERIFY(pressOperation(list, QStringLiteral("重命名")));
        // The editor is a child of the row itself and is shown once the operation has been taken.
        auto *editor = rowOf(list, id)->findChild<CLineEdit *>(QStringLiteral("renameEditor"));
        QTRY_VERIFY(editor->isVisible());
        typeInto(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // Checked without waiting: the row takes the new name on Return, before the service has
        // answered. The stored title is then polled for.
        QCOMPARE(cellsOf(rowOf(list, id)).name, name);
        QTRY_COMPARE(m_docs.stored(id).value(QStringLiteral("title")).toString(), name);
        // With the requests finished, no late answer can change the row after its cells are read.
        QVERIFY(m_live.settle());
        const RowCells shown = cellsOf(rowOf(list, id));
        QCOMPARE(shown.name, name);
        QVERIFY(nameShownAsWritten(rowOf(list, id)));
        page.reset();
        // The rename changed the stored time, hence the flag: the reopened row is held against the
        // service's time and not against the cell read here.
        compareReopened(id, shown, 0, true);
    }

    void moveLeavesTheFolderAndComesBackInTheTarget_data()
    {
        QTest::addColumn<int>("atype");
        QTest::newRow("folder") << 0;
        QTest::newRow("file") << 3;
    }

    // The document moves from the top of the project into a folder made for the same case. It has
    // to vanish from the open list, appear inside the target, and be there again in a new tab.
    void moveLeavesTheFolderAndComesBackInTheTarget()
    {
        QFETCH(int, atype);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const qint64 target = putDocument(QStringLiteral("移入此处-") + tag, 0);
        const qint64 moved
            = putDocument(QStringLiteral("待移动-") + tag + (atype == 0 ? "" : ".xlsx"), atype);
        auto page = openTab();
        QVERIFY(page);
        COwnerDocExplorer *list = page->explorer();
        QTRY_VERIFY(list->itemOf(moved));
        const RowCells before = cellsOf(rowOf(list, moved));
        QVERIFY(checkRow(list, moved));
        QVERIFY(pressOperation(list, QStringLiteral("移动")));
        auto *dialog = shownPopup<CMoveFileWidget>();
        QVERIFY(dialog);
        // The target among the folders offered, picked by a click.
        auto *folders = dialog->findChild<QListWidget *>(QStringLiteral("listWidget1"));
        // Filled by the polled lambda below, as the dialog's folders may come in after it is
        // shown. Another look is taken until one of them has the target's id.
        QListWidgetItem *row = nullptr;
        QTRY_VERIFY([&] {
            for (int i = 0; i < folders->count(); ++i) {
                if (folders->item(i)->data(explorerrole::Id).toLongLong() == target)
                    row = folders->item(i);
            }
            return row != nullptr;
        }());
        QTest::mouseClick(folders->itemWidget(row), Qt::LeftButton);
        // Makes sure that the click picked the intended folder before the move is sent; a wrong
        // pick would otherwise show up much later.
        QCOMPARE(dialog->assistant()->moveTarget(), target);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnMove")), Qt::LeftButton);

        QTRY_COMPARE(m_docs.stored(moved).value(QStringLiteral("parentId")).toLongLong(), target);
        // The list drops the document without being refreshed, while the folder it went into
        // stays.
        QTRY_VERIFY(!list->itemOf(moved));
        QVERIFY(list->itemOf(target));
        QVERIFY(LiveOwnerDocs::enterFolder(*page, target));
        QTRY_VERIFY(list->itemOf(moved));
        const RowCells shown = cellsOf(rowOf(list, moved));
        // Name and size cell must survive the move. The time is not held against the earlier one
        // here.
        QCOMPARE(shown.name, before.name);
        QCOMPARE(shown.third, before.third);
        page.reset();
        compareReopened(moved, shown, target);
    }

    void deleteGoesIntoTheProjectsRecycleBin()
    {
        const qint64 id = putDocument(QStringLiteral("待删除的会议纪要.docx"), 2);
        auto page = openTab();
        QVERIFY(page);
        COwnerDocExplorer *list = page->explorer();
        QTRY_VERIFY(list->itemOf(id));
        QVERIFY(checkRow(list, id));
        QVERIFY(pressOperation(list, QStringLiteral("删除")));
        auto *confirm = shownPopup<CWarnWidget>();
        QVERIFY(confirm);
        // Deleting asks first, and the wording is checked before it is confirmed.
        QCOMPARE(confirm->findChild<QLabel *>(QStringLiteral("labelMessage"))->text(),
            QStringLiteral("你所选文件(夹)将被删除，是否确认？"));
        QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        QTRY_VERIFY(!list->itemOf(id));
        // The service keeps the row and marks it with deleteFlag 1, which is why the recycle bin
        // can still list it.
        QCOMPARE(m_docs.stored(id).value(QStringLiteral("deleteFlag")).toInt(), 1);

        // The project's bin lists it, deleted by the user.
        QTest::mouseClick(page->toolButton(QStringLiteral("recyclebinButton")), Qt::LeftButton);
        auto *bin = shownPopup<CRecycleBinWidget>();
        QVERIFY(bin);
        CRecycleBinExplorerWidget *binList = bin->table()->explorer();
        QTRY_VERIFY(binList->itemOf(id));
        // ensureRow() gives the widget of the list item, from which the cells can be read like
        // those of the project's own list.
        const RowCells binned = cellsOf(binList->ensureRow(binList->itemOf(id)));
        QCOMPARE(binned.name, QStringLiteral("待删除的会议纪要.docx"));
        QCOMPARE(binned.first, kLiveUserName);
        bin->close();
        page.reset();
        page = openTab();
        QVERIFY(page);
        // The document stays out of the tab when it is opened again, so it did not just leave the
        // earlier list.
        QVERIFY(!page->explorer()->itemOf(id));
    }

    void uploadShowsAtOnceAndComesBack_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("Chinese") << QStringLiteral("项目计划书.txt");
        QTest::newRow("emoji") << QStringLiteral("旅行🎉照片.png");
        // 196 letters and the four characters of .txt make 200.
        QTest::newRow("200 characters") << QString(196, QLatin1Char('u')) + QStringLiteral(".txt");
        // Written without a closing slash, since a file name cannot hold one.
        QTest::newRow("markup") << QStringLiteral("<b>x<b>.txt");
        QTest::newRow("leading byte-order mark") << kByteOrderMark + QStringLiteral("清单.txt");
    }

    void uploadShowsAtOnceAndComesBack()
    {
        QFETCH(QString, fileName);
        // Each case has a directory of its own, named after its tag with the spaces replaced, so
        // that files of different cases do not meet.
        const QString folder
            = m_local.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(QDir().mkpath(folder));
        QFile file(QDir(folder).filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The size is chosen for the text checked below: 3000 / 1024 is 2.93 to two places, shown
        // as 2.93KB.
        const QByteArray bytes(3000, 'x');
        file.write(bytes);
        // Closed before the upload, so that its bytes are on disk when the program reads it.
        file.close();

        auto page = openTab();
        QVERIFY(page);
        QTest::mouseClick(page->toolButton(QStringLiteral("btnUpload")), Qt::LeftButton);
        auto *dialog = shownPopup<CUploadFileWidget>();
        QVERIFY(dialog);
        // Readies the folder and file name for the choice that the next click asks for, so it must
        // come first. The one row that follows in the dialog is this file.
        orvtest::script(folder, {fileName});
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
        QTRY_COMPARE(dialog->rowCount(), 1);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);
        QTRY_COMPARE(dialog->rowAt(0)->state(), int(CUpLoadFileItem::Uploaded));

        qint64 id = 0;
        // Looked up once the row says Uploaded. The name must be stored exactly as the local file
        // has it, marks and emoji included.
        QTRY_VERIFY((id = storedId(fileName)) != 0);
        QTRY_VERIFY(page->explorer()->itemOf(id));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        const RowCells shown = cellsOf(rowOf(page->explorer(), id));
        QCOMPARE(shown.name, fileName);
        QCOMPARE(shown.third, QStringLiteral("2.93KB"));
        page.reset();
        compareReopened(id, shown);
    }

    // A file of a name the project already holds: replaced when the user may
    // change that document, else kept beside it under a name of its own;
    // the tab opened again shows what the service kept, and the bytes
    // downloaded are the new ones.
    void aFileOfTheSameNameReplacesOrGoesBeside_data()
    {
        QTest::addColumn<bool>("readOnly"); // the existing document, for the user
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("keptName");
        QTest::newRow("replaced") << false << int(CUpLoadFileItem::SameNameInProject)
                                  << QStringLiteral("替换") << QStringLiteral("接口文档🔧.txt");
        QTest::newRow("read-only: kept beside")
            << true << int(CUpLoadFileItem::SameNameNoRight) << QStringLiteral("重名并上传")
            << QStringLiteral("接口文档🔧(1).txt");
    }

    // Builds the existing document by hand in the service's store, uploads a local file of the
    // same name into its folder, and then answers the question the row asks. Whether a new
    // document arises depends on readOnly alone.
    void aFileOfTheSameNameReplacesOrGoesBeside()
    {
        QFETCH(bool, readOnly);
        QFETCH(int, state);
        QFETCH(QString, button);
        QFETCH(QString, keptName);
        const QString fileName = QStringLiteral("接口文档🔧.txt");
        const QByteArray before = QByteArrayLiteral("v1");
        // The line is 30 bytes in UTF-8, so this makes 900 against the 2 bytes of the old content.
        // With sizes that far apart, asize already tells which content a document has.
        const QByteArray after = QByteArray("v2：新增设备注册接口\n").repeated(30);
        // A folder per case, since both cases use the same file name and must not find each
        // other's document.
        const qint64 folder = putDocument(QStringLiteral("同名-") + QTest::currentDataTag(), 0);
        DevStore &store = m_live.store();
        const qint64 fileId = store.addFile(fileName, before.size(), QDateTime::currentMSecsSinceEpoch());
        // The store has the file's record, and its bytes lie in the files directory under the
        // file's id; both are needed for a document that can be downloaded.
        QFile old(m_live.service().filesDir() + QLatin1Char('/') + QString::number(fileId));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
        old.close();
        const qint64 existing = putDocument(fileName, 6, folder);
        // The stored row is read, extended and written back, so the fields that putDocument() set
        // stay as they are. This has to happen before the tab is opened, or the list would know
        // the document without them.
        QVariantMap row = m_docs.stored(existing);
        row.insert(QStringLiteral("_fileId"), fileId);
        row.insert(QStringLiteral("asize"), before.size());
        row.insert(QStringLiteral("_readOnly"), readOnly);
        QVERIFY(store.putRow(QStringLiteral("arc"), row));
        const QString dir = m_local.filePath(QStringLiteral("same-") + QTest::currentDataTag());
        QVERIFY(QDir().mkpath(dir));
        QFile file(QDir(dir).filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(after);
        file.close();

        auto page = openTab();
        QVERIFY(page);
        QVERIFY(LiveOwnerDocs::enterFolder(*page, folder));
        QTest::mouseClick(page->toolButton(QStringLiteral("btnUpload")), Qt::LeftButton);
        auto *dialog = shownPopup<CUploadFileWidget>();
        QVERIFY(dialog);
        orvtest::script(dir, {fileName});
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
        QTRY_COMPARE(dialog->rowCount(), 1);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);
        // The upload stops at the question: the row stays in its same-name state until its button
        // is pressed, and becomes Uploaded after that.
        QTRY_COMPARE(dialog->rowAt(0)->state(), state);
        auto *choice = dialog->rowAt(0)->findChild<QPushButton *>(QStringLiteral("btnCover"));
        QCOMPARE(choice->text(), button);
        QTest::mouseClick(choice, Qt::LeftButton);
        QTRY_COMPARE(dialog->rowAt(0)->state(), int(CUpLoadFileItem::Uploaded));
        qint64 kept = 0;
        QTRY_VERIFY((kept = m_docs.storedId(kLiveProject, keptName)) != 0);
        // The same id means that the document was replaced, another id that a new one was put
        // beside it. Exactly one of them fits each case.
        QCOMPARE(kept == existing, !readOnly);
        QCOMPARE(m_docs.stored(kept).value(QStringLiteral("asize")).toLongLong(), qint64(after.size()));
        QCOMPARE(m_docs.stored(kept).value(QStringLiteral("parentId")).toLongLong(), folder);
        // The read-only one is left as it was.
        QCOMPARE(m_docs.stored(existing).value(QStringLiteral("asize")).toLongLong(),
            qint64(readOnly ? before.size() : after.size()));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        QVERIFY(m_live.settle());
        page.reset();

        page = openTab();
        QVERIFY(page);
        QVERIFY(LiveOwnerDocs::enterFolder(*page, folder));
        COwnerDocExplorer *list = page->explorer();
        QTRY_VERIFY(list->itemOf(kept));
        // Two documents when the read-only one was kept, one when it was replaced. The folder was
        // made for this case, so nothing else counts in.
        QCOMPARE(list->documentCount(), readOnly ? 2 : 1);
        const RowCells shown = cellsOf(rowOf(list, kept));
        QCOMPARE(shown.name, keptName);
        QCOMPARE(shown.third, fileSizeText(after.size()));
        // Fetches the content from the service directly. Size and name could both be right with
        // the old bytes still behind them, so the body itself is compared.
        const devtest::HttpResult download
            = m_live.fixture().post(QStringLiteral("/tc/spaceService/downloadFileBatch"),
                {{QStringLiteral("proxyUserToken"), m_live.token()},
                    {QStringLiteral("arcIds"), QStringList {QString::number(kept)}}});
        QCOMPARE(download.body, after);
    }

    // A review sent to the user decided in the review dialog as the
    // notices page opens it, the opinion typed: the service keeps the
    // decision and the opinion as typed, the notice is no longer pending,
    // and the reviewed document, shown anew, can no longer be renamed or
    // deleted (a review holds it as a lock does).
    void aReviewDecidedKeepsItsOpinion_data()
    {
        // The decision given to the dialog, 2 to approve and 3 to reject. The same number is
        // expected later as arcStatus.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("opinion");
        QTest::newRow("approved, no opinion") << 2 << QString();
        QTest::newRow("rejected, with an opinion") << 3 << QStringLiteral("请补充第三季度的数据📈 <b>x</b>");
        QTest::newRow("rejected, 200 characters") << 3 << QString(200, QChar(0x6539));
        QTest::newRow("rejected, a leading byte-order mark")
            << 3 << kByteOrderMark + QStringLiteral("重写摘要");
    }

    void aReviewDecidedKeepsItsOpinion()
    {
        QFETCH(int, mode);
        QFETCH(QString, opinion);
        const QString title = QStringLiteral("送审方案-%1.docx").arg(QTest::currentDataTag());
        const qint64 id = putDocument(title, 2);
        DevStore &store = m_live.store();
        const qint64 auditId = store.newId();
        // A review waiting for the user: arcStatus is 1 before the decision, a colleague is its
        // creator, and the seeded user is both the auditor and the receiver. Its id also serves as
        // the id of the notice below.
        QVERIFY(store.putRow(QStringLiteral("arcAudit"),
            {{QStringLiteral("id"), auditId}, {QStringLiteral("taskId"), kLiveProject},
                {QStringLiteral("arcId"), id}, {QStringLiteral("fileName"), title},
                {QStringLiteral("fileSize"), 2048}, {QStringLiteral("fileType"), 2},
                {QStringLiteral("creatorId"), kColleague},
                {QStringLiteral("createDate"), QString::number(QDateTime::currentMSecsSinceEpoch())},
                {QStringLiteral("auditorId"), livetest::kSeededUserId}, {QStringLiteral("arcStatus"), 1},
                {QStringLiteral("description"), QString()}, {QStringLiteral("deleteFlag"), 0},
                {QStringLiteral("readFlag"), 0}, {QStringLiteral("_to"), livetest::kSeededUserId}}));
        // The notices page has the review among the user's project notices.
        QSignalSpy notices(CMessageDB::instance(), &CMessageDB::signal_getprojectmessage);
        CMessageDB::instance()->GetMessages(kProjectNotices, false);
        QVERIFY(notices.wait(10000));
        FileAuditRecord notice;
        // Fills notice when the message is found; its arcId ties the notice to the document made
        // above. The same call is expected to find nothing after the decision.
        QVERIFY(CMessageDB::instance()->messageById(kProjectNotices, auditId, notice));
        QCOMPARE(notice.arcId, id);

        // Filled by the callback and left empty if it never runs. It is captured by reference, so
        // it has to live as long as the dialog may still call back.
        QList<QVariant> decided;
        auto *judge = qobject_cast<CJudgeWindow *>(windowopeners::reviewDecision(
            auditId, mode, nullptr, [&decided](int m, qint64 a, const QString &o) {
                decided = {m, a, o};
            }));
        QVERIFY(judge);
        typeInto(judge->findChild<QTextEdit *>(QStringLiteral("messageTextEdit")), opinion);
        QTest::mouseClick(judge->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        QTRY_COMPARE(store.row(QStringLiteral("arcAudit"), auditId).value("arcStatus").toInt(), mode);
        // The callback reports the same decision, review and opinion as went to the service, with
        // the text unchanged.
        QCOMPARE(decided, (QList<QVariant> {mode, auditId, opinion}));
        QVERIFY(m_live.settle());
        const QVariantMap audit = store.row(QStringLiteral("arcAudit"), auditId);
        QCOMPARE(audit.value(QStringLiteral("description")).toString(), opinion);
        QCOMPARE(audit.value(QStringLiteral("auditorId")).toLongLong(), livetest::kSeededUserId);
        // The decision is kept on the document as well as on the review, and the document's status
        // is what its row goes by afterwards.
        QCOMPARE(m_docs.stored(id).value(QStringLiteral("arcStatus")).toInt(), mode);

        // Asked again, the notices hold it no longer.
        QSignalSpy again(CMessageDB::instance(), &CMessageDB::signal_getprojectmessage);
        CMessageDB::instance()->GetMessages(kProjectNotices, false);
        QVERIFY(again.wait(10000));
        QVERIFY(!CMessageDB::instance()->messageById(kProjectNotices, auditId, notice));

        auto page = openTab();
        QVERIFY(page);
        COwnerDocExplorer *list = page->explorer();
        QTRY_VERIFY(list->itemOf(id));
        QCOMPARE(cellsOf(rowOf(list, id)).name, title);
        QVERIFY(checkRow(list, id));
        // Waits for an operation that stays on offer. This shows that the bar has been filled,
        // without which the missing ones below would prove nothing.
        QTRY_VERIFY(offersOperation(list, QStringLiteral("移动")));
        for (const char *gone : {"重命名", "删除"})
            QVERIFY2(!offersOperation(list, QString::fromUtf8(gone)), gone);
    }

    // The lock mark of a row: shown, naming who holds it.
    static void verifyLockShown(COwnerDocExplorer *list, qint64 id)
    {
        CFileInfoItemWidget *row = rowOf(list, id);
        QVERIFY(row);
        // The mark is part of the row whether or not there is a lock, so what counts is that it is
        // visible and not that it is found.
        auto *mark = row->findChild<QWidget *>(QStringLiteral("pushButtonLock"));
        QTRY_VERIFY(mark->isVisible());
        QTRY_COMPARE(mark->toolTip(), kLiveUserName + QStringLiteral("正在编辑文件!"));
    }

    void lockedDocumentShowsItsLockAndRefuses_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("atype");
        QTest::addColumn<bool>("inFolder");
        QTest::newRow("at the top") << QStringLiteral("锁定的合同🔒.docx") << 2 << false;
        QTest::newRow("inside a folder") << QStringLiteral("<b>预算</b>.xlsx") << 3 << true;
    }

    // Locks a document from one tab, looks at it again from a new one, and then tries what a lock
    // forbids. In the second case the document lies in a folder, which adds the attempt to delete
    // that folder.
    void lockedDocumentShowsItsLockAndRefuses()
    {
        QFETCH(QString, title);
        QFETCH(int, atype);
        QFETCH(bool, inFolder);
        const qint64 folder = inFolder ? putDocument(QStringLiteral("锁定测试文件夹"), 0) : 0;
        const qint64 id = putDocument(title, atype, folder);
        auto page = openTab();
        QVERIFY(page);
        if (inFolder)
            QVERIFY(LiveOwnerDocs::enterFolder(*page, folder));
        COwnerDocExplorer *list = page->explorer();
        QTRY_VERIFY(list->itemOf(id));
        // The starting point: without it, a mark that is shown all the time would pass the later
        // check.
        QVERIFY(!rowOf(list, id)->findChild<QWidget *>(QStringLiteral("pushButtonLock"))->isVisible());
        // No bar of the project list offers "锁定" (its operations hold no
        // lock): the tab's dispatch gets the operation as a bar would send it.
        QVERIFY(checkRow(list, id));
        QTRY_VERIFY(offersOperation(list, QStringLiteral("移动")));
        QVERIFY(!offersOperation(list, QStringLiteral("锁定")));
        page->onBtnClicked(fileop::Lock);
        // The lock is stored as the id of the person who holds it, here the user of the test.
        QTRY_COMPARE(
            m_docs.stored(id).value(QStringLiteral("lockPerId")).toLongLong(), livetest::kSeededUserId);
        verifyLockShown(list, id);
        // The lock's requests are finished before the tab goes, so the new tab reads the final
        // state.
        QVERIFY(m_live.settle());
        page.reset();

        // Opened anew: the lock is the service's, and what a lock refuses
        // is refused.
        page = openTab();
        QVERIFY(page);
        if (inFolder)
            QVERIFY(LiveOwnerDocs::enterFolder(*page, folder));
        list = page->explorer();
        QTRY_VERIFY(list->itemOf(id));
        verifyLockShown(list, id);
        QCOMPARE(cellsOf(rowOf(list, id)).name, title);
        QVERIFY(checkRow(list, id));
        {
            // In a block of its own, so that it ends before the folder part collects its tips.
            orvtest::ShownTips tips;
            // Even the holder of the lock is refused a second one, with a tip to say so.
            page->onBtnClicked(fileop::Lock);
            QTRY_VERIFY(tips.texts.contains(QStringLiteral("文件已被锁定")));
        }
        // The administrator keeps move, not edit, rename or delete.
        QTRY_VERIFY(offersOperation(list, QStringLiteral("移动")));
        for (const char *gone : {"编辑", "重命名", "删除"})
            QVERIFY2(!offersOperation(list, QString::fromUtf8(gone)), gone);
        if (inFolder) {
            // The folder that holds it, its children known, is not deleted.
            page.reset();
            page = openTab();
            QVERIFY(page);
            // The new tab starts at the top of the project, where the folder itself is a row; the
            // earlier one stood inside it.
            list = page->explorer();
            QTRY_VERIFY(list->itemOf(folder));
            QVERIFY(checkRow(list, folder));
            orvtest::ShownTips tips;
            // Delete is offered for the folder and asks for confirmation as usual. The refusal
            // comes after the confirmation, as a tip, and the folder stays in the list.
            QVERIFY(pressOperation(list, QStringLiteral("删除")));
            auto *confirm = shownPopup<CWarnWidget>();
            QVERIFY(confirm);
            QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
            QTRY_VERIFY(tips.texts.contains(QStringLiteral("有文件被锁定,不能删除")));
            QVERIFY(list->itemOf(folder));
        }
        // Had a delete gone out after all, it would be finished by now, so the flags read next
        // would show it.
        QVERIFY(m_live.settle());
        QCOMPARE(m_docs.stored(id).value(QStringLiteral("deleteFlag")).toInt(), 0);
        // The refused second lock and the attempted delete have left the first lock in place.
        QCOMPARE(m_docs.stored(id).value(QStringLiteral("lockPerId")).toLongLong(), livetest::kSeededUserId);
        if (inFolder)
            QCOMPARE(m_docs.stored(folder).value(QStringLiteral("deleteFlag")).toInt(), 0);
    }
};

ORV_TEST_CLASS(TestProjectDocForms, "net,form");
#include "tst_projectdocforms.moc"
