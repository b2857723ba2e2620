// The merge area of a project over the real document hub against the
// loopback service: rows from the hub's cache at once and again on the
// answer for the project, answers for another project ignored, rows grouped
// by type, the person who merged each (empty when not known), and each
// cell under its title.
#include "tipcheck.h"

#include <core/formathelpers.h>
#include <core/serviceurls.h>
#include <data/documents/cdocumentcenter.h>
#include <data/organisation/cusermanager.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/drive/csendfilewidget.h>
#include <documents/explorerroles.h>
#include <documents/mergearea/ccombineexplorerwidget.h>
#include <documents/mergearea/ccombinerecwidget.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/lists/clistwidget.h>

#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

using namespace doctest;

namespace {

constexpr qint64 kProject = 4300;
constexpr qint64 kOtherProject = 4400;
// An id the user manager has no person for, so a row merged by it shows no name.
constexpr qint64 kStranger = 987654;

// Builds one merge record in the form the service sends: ids and the date as strings, type and
// size as numbers. The project travels as "taskId". Size and date are the same for each record, so
// tests can expect fixed cell texts, such as 2048 bytes shown as 2.00KB.
QVariantMap merged(qint64 id, qint64 project, const QString &title, int type, qint64 creator)
{
    return {{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("title"), title},
        {QStringLiteral("atype"), type}, {QStringLiteral("taskId"), QString::number(project)},
        {QStringLiteral("parentId"), QStringLiteral("0")}, {QStringLiteral("asize"), 2048},
        {QStringLiteral("creatorId"), QString::number(creator)},
        {QStringLiteral("createDate"), QStringLiteral("1766100000000")}};
}

// Returns the item pointers themselves, so comparing two results tells whether the list was
// rebuilt in between, even when the rows show the same data.
QList<QListWidgetItem *> itemsOf(CCombineExplorerWidget *list)
{
    QList<QListWidgetItem *> items;
    for (int i = 0; i < list->listWidget()->count(); ++i)
        items.append(list->listWidget()->item(i));
    return items;
}

} // namespace

// Each test starts from a restarted service and a reset hub, so it has to bring its own records.
// answerRecords() only prepares the next reply and sends nothing; cacheRecords() also makes the
// hub ask and waits until it has the rows. Tests of a widget that should find its rows at once
// call the second, tests that watch the answer arrive call the first.
class TestMergeArea : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cachedRecordsShowAtOnceAndAgainOnTheAnswer();
    void answersForAnotherProjectAreIgnored();
    void rowsGroupByTypeAndNameTheKnownMerger();
    void cellsShowUnderTheirTitles();
    void aCutNameShowsWholeUnderThePointer();
    void shareAndSendOpenTheirOwnDialog_data();
    void shareAndSendOpenTheirOwnDialog();
    void openingADocumentChecksItForEditingAndAFolderAsksNothing_data();
    void openingADocumentChecksItForEditingAndAFolderAsksNothing();
    void screenshot();

private:
    // Answers the merge records of a project with `rows` and lets the hub cache them.
    void cacheRecords(qint64 project, const QVariantList &rows);
    void answerRecords(const QVariantList &rows);

    servicetest::ServiceFixture m_service;
};

void TestMergeArea::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    // The hub is a singleton that outlives a test; without the reset, rows cached by one test
    // would show up in the next.
    CDocumentCenter::instance()->resetForTesting();
}

void TestMergeArea::answerRecords(const QVariantList &rows)
{
    // The reply is tied to the path alone, not to the project asked for, so the caller must keep
    // the rows and the requested project in step.
    m_service.answer(pathOf(g_url_taskService_findTaskArcMerged), servicetest::ServiceFixture::json(rows));
}

void TestMergeArea::cacheRecords(qint64 project, const QVariantList &rows)
{
    answerRecords(rows);
    // The spy has to exist before the request goes out, or the signal could be missed.
    QSignalSpy cached(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojectcombinedoc);
    CDocumentCenter::instance()->requestMergeRecords(0, project);
    QVERIFY(cached.wait());
    // The signal's first argument is the project the answer belongs to; listeners use it to tell
    // their own answer from another's.
    QCOMPARE(cached.first().first().toLongLong(), project);
}

