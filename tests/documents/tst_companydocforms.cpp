// What a person does with a company's documents and with the permissions of
// a project's or a company's document, through the pages' own buttons,
// dialogs and lists against the real local service: a colleague's document
// deleted into the company's recycle bin and deleted there for good by the
// company's administrator, a move into a folder of the company, and the
// protection of a document with the members' switches set, each read back
// by the page or the dialog opened anew.
#include "liveownerdocs.h"

#include <documents/drive/cmoveassistantbase.h>
#include <documents/drive/cmovefilewidget.h>
#include <documents/drive/crecyclebinexplorerwidget.h>
#include <documents/drive/crecyclebintablewidget.h>
#include <documents/drive/crecyclebinwidget.h>
#include <documents/explorerroles.h>
#include <documents/permissions/cpermissionsettingwidget.h>
#include <documents/permissions/creadonlyitemwidget.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/controls/cstatebutton.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

using namespace formtest;

namespace {

// Accepts the open warning when its text is exactly the given message. With no CWarnWidget shown,
// or with another text in it, nothing is clicked and false comes back, so the caller's QVERIFY
// stops the test before the wrong question is confirmed. A popup refused this way stays open until
// cleanup() closes it.
bool confirmWarning(const QString &message)
{
    auto *confirm = shownPopup<CWarnWidget>();
    if (!confirm || confirm->findChild<QLabel *>(QStringLiteral("labelMessage"))->text() != message)
        return false;
    QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    return true;
}

} // namespace

class TestCompanyDocForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    // Built from m_live, so it has to stay declared after it: members are constructed in
    // declaration order and destroyed in reverse, which keeps the service alive for as long as
    // m_docs refers to it.
    LiveOwnerDocs m_docs {m_live};

