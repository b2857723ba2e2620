// What a person does with the folders and documents of the cloud drive,
// through the drive page's own buttons, dialogs and list against the real
// local service: a new folder, a rename, a move, a delete into the drive's
// recycle bin, an upload and a colour tag picked each show in the list, and
// the page opened again shows them as the service stored them.
#include "liveforms.h"

#include <core/formathelpers.h>
#include <devservice/server/devstore.h>
#include <documents/cmydocexplorerwidget.h>
#include <documents/cselectcolorwidget.h>
#include <documents/cypfileinfoitemwidget.h>
#include <documents/drive/cmoveassistantbase.h>
#include <documents/drive/cmovefilewidget.h>
#include <documents/drive/crecyclebinexplorerwidget.h>
#include <documents/drive/crecyclebintablewidget.h>
#include <documents/drive/crecyclebinwidget.h>
#include <documents/drive/cyunpanpagewidget.h>
#include <documents/explorerroles.h>
#include <documents/upload/ccreatefilewidget.h>
#include <documents/upload/cnewfolderwidget.h>
#include <documents/upload/cuploadfilewidget.h>
#include <support/live/liveservice.h>
#include <support/selvanescript.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/lists/rowpictures.h>
#include <widgets/transfers/cuploadfileitem.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace formtest;

namespace {

// The parent id of everything at the top of the drive, and the folder the helpers below fall back
// on.
constexpr qint64 kDriveRoot = 1;
// Written into each placed row and required again by storedId(). If the two differed, a placed
// document would not be found by its title.
constexpr int kOwnerTypePerson = 10000003;

} // namespace

