// The document permission dialog over the real document hub and projects
// manager against the loopback service: which members get a row, how the
// row and header switches hold together, what a confirmation sends on each
// page, and the answers it takes.
#include "tipcheck.h"

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/documents/cdocumentcenter.h>
#include <data/projects/cprojectmanager.h>
#include <documents/permissions/cpermissionsettingwidget.h>
#include <documents/permissions/creadonlyitemwidget.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/controls/cstatebutton.h>

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace doctest;

namespace {

// Doubles as the document's parentId in open(), so the document sits directly under the project
// and not in a folder of it.
constexpr qint64 kProject = 4200;
constexpr qint64 kArc = 4201;
constexpr qint64 kOwner = 31; // the document's uploader
// open() scripts its answer on this path and the failed-read test later replaces the answer on the
// same path, so both must spell it alike.
const QString kGetPath = QStringLiteral("/tc/taskAuthorityService/findArcPrivilegeList");

// Builds one entry of memberBeans. The id goes in as text and comes back from a row as a number:
// "41" here is 41 in memberId(). The relation is what the row tests vary: 2 and 3 earn a row
// there, while 0, 1, 12 and 13 do not.
QVariantMap member(qint64 id, int relation, const QString &name)
{
    return {{QStringLiteral("resourceId"), QString::number(id)}, {QStringLiteral("relationType"), relation},
        {QStringLiteral("personName"), name}};
}

// Sends a real press and release, so the new state comes out of the button's own mouse handling
// and not from a setter. The button must exist, so the object name given to switchOf() has to
// match one in the row.
void click(CStateButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Finds a switch by its object name, null when the row has no such child. The header is a row of
// the same class but its switches have other names: btnAllKj and btnAllZd where a member row has
// btnKj and btnZd.
CStateButton *switchOf(CReadOnlyItemWidget *row, const char *name)
{
    return row->findChild<CStateButton *>(QLatin1String(name));
}

} // namespace

// Most tests here build a dialog, hand it to open() with a member list and a scripted permission
// answer, then click switches and read the column states back. The row test needs no dialog and
// works on a bare row.
class TestPermissions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void membersWithASayGetOneRowEach();
    void rowSwitchesKeepReadOnlyWithVisible_data();
    void rowSwitchesKeepReadOnlyWithVisible();
    void headerSetsAColumnForAll_data();
    void headerSetsAColumnForAll();
    void confirmationSendsWhatThePageShows_data();
    void confirmationSendsWhatThePageShows();
    void answersForAnotherDocumentAreIgnored();
    void readOnlyForAllKeepsHiddenMembersHidden();
    void failedReadEndsTheWaitAndReadsAgain_data();
    void failedReadEndsTheWaitAndReadsAgain();
    void screenshot();

private:
    // The project with its members and the document, cached; a dialog on it.
    void open(CPermissionSettingWidget &dialog, const QVariantList &members, const QByteArray &privileges);

    // Shared by the whole class and started again by init(), so a test has to script what it needs
    // itself, mostly through open().
    servicetest::ServiceFixture m_service;
};

void TestPermissions::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    // The hub is a singleton and the tests reuse the same project and document ids, so without
    // this a document cached by one test would still be there in the next.
    CDocumentCenter::instance()->resetForTesting();
}