private slots:
    // Started once for the whole class, so documents put in by one test are still on the service
    // in the next. If the start fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(m_live.start()); }

    // Qt Test calls this after a failed test as well. A test that stopped halfway may have left
    // its dialog open, and that popup would be in the way of the next test's shownPopup().
    void cleanup()
    {
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
        QVERIFY(m_live.settle());
    }

    // The company's own bin (not a project's) lists what its page deleted,
    // and its administrator deletes a colleague's document there for good.
    void deletedDocumentGoesThroughTheCompanysBin()
    {
        const QString title = QStringLiteral("旧版品牌手册.pdf");
        // Put in with kColleague, so the deletion below is of somebody else's document.
        const qint64 id = m_docs.put(kLiveCompany, title, 5, 0, kColleague);
        auto page = m_docs.open(kLiveCompany);
        QVERIFY(page);
        COwnerDocExplorer *list = page->explorer();
        // The page fills its list after it opens, so the row is polled for. checkRow() and
        // pressOperation() work on a row that is already there.
        QTRY_VERIFY(list->itemOf(id));
        QVERIFY(checkRow(list, id));
        QVERIFY(pressOperation(list, QStringLiteral("删除")));
        QVERIFY(confirmWarning(QStringLiteral("你所选文件(夹)将被删除，是否确认？")));
        QTRY_VERIFY(!list->itemOf(id));
        // The first deletion takes the row off the page but keeps the record, marked with
        // deleteFlag 1. That marked record is what the bin lists next.
        QCOMPARE(m_docs.stored(id).value(QStringLiteral("deleteFlag")).toInt(), 1);

        QTest::mouseClick(page->toolButton(QStringLiteral("recyclebinButton")), Qt::LeftButton);
        auto *bin = shownPopup<CRecycleBinWidget>();
        QVERIFY(bin);
        CRecycleBinExplorerWidget *binList = bin->table()->explorer();
        QTRY_VERIFY(binList->itemOf(id));
        // ensureRow() supplies the row widget for the list item, and the cells are read from that
        // widget.
        const RowCells binned = cellsOf(binList->ensureRow(binList->itemOf(id)));
        QCOMPARE(binned.name, title);
        // The first cell is kLiveUserName although the document was put in with kColleague: it
        // does not follow the person the document was put in with.
        QCOMPARE(binned.first, kLiveUserName);
        QVERIFY(checkRow(binList, id));
        QVERIFY(pressOperation(binList, QStringLiteral("永久删除")));
        QVERIFY(confirmWarning(QStringLiteral("你所选文件(夹)将被删除，是否确认？")));
        // An empty record is what tells this deletion from the first one, after which the record
        // could still be read. The service is asked before the list, so a row that merely vanished
        // from the bin would not pass.
        QTRY_VERIFY(m_docs.stored(id).isEmpty());
        QTRY_VERIFY(!binList->itemOf(id));
        bin->close();

        // The old page is destroyed before the new one is opened. A plain assignment would
        // evaluate open() first and have two pages of the company alive at once.
        page.reset();
        page = m_docs.open(kLiveCompany);
        QVERIFY(page);
        QVERIFY(!page->explorer()->itemOf(id));
    }

    // The move dialog offers the company's folders (not a project's).
    void moveGoesIntoAFolderOfTheCompany()
    {
        // Kind 0 makes a folder, which is why enterFolder() can go into it later. The document to
        // be moved is of kind 2.
        const qint64 target = m_docs.put(kLiveCompany, QStringLiteral("制度归档"), 0);
        const qint64 moved = m_docs.put(kLiveCompany, QStringLiteral("考勤办法（旧）.docx"), 2);
        auto page = m_docs.open(kLiveCompany);
        QVERIFY(page);
        COwnerDocExplorer *list = page->explorer();
        QTRY_VERIFY(list->itemOf(moved));
        // Kept now because the row leaves this list with the move. The cells are compared with
        // those of the row found in the target folder.
        const RowCells before = cellsOf(rowOf(list, moved));
        QVERIFY(checkRow(list, moved));
        QVERIFY(pressOperation(list, QStringLiteral("移动")));
        auto *dialog = shownPopup<CMoveFileWidget>();
        QVERIFY(dialog);
        auto *folders = dialog->findChild<QListWidget *>(QStringLiteral("listWidget1"));
        QListWidgetItem *row = nullptr;
        // QTRY_VERIFY evaluates its expression again on each poll, so the lambda scans the list
        // afresh until the folder has arrived. It leaves the item found in row, which the click
        // below uses. The match is by id, so a folder with the same title could not be taken for
        // the target.
        QTRY_VERIFY([&] {
            for (int i = 0; i < folders->count(); ++i) {
                if (folders->item(i)->data(explorerrole::Id).toLongLong() == target)
                    row = folders->item(i);
            }
            return row != nullptr;
        }());
        // The row is a widget set on the list item, so the click is sent to that widget and not to
        // the list.
        QTest::mouseClick(folders->itemWidget(row), Qt::LeftButton);
        // Checked before btnMove is pressed, so that a choice that did not register is told apart
        // from a move that failed.
        QCOMPARE(dialog->assistant()->moveTarget(), target);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnMove")), Qt::LeftButton);

        // The service's record is awaited first, then the list: the parent must really have
        // changed, not just the view.
        QTRY_COMPARE(m_docs.stored(moved).value(QStringLiteral("parentId")).toLongLong(), target);
        QTRY_VERIFY(!list->itemOf(moved));
        // The same explorer shows the folder's content afterwards, so the list pointer is still
        // good after entering the folder.
        QVERIFY(LiveOwnerDocs::enterFolder(*page, target));
        QTRY_VERIFY(list->itemOf(moved));
        QCOMPARE(cellsOf(rowOf(list, moved)).name, before.name);

        page.reset();
        page = m_docs.open(kLiveCompany);
        QVERIFY(page);
        QVERIFY(LiveOwnerDocs::enterFolder(*page, target));
        QTRY_VERIFY(page->explorer()->itemOf(moved));
        // Read from a newly opened page, so the values come from the service and not from what the
        // first page held. The name and the third cell must be the same as before the move.
        const RowCells again = cellsOf(rowOf(page->explorer(), moved));
        QCOMPARE(again.name, before.name);
        QCOMPARE(again.third, before.third);
    }
};

class TestDocPermissionForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    LiveOwnerDocs m_docs {m_live};

    // The dialog the bar's "权限" opens for the document, once the current
    // permissions have arrived.
    CPermissionSettingWidget *openPermissions(COwnerDocPage &page, qint64 id)
    {
        COwnerDocExplorer *list = page.explorer();
        // The order matters: the row must exist before it can be checked, and be checked before
        // "权限" is pressed for it. The || chain stops at the first step that fails. Failures are
        // returned as null for the caller to verify, since QVERIFY returns without a value and
        // cannot stand in a function that returns a pointer.
        if (!QTest::qWaitFor([&] { return list->itemOf(id) != nullptr; }, 10000) || !checkRow(list, id)
            || !pressOperation(list, QStringLiteral("权限")))
            return nullptr;
        auto *dialog = shownPopup<CPermissionSettingWidget>();
        // The dialog is on screen before its permissions have come, and its switches mean nothing
        // until then. After 10 seconds without them the result is null.
        if (!dialog || !QTest::qWaitFor([&] { return dialog->hasPermissions(); }, 10000))
            return nullptr;
        return dialog;
    }

    // Column 1 gives btnKj, and any other value gives btnZd. The numbers are the ones
    // columnState() takes, so a click here can be checked there under the same column.
    static CStateButton *switchOf(CReadOnlyItemWidget *row, int column)
    {
        return row->findChild<CStateButton *>(
            column == 1 ? QStringLiteral("btnKj") : QStringLiteral("btnZd"));
    }

