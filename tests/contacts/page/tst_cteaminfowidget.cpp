// The chat-group information dialog: it fills from the detail answer of its
// own record only, shows the manager's buttons to the manager alone, renames
// with every other field kept, sends member changes that never name the user
// and nothing when unchanged, and leaves through the quit request.
#include "contactsfixture.h"

#include <app/mainpages/windowopeners.h>
#include <contacts/cteaminfowidget.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/pickers/cpersonshowwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/clineedit.h>

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

using namespace contactstest;

namespace {

// Several tests check that one of these paths was never requested. A path that no longer matched
// the product would let those checks pass for nothing; the tests that count one request to the
// same constant catch that.
const QString kDetailPath = QStringLiteral("/tc/taskService/findTaskBOById");
const QString kUpdatePath = QStringLiteral("/tc/taskService/updateTaskDynamic");
const QString kMembersPath = QStringLiteral("/tc/taskMemberService/updateTaskMember");
const QString kQuitPath = QStringLiteral("/tc/taskService/quitIMTeam");

// In these records relationType 1 marks the manager and 2 an ordinary member.
QVariantMap member(qint64 id, const QString &name, int relation)
{
    return {{"resourceId", id}, {"personName", name}, {"relationType", relation}};
}

// Group 601 (chat 9002) managed by `manager`, with the user, 2001 and 2004.
QVariantMap groupRecord(qint64 manager, const QString &title = QStringLiteral("周末羽毛球"))
{
    // Descriptive fields hold real values so that the rename test can tell a kept field from a
    // dropped one. Each participant is named once, while memberBeans below repeats the manager:
    // with manager 2001 the beans run 2001, the user, 2001, 2004.
    QVariantMap summary {{"id", 601}, {"title", title}, {"teamId", "9002"}, {"tcategory", 4},
        {"manager", manager}, {"createDate", "2026-11-03 14:25:00"}, {"description", "每周六下午"},
        {"startDate", "2026-11-01"}, {"endDate", "2027-01-31"}, {"important", 1},
        {"participant", QVariantList {kUserId, 2001, 2004}}};
    return {{"summaryBean", summary},
        {"memberBeans",
            QVariantList {member(manager, QStringLiteral("负责人"), 1),
                member(kUserId, QStringLiteral("我自己"), 2), member(2001, QStringLiteral("王磊"), 2),
                member(2004, QStringLiteral("陈思远"), 2)}}};
}

QVariantMap bodyOf(const orvtest::RecordedRequest &request)
{
    // A body that is not JSON gives an empty map, so the comparisons in the caller fail on missing
    // values instead of crashing.
    return QJsonDocument::fromJson(request.body).toVariant().toMap();
}

// Ids become text, so a body may carry them as numbers or strings. The sort is by text, not by
// value, so expected lists must be written in text order. A missing field gives an empty list,
// equal to an expected "none".
QStringList idTexts(const QVariant &value)
{
    QStringList texts;
    for (const QVariant &id : value.toList())
        texts << id.toString();
    texts.sort();
    return texts;
}

} // namespace

class TestTeamInfoWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around every data row, so each row loads its contacts and
    // groups again and opens a dialog of its own.
    void init();
    void cleanup();
    void zeroIdsAskNothing();
    void aGroupTheListLacksIsAskedForWithTheList_data();
    void aGroupTheListLacksIsAskedForWithTheList();
    void managerButtonsAndDate_data();
    void managerButtonsAndDate();
    void anotherRecordsAnswerChangesNothing();
    void renameKeepsEveryOtherField();
    void memberChangeNeverNamesTheUser_data();
    void memberChangeNeverNamesTheUser();
    void leavingQuitsAndCloses();
    void manyMembersScrollOnlyDownAndShowFiveWholeColumns_data();
    void manyMembersScrollOnlyDownAndShowFiveWholeColumns();
    void screenshot();

private:
    // Gives the dialog also held in m_dialog, or null when no detail answer came in time; callers
    // verify it before use.
    CTeamInfoWidget *openFilled(qint64 manager);
    ServiceData m_data;
    // Becomes null by itself if the dialog is destroyed on closing, which keeps the delete in
    // cleanup from freeing it twice.
    QPointer<CTeamInfoWidget> m_dialog;
};