// Works in three steps whose order matters: the project with its members, then the document list,
// then the dialog's own read of the permissions. The first two must have arrived before the dialog
// is given its ids, because it builds its rows from what the project manager and the hub hold. An
// empty privileges argument makes the third step fail on purpose.
void TestPermissions::open(
    CPermissionSettingWidget &dialog, const QVariantList &members, const QByteArray &privileges)
{
    m_service.answer(pathOf(g_url_taskService_findTaskBOById),
        servicetest::ServiceFixture::json(
            QVariantMap {{QStringLiteral("summaryBean"),
                             QVariantMap {{QStringLiteral("id"), QString::number(kProject)},
                                 {QStringLiteral("title"), QStringLiteral("年度财务审计")},
                                 {QStringLiteral("tcategory"), 1}}},
                {QStringLiteral("memberBeans"), members}}));
    // The spy exists before the request goes out, so an answer cannot slip past between the two.
    // wait() gives false when none comes in time.
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(kProject);
    QVERIFY(detail.wait());
    // One document whose ownerId is kOwner. That id is what keeps member 31 without a row in the
    // member test, although his relation is 2 like that of member 41, who gets one.
    m_service.answer(pathOf(g_url_taskService_findTaskArcTreeByParent),
        servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("count"), 1},
            {QStringLiteral("list"),
                QVariantList {QVariantMap {{QStringLiteral("id"), QString::number(kArc)},
                    {QStringLiteral("title"), QStringLiteral("审计报告.docx")}, {QStringLiteral("atype"), 2},
                    {QStringLiteral("parentId"), QString::number(kProject)},
                    {QStringLiteral("ownerId"), QString::number(kOwner)}}}}}));
    QSignalSpy listed(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojectdoc);
    CDocumentCenter::instance()->requestProjectFolderDocuments(0, kProject, kProject, 0, 30);
    QVERIFY(listed.wait());
    // No privileges means a refused read. The message is the text the "failed read" case later
    // expects as the tip, so the two strings have to stay equal.
    if (privileges.isEmpty())
        m_service.answerEnvelope(kGetPath, R"({"code":500,"message":"权限服务暂不可用","data":null})");
    else
        m_service.answer(kGetPath, privileges);
    // The dialog hears the read from the document hub, as this does.
    QObject context;
    // Counts the end of the read whichever way it goes, so open() returns after a refusal as well
    // as after an answer.
    int read = 0;
    // The connections are tied to context, a local declared in this function. When open() returns
    // it is destroyed and they go with it, so no lambda is left holding a reference to the dead
    // counter.
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_arcPermission, &context,
        [&read](qlonglong, const ArcPrivilegeBean &) { ++read; });
    // Adds 1 for a refused permission read and 0 for a refusal of another type, which therefore
    // cannot end the wait early.
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_request_refused, &context,
        [&read](
            int type, const QVariant &, const QString &) { read += type == MethodType_GetArcPermission; });
    // The project is set first because setArcId() is what starts the read; the failed-read test
    // calls it alone to read a second time.
    dialog.setOwner(kProject, 0);
    dialog.setArcId(kArc);
    QTRY_COMPARE(read, 1);
}

// Ten entries give two rows. The user and the uploader are left out by id, and 42 to 45 by their
// relations 0, 1, 12 and 13. The last two entries repeat earlier ids: 41 does not get a second
// row, and 42 stays out although relation 3 alone earns 46 a row, so the first entry of an id
// decides.
void TestPermissions::membersWithASayGetOneRowEach()
{
    CPermissionSettingWidget dialog;
    open(dialog,
        {member(servicetest::kUserId, 2, QStringLiteral("我")), member(kOwner, 2, QStringLiteral("上传者")),
            member(41, 2, QStringLiteral("李娜")), member(42, 0, QStringLiteral("零")),
            member(43, 1, QStringLiteral("一")), member(44, 12, QStringLiteral("十二")),
            member(45, 13, QStringLiteral("十三")), member(46, 3, QStringLiteral("赵强")),
            member(41, 3, QStringLiteral("李娜又一次")), member(42, 3, QStringLiteral("零又一次"))},
        R"({"authorityType":0,"privilegeList":[]})");
    QList<qint64> ids;
    for (CReadOnlyItemWidget *row : dialog.memberRows())
        ids << row->memberId();
    // The list comparison also fixes the order of the rows, which follows the order of the
    // members.
    QCOMPARE(ids, (QList<qint64> {41, 46}));
    // The privilege list is empty, so both rows take the default of visible and editable, and the
    // header sums that up as 1 and 0.
    QCOMPARE(dialog.headerRow()->columnState(CReadOnlyItemWidget::Visible), 1);
    QCOMPARE(dialog.headerRow()->columnState(CReadOnlyItemWidget::ReadOnly), 0);

    // With no rows the header shows both columns off: an empty dialog does not count as "visible
    // to all". The answer also lacks the privilegeList key, where the one above has an empty list.
    CPermissionSettingWidget nobody;
    open(nobody, {member(servicetest::kUserId, 2, QStringLiteral("我"))}, R"({"authorityType":0})");
    QVERIFY(nobody.memberRows().isEmpty());
    QCOMPARE(nobody.headerRow()->columnState(CReadOnlyItemWidget::Visible), 0);
    QCOMPARE(nobody.headerRow()->columnState(CReadOnlyItemWidget::ReadOnly), 0);
}