void TestMergeArea::cachedRecordsShowAtOnceAndAgainOnTheAnswer()
{
    // A project never fetched starts empty and fills on its answer.
    answerRecords({merged(1, kProject, QStringLiteral("合并一.docx"), 2, kStranger)});
    CCombineRecWidget fresh;
    QSignalSpy answered(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojectcombinedoc);
    fresh.setProjectId(kProject);
    // Read before the event loop runs again, so the answer cannot have arrived yet and the count
    // shows only what the cache held.
    QCOMPARE(fresh.explorer()->documentCount(), 0);
    QVERIFY(answered.wait());
    QTRY_COMPARE(fresh.explorer()->documentCount(), 1);

    // Fetched before: the rows are there before the fresh answer comes.
    answerRecords({merged(1, kProject, QStringLiteral("合并一.docx"), 2, kStranger),
        merged(2, kProject, QStringLiteral("合并二.xlsx"), 3, kStranger)});
    CCombineRecWidget again;
    // The same spy serves both halves; without clearing it, first() and the counts would still
    // include the earlier answer.
    answered.clear();
    again.setProjectId(kProject);
    // One row comes from the cache although the service is already set to answer with two; the
    // second appears only once the new answer is in.
    QCOMPARE(again.explorer()->documentCount(), 1);
    QVERIFY(answered.wait());
    QTRY_COMPARE(again.explorer()->documentCount(), 2);
}

void TestMergeArea::answersForAnotherProjectAreIgnored()
{
    cacheRecords(kProject, {merged(1, kProject, QStringLiteral("合并一.docx"), 2, kStranger)});
    cacheRecords(kOtherProject, {merged(9, kOtherProject, QStringLiteral("别的.docx"), 2, kStranger)});
    // The hub now holds records of both projects, and the bare explorer must pick only those of
    // its own.
    CCombineExplorerWidget list;
    list.setProjectId(kProject);
    const QList<QListWidgetItem *> shown = itemsOf(&list);
    QCOMPARE(shown.size(), 1);

    CCombineRecWidget dialog;
    answerRecords({merged(1, kProject, QStringLiteral("合并一.docx"), 2, kStranger)});
    dialog.setProjectId(kProject);
    const QList<QListWidgetItem *> before = itemsOf(dialog.explorer());
    QSignalSpy answered(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojectcombinedoc);
    QVERIFY(answered.wait()); // the dialog's own request
    // New item pointers are the sign that the dialog has rebuilt its rows from the answer. Taking
    // the reference list before that would make the later comparison fail for the wrong reason.
    QTRY_VERIFY(itemsOf(dialog.explorer()) != before);
    const QList<QListWidgetItem *> rebuilt = itemsOf(dialog.explorer());

    answerRecords({merged(9, kOtherProject, QStringLiteral("别的.docx"), 2, kStranger)});
    answered.clear();
    // Asked of the hub directly, not through the dialog, which still hears the signal because the
    // hub is shared.
    CDocumentCenter::instance()->requestMergeRecords(0, kOtherProject);
    QVERIFY(answered.wait());
    QCOMPARE(answered.first().first().toLongLong(), kOtherProject);
    // Gives an update that might be queued the chance to run, so that the unchanged list below
    // means something.
    QCoreApplication::processEvents();
    // Equal pointers show that the rows were not even rebuilt, which a check of the ids alone
    // would miss.
    QCOMPARE(itemsOf(dialog.explorer()), rebuilt);
    QCOMPARE(dialog.explorer()->listWidget()->item(0)->data(explorerrole::Id).toLongLong(), qint64(1));
}

void TestMergeArea::rowsGroupByTypeAndNameTheKnownMerger()
{
    const qint64 me = CUserManager::instance()->currentUserId();
    // The records arrive with types 3, 2, 0 and must be shown as 0, 2, 3. Row 0 is then the folder
    // and row 2 the spreadsheet, both merged by the current user, and row 1 the document merged by
    // the stranger.
    cacheRecords(kProject,
        {merged(1, kProject, QStringLiteral("表格.xlsx"), 3, me),
            merged(2, kProject, QStringLiteral("文稿.docx"), 2, kStranger),
            merged(3, kProject, QStringLiteral("资料夹"), 0, me)});
    CCombineExplorerWidget list;
    list.resize(661, 380);
    list.show();
    list.setProjectId(kProject);
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QList<int> types;
    for (QListWidgetItem *item : itemsOf(&list))
        types.append(item->data(explorerrole::FileType).toInt());
    QCOMPARE(types, (QList<int> {0, 2, 3}));

    PersonBean self;
    QVERIFY(CUserManager::instance()->personById(me, self, true));
    auto mergerOf = [&list](int row) {
        // ensureRow() hands back the widget that draws an item; the item alone carries only data
        // roles.
        CFileInfoItemWidget *widget = list.ensureRow(list.listWidget()->item(row));
        return widget->findChild<QLabel *>(QStringLiteral("labelThird"))->toolTip();
    };
    QCOMPARE(mergerOf(0), self.displayName());
    // An unknown merger leaves the cell's tooltip empty rather than showing the raw id.
    QCOMPARE(mergerOf(1), QString());
    QCOMPARE(mergerOf(2), self.displayName());
}

