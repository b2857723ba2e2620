// The drive page's dialogs against the real hub and the loopback service:
// moving, sending into a project or to colleagues, the member check tree and
// the review decision.
#include "drivefixture.h"
#include "tipcheck.h"

#include <data/im/cmessagedb.h>
#include <documents/cmydocitemwidget.h>
#include <documents/drive/cjudgewindow.h>
#include <documents/drive/cmoveassistantbase.h>
#include <documents/drive/cmovefilewidget.h>
#include <documents/drive/csendfilewidget.h>
#include <documents/explorerroles.h>
#include <documents/sendto/cmemberstreeview.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/controls/cdirnavigatewidget.h>

#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

using namespace drivetest;
using namespace doctest;

namespace {

// Service paths by which the cases script an answer before a click and afterwards look up what was
// sent, or check that nothing was.
const QString kMovePath = QStringLiteral("/tc/knowledgeService/arcMoveFile");
const QString kImportPath = QStringLiteral("/tc/taskService/importTaskArcToParent");
const QString kSharePath = QStringLiteral("/tc/knowledgeService/shareArc");
const QString kStatusPath = QStringLiteral("/tc/taskService/updateTaskArcStatus");

// Reads the titles from the row widgets, not from the items' data. The cast is unchecked, so every
// item of the list must carry a CMyDocItemWidget.
QStringList rowTitles(QListWidget *list)
{
    QStringList titles;
    for (int i = 0; i < list->count(); ++i)
        titles << static_cast<CMyDocItemWidget *>(list->itemWidget(list->item(i)))->title();
    return titles;
}

// Gives null when no row holds the id. The callers pass the result straight on to itemWidget() or
// itemClicked(), so they ask only for folders that the list must be showing.
QListWidgetItem *rowOf(QListWidget *list, qint64 id)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(explorerrole::Id).toLongLong() == id)
            return list->item(i);
    }
    return nullptr;
}

// Parsing the body lets the cases compare values rather than JSON text, so spacing does not
// matter. A body that is not JSON gives an invalid QVariant, which equals none of the expected
// lists.
QVariant bodyOf(const orvtest::RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).toVariant();
}

} // namespace

// Each case first loads the hub through the service fixture, then opens a dialog, drives it by its
// buttons, rows or check states, and reads the recorded requests. Where nothing may be sent, the
// case settles the replies before it looks, because a request still under way would otherwise go
// unnoticed. The document center and the message store are singletons shared by all cases; init()
// resets the first of them.
class TestDriveDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void movedDocumentsAreNeverOffered();
    void targetIsTheTickedRowElseTheCurrentFolder_data();
    void targetIsTheTickedRowElseTheCurrentFolder();
    void movingIntoTheSourceFolderSendsNothing();
    void replyForAnotherFolderChangesNothing();
    void projectMoveWaitsForTheRootFolder();
    void sendToProjectTakesOneTick();
    void sendToProjectWithoutTickKeepsTheDialog();
    void shareGoesToTheTickedColleagues();
    void memberTreeGroupsAndSelectAll();
    void reviewDecisionSendsAndTellsTheOpener_data();
    void reviewDecisionSendsAndTellsTheOpener();
    void reviewOfAnUncachedNoticeSendsNothing();
    void screenshotsOfTheDialogs();

private:
    QVariantList driveRoot() const;
    servicetest::ServiceFixture m_service;
};

void TestDriveDialogs::init()
{
    // A request that no case has scripted is answered with a failed envelope, so the dialogs' side
    // requests get a reply without each case listing them.
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    // The singleton outlives the case. Without the reset, folder 1 as listed by one case could
    // still be there when the next one opens its dialog.
    CDocumentCenter::instance()->resetForTesting();
}

void TestDriveDialogs::cleanup()
{
    // The dialogs ask for their people's pictures as they paint, and their
    // teardown may ask again: answered here by this case's service, not
    // refused once it has gone, with a tip up in the next case.
    QVERIFY(servicetest::settleReplies(m_service));
}

QVariantList TestDriveDialogs::driveRoot() const
{
    // The arguments are id, title and type, with the parent as an optional fourth. Type 0 is a
    // folder, so 31, 32 and 34 can be move targets, while 33 is a file.
    return {docMap(31, QStringLiteral("合同"), 0), docMap(32, QStringLiteral("照片"), 0),
        docMap(33, QStringLiteral("报价单.xlsx"), 3), docMap(34, QStringLiteral("归档"), 0)};
}