// btnKj is the row's Visible switch and btnZd its ReadOnly switch. No case ends with a member who
// is hidden and read-only at once; that pair is the state the two switches keep each other out of.
void TestPermissions::rowSwitchesKeepReadOnlyWithVisible_data()
{
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("readOnly");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("visibleAfter");
    QTest::addColumn<int>("readOnlyAfter");
    QTest::newRow("read-only on turns visible on") << 0 << 0 << "btnZd" << 1 << 1;
    QTest::newRow("visible off turns read-only off") << 1 << 1 << "btnKj" << 0 << 0;
    QTest::newRow("read-only off keeps visible") << 1 << 1 << "btnZd" << 1 << 0;
    QTest::newRow("visible on keeps read-only off") << 0 << 0 << "btnKj" << 1 << 0;
}

void TestPermissions::rowSwitchesKeepReadOnlyWithVisible()
{
    QFETCH(int, visible);
    QFETCH(int, readOnly);
    QFETCH(QString, clicked);
    QFETCH(int, visibleAfter);
    QFETCH(int, readOnlyAfter);
    CReadOnlyItemWidget row;
    row.setMemberId(41);
    row.show();
    row.setColumnState(CReadOnlyItemWidget::Visible, visible);
    row.setColumnState(CReadOnlyItemWidget::ReadOnly, readOnly);
    // Made after the starting states are set, so a signal sent by that setup is not counted.
    QSignalSpy changed(&row, &CReadOnlyItemWidget::signal_permstatechanged);
    click(switchOf(&row, qPrintable(clicked)));
    QCOMPARE(row.columnState(CReadOnlyItemWidget::Visible), visibleAfter);
    QCOMPARE(row.columnState(CReadOnlyItemWidget::ReadOnly), readOnlyAfter);
    // One click gives one signal even when both columns move. Its second argument names the switch
    // that was clicked, 2 for btnZd and 1 for btnKj: turning read-only on for a hidden member
    // changes both columns and still reports just 2.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(1).toInt(), clicked == QLatin1String("btnZd") ? 2 : 1);
}

void TestPermissions::headerSetsAColumnForAll_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("visibleAfter"); // every row
    QTest::addColumn<int>("readOnlyAfter");
    QTest::addColumn<int>("headerVisible");
    QTest::addColumn<int>("headerReadOnly");
    // Rows start as 41 visible and editable, 46 visible and read-only.
    QTest::newRow("read-only for all") << "btnAllZd" << 1 << 1 << 1 << 1;
    // Row 46 starts read-only and ends with 0 and 0, so hiding through the header clears read-only
    // just as it does in a single row.
    QTest::newRow("invisible to all") << "btnAllKj" << 0 << 0 << 0 << 0;
}

// Checks the header in both directions: first that it sums up the rows, then that a click on it
// reaches them and that its own columns agree afterwards.
void TestPermissions::headerSetsAColumnForAll()
{
    QFETCH(QString, clicked);
    QFETCH(int, visibleAfter);
    QFETCH(int, readOnlyAfter);
    QFETCH(int, headerVisible);
    QFETCH(int, headerReadOnly);
    CPermissionSettingWidget dialog;
    // Member 41 is not in the list and so is visible and editable, while 46 is visible and
    // read-only. That makes the header 1 for Visible, as both are seen, and 0 for ReadOnly, as 41
    // may still edit.
    open(dialog, {member(41, 2, QStringLiteral("李娜")), member(46, 3, QStringLiteral("赵强"))},
        R"({"authorityType":1,"privilegeList":[{"pid":"46","pname":"赵强","canSee":true,"readOnly":true}]})");
    // authorityType 1 is what makes the dialog show protection as on; with 0 it shows it off.
    QVERIFY(dialog.isProtectionShown());
    QCOMPARE(dialog.headerRow()->columnState(CReadOnlyItemWidget::Visible), 1);
    QCOMPARE(dialog.headerRow()->columnState(CReadOnlyItemWidget::ReadOnly), 0);
    if (clicked == QLatin1String("btnAllKj"))
        click(switchOf(dialog.headerRow(), "btnAllKj")); // all visible already: this turns it off
    else
        click(switchOf(dialog.headerRow(), "btnAllZd"));
    for (CReadOnlyItemWidget *row : dialog.memberRows()) {
        QCOMPARE(row->columnState(CReadOnlyItemWidget::Visible), visibleAfter);
        QCOMPARE(row->columnState(CReadOnlyItemWidget::ReadOnly), readOnlyAfter);
    }
    QCOMPARE(dialog.headerRow()->columnState(CReadOnlyItemWidget::Visible), headerVisible);
    QCOMPARE(dialog.headerRow()->columnState(CReadOnlyItemWidget::ReadOnly), headerReadOnly);
}