// Each case places rows in the live service's store or creates them through the page, operates the
// page's own controls, and then checks three things: the list, the stored row, and a second page
// opened from scratch. The service and its store are started once and shared, so rows of earlier
// cases remain. The cases therefore find documents by id, and several use a folder of their own.
// The page is destroyed before the second one opens, so nothing is carried over in its widgets.
class TestDriveForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    // Holds the local files to be uploaded and is removed together with the test object.
    QTemporaryDir m_local;

    // The page as the main window first shows it, at its root (or, below it,
    // in `folder`); wide enough for the bar to hold every operation.
    std::unique_ptr<CYunpanPageWidget> openDrive(qint64 folder = kDriveRoot)
    {
        // Gives null on any failure, because QVERIFY cannot be used in a function that returns a
        // value. Each caller has to check the page itself.
        auto page = std::make_unique<CYunpanPageWidget>();
        page->resize(1800, 700);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            return nullptr;
        page->activate(0);
        // The hub may still hold the root as an earlier page listed it: the
        // page's own listing is answered first.
        CMyDocExplorerWidget *list = page->explorer();
        // The pending replies come first, then the wait for the root with at least one document in
        // it. The root must not be empty: with no row at all this would run into the ten seconds
        // and fail.
        if (!m_live.settle()
            || !QTest::qWaitFor(
                [&] { return list->folderId() == kDriveRoot && list->documentCount() > 0; }, 10000))
            return nullptr;
        // A folder is entered by way of its row in the root's list, so only a direct child of the
        // root can be asked for. The second settle makes sure that its listing has been answered
        // before the page is handed out.
        if (folder != kDriveRoot) {
            if (!QTest::qWaitFor([&] { return list->itemOf(folder) != nullptr; }, 10000))
                return nullptr;
            page->openDocument(folder, true);
            if (!QTest::qWaitFor([&] { return list->folderId() == folder; }, 10000) || !m_live.settle())
                return nullptr;
        }
        return page;
    }

    // A document of the user's drive placed by the service: its id.
    qint64 putDocument(const QString &title, int atype, qint64 parentId = kDriveRoot)
    {
        // Writes the row straight into the store, past the page and the hub, so it has to be
        // placed before the page that should show it is opened.
        DevStore &store = m_live.store();
        const qint64 id = store.newId();
        // The store keeps times as text in milliseconds since the epoch; compareReopened() turns
        // them back into a number before formatting.
        const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
        // A folder (type 0) has size 0 and any other type a nominal 4096 bytes. There is no file
        // content behind the row; a case that needs some adds it itself. The delete flag has to be
        // 0 for storedId() to find the row.
        store.putRow(QStringLiteral("arc"),
            {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("atype"), atype},
                {QStringLiteral("parentId"), parentId}, {QStringLiteral("taskId"), 0},
                {QStringLiteral("ownerType"), kOwnerTypePerson},
                {QStringLiteral("ownerId"), livetest::kSeededUserId},
                {QStringLiteral("creatorId"), livetest::kSeededUserId}, {QStringLiteral("createDate"), now},
                {QStringLiteral("operateDate"), now}, {QStringLiteral("asize"), atype == 0 ? 0 : 4096},
                {QStringLiteral("version"), 1}, {QStringLiteral("deleteFlag"), 0}});
        return id;
    }

    // Reads the row anew on each call, so that a QTRY macro around it sees the service's latest
    // state.
    QVariantMap stored(qint64 id) { return m_live.store().row(QStringLiteral("arc"), id); }

    // The id of the one live document of the drive's folder of that title.
    qint64 storedId(const QString &title, qint64 parentId = kDriveRoot)
    {
        // Filters by owner type, owner, parent, delete flag and title together, so a document of
        // the same name in another folder or in the recycle bin does not count.
        const QList<QVariantMap> rows
            = m_live.store().rowsWhere(QStringLiteral("arc"), [&](const QVariantMap &row) {
                  return row.value(QStringLiteral("ownerType")).toInt() == kOwnerTypePerson
                      && row.value(QStringLiteral("ownerId")).toLongLong() == livetest::kSeededUserId
                      && row.value(QStringLiteral("parentId")).toLongLong() == parentId
                      && row.value(QStringLiteral("deleteFlag")).toInt() == 0
                      && row.value(QStringLiteral("title")).toString() == title;
              });
        // Zero means none or more than one. Polling therefore goes on while the document is
        // missing, and an unwanted duplicate makes the case fail instead of picking one of the
        // two.
        return rows.size() == 1 ? rows.first().value(QStringLiteral("id")).toLongLong() : 0;
    }

    // The page opened again in `folder` shows the document as `shown` did;
    // a rename is a change, so its time is the one the service stored then
    // (the list that renamed keeps the earlier one until it is asked again).
    void compareReopened(qint64 id, const RowCells &shown, qint64 folder = kDriveRoot, bool changed = false)
    {
        // A failed check in here returns only from this helper and not from the case that called
        // it, which is why the cases call it as their last step.
        auto page = openDrive(folder);
        QVERIFY(page);
        QTRY_VERIFY(page->explorer()->itemOf(id));
        const RowCells again = cellsOf(rowOf(page->explorer(), id));
        QCOMPARE(again.name, shown.name);
        // The list that made the change may still show the old time, so for a changed document the
        // expected text is built from the stored operateDate. An unchanged one must show the very
        // text the first page did.
        if (changed)
            QCOMPARE(again.first,
                formatDateTime(QDateTime::fromMSecsSinceEpoch(
                    stored(id).value(QStringLiteral("operateDate")).toLongLong())));
        else
            QCOMPARE(again.first, shown.first);
        QCOMPARE(again.second, shown.second);
        QCOMPARE(again.third, shown.third);
    }