void TestDriveDialogs::movedDocumentsAreNeverOffered()
{
    // The folder is served before the dialog exists, because the rows are read right after show()
    // without waiting.
    QVERIFY(serveFolder(m_service, 1, driveRoot()));
    CMoveFileWidget dialog;
    // Of the four entries, 32 drops out as a folder being moved and 33 as a file, which leaves 31
    // and 34.
    dialog.setSource(1, {32, 33});
    dialog.setMode(0);
    dialog.show();
    auto *list = dialog.assistant()->currentList();
    // Folders only, and never a folder being moved.
    QCOMPARE(rowTitles(list), (QStringList {QStringLiteral("合同"), QStringLiteral("归档")}));
    // No row is ticked, yet the button is enabled: the folder being shown serves as the target
    // then.
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("btnMove"))->isEnabled());
}

void TestDriveDialogs::targetIsTheTickedRowElseTheCurrentFolder_data()
{
    // Zero in "ticked" stands for no tick and sends the case down the branch that opens folder 31
    // instead. "parentId" is a byte array because it is compared with a raw request header.
    QTest::addColumn<qint64>("ticked");
    QTest::addColumn<QByteArray>("parentId");
    QTest::newRow("ticked row") << qint64(34) << QByteArray("34");
    QTest::newRow("current folder") << qint64(0) << QByteArray("31");
}

void TestDriveDialogs::targetIsTheTickedRowElseTheCurrentFolder()
{
    QFETCH(qint64, ticked);
    QFETCH(QByteArray, parentId);
    QVERIFY(serveFolder(m_service, 1, driveRoot()));
    m_service.answer(kMovePath, "[]");
    CMoveFileWidget dialog;
    dialog.setSource(1, {33});
    dialog.setMode(0);
    dialog.show();
    CMoveAssistantBase *assistant = dialog.assistant();
    if (ticked != 0) {
        QListWidget *list = assistant->currentList();
        // A press on the row's own widget ticks it. Opening a folder goes by the list's
        // itemClicked signal, as the other branch does, so the two actions stay apart.
        QTest::mousePress(list->itemWidget(rowOf(list, ticked)), Qt::LeftButton);
    } else {
        // The spy has to exist before the click is emitted, or a slide that finishes early would
        // be missed.
        QSignalSpy slid(assistant, &CMoveAssistantBase::signal_slidefinished);
        emit assistant->currentList()->itemClicked(rowOf(assistant->currentList(), 31));
        QVERIFY(slid.wait());
        // The assistant has two lists that change places on a slide, so currentList() must be
        // asked again afterwards. The list now shown sits at the origin, and the one left behind
        // is parked exactly its own width to the left.
        QCOMPARE(assistant->currentList()->pos(), QPoint(0, 0));
        QCOMPARE(assistant->otherList()->pos(), QPoint(-assistant->otherList()->width(), 0));
        // The navigation bar has to follow the slide too: its last step is the folder just opened.
        QCOMPARE(dialog.findChild<CDirNavigateWidget *>()->storedPath().last().id, 31);
    }
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnMove")), Qt::LeftButton);
    const auto moves = m_service.requestsTo(kMovePath);
    // The target travels as a header, while the moved ids form the body as a JSON array of
    // strings, hence "33" and not the number.
    QCOMPARE(moves.first().header("parentId"), parentId);
    QCOMPARE(bodyOf(moves.first()), QVariant(QVariantList {QStringLiteral("33")}));
    QVERIFY(!dialog.isVisible());
}

void TestDriveDialogs::movingIntoTheSourceFolderSendsNothing()
{
    // With nothing ticked and no folder opened, the target is the current folder 1, which is also
    // the source passed to setSource().
    QVERIFY(serveFolder(m_service, 1, driveRoot()));
    CMoveFileWidget dialog;
    dialog.setSource(1, {33});
    dialog.setMode(0);
    dialog.show();
    // Puts up a known text first, so that the comparison below cannot be met by a tip left from
    // before.
    CTools::showTip(kNoTip);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnMove")), Qt::LeftButton);
    QCOMPARE(currentTip(), QStringLiteral("所选文件已在该文件夹中"));
    // The absence of a request proves something only once the outstanding replies are in.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(!servicetest::sentPaths(m_service).contains(kMovePath));
}