void TestPermissions::confirmationSendsWhatThePageShows_data()
{
    QTest::addColumn<QVariantList>("members");
    QTest::addColumn<QByteArray>("privileges"); // empty: the read fails
    QTest::addColumn<bool>("switchOn"); // the member turns protection on
    QTest::addColumn<QString>("open"); // "": nothing sent
    QTest::addColumn<QStringList>("cantSee");
    // Holds the members whose row is not read-only, hidden ones included. Member 46 with canSee
    // and readOnly both false is therefore expected in cantSee and in edit.
    QTest::addColumn<QStringList>("edit");
    // Compared just in the cases that send nothing; the sending cases carry kNoTip to fill the
    // column.
    QTest::addColumn<QString>("tip");
    const QVariantList two {member(41, 2, QStringLiteral("李娜")), member(46, 3, QStringLiteral("赵强"))};
    QTest::newRow("protection off") << two << QByteArray(R"({"authorityType":0})") << false << "0"
                                    << QStringList() << QStringList() << kNoTip;
    QTest::newRow("protection on, one read-only, one hidden")
        << two
        << QByteArray(R"({"authorityType":1,"privilegeList":[{"pid":"41","canSee":true,"readOnly":true},)"
                      R"({"pid":"46","canSee":false,"readOnly":false}]})")
        << false << "1" << QStringList {QStringLiteral("46")} << QStringList {QStringLiteral("46")} << kNoTip;
    // The answer has protection off and no list, so the rows shown after switching it on are at
    // their defaults: nobody hidden, both members in the edit list.
    QTest::newRow("switched on: all visible and editable")
        << two << QByteArray(R"({"authorityType":0})") << true << "1" << QStringList()
        << QStringList {QStringLiteral("41"), QStringLiteral("46")} << kNoTip;
    QTest::newRow("no member row: protection refused")
        << QVariantList {member(servicetest::kUserId, 2, QStringLiteral("我"))}
        << QByteArray(R"({"authorityType":0})") << true << "" << QStringList() << QStringList()
        << QStringLiteral("没有可设置权限的成员，无法开启权限保护");
    QTest::newRow("failed read: nothing written") << two << QByteArray() << false << "" << QStringList()
                                                  << QStringList() << QStringLiteral("权限服务暂不可用");
}