private slots:
    void initTestCase() { QVERIFY(m_live.start()); }

    void cleanup()
    {
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
        QVERIFY(m_live.settle());
    }

    // Runs the test once for a project and once for the company. Both runs share the service
    // started in initTestCase().
    void protectionWithTheMembersSwitchesComesBack_data()
    {
        QTest::addColumn<qint64>("owner");
        QTest::newRow("project tab") << kLiveProject;
        QTest::newRow("company page") << kLiveCompany;
    }

    // Protection switched on, one member made read-only and another kept
    // from seeing the document: the dialog opened again shows the same.
    void protectionWithTheMembersSwitchesComesBack()
    {
        QFETCH(qint64, owner);
        // Two members are added to the project so that there is one to make read-only and one to
        // hide the document from. Nothing is added for the company, whose own members must supply
        // the two rows asked for below.
        if (owner == kLiveProject)
            QVERIFY(m_docs.addMembers(owner, {kColleague, kColleague + 1}));
        // The owner's id goes into the title, so the two runs leave documents with different names
        // on the service they share.
        const qint64 id = m_docs.put(owner, QStringLiteral("薪酬方案-%1.xlsx").arg(owner), 3);
        auto page = m_docs.open(owner);
        QVERIFY(page);
        CPermissionSettingWidget *dialog = openPermissions(*page, id);
        QVERIFY(dialog);
        QVERIFY(!dialog->isProtectionShown());
        // btnBsz switches protection on and btnSz, used at the end, switches it off.
        QTest::mouseClick(dialog->findChild<CStateButton *>(QStringLiteral("btnBsz")), Qt::LeftButton);
        QVERIFY(dialog->isProtectionShown());
        const QList<CReadOnlyItemWidget *> rows = dialog->memberRows();
        QVERIFY2(rows.size() >= 2, "the owner's members are offered");
        // Members are remembered by id because the row widgets belong to this dialog. After the
        // page is opened anew, rows is used for its size alone and its pointers are not followed.
        const qint64 readOnly = rows.at(0)->memberId();
        const qint64 hidden = rows.at(1)->memberId();
        // The first member gets column 2 (read-only), the second loses column 1 (sees the
        // document).
        QTest::mouseClick(switchOf(rows.at(0), 2), Qt::LeftButton);
        QTest::mouseClick(switchOf(rows.at(1), 1), Qt::LeftButton);
        // These look at the switch that was not clicked: the first member still sees the document
        // (column 1 is 1) and the second is still not read-only (column 2 is 0).
        QCOMPARE(rows.at(0)->columnState(1), 1);
        QCOMPARE(rows.at(1)->columnState(2), 0);
        // Created before btnOk is clicked, so that the success tip is among the recorded texts
        // even if it has gone again by the time it is looked for.
        orvtest::ShownTips tips;
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        // authorityType 1 stands for the protected document. Switching protection off at the end
        // brings it back to 0.
        QTRY_COMPARE(m_docs.stored(id).value(QStringLiteral("authorityType")).toInt(), 1);
        QTRY_VERIFY(tips.texts.contains(QStringLiteral("设置成功")));

        page.reset();
        page = m_docs.open(owner);
        QVERIFY(page);
        dialog = openPermissions(*page, id);
        QVERIFY(dialog);
        QVERIFY(dialog->isProtectionShown());
        QCOMPARE(dialog->memberRows().size(), rows.size());
        // Expected pairs of columns 1 and 2: the hidden member has 0 and 0, the read-only one 1
        // and 1, anybody else 1 and 0. Comparing by id makes the check independent of the order in
        // which the reopened dialog lists the members.
        for (CReadOnlyItemWidget *row : dialog->memberRows()) {
            // Names the member in the failure message. It is a variable because constData() points
            // into it.
            const QByteArray who = QByteArray::number(row->memberId());
            QVERIFY2(row->columnState(1) == (row->memberId() == hidden ? 0 : 1), who.constData());
            QVERIFY2(row->columnState(2) == (row->memberId() == readOnly ? 1 : 0), who.constData());
        }

        // Switched off again, the document is open to everyone.
        QTest::mouseClick(dialog->findChild<CStateButton *>(QStringLiteral("btnSz")), Qt::LeftButton);
        QVERIFY(!dialog->isProtectionShown());
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        QTRY_COMPARE(m_docs.stored(id).value(QStringLiteral("authorityType")).toInt(), 0);
        page.reset();
        page = m_docs.open(owner);
        QVERIFY(page);
        dialog = openPermissions(*page, id);
        QVERIFY(dialog);
        QVERIFY(!dialog->isProtectionShown());
    }
};

ORV_TEST_CLASS(TestCompanyDocForms, "net,form");
// Both classes carry Q_OBJECT inside a .cpp file, so the .moc file included after this line has to
// stay: it holds their meta-object code.
ORV_TEST_CLASS(TestDocPermissionForms, "net,form");
#include "tst_companydocforms.moc"