void TestDriveDialogs::replyForAnotherFolderChangesNothing()
{
    QVERIFY(serveFolder(m_service, 1, driveRoot()));
    CMoveFileWidget dialog;
    dialog.setSource(1, {33});
    dialog.setMode(0);
    dialog.show();
    CMoveAssistantBase *assistant = dialog.assistant();
    QSignalSpy slid(assistant, &CMoveAssistantBase::signal_slidefinished);
    // Only folder 1 has been served so far, so folder 34 opens with an empty list and waits for
    // its own children.
    emit assistant->currentList()->itemClicked(rowOf(assistant->currentList(), 34));
    QVERIFY(slid.wait());
    QCOMPARE(assistant->currentList()->count(), 0);
    // Folder 31's children arrive while 34 is shown.
    QVERIFY(serveFolder(m_service, 31, {docMap(41, QStringLiteral("子目录"), 0, 31)}));
    QCOMPARE(assistant->currentList()->count(), 0);
    // The counterpart to the check above: the same list does fill when the reply is for folder 34,
    // so the zero rows were not due to a list that had stopped listening.
    QVERIFY(serveFolder(m_service, 34, {docMap(42, QStringLiteral("2025"), 0, 34)}));
    QCOMPARE(rowTitles(assistant->currentList()), QStringList {QStringLiteral("2025")});
}

void TestDriveDialogs::projectMoveWaitsForTheRootFolder()
{
    QVERIFY(loadProjects(m_service));
    // For project 802 the root folder is not known at this point, so there is no folder to move
    // into and the button has to stay disabled, although a source and a document are set.
    CMoveFileWidget unknown;
    unknown.setSource(9100, {9101});
    unknown.setMode(1, 802);
    QVERIFY(!unknown.findChild<QPushButton *>(QStringLiteral("btnMove"))->isEnabled());

    // Scripted only now, so the second dialog gets an empty but successful listing for its folder.
    m_service.answer(pathOf(g_url_taskService_findTaskArcTreeByParent), R"({"count":0,"list":[]})");
    CMoveFileWidget known;
    // The source 9105 differs from the project's root 9100. The current folder must therefore come
    // from the project, not from the source, and the target differs from the source, so the button
    // is enabled.
    known.setSource(9105, {9101});
    known.setMode(1, 801);
    QCOMPARE(known.assistant()->currentFolderId(), 9100);
    QVERIFY(known.findChild<QPushButton *>(QStringLiteral("btnMove"))->isEnabled());
    // The first step of the path carries this fixed title.
    QCOMPARE(known.findChild<CDirNavigateWidget *>()->storedPath().first().name, QStringLiteral("文件"));
}

void TestDriveDialogs::sendToProjectTakesOneTick()
{
    QVERIFY(loadProjects(m_service));
    m_service.answer(kImportPath, "[]");
    // Mode 0 offers the projects as the only tab; the share case further down uses mode 1 for the
    // contacts.
    CSendFileWidget dialog;
    dialog.setMode(0);
    dialog.setDocumentIds({33, 34});
    dialog.show();
    auto *tabs = dialog.findChild<QTabWidget *>();
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("项目组"));
    QStandardItemModel *model = dialog.projectModel();
    // The sub-project is a row of its own right after its parent.
    QCOMPARE(model->rowCount(), 3);
    // The order of the two top projects is left open; only the sub-project's place after its
    // parent is fixed. With the parent in row 0 the child is in row 1 and the other project in row
    // 2; with the other project in row 0 the parent is in row 1 and the child in row 2.
    const int parent = model->item(0)->text() == QStringLiteral("新品研发") ? 0 : 1;
    const int other = parent == 0 ? 2 : 0;
    QCOMPARE(model->item(parent)->text(), QStringLiteral("新品研发"));
    QCOMPARE(model->item(parent, 1)->text(), QStringLiteral("3人"));
    QCOMPARE(model->item(parent + 1)->text(), QStringLiteral("样机试制"));
    QCOMPARE(model->item(parent + 1, 1)->text(), QStringLiteral("1人"));
    QCOMPARE(model->item(other)->text(), QStringLiteral("市场推广"));
    model->item(parent)->setCheckState(Qt::Checked);
    // The second tick must take the first one off: both rows were ticked, yet only 802 is reported
    // below. The import then goes to that one project, with both documents in a single request.
    model->item(other)->setCheckState(Qt::Checked);
    QCOMPARE(dialog.checkedProjectIds(), QList<qint64> {802});
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    const auto sent = m_service.requestsTo(kImportPath);
    QCOMPARE(sent.first().header("taskId"), QByteArray("802"));
    QCOMPARE(bodyOf(sent.first()), QVariant(QVariantList {QStringLiteral("33"), QStringLiteral("34")}));
    QVERIFY(!dialog.isVisible());
}