// The dialog lives on the heap and deletes itself on closing, so the guard turning null is the
// proof that a confirmed dialog closed. A refused one has to stay open.
void TestPermissions::confirmationSendsWhatThePageShows()
{
    QFETCH(QVariantList, members);
    QFETCH(QByteArray, privileges);
    QFETCH(bool, switchOn);
    QFETCH(QString, open);
    QFETCH(QStringList, cantSee);
    QFETCH(QStringList, edit);
    QFETCH(QString, tip);
    auto *dialog = new CPermissionSettingWidget;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The fetched column named open hides the method of that name, so the call needs this->.
    this->open(*dialog, members, privileges);
    dialog->show();
    if (switchOn)
        click(dialog->findChild<CStateButton *>(QStringLiteral("btnBsz")));
    // Puts the tip back to a known text, so that the tip read below is one this confirmation has
    // shown.
    CTools::showTip(kNoTip);
    const QString editPath = QStringLiteral("/tc/taskAuthorityService/editArcPrivilege2");
    m_service.answer(editPath, "true");
    // Taken before the click, since the dialog may be gone at any time after it and the raw
    // pointer would then tell nothing.
    QPointer<CPermissionSettingWidget> guard(dialog);
    dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    // Nothing is to be sent here, so replies are left to settle before the sent paths are
    // searched; a late request would otherwise go unseen. The dialog has not closed itself and is
    // deleted by hand.
    if (open.isEmpty()) {
        QVERIFY(servicetest::settleReplies(m_service));
        QVERIFY(!servicetest::sentPaths(m_service).contains(editPath));
        QVERIFY(guard && guard->isVisible());
        QCOMPARE(currentTip(), tip);
        delete dialog;
        return;
    }
    const auto sent = m_service.requestsTo(editPath);
    QCOMPARE(sent.size(), 1);
    // The switch and the document id travel as headers and the two id lists in the JSON body, so
    // they are read from different places.
    QCOMPARE(servicetest::headerText(sent.last(), "openPrivilege"), open);
    QCOMPARE(servicetest::headerText(sent.last(), "arcId"), QString::number(kArc));
    const QVariantMap body = QJsonDocument::fromJson(sent.last().body).toVariant().toMap();
    QCOMPARE(body.value(QStringLiteral("cantSeeIds")).toStringList(), cantSee);
    QCOMPARE(body.value(QStringLiteral("editIds")).toStringList(), edit);
    // Deletion on closing goes through the event loop, so this is polled and not checked once.
    QTRY_VERIFY(!guard);
}

void TestPermissions::answersForAnotherDocumentAreIgnored()
{
    CPermissionSettingWidget dialog;
    open(dialog, {member(41, 2, QStringLiteral("李娜"))}, R"({"authorityType":0})");
    QVERIFY(!dialog.isProtectionShown());
    QObject context;
    int heard = 0;
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_arcPermission, &context,
        [&heard](qlonglong, const ArcPrivilegeBean &) { ++heard; });
    // Feeds the hub an answer straight from the web service's signal, without a request, for
    // document 4202 while the dialog is on 4201. It says protection is on, which would be visible
    // if the dialog took it.
    emit CWebService::instance()->signal_response_getarcpermission(
        QVariantMap {{QStringLiteral("arcId"), kArc + 1}},
        QVariantMap {{QStringLiteral("code"), 200},
            {QStringLiteral("data"), QVariantMap {{QStringLiteral("authorityType"), 1}}}});
    // Waits until the hub has passed the answer on. Only then does the unchanged dialog below say
    // that it turned the answer down itself.
    QTRY_COMPARE(heard, 1);
    QVERIFY(!dialog.isProtectionShown());
}

// Members 41 and 47 are not listed and start visible, 46 starts hidden. The header click makes the
// first two read-only and leaves 46 alone, because read-only would also have made it visible.
void TestPermissions::readOnlyForAllKeepsHiddenMembersHidden()
{
    CPermissionSettingWidget dialog;
    open(dialog,
        {member(41, 2, QStringLiteral("李娜")), member(46, 3, QStringLiteral("赵强")),
            member(47, 3, QStringLiteral("王芳"))},
        R"({"authorityType":1,"privilegeList":[{"pid":"46","canSee":false,"readOnly":false}]})");
    click(switchOf(dialog.headerRow(), "btnAllZd"));
    // Keyed by member id, so the checks do not depend on the order of the rows.
    QMap<qint64, QPair<int, int>> states;
    for (CReadOnlyItemWidget *row : dialog.memberRows())
        states.insert(row->memberId(),
            {row->columnState(CReadOnlyItemWidget::Visible),
                row->columnState(CReadOnlyItemWidget::ReadOnly)});
    QCOMPARE(states.value(41), qMakePair(1, 1));
    QCOMPARE(states.value(46), qMakePair(0, 0));
    QCOMPARE(states.value(47), qMakePair(1, 1));
    // Not everyone sees it; everyone who does has it read-only.
    QCOMPARE(dialog.headerRow()->columnState(CReadOnlyItemWidget::Visible), 0);
    QCOMPARE(dialog.headerRow()->columnState(CReadOnlyItemWidget::ReadOnly), 1);
    PermissionRequest sent;
    QString refusal;
    // payload() gives what a confirmation would send, without sending it. Member 46 is in both
    // lists: hidden, and not marked read-only.
    QVERIFY(dialog.payload(sent, refusal));
    QVERIFY(sent.protectedAccess);
    QCOMPARE(sent.cantSeeIds, QList<qint64> {46});
    QCOMPARE(sent.editIds, QList<qint64> {46});
}