void TestTeamInfoWidget::init()
{
    // The service must be up before the contacts and groups are loaded from it. Group 601 is then
    // the one chat group in the list, which openFilled relies on.
    QVERIFY(m_data.start());
    QVERIFY(m_data.loadContacts());
    QVERIFY(m_data.loadChatGroups(
        {chatGroup(601, QStringLiteral("周末羽毛球"), 9002, QStringLiteral("我自己"))}));
    // An opener that makes no window. It is set outside this object and would outlast the test, so
    // cleanup takes it away again.
    windowopeners::setTeamToProject(
        [](QWidget *, qint64, const QString &, const QVariant &) { return static_cast<QWidget *>(nullptr); });
}

void TestTeamInfoWidget::cleanup()
{
    delete m_dialog;
    windowopeners::setTeamToProject(nullptr);
}

CTeamInfoWidget *TestTeamInfoWidget::openFilled(qint64 manager)
{
    // The answer is laid down before the dialog asks, and the spy below is made before showGroup,
    // so that a quick reply cannot slip past the wait.
    m_data.service.answer(kDetailPath, servicetest::ServiceFixture::json(groupRecord(manager)));
    m_dialog = new CTeamInfoWidget;
    m_dialog->show();
    QSignalSpy detail(CChatGroupManager::instance(), &CChatGroupManager::signal_response_gettlzdetail);
    m_dialog->showGroup(601, CTeamInfoWidget::ChatGroupKind);
    if (!detail.wait())
        return nullptr;
    return m_dialog;
}

void TestTeamInfoWidget::zeroIdsAskNothing()
{
    CTeamInfoWidget dialog;
    dialog.showGroup(0, CTeamInfoWidget::ChatGroupKind);
    dialog.showGroupByTeamKey(0, CTeamInfoWidget::ChatGroupKind);
    // A record the cache does not know is not asked for either.
    dialog.showGroup(999, CTeamInfoWidget::ChatGroupKind);
    // Requests go out asynchronously; without settling first, one still on its way would be missed
    // and the check below would pass too early. Only the detail path is checked, so a request for
    // the group list is allowed.
    QVERIFY(servicetest::settleReplies(m_data.service));
    QVERIFY(!servicetest::sentPaths(m_data.service).contains(kDetailPath));
}

void TestTeamInfoWidget::aGroupTheListLacksIsAskedForWithTheList_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("listHasIt");
    QTest::newRow("by chat key, the list has it now") << true << true;
    QTest::newRow("by id, the list has it now") << false << true;
    QTest::newRow("by chat key, the list lacks it still") << true << false;
}

void TestTeamInfoWidget::aGroupTheListLacksIsAskedForWithTheList()
{
    QFETCH(bool, byKey);
    QFETCH(bool, listHasIt);
    // Group 603 (chat 9003) came after the list in memory, or its list failed.
    QVariantList groups {chatGroup(601, QStringLiteral("周末羽毛球"), 9002, QStringLiteral("我自己"))};
    if (listHasIt)
        groups << chatGroup(603, QStringLiteral("读书会"), 9003, QStringLiteral("我自己"));
    // This changes only what the service will say next. The list that init loaded still lacks 603,
    // which is the state the test needs.
    m_data.service.answer(kChatGroupsPath,
        servicetest::ServiceFixture::json(QVariantMap {{"count", groups.size()}, {"list", groups}}));
    QVariantMap record = groupRecord(kUserId, QStringLiteral("读书会"));
    // toMap gives a copy, so the changed summary has to be inserted back into the record. Its id
    // and teamId must be those of 603, since the dialog ignores the details of another record.
    QVariantMap summary = record.value("summaryBean").toMap();
    summary.insert("id", 603);
    summary.insert("teamId", "9003");
    record.insert("summaryBean", summary);
    // The details are ready even in the row whose list lacks 603, so a count of zero there means
    // they were not asked for.
    m_data.service.answer(kDetailPath, servicetest::ServiceFixture::json(record));
    // Requests left over from init must finish before the baseline is taken, or they would be
    // counted as the dialog's. The baseline is needed because init has already fetched the list.
    QVERIFY(servicetest::settleReplies(m_data.service));
    const int listsBefore = m_data.service.server.requestsTo(kChatGroupsPath).size();

    m_dialog = new CTeamInfoWidget;
    m_dialog->show();
    if (byKey)
        m_dialog->showGroupByTeamKey(9003, CTeamInfoWidget::ChatGroupKind);
    else
        m_dialog->showGroup(603, CTeamInfoWidget::ChatGroupKind);
    QVERIFY(servicetest::settleReplies(m_data.service));
    // The name arrives only after two answers in turn, the list and then the details, so it is
    // polled for.
    if (listHasIt)
        QTRY_COMPARE(
            m_dialog->findChild<QLabel *>(QStringLiteral("label_name"))->text(), QStringLiteral("读书会"));
    // Settles once more after the name has come, to catch a second list request that the first
    // arrival might set off.
    QVERIFY(servicetest::settleReplies(m_data.service));
    // One list, never a loop of them; the details only of a group it found.
    QCOMPARE(m_data.service.server.requestsTo(kChatGroupsPath).size(), listsBefore + 1);
    QCOMPARE(m_data.service.server.requestsTo(kDetailPath).size(), listHasIt ? 1 : 0);
    // With no group found the record keeps the id 0. The casts give both sides of the comparison
    // the same type.
    QCOMPARE(m_dialog->record().summaryBean.id, listHasIt ? qint64(603) : qint64(0));
}