private slots:
    void initTestCase()
    {
        // Runs once for the whole class. If the service does not start, Qt Test skips the cases.
        QVERIFY(m_live.start());
        QVERIFY(m_local.isValid());
    }

    // The tag a drive row shows: its own and the picture of its dot.
    static void verifyTagShown(CExplorerWidget *list, qint64 id, int tag, const QString &picture)
    {
        // Qt Test runs only slots without parameters as cases, so this one remains a helper
        // although it stands among the slots. The cast gives null for a row of another kind, which
        // the next check catches.
        auto *row = qobject_cast<CYpFileInfoItemWidget *>(rowOf(list, id));
        QVERIFY(row);
        QTRY_COMPARE(row->colorTag(), tag);
        auto *dot = row->findChild<QLabel *>(QStringLiteral("label_tag"));
        // Loads the expected picture at the dot's own minimum size, so the two images can be
        // compared pixel for pixel.
        const QImage expected = rowpictures::picture(
            QStringLiteral(":/style/blue/common/%1.png").arg(picture), dot->minimumSize())
                                    .toImage();
        // A wrong resource path gives a null image, and that would equal an empty dot. It has to
        // fail here, before the comparison.
        QVERIFY(!expected.isNull());
        QCOMPARE(dot->pixmap(Qt::ReturnByValue).toImage(), expected);
        QVERIFY(row->findChild<QWidget *>(QStringLiteral("widget_tag"))->isVisible());
    }

    void cleanup()
    {
        // A case that fails halfway leaves its dialog open, and the next case could then take it
        // for its own. It is closed first, and any requests this causes are settled after.
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
        QVERIFY(m_live.settle());
    }

    void newFolderShowsAndComesBack_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name"); // as the field keeps it
        QTest::newRow("Chinese") << QStringLiteral("旅行攻略") << QStringLiteral("旅行攻略");
        QTest::newRow("emoji") << QStringLiteral("相册📷") << QStringLiteral("相册📷");
        // The name field stops at 100 characters, so half of the 200 typed are kept.
        QTest::newRow("200 characters, 100 kept")
            << QString(200, QChar(0x76d8)) << QString(100, QChar(0x76d8));
        // The field refuses the signs <, > and /, which leaves the letters i, y and i.
        QTest::newRow("markup, its signs refused") << QStringLiteral("<i>y</i>") << QStringLiteral("iyi");
        QTest::newRow("leading byte-order mark")
            << kByteOrderMark + QStringLiteral("票据") << kByteOrderMark + QStringLiteral("票据");
    }

    void newFolderShowsAndComesBack()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        auto page = openDrive();
        QVERIFY(page);
        // Collects tips from here on, so a success tip that has already gone again by the time of
        // the check still counts.
        orvtest::ShownTips tips;
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnCreateFolder")), Qt::LeftButton);
        // The button opens a chooser window first; only its folder entry leads to the dialog with
        // the name field.
        auto *chooser = shownWindow<CCreateFileWidget>();
        QVERIFY(chooser);
        QTest::mouseClick(chooser->findChild<QWidget *>(QStringLiteral("folderWidget")), Qt::LeftButton);
        auto *dialog = shownPopup<CNewFolderWidget>();
        QVERIFY(dialog);
        typeInto(dialog->findChild<CLineEdit *>(QStringLiteral("lineEdit")), typed);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);

        qint64 id = 0;
        // The assignment is meant: QTRY_VERIFY evaluates its expression repeatedly, and the id of
        // the successful try stays in the variable for the checks that follow.
        QTRY_VERIFY((id = storedId(name)) != 0);
        QCOMPARE(stored(id).value(QStringLiteral("atype")).toInt(), 0);
        QTRY_VERIFY(page->explorer()->itemOf(id));
        QTRY_VERIFY(tips.texts.contains(QStringLiteral("新建文件夹成功")));
        // The cells are copied while the page still exists, since the row goes away with it two
        // lines further down.
        const RowCells shown = cellsOf(rowOf(page->explorer(), id));
        QCOMPARE(shown.name, name);
        page.reset();
        compareReopened(id, shown);
    }

    void renameShowsAndComesBack_data()
    {
        QTest::addColumn<int>("atype");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("folder, Chinese") << 0 << QStringLiteral("家庭账单") << QStringLiteral("家庭账单");
        // The suffix is not typed, yet it must be there afterwards: the rename changes only the
        // part before it.
        QTest::newRow("file keeps its suffix")
            << 3 << QStringLiteral("月度开支🧾") << QStringLiteral("月度开支🧾.xlsx");
        // Unlike the field for a new folder, the rename editor keeps these signs, and the list
        // must show them as plain characters rather than as markup. The next row shows that it
        // does not cut at 100 characters either.
        QTest::newRow("markup shown as typed")
            << 0 << QStringLiteral("<b>x</b>") << QStringLiteral("<b>x</b>");
        QTest::newRow("200 characters")
            << 0 << QString(200, QLatin1Char('d')) << QString(200, QLatin1Char('d'));
        QTest::newRow("leading byte-order mark")
            << 0 << kByteOrderMark + QStringLiteral("收据") << kByteOrderMark + QStringLiteral("收据");
    }

    void renameShowsAndComesBack()
    {
        QFETCH(int, atype);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Each data row works in a folder named after its tag, so the renamed documents of the
        // other rows are not in the same list.
        const qint64 folder = putDocument(QStringLiteral("改名-") + tag, 0);
        const qint64 id
            = putDocument(QStringLiteral("旧名-") + tag + (atype == 0 ? "" : ".xlsx"), atype, folder);
        auto page = openDrive(folder);
        QVERIFY(page);
        CMyDocExplorerWidget *list = page->explorer();
        QTRY_VERIFY(list->itemOf(id));
        // The operation acts on the ticked row, so the tick has to come before the button.
        QVERIFY(checkRow(list, id));
        QVERIFY(pressOperation(list, QStringLiteral("重命名")));
        // The editor belongs to the row widget and is hidden until the operation is pressed, which
        // is why the case waits for it to become visible before it types.
        auto *editor = rowOf(list, id)->findChild<CLineEdit *>(QStringLiteral("renameEditor"));
        QTRY_VERIFY(editor->isVisible());
        typeInto(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The list shows the new name at once, without waiting for the service, so this check does
        // not poll; the stored title comes later and is polled for.
        QCOMPARE(cellsOf(rowOf(list, id)).name, name);
        QTRY_COMPARE(stored(id).value(QStringLiteral("title")).toString(), name);
        // The reply may still touch the row. The cells to compare with are taken after it has
        // arrived, and the name must have stayed.
        QVERIFY(m_live.settle());
        const RowCells shown = cellsOf(rowOf(list, id));
        QCOMPARE(shown.name, name);
        QVERIFY(nameShownAsWritten(rowOf(list, id)));
        page.reset();
        // Passes true because the rename gave the document a new time in the store.
        compareReopened(id, shown, folder, true);
    }

    void moveLeavesTheFolderAndComesBackInTheTarget_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("移动") << false;
        // Enter where the keyboard is when the dialog opens.
        QTest::newRow("Enter") << true;
    }
    void moveLeavesTheFolderAndComesBackInTheTarget()
    {
        QFETCH(bool, byEnter);
        // Both data rows place documents with the same two titles in the root, so everything below
        // goes by id.
        const qint64 target = putDocument(QStringLiteral("收纳盒"), 0);
        const qint64 moved = putDocument(QStringLiteral("待整理的笔记.txt"), 6);
        auto page = openDrive();
        QVERIFY(page);
        CMyDocExplorerWidget *list = page->explorer();
        QTRY_VERIFY(list->itemOf(moved));
        const RowCells before = cellsOf(rowOf(list, moved));
        QVERIFY(checkRow(list, moved));
        QVERIFY(pressOperation(list, QStringLiteral("移动")));
        auto *dialog = shownPopup<CMoveFileWidget>();
        QVERIFY(dialog);
        auto *folders = dialog->findChild<QListWidget *>(QStringLiteral("listWidget1"));
        QListWidgetItem *row = nullptr;
        // The lambda is called anew on each try, because the dialog's folder list may fill only
        // after the dialog is shown. The item found is kept in "row" for the click.
        QTRY_VERIFY([&] {
            for (int i = 0; i < folders->count(); ++i) {
                if (folders->item(i)->data(explorerrole::Id).toLongLong() == target)
                    row = folders->item(i);
            }
            return row != nullptr;
        }());
        QTest::mouseClick(folders->itemWidget(row), Qt::LeftButton);
        // Makes sure the click really chose the target, so that a later failure can only lie in
        // the move itself.
        QCOMPARE(dialog->assistant()->moveTarget(), target);
        orvtest::ShownTips tips;
        if (byEnter) {
            // Without an active window the application has no focus widget. The key goes to
            // whichever widget holds the focus, not to the button, and that widget must belong to
            // the dialog; so the case shows that Enter works right where the keyboard is.
            dialog->activateWindow();
            QTRY_VERIFY(dialog->isActiveWindow());
            QWidget *keyed = QApplication::focusWidget();
            QVERIFY(keyed && dialog->isAncestorOf(keyed));
            QTest::keyClick(keyed, Qt::Key_Return);
        } else {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnMove")), Qt::LeftButton);
        }
        QTRY_COMPARE(stored(moved).value(QStringLiteral("parentId")).toLongLong(), target);
        QTRY_VERIFY(tips.texts.contains(QStringLiteral("移动成功")));
        // The row has to leave the list that is still showing the root, without that page being
        // opened again.
        QTRY_VERIFY(!list->itemOf(moved));
        page.reset();
        // The document is looked for in the target folder, and its time is taken from the store,
        // since the move counts as a change.
        compareReopened(moved, before, target, true);
    }

    void deleteGoesIntoTheDrivesRecycleBin()
    {
        const QString title = QStringLiteral("过期的报价单.pdf");
        const qint64 id = putDocument(title, 5);
        auto page = openDrive();
        QVERIFY(page);
        CMyDocExplorerWidget *list = page->explorer();
        QTRY_VERIFY(list->itemOf(id));
        QVERIFY(checkRow(list, id));
        QVERIFY(pressOperation(list, QStringLiteral("删除")));
        auto *confirm = shownPopup<CWarnWidget>();
        QVERIFY(confirm);
        // The question covers files and folders with one text, and nothing is deleted until it is
        // confirmed.
        QCOMPARE(confirm->findChild<QLabel *>(QStringLiteral("labelMessage"))->text(),
            QStringLiteral("你所选文件(夹)将被删除，是否确认？"));
        QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        QTRY_VERIFY(!list->itemOf(id));
        // Deleting keeps the row and only sets its flag, so the recycle bin can still list the
        // document under the same id.
        QCOMPARE(stored(id).value(QStringLiteral("deleteFlag")).toInt(), 1);

        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("recyclebinButton")), Qt::LeftButton);
        auto *bin = shownPopup<CRecycleBinWidget>();
        QVERIFY(bin);
        CRecycleBinExplorerWidget *binList = bin->table()->explorer();
        QTRY_VERIFY(binList->itemOf(id));
        // Goes through ensureRow() to get the row widget for the item, as the cells are read from
        // the widget.
        const RowCells binned = cellsOf(binList->ensureRow(binList->itemOf(id)));
        QCOMPARE(binned.name, title);
        // In the recycle bin the first cell after the name holds a person's name, where the
        // drive's own list shows the time.
        QCOMPARE(binned.first, QStringLiteral("陈思远"));
        bin->close();
        page.reset();
        page = openDrive();
        QVERIFY(page);
        // No polling here: openDrive() has already waited for the root's listing, so a row that
        // was going to come back would be there.
        QVERIFY(!page->explorer()->itemOf(id));
    }

    void uploadShowsAndComesBack_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("Chinese") << QStringLiteral("体检报告.txt") << false;
        QTest::newRow("emoji") << QStringLiteral("生日🎂.png") << false;
        // 196 letters and the four characters of the suffix make 200.
        QTest::newRow("200 characters") << QString(196, QLatin1Char('v')) + QStringLiteral(".txt") << false;
        // Without the closing tag's slash, because a slash cannot be part of a file name.
        QTest::newRow("markup") << QStringLiteral("<i>y<i>.txt") << false;
        QTest::newRow("leading byte-order mark") << kByteOrderMark + QStringLiteral("保单.txt") << false;
        // Picked with 添加文件, started with Enter where the keyboard then is.
        QTest::newRow("Enter after 添加文件") << QStringLiteral("回车上传🚀.txt") << true;
    }

    void uploadShowsAndComesBack()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, byEnter);
        // A directory per data row keeps the local files apart; the spaces of the tag become
        // underscores in its name.
        const QString dir = m_local.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(QDir().mkpath(dir));
        QFile file(QDir(dir).filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 5000 bytes divided by 1024 give 4.88, the size text expected in the list further down.
        file.write(QByteArray(5000, 'y'));
        file.close();
        // Into a folder of its own, so that the upload is among its first rows.
        const qint64 folder = putDocument(QStringLiteral("上传-") + QTest::currentDataTag(), 0);

        auto page = openDrive(folder);
        QVERIFY(page);
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnUpFile")), Qt::LeftButton);
        auto *dialog = shownPopup<CUploadFileWidget>();
        QVERIFY(dialog);
        // Sets the file the next file selection is to give, so it has to come before the click on
        // the button that asks for one.
        orvtest::script(dir, {fileName});
        QTest::mouseClick(dialog->findChild<QPushButton *>(
                              byEnter ? QStringLiteral("btnSelectFile") : QStringLiteral("pushButton")),
            Qt::LeftButton);
        QTRY_COMPARE(dialog->rowCount(), 1);
        // After picking a file the dialog's window is activated again, so that there is a focus
        // widget to receive the key. The upload must start from there without a click on the
        // import button.
        if (byEnter) {
            dialog->activateWindow();
            QTRY_VERIFY(dialog->isActiveWindow());
            QWidget *keyed = QApplication::focusWidget();
            QVERIFY(keyed && dialog->isAncestorOf(keyed));
            QTest::keyClick(keyed, Qt::Key_Return);
        } else {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);
        }
        QTRY_COMPARE(dialog->rowAt(0)->state(), int(CUpLoadFileItem::Uploaded));

        qint64 id = 0;
        // The row's state alone is not enough: the document must also be stored once, in this very
        // folder and under the unchanged file name.
        QTRY_VERIFY((id = storedId(fileName, folder)) != 0);
        QTRY_VERIFY(page->explorer()->itemOf(id));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        const RowCells shown = cellsOf(rowOf(page->explorer(), id));
        QCOMPARE(shown.name, fileName);
        QCOMPARE(shown.second, QStringLiteral("4.88KB")); // the drive's rows: time, then size
        page.reset();
        compareReopened(id, shown, folder);
    }

    // A file of a name the folder already holds: the dialog offers to
    // replace it, and the document keeps its id with the new bytes.
    void aFileOfTheSameNameReplacesTheDocument()
    {
        const QString fileName = QStringLiteral("周报 第12周📊.txt");
        const QByteArray before = QByteArrayLiteral("旧的周报");
        // The two contents differ clearly in length: 12 bytes before, and 26 bytes repeated 40
        // times, so 1040, after. The stored size alone then tells whether the replacement took
        // place.
        const QByteArray after = QByteArray("新的周报：进度 80%\n").repeated(40);
        const qint64 folder = putDocument(QStringLiteral("替换测试"), 0);
        DevStore &store = m_live.store();
        // The service keeps content apart from the document: a file entry gives an id, and the
        // bytes lie in the files directory under that number as their name.
        const qint64 fileId = store.addFile(fileName, before.size(), QDateTime::currentMSecsSinceEpoch());
        QFile old(m_live.service().filesDir() + QLatin1Char('/') + QString::number(fileId));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
        old.close();
        const qint64 id = putDocument(fileName, 6, folder);
        // Starts from the stored row so that its other fields are kept, links it to the file
        // through _fileId and replaces the nominal 4096 by the true size.
        QVariantMap row = stored(id);
        row.insert(QStringLiteral("_fileId"), fileId);
        row.insert(QStringLiteral("asize"), before.size());
        QVERIFY(store.putRow(QStringLiteral("arc"), row));
        const QString dir = m_local.filePath(QStringLiteral("replace"));
        QVERIFY(QDir().mkpath(dir));
        QFile file(QDir(dir).filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(after);
        file.close();

        auto page = openDrive(folder);
        QVERIFY(page);
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnUpFile")), Qt::LeftButton);
        auto *dialog = shownPopup<CUploadFileWidget>();
        QVERIFY(dialog);
        orvtest::script(dir, {fileName});
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
        QTRY_COMPARE(dialog->rowCount(), 1);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);
        // The import does not go through by itself; the row stops in this state and offers its
        // replace button.
        QTRY_COMPARE(dialog->rowAt(0)->state(), int(CUpLoadFileItem::SameNameInDrive));
        auto *replace = dialog->rowAt(0)->findChild<QPushButton *>(QStringLiteral("btnCover"));
        QCOMPARE(replace->text(), QStringLiteral("替换"));
        QTest::mouseClick(replace, Qt::LeftButton);
        QTRY_COMPARE(dialog->rowAt(0)->state(), int(CUpLoadFileItem::Uploaded));
        QTRY_COMPARE(stored(id).value(QStringLiteral("asize")).toLongLong(), qint64(after.size()));
        // storedId() gives 0 for two documents of one name, so this check shows both that the id
        // was kept and that no second document was added.
        QCOMPARE(storedId(fileName, folder), id);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        QVERIFY(m_live.settle());
        page.reset();

        auto again = openDrive(folder);
        QVERIFY(again);
        QTRY_VERIFY(again->explorer()->itemOf(id));
        // The folder was made for this case alone, so a count of one rules out a copy under some
        // other name as well.
        QCOMPARE(again->explorer()->documentCount(), 1);
        const RowCells shown = cellsOf(rowOf(again->explorer(), id));
        QCOMPARE(shown.name, fileName);
        QCOMPARE(shown.second, fileSizeText(after.size()));
        // Fetches the content back through the service's own download call, because the name and
        // size in the list say nothing about the bytes.
        const devtest::HttpResult download
            = m_live.fixture().post(QStringLiteral("/tc/spaceService/downloadFileBatch"),
                {{QStringLiteral("proxyUserToken"), m_live.token()},
                    {QStringLiteral("arcIds"), QStringList {QString::number(id)}}});
        QCOMPARE(download.body, after);
    }

    void colourTagPickedShowsAndComesBack_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("atype");
        QTest::addColumn<int>("before");
        // The tag numbers run against the buttons: btnC1 gives 6 and btnC6 gives 1, so the tag is
        // 7 minus the button's number, while btnC0 takes the tag away with 0. The last column is
        // the tag the document has beforehand; where it is not 0, an existing colour is replaced
        // or removed.
        QTest::newRow("red") << "btnC1" << 6 << "red" << 2 << 0;
        QTest::newRow("orange") << "btnC2" << 5 << "orange" << 3 << 0;
        QTest::newRow("yellow") << "btnC3" << 4 << "yellow" << 5 << 6;
        QTest::newRow("green") << "btnC4" << 3 << "green" << 6 << 0;
        // The picture names go into the resource path as they stand, so this one and "gary" below
        // must keep their spelling.
        QTest::newRow("blue") << "btnC5" << 2 << "bule" << 7 << 0;
        QTest::newRow("purple") << "btnC6" << 1 << "purple" << 11 << 2;
        QTest::newRow("none again") << "btnC0" << 0 << "gary" << 2 << 4;
        QTest::newRow("a folder, red") << "btnC1" << 6 << "red" << 0 << 0;
    }

    void colourTagPickedShowsAndComesBack()
    {
        QFETCH(QString, button);
        QFETCH(int, tag);
        QFETCH(QString, picture);
        QFETCH(int, atype);
        QFETCH(int, before);
        const qint64 id = putDocument(QStringLiteral("颜色标记🎨%1").arg(QTest::currentDataTag()), atype);
        QVariantMap row = stored(id);
        // Set in the store before the page opens, so the row starts out with the old colour.
        row.insert(QStringLiteral("tag"), before);
        QVERIFY(m_live.store().putRow(QStringLiteral("arc"), row));
        auto page = openDrive();
        QVERIFY(page);
        CMyDocExplorerWidget *list = page->explorer();
        QTRY_VERIFY(list->itemOf(id));
        auto *shown = qobject_cast<CYpFileInfoItemWidget *>(rowOf(list, id));
        QCOMPARE(shown->colorTag(), before);

        // The row's colour cell opens the picker beside it; a colour closes it.
        QTest::mouseClick(shown->findChild<QWidget *>(QStringLiteral("widget_tag")), Qt::LeftButton);
        CSelectColorWidget *picker = nullptr;
        // The picker is a window of its own that may appear after the click, hence the polling;
        // the assignment keeps the one found.
        QTRY_VERIFY((picker = shownWindow<CSelectColorWidget>()) != nullptr);
        QTest::mouseClick(picker->findChild<QPushButton *>(button), Qt::LeftButton);
        // The picker must be gone as soon as the click returns, whereas the stored tag takes a
        // trip to the service and is polled for.
        QVERIFY(!picker->isVisible());
        QTRY_COMPARE(stored(id).value(QStringLiteral("tag")).toInt(), tag);
        // Checks the row in the page that is still open, so the new colour has to arrive there
        // without reopening.
        verifyTagShown(list, id, tag, picture);
        QVERIFY(m_live.settle());
        page.reset();

        auto again = openDrive();
        QVERIFY(again);
        QTRY_VERIFY(again->explorer()->itemOf(id));
        verifyTagShown(again->explorer(), id, tag, picture);
        // Picking a colour must leave the document's title as it was stored.
        QCOMPARE(
            cellsOf(rowOf(again->explorer(), id)).name, stored(id).value(QStringLiteral("title")).toString());
    }
};

// The second argument holds the labels the class is registered under. The moc include must stay
// below the class, as the class is declared in this .cpp file.
ORV_TEST_CLASS(TestDriveForms, "net,form");
#include "tst_driveforms.moc"