// The rows' cells do not start with the name, whose width the list fixes:
// each cell shows its text under its own title, the size included.
void TestMergeArea::cellsShowUnderTheirTitles()
{
    const qint64 me = CUserManager::instance()->currentUserId();
    cacheRecords(kProject, {merged(1, kProject, QStringLiteral("审计底稿合并版.docx"), 2, me)});
    CCombineRecWidget dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Set on the explorer itself, so the row is there at once from the hub's cache and no answer
    // has to be awaited.
    dialog.explorer()->setProjectId(kProject);
    CFileInfoItemWidget *row = dialog.explorer()->ensureRow(dialog.explorer()->listWidget()->item(0));
    QVERIFY(row);
    const QStringList cells {
        QStringLiteral("labelFirst"), QStringLiteral("labelSecond"), QStringLiteral("labelThird")};
    // The merge time is an instant, shown on the service's clock.
    const QString day = serviceTimeText(
        QDateTime::fromMSecsSinceEpoch(Q_INT64_C(1766100000000)), QStringLiteral("yyyy/MM/dd"));
    // In cell order: 2048 bytes as 2.00KB, the merge day, and the wording used for the current
    // user in place of a name.
    const QStringList texts {QStringLiteral("2.00KB"), day, QStringLiteral("我自己")};
    for (int n = 0; n < cells.size(); ++n) {
        // The titles are named label_0 to label_2 and pair up by index with the cells listed
        // above.
        auto *title = dialog.explorer()->findChild<QLabel *>(QStringLiteral("label_%1").arg(n));
        auto *cell = row->findChild<QLabel *>(cells.at(n));
        QVERIFY(title && cell);
        QTRY_VERIFY2(cell->isVisible() && cell->text().contains(texts.at(n)), qPrintable(cell->text()));
        const int titleX = title->mapTo(&dialog, QPoint(0, 0)).x();
        // Both left edges are mapped to the dialog, since title and cell have different parents. A
        // difference of up to 24 pixels passes, and the check is retried because the layout may
        // still be settling after the window is shown.
        QTRY_VERIFY2(qAbs(cell->mapTo(&dialog, QPoint(0, 0)).x() - titleX) <= 24,
            qPrintable(QStringLiteral("%1 at %2, its title at %3")
                           .arg(cells.at(n))
                           .arg(cell->mapTo(&dialog, QPoint(0, 0)).x())
                           .arg(titleX)));
    }
}

// A name longer than its cell is cut with an ellipsis; the pointer resting
// on it shows the whole name (what the widget there answers, as Qt asks the
// widget under the pointer).
void TestMergeArea::aCutNameShowsWholeUnderThePointer()
{
    const qint64 me = CUserManager::instance()->currentUserId();
    const QString name = QStringLiteral("二零二六年度审计底稿与往来函证及盘点记录合并终版.docx");
    cacheRecords(kProject, {merged(1, kProject, name, 2, me)});
    CCombineRecWidget dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.explorer()->setProjectId(kProject);
    CFileInfoItemWidget *row = dialog.explorer()->ensureRow(dialog.explorer()->listWidget()->item(0));
    QVERIFY(row);
    auto *label = row->findChild<QLabel *>(QStringLiteral("labelFileName"));
    QVERIFY(label);
    // U+2026 is the ellipsis. The label's own text is the shortened one, so its ending proves that
    // this name really was cut before the tooltip is examined.
    QTRY_VERIFY2(label->isVisible() && label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
    const QPoint at = label->mapTo(&dialog, label->rect().center());
    // The widget found at that point need not be the label itself; asking for it catches something
    // lying on top that would keep the tooltip away.
    QWidget *under = dialog.childAt(at);
    QVERIFY(under);
    // QHelpEvent takes the position twice, first in the receiver's coordinates and then on the
    // screen.
    QHelpEvent help(QEvent::ToolTip, under->mapFrom(&dialog, at), dialog.mapToGlobal(at));
    QCoreApplication::sendEvent(under, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), name);
    // The tooltip is global to the application and would otherwise stay up into the next test.
    QToolTip::hideText();
}