void TestTeamInfoWidget::managerButtonsAndDate_data()
{
    QTest::addColumn<qint64>("manager");
    QTest::addColumn<bool>("managerButtons");
    // The column is declared as qint64 and Qt Test insists on exactly that type, hence the casts.
    QTest::newRow("the user manages") << qint64(kUserId) << true;
    QTest::newRow("someone else manages") << qint64(2001) << false;
}

void TestTeamInfoWidget::managerButtonsAndDate()
{
    QFETCH(qint64, manager);
    QFETCH(bool, managerButtons);
    CTeamInfoWidget *dialog = openFilled(manager);
    QVERIFY(dialog);
    // isVisible is true only when the parents are shown as well, which openFilled sees to by
    // showing the dialog first.
    QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("Btn_edit"))->isVisible(), managerButtons);
    QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("Btn_toProject"))->isVisible(), managerButtons);
    QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("Btn_Del"))->isVisible());
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label_name"))->text(), QStringLiteral("周末羽毛球"));
    // A discussion group shows the time of day too.
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label_time"))->text(),
        QStringLiteral("2026-11-03 14:25"));
    // Each id once, although the manager stands twice in the record's memberBeans.
    QCOMPARE(dialog->knownMemberIds(), (QList<qint64> {kUserId, 2001, 2004}));
}

void TestTeamInfoWidget::anotherRecordsAnswerChangesNothing()
{
    CTeamInfoWidget *dialog = openFilled(kUserId);
    QVERIFY(dialog);
    QVariantMap other = groupRecord(kUserId, QStringLiteral("别的群"));
    QVariantMap summary = other.value("summaryBean").toMap();
    summary.insert("id", 602);
    other.insert("summaryBean", summary);
    m_data.service.answer(kDetailPath, servicetest::ServiceFixture::json(other));
    QSignalSpy detail(CChatGroupManager::instance(), &CChatGroupManager::signal_response_gettlzdetail);
    // Asked through the shared manager, not the dialog. Its signal announces answers for any
    // group, so the open dialog has to tell by the id that 602 is not its own.
    CChatGroupManager::instance()->FindTaskBOById(602);
    QVERIFY(detail.wait());
    // Proves that the answer for 602 really came; without it an unchanged name would say nothing.
    QCOMPARE(detail.last().at(0).toLongLong(), qint64(602));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label_name"))->text(), QStringLiteral("周末羽毛球"));
}