// However the read of the current permissions ends without them, the
// dialog says so beside its buttons, writes nothing, and "重新读取" asks again.
void TestPermissions::failedReadEndsTheWaitAndReadsAgain_data()
{
    QTest::addColumn<int>("failure"); // 0 refused, 1 malformed, 2 HTTP error, 3 dropped
    QTest::addColumn<QString>("reason");
    // A refusal shows the service's own message. The other three endings bring no usable message,
    // so the dialog falls back to one text of its own.
    QTest::newRow("refused") << 0 << "权限服务暂不可用";
    QTest::newRow("malformed") << 1 << "读取文件权限失败";
    QTest::newRow("HTTP error") << 2 << "读取文件权限失败";
    QTest::newRow("connection dropped") << 3 << "读取文件权限失败";
}

void TestPermissions::failedReadEndsTheWaitAndReadsAgain()
{
    QFETCH(int, failure);
    QFETCH(QString, reason);
    CPermissionSettingWidget dialog;
    // The first read succeeds, so the failure that follows also has to take away permissions the
    // dialog already held.
    open(dialog, {member(41, 2, QStringLiteral("李娜"))}, R"({"authorityType":0})");
    // Indexed by the failure column, so the order here must follow its numbers. The malformed one
    // is a successful envelope whose data is an array where an object belongs.
    const QList<orvtest::Answer> answers {orvtest::Answer::envelope(500, QVariant(), reason),
        orvtest::Answer::envelopeRaw(200, "[1]"), orvtest::Answer::httpStatus(503), orvtest::Answer::drop()};
    m_service.server.route("POST", kGetPath, answers.at(failure));
    // Setting the same document again starts a new read, so the failing route has to be in place
    // before this line.
    dialog.setArcId(kArc);
    dialog.show();
    auto *state = dialog.findChild<QLabel *>(QStringLiteral("labelReadState"));
    auto *reread = dialog.findChild<QPushButton *>(QStringLiteral("btnReread"));
    QTRY_COMPARE(dialog.readFailure(), reason);
    QCOMPARE(state->text(), reason);
    QVERIFY(reread->isVisible());
    QVERIFY(!dialog.hasPermissions());
    PermissionRequest sent;
    QString refusal;
    // The refusal handed back is the same text as the one shown beside the buttons.
    QVERIFY(!dialog.payload(sent, refusal));
    QCOMPARE(refusal, reason);

    // authorityType is 1 here and was 0 in the first read, so protection being shown proves that
    // the new answer was taken and not the earlier one kept.
    m_service.answer(kGetPath, R"({"authorityType":1,"privilegeList":[]})");
    QTest::mouseClick(reread, Qt::LeftButton);
    QTRY_VERIFY(dialog.hasPermissions());
    QVERIFY(dialog.isProtectionShown());
    QVERIFY(state->text().isEmpty());
    QVERIFY(!reread->isVisible());
    QVERIFY(dialog.payload(sent, refusal));
}

void TestPermissions::screenshot()
{
    CPermissionSettingWidget dialog;
    // The three rows show the three states side by side: 41 visible and editable by default, 46
    // read-only, 47 hidden and with a long name to fit in.
    open(dialog,
        {member(41, 2, QStringLiteral("李娜")), member(46, 3, QStringLiteral("赵强")),
            member(47, 3, QStringLiteral("欧阳明月（审计二组）"))},
        R"({"authorityType":1,"privilegeList":[{"pid":"46","canSee":true,"readOnly":true},)"
        R"({"pid":"47","canSee":false,"readOnly":false}]})");
    dialog.show();
    // The picture is taken once the window is on screen; before that there may be nothing painted
    // to save.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("documents_permissions")));
}

ORV_TEST_CLASS(TestPermissions, "net");
#include "tst_permissions.moc"