void TestMergeArea::shareAndSendOpenTheirOwnDialog_data()
{
    QTest::addColumn<int>("operation"); // as the explorer's buttons report them
    QTest::addColumn<QString>("title");
    QTest::newRow("share") << 5 << QStringLiteral("共享");
    QTest::newRow("send to the main folder") << 6 << QStringLiteral("发送文件");
}

void TestMergeArea::shareAndSendOpenTheirOwnDialog()
{
    QFETCH(int, operation);
    QFETCH(QString, title);
    const qint64 me = CUserManager::instance()->currentUserId();
    cacheRecords(kProject, {merged(1, kProject, QStringLiteral("表格.xlsx"), 3, me)});
    CCombineRecWidget dialog;
    dialog.setProjectId(kProject);
    dialog.show();
    auto *list = dialog.findChild<CCombineExplorerWidget *>();
    QVERIFY(list);
    QTRY_COMPARE(itemsOf(list).size(), 1);
    // The operation works on checked rows, so the row is ticked through its data role before the
    // button's code is passed in.
    itemsOf(list).first()->setData(explorerrole::Checked, true);
    dialog.onBtnClicked(operation);
    QPointer<CSendFileWidget> send;
    // The dialog under test does not hand out the window it opens, so it is looked for among the
    // visible top-level widgets.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<CSendFileWidget *>(widget); found && found->isVisible())
            send = found;
    }
    QVERIFY(send);
    QCOMPARE(send->findChild<QLabel *>(QStringLiteral("labelSendShareTitle"))->text(), title);
    // Removed here so that the next data row cannot find this window instead of its own. Had it
    // been destroyed already, the QPointer would be null and the delete would do nothing.
    delete send.data();
}

void TestMergeArea::openingADocumentChecksItForEditingAndAFolderAsksNothing_data()
{
    QTest::addColumn<int>("type"); // the record's "atype": 0 a folder
    QTest::addColumn<bool>("checked");
    QTest::newRow("a document") << 3 << true;
    QTest::newRow("a folder") << 0 << false;
}

void TestMergeArea::openingADocumentChecksItForEditingAndAFolderAsksNothing()
{
    QFETCH(int, type);
    QFETCH(bool, checked);
    const qint64 me = CUserManager::instance()->currentUserId();
    // The title has no extension, so only the record's type can tell the document from the folder.
    cacheRecords(kProject, {merged(7, kProject, QStringLiteral("合并稿"), type, me)});
    const QString check = QStringLiteral("/wopi/officeOnline/officeCheck");
    CCombineRecWidget dialog;
    dialog.setProjectId(kProject);
    dialog.onShowFolder(7);
    // Outstanding requests must be finished before counting, or the zero expected for a folder
    // could just mean that a request was still on its way.
    QVERIFY(servicetest::settleReplies(m_service));
    const auto asked = m_service.server.requestsTo(check);
    QCOMPARE(asked.size(), checked ? 1 : 0);
    // The request names the document in its "arcId" header, which must be the id given to
    // onShowFolder().
    if (checked)
        QCOMPARE(asked.first().header("arcId"), QByteArray("7"));
}

void TestMergeArea::screenshot()
{
    const qint64 me = CUserManager::instance()->currentUserId();
    // The last record comes from the stranger, so the picture also shows a row without a merger's
    // name.
    answerRecords({merged(1, kProject, QStringLiteral("审计底稿合并版.docx"), 2, me),
        merged(2, kProject, QStringLiteral("往来函证汇总.xlsx"), 3, me),
        merged(3, kProject, QStringLiteral("盘点记录合并.pdf"), 5, kStranger)});
    CCombineRecWidget dialog;
    dialog.show();
    QSignalSpy answered(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojectcombinedoc);
    dialog.setProjectId(kProject);
    QVERIFY(answered.wait());
    // The shot is taken only after the three rows are in, as the spy may be notified before the
    // dialog has finished.
    QTRY_COMPARE(dialog.explorer()->documentCount(), 3);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("documents_merge_area")));
}

ORV_TEST_CLASS(TestMergeArea, "net");
#include "tst_mergearea.moc"