void TestTeamInfoWidget::renameKeepsEveryOtherField()
{
    CTeamInfoWidget *dialog = openFilled(kUserId);
    QVERIFY(dialog);
    auto *editor = dialog->findChild<CLineEdit *>(QStringLiteral("lineEdit"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Btn_edit")), Qt::LeftButton);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("周末羽毛球"));

    // Empty: the editor stays. The same name: nothing is sent.
    editor->setText(QStringLiteral("  "));
    // The signal is emitted directly, so the test does not depend on keyboard focus. Two blanks
    // count as an empty name.
    emit editor->editingFinished();
    QVERIFY(editor->isVisible());
    editor->setText(QStringLiteral("周末羽毛球"));
    emit editor->editingFinished();
    QVERIFY(!editor->isVisible());
    QVERIFY(servicetest::settleReplies(m_data.service));
    QVERIFY(!servicetest::sentPaths(m_data.service).contains(kUpdatePath));

    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Btn_edit")), Qt::LeftButton);
    editor->setText(QStringLiteral("周日羽毛球"));
    emit editor->editingFinished();
    // Checked straight after the signal with no wait between, so the label takes the new name
    // without waiting for the service's answer.
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label_name"))->text(), QStringLiteral("周日羽毛球"));
    const auto sent = m_data.service.requestsTo(kUpdatePath);
    // A line edit can report editingFinished again when it loses focus, as on hiding; the rename
    // must still go out once.
    QCOMPARE(sent.size(), 1);
    // The header names the title as the one changed field, while the body below carries the whole
    // record.
    QCOMPARE(servicetest::headerText(sent.first(), "updateFields"), QStringLiteral("title"));
    const QVariantMap body = bodyOf(sent.first());
    QCOMPARE(body.value("id").toString(), QStringLiteral("601"));
    QCOMPARE(body.value("title").toString(), QStringLiteral("周日羽毛球"));
    QCOMPARE(body.value("description").toString(), QStringLiteral("每周六下午"));
    QCOMPARE(body.value("startDate").toString(), QStringLiteral("2026-11-01"));
    QCOMPARE(body.value("endDate").toString(), QStringLiteral("2027-01-31"));
    QCOMPARE(body.value("manager").toString(), QString::number(kUserId));
    QCOMPARE(body.value("important").toString(), QStringLiteral("1"));
    QCOMPARE(idTexts(body.value("participant")),
        (QStringList {QString::number(kUserId), QStringLiteral("2001"), QStringLiteral("2004")}));
}

void TestTeamInfoWidget::memberChangeNeverNamesTheUser_data()
{
    QTest::addColumn<QStringList>("panel");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("removed");
    // The panel is the complete new choice, compared with the members 2001 and 2004 and the user.
    // Here 2003 is the only newcomer, and the user, though on the panel, is not sent as added.
    QTest::newRow("one added, the user on the panel") << QStringList {QString::number(kUserId), "2001",
        "2004", "2003"} << QStringList {"2003"} << QStringList {};
    // The panel lacks both 2004 and the user, yet only 2004 may appear under "delete".
    QTest::newRow("one removed, the user not on the panel")
        << QStringList {"2001"} << QStringList {} << QStringList {"2004"};
    QTest::newRow("unchanged") << QStringList {"2001", "2004"} << QStringList {} << QStringList {};
}

void TestTeamInfoWidget::memberChangeNeverNamesTheUser()
{
    QFETCH(QStringList, panel);
    QFETCH(QStringList, added);
    QFETCH(QStringList, removed);
    CTeamInfoWidget *dialog = openFilled(kUserId);
    QVERIFY(dialog);
    QList<SelectInfo> picked;
    for (const QString &id : panel)
        picked.append({id.toLongLong(), 0, id});
    // The slot is called by name, so the argument type must match its signature, reference
    // included. The call has to be direct, because a non-const reference cannot be queued; a
    // failed lookup returns false and fails the test.
    QVERIFY(QMetaObject::invokeMethod(
        dialog->membersWidget(), "onAddPerson", Qt::DirectConnection, Q_ARG(QList<SelectInfo> &, picked)));
    // The unchanged row ends here, since the checks below expect one request.
    if (added.isEmpty() && removed.isEmpty()) {
        QVERIFY(servicetest::settleReplies(m_data.service));
        QVERIFY(m_data.service.server.requestsTo(kMembersPath).isEmpty());
        return;
    }
    const auto sent = m_data.service.requestsTo(kMembersPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(servicetest::headerText(sent.first(), "taskId"), QStringLiteral("601"));
    const QVariantMap body = bodyOf(sent.first());
    QCOMPARE(idTexts(body.value("add")), added);
    QCOMPARE(idTexts(body.value("delete")), removed);
}

void TestTeamInfoWidget::leavingQuitsAndCloses()
{
    // Managed by 2001, so the user leaves as an ordinary member.
    CTeamInfoWidget *dialog = openFilled(2001);
    QVERIFY(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Btn_Del")), Qt::LeftButton);
    CWarnWidget *warn = openWarning();
    QVERIFY(warn);
    // Nothing is asked to quit until the warning is confirmed; the signal stands for its OK
    // button.
    emit warn->signal_okclicked();
    const auto sent = m_data.service.requestsTo(kQuitPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(servicetest::headerText(sent.first(), "taskId"), QStringLiteral("601"));
    // The dialog may be destroyed or merely hidden by now, so only the guarded pointer is used,
    // not the plain one above.
    QVERIFY(m_dialog.isNull() || !m_dialog->isVisible());
}

void TestTeamInfoWidget::manyMembersScrollOnlyDownAndShowFiveWholeColumns_data()
{
    QTest::addColumn<int>("members");
    QTest::newRow("a page of chips") << 4;
    QTest::newRow("more than a page") << 28;
}

void TestTeamInfoWidget::manyMembersScrollOnlyDownAndShowFiveWholeColumns()
{
    QFETCH(int, members);
    QVariantMap record = groupRecord(kUserId);
    QVariantList beans = record.value("memberBeans").toList();
    // The record already has four beans, so the first row adds none and the second adds 24, with
    // ids 3004 to 3027.
    for (int i = beans.size(); i < members; ++i)
        beans << member(3000 + i, QStringLiteral("成员%1").arg(i), 2);
    record.insert("memberBeans", beans);
    m_data.service.answer(kDetailPath, servicetest::ServiceFixture::json(record));
    m_dialog = new CTeamInfoWidget;
    m_dialog->show();
    QSignalSpy detail(CChatGroupManager::instance(), &CChatGroupManager::signal_response_gettlzdetail);
    m_dialog->showGroup(601, CTeamInfoWidget::ChatGroupKind);
    QVERIFY(detail.wait());
    // Column positions and bar visibility are meaningful only once the window has been laid out on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    auto *table = m_dialog->membersWidget()->findChild<QTableWidget *>();
    QVERIFY(table);
    QTRY_COMPARE(table->verticalScrollBar()->isVisible(), members > 10);
    // Nothing to scroll sideways, and the last column whole beside the bar.
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    // A hidden bar can still hold an offset, so its value is checked too.
    QCOMPARE(table->horizontalScrollBar()->value(), 0);
    const int last = table->columnCount() - 1;
    // Five columns of 72 put the last one at 288, ending at 360. The viewport leaves out the
    // vertical bar, so the check below demands 360 free beside it.
    QCOMPARE(table->columnViewportPosition(last), 4 * 72);
    QVERIFY2(table->columnViewportPosition(last) + table->columnWidth(last) <= table->viewport()->width(),
        qPrintable(QString::number(table->viewport()->width())));
    // The grid starts where the head starts, inside the dialog.
    const QRect grid(table->mapTo(m_dialog, QPoint(0, 0)), table->size());
    // Both rectangles are mapped into the dialog's coordinates, as the table and the line may have
    // different parents.
    const QRect line(m_dialog->findChild<QFrame *>(QStringLiteral("line"))->mapTo(m_dialog, QPoint(0, 0)),
        m_dialog->findChild<QFrame *>(QStringLiteral("line"))->size());
    QCOMPARE(grid.left(), line.left());
    QCOMPARE(line.width(), 5 * 72);
    QVERIFY(m_dialog->rect().contains(grid));
}

void TestTeamInfoWidget::screenshot()
{
    CTeamInfoWidget *dialog = openFilled(kUserId);
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->size(), QSize(400, 600));
    // The name line lays out again for the filled name.
    auto *name = dialog->findChild<QLabel *>(QStringLiteral("label_name"));
    // Setting the text only schedules a new layout, so the label may be too narrow for a moment
    // and the picture would show the name cut.
    QTRY_VERIFY(name->width() >= name->sizeHint().width());
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("contacts_team_info")));
}

ORV_TEST_CLASS(TestTeamInfoWidget, "net");
#include "tst_cteaminfowidget.moc"