void TestDriveDialogs::sendToProjectWithoutTickKeepsTheDialog()
{
    QVERIFY(loadProjects(m_service));
    CSendFileWidget dialog;
    dialog.setMode(0);
    dialog.setDocumentIds({33});
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    // Unlike a successful send, a click without a ticked project leaves the dialog open, so the
    // choice can still be made.
    QVERIFY(dialog.isVisible());
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(!servicetest::sentPaths(m_service).contains(kImportPath));
}

void TestDriveDialogs::shareGoesToTheTickedColleagues()
{
    QVERIFY(loadContacts(m_service));
    m_service.answer(kSharePath, "true");
    CSendFileWidget dialog;
    dialog.setMode(1);
    dialog.setDocumentIds({33});
    dialog.show();
    auto *tabs = dialog.findChild<QTabWidget *>();
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("联系人"));
    auto *tree = dialog.findChild<CMembersTreeView *>(QStringLiteral("personTreeView"));
    // Fills the tree from the contacts loaded above. The rows are addressed by position below: row
    // 0 is the select-all row and the groups start at row 1.
    tree->reload();
    // Nobody ticked: nothing is shared and the dialog stays.
    CTools::showTip(kNoTip);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    // Any text other than the placeholder will do; the case pins that a tip appears, not its
    // wording.
    QVERIFY(currentTip() != kNoTip);
    QStandardItemModel *model = tree->itemModel();
    // Three ticks stand for two people, since one of them is listed in two groups.
    model->item(1)->child(1)->setCheckState(Qt::Checked); // 赵六 in 我的好友
    model->item(2)->child(0)->setCheckState(Qt::Checked); // 赵六 in 同事
    model->item(2)->child(1)->setCheckState(Qt::Checked); // 同事乙
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    const auto shares = m_service.requestsTo(kSharePath);
    // The request names each receiver once although one was ticked twice, so the three ticks give
    // two entries. An entry is made of the type number, an underscore and the user's id.
    QCOMPARE(servicetest::headerTexts(shares.first(), "resStrings"),
        (QStringList {QStringLiteral("10000003_2002"), QStringLiteral("10000003_2004")}));
    QCOMPARE(servicetest::headerTexts(shares.first(), "ids"), QStringList {QStringLiteral("33")});
    QVERIFY(!dialog.isVisible());
}

void TestDriveDialogs::memberTreeGroupsAndSelectAll()
{
    QVERIFY(loadContacts(m_service));
    // The tree is tested here without a dialog around it, so the signals and check states are its
    // own.
    CMembersTreeView tree;
    tree.reload();
    QStandardItemModel *model = tree.itemModel();
    QStringList groups;
    for (int i = 0; i < model->rowCount(); ++i)
        groups << model->item(i)->text();
    // Default friends first, strangers last.
    QCOMPARE(groups,
        (QStringList {QStringLiteral("全选"), QStringLiteral("我的好友 2人"), QStringLiteral("同事 2人"),
            QStringLiteral("陌生人 1人")}));
    QSignalSpy changes(&tree, &CMembersTreeView::signal_checkstatechanged);
    model->item(0)->setCheckState(Qt::Checked);
    // A tick on the select-all row reaches all 2 + 2 + 1 member rows, and the signal comes once
    // for each of them, with none extra for the groups or the select-all row.
    QCOMPARE(changes.count(), 5);
    QList<SelectInfo> checked;
    tree.checkedMembers(checked);
    // One entry per ticked row: somebody listed in two groups counts twice here. The merging seen
    // in the share case happens after this call.
    QCOMPARE(checked.size(), 5);
    QCOMPARE(model->item(0)->checkState(), Qt::Checked);
    // One member less clears the select-all row but must not spread from there to the others, so
    // the first friend stays ticked. Ticking the missing member again completes the set and brings
    // the select-all tick back.
    model->item(2)->child(1)->setCheckState(Qt::Unchecked);
    QCOMPARE(model->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(model->item(1)->child(0)->checkState(), Qt::Checked);
    model->item(2)->child(1)->setCheckState(Qt::Checked);
    QCOMPARE(model->item(0)->checkState(), Qt::Checked);
}

void TestDriveDialogs::reviewDecisionSendsAndTellsTheOpener_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("opinion");
    // The mode is also the status number that is sent. Mode 1 is neither of the two decisions: the
    // dialog shows the same texts as for approval but still reports and sends 1.
    QTest::newRow("approve") << 2 << QStringLiteral("同意审核") << QStringLiteral("同意") << QString();
    QTest::newRow("reject") << 3 << QStringLiteral("拒绝审核") << QStringLiteral("拒绝")
                            << QStringLiteral("请补充第三季度的数据");
    QTest::newRow("other mode keeps the texts")
        << 1 << QStringLiteral("同意审核") << QStringLiteral("同意") << QString();
}

void TestDriveDialogs::reviewDecisionSendsAndTellsTheOpener()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(QString, button);
    QFETCH(QString, opinion);
    // The notice ties audit id 77 to document 9101. The dialog is given only the 77, so the
    // document id in the request must come from this cached notice.
    m_service.answer(pathOf(g_url_systemMessageService_findTaskMessage),
        R"({"arcAuditBeanListObj":{"count":1,"list":[{"id":77,"taskId":801,"arcId":9101,"fileName":"预算.xlsx","arcStatus":1}]},
            "taskBehListObj":{"count":0,"list":[]}})");
    // Loading runs asynchronously and the dialog looks the notice up on the click, so the case
    // waits for the store's signal before it opens the dialog.
    QSignalSpy notices(CMessageDB::instance(), &CMessageDB::signal_getprojectmessage);
    CMessageDB::instance()->GetMessages(3, false);
    QVERIFY(notices.wait());
    m_service.answer(kStatusPath, "true");
    CJudgeWindow dialog;
    dialog.setMode(mode);
    dialog.setAuditId(77);
    dialog.show();
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(), title);
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->text(), button);
    dialog.findChild<QTextEdit *>(QStringLiteral("messageTextEdit"))->setPlainText(opinion);
    // The opener learns of the decision only through this signal: exactly once, with the mode, the
    // audit id and the opinion, which is empty when nothing was written.
    QSignalSpy judged(&dialog, &CJudgeWindow::signal_judgeinfo);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QCOMPARE(judged.count(), 1);
    QCOMPARE(judged.first(), (QVariantList {mode, qint64(77), opinion}));
    const auto sent = m_service.requestsTo(kStatusPath);
    QCOMPARE(sent.first().header("arcId"), QByteArray("9101"));
    QCOMPARE(sent.first().header("arcStatus"), QByteArray::number(mode));
    QCOMPARE(servicetest::headerText(sent.first(), "opinion"), opinion);
    QVERIFY(!dialog.isVisible());
}

void TestDriveDialogs::reviewOfAnUncachedNoticeSendsNothing()
{
    CJudgeWindow dialog;
    dialog.setMode(2);
    // The id differs from the 77 that the review case puts into the shared message store, so the
    // result does not depend on which case runs first.
    dialog.setAuditId(78);
    dialog.show();
    QSignalSpy judged(&dialog, &CJudgeWindow::signal_judgeinfo);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    // The dialog closes as after a decision, but without a document id there is nothing to send,
    // and the opener is told nothing.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(judged.count(), 0);
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(!servicetest::sentPaths(m_service).contains(kStatusPath));
}

void TestDriveDialogs::screenshotsOfTheDialogs()
{
    // All data is loaded before the first dialog opens, so the pictures show filled lists rather
    // than ones still waiting for a reply.
    QVERIFY(serveFolder(m_service, 1, driveRoot()));
    QVERIFY(loadContacts(m_service));
    QVERIFY(loadProjects(m_service));
    CMoveFileWidget move;
    move.setSource(1, {33});
    move.setMode(0);
    move.show();
    // A window that is not exposed yet may not have been painted, so each picture waits for its
    // own window.
    QVERIFY(QTest::qWaitForWindowExposed(&move));
    QVERIFY(orvtest::saveWindowShot(&move, QStringLiteral("documents_move_dialog")));
    CSendFileWidget send;
    send.setMode(0);
    send.show();
    QVERIFY(QTest::qWaitForWindowExposed(&send));
    QVERIFY(orvtest::saveWindowShot(&send, QStringLiteral("documents_send_to_project")));
    CSendFileWidget share;
    share.setMode(1);
    share.show();
    QVERIFY(QTest::qWaitForWindowExposed(&share));
    QVERIFY(orvtest::saveWindowShot(&share, QStringLiteral("documents_share_to_colleagues")));
    // No audit id is set, since the button is not pressed here; only the looks of the reject mode
    // count.
    CJudgeWindow judge;
    judge.setMode(3);
    judge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&judge));
    QVERIFY(orvtest::saveWindowShot(&judge, QStringLiteral("documents_review_decision")));
}

// The class is declared in a .cpp file, so the moc output has to be included here, after the
// declaration it refers to.
ORV_TEST_CLASS(TestDriveDialogs, "net");
#include "tst_drivedialogs.moc"
