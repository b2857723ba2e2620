// The member dialogs the cards open, against the loopback service: the work
// overview's counts and figure (no division by zero, never a negative
// unfinished count), the evaluation's mode by the user's rights, the boxes
// that cap each other on focus, a total above 100 refused on submit, the
// submit's outcome reported, and answers about another member ignored.
#include "membersfixture.h"

#include <projects/members/ccypjwidget.h>
#include <projects/members/cgzkkwidget.h>
#include <projects/members/croundprogressbar.h>
#include <projects/members/memberdialoglooks.h>

#include <core/cwebservice.h>
#include <projects/currentproject.h>
#include <support/screenshots.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/inputs/climittextedit.h>

#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

using namespace memberstest;

namespace {

// Exercises the work overview and the evaluation dialog for one member of the current project. The
// project id is global state: init sets it, the dialogs send it with their requests and cleanup
// takes it back. Tests that need an editable evaluation cache the project before setMember, since
// the user's rights are read from that cache. Answers come as signals of the CWebService singleton
// with a tag saying whom they are about, and some tests emit such signals themselves to play a
// late or foreign answer.
constexpr qint64 kProject = 7001;
constexpr qint64 kMember = 2001;
constexpr qint64 kOther = 2002;

// Sees only the tip that is up at this moment. Tests that must account for several tips, or for
// one that may be replaced, collect them with ShownTips instead.
QString tipText()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

} // namespace

class TestMemberDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void replyTagAsksAboutTheMemberShown_data();
    void replyTagAsksAboutTheMemberShown();
    void overviewCounts_data();
    void overviewCounts();
    void overviewIgnoresAnotherMembersAnswerAndUnknownPeople();
    void evaluationMode_data();
    void evaluationMode();
    void editableEvaluationShowsScoresAndCapsOnFocus();
    void submitRefusesTotalAboveHundredAndReportsTheOutcome_data();
    void submitRefusesTotalAboveHundredAndReportsTheOutcome();
    void twoEvaluationsInARowTipEachAnswer();
    void anEvaluationWithoutAnAnswerSaysSo();

private:
    servicetest::ServiceFixture m_service;
};

void TestMemberDialogs::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    addPeople({{servicetest::kUserId, QStringLiteral("周建国")}, {kMember, QStringLiteral("李晓梅")},
        {kOther, QStringLiteral("王大力")}});
    setCurrentProjectId(kProject);
}

// Runs after each row, also after a failed one, so project 7001 does not stay current for whatever
// test comes next.
void TestMemberDialogs::cleanup()
{
    setCurrentProjectId(0);
}

void TestMemberDialogs::replyTagAsksAboutTheMemberShown_data()
{
    QTest::addColumn<QVariant>("tag");
    QTest::addColumn<qint64>("project");
    QTest::addColumn<bool>("ours");

    // Builds the map form of a tag, with both ids as strings; tagAsks has to match them against
    // numeric ids.
    const auto asked = [](qint64 project, qint64 member) {
        return QVariant(
            QVariantMap {{"taskId", QString::number(project)}, {"personEdId", QString::number(member)}});
    };
    // A bare id names no project, so the member alone decides.
    QTest::newRow("bare member id") << QVariant(qlonglong(kMember)) << kProject << true;
    QTest::newRow("bare id of another member") << QVariant(qlonglong(kOther)) << kProject << false;
    QTest::newRow("project and member") << asked(kProject, kMember) << kProject << true;
    QTest::newRow("another member in the project") << asked(kProject, kOther) << kProject << false;
    QTest::newRow("the member in another project") << asked(kProject + 1, kMember) << kProject << false;
    // With project 0 there is nothing to compare against, so the tag's 7002 is no obstacle and the
    // member decides.
    QTest::newRow("no project shown") << asked(kProject + 1, kMember) << qint64(0) << true;
    // A missing member id must count as no match, even though the project is the right one.
    QTest::newRow("map without the member")
        << QVariant(QVariantMap {{"taskId", QString::number(kProject)}}) << kProject << false;
}

void TestMemberDialogs::replyTagAsksAboutTheMemberShown()
{
    QFETCH(QVariant, tag);
    QFETCH(qint64, project);
    QFETCH(bool, ours);
    QCOMPARE(memberdialog::tagAsks(tag, kMember, project), ours);
}

void TestMemberDialogs::overviewCounts_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("done");
    QTest::addColumn<QString>("unfinished");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("label");

    // 100 / 3 is about 33.33. The bar keeps the fraction and only the label is cut to a whole
    // percent.
    QTest::newRow("one of three") << 3 << 1 << "2" << 100.0 / 3 << "33%";
    QTest::newRow("all done") << 4 << 4 << "0" << 100.0 << "100%";
    QTest::newRow("no tasks: nothing divided") << 0 << 0 << "0" << 0.0 << "0%";
    // 2 - 5 would give -3 unfinished and 250 percent; they are held at 0 and 100.
    QTest::newRow("more done than tasks") << 2 << 5 << "0" << 100.0 << "100%";
}

void TestMemberDialogs::overviewCounts()
{
    QFETCH(int, total);
    QFETCH(int, done);
    // doingNum is total minus done, so it is -3 in the last row. The dialog must not show it as it
    // comes.
    m_service.answer(kCountsPath,
        servicetest::ServiceFixture::json(QVariantMap {{"totalNum", total}, {"doingNum", total - done},
            {"doneNum", done}, {"personBean", QVariantMap {{"id", kMember}}}}));
    CGzkkWidget dialog;
    QSignalSpy replies(CWebService::instance(), &CWebService::signal_response_cxgzgk);
    dialog.setMember(kMember);
    // The name is there before the reply is awaited, because it comes from the people cached in
    // init.
    QCOMPARE(dialog.nameText(), QStringLiteral("李晓梅"));
    const auto requests = m_service.requestsTo(kCountsPath);
    QCOMPARE(servicetest::headerText(requests.first(), "taskId"), QString::number(kProject));
    QCOMPARE(servicetest::headerText(requests.first(), "personId"), QString::number(kMember));
    // The reply may already have arrived during the checks above. wait() alone would then look for
    // a second one and time out.
    QVERIFY(replies.count() > 0 || replies.wait(5000));
    QCOMPARE(dialog.totalText(), QString::number(total));
    QTEST(dialog.unfinishedText(), "unfinished");
    QTEST(dialog.progress()->value(), "value");
    QTEST(dialog.progress()->labelForValue(dialog.progress()->value()), "label");
    if (QByteArray(QTest::currentDataTag()) == "one of three") {
        dialog.show();
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("projects_member_work_overview")));
    }
}

// Two answers must be dropped for different reasons: the first has another member's tag, the
// second has the right tag but a personBean naming somebody else. Both carry 9 tasks, so taking
// either one over would change the zero total.
void TestMemberDialogs::overviewIgnoresAnotherMembersAnswerAndUnknownPeople()
{
    CGzkkWidget dialog;
    dialog.setMember(kMember);
    // A late answer about somebody shown before.
    emit CWebService::instance()->signal_response_cxgzgk(qlonglong(kOther),
        QVariantMap {{"code", 200}, {"data", QVariantMap {{"totalNum", 9}, {"doneNum", 3}}}});
    QCOMPARE(dialog.totalText(), QStringLiteral("0"));
    QCOMPARE(dialog.progress()->value(), 0.0);
    // Asked about this member, but the answer names somebody else.
    emit CWebService::instance()->signal_response_cxgzgk(qlonglong(kMember),
        QVariantMap {{"code", 200},
            {"data",
                QVariantMap {
                    {"totalNum", 9}, {"doneNum", 3}, {"personBean", QVariantMap {{"id", kOther}}}}}});
    QCOMPARE(dialog.totalText(), QStringLiteral("0"));

    // Lets the first dialog's own request finish before counting, so that it cannot be mistaken
    // for one sent by the stranger's dialog.
    QVERIFY(servicetest::settleReplies(m_service));
    const int before = servicetest::sentPaths(m_service).count(kCountsPath);
    CGzkkWidget stranger;
    // 999999 is not among the people added in init: no name is shown and no request is sent.
    stranger.setMember(999999);
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(servicetest::sentPaths(m_service).count(kCountsPath), before);
    QCOMPARE(stranger.nameText(), QString());
}

void TestMemberDialogs::evaluationMode_data()
{
    QTest::addColumn<qint64>("manager");
    QTest::addColumn<QList<qint64>>("admins");
    QTest::addColumn<bool>("cached");
    QTest::addColumn<qint64>("member");
    QTest::addColumn<bool>("editable");

    const qint64 me = servicetest::kUserId;
    QTest::newRow("the manager about a member") << me << QList<qint64>() << true << kMember << true;
    // Here kOther manages the project and the user is only in the administrator list, which is
    // enough to evaluate.
    QTest::newRow("an administrator about a member")
        << kOther << QList<qint64> {me} << true << kMember << true;
    QTest::newRow("a plain member") << kOther << QList<qint64>() << true << kMember << false;
    // Managing the project does not allow evaluating oneself.
    QTest::newRow("the manager about himself") << me << QList<qint64>() << true << me << false;
    // Without the cached project the user's rights cannot be determined, and the dialog falls back
    // to read-only.
    QTest::newRow("a project not cached") << me << QList<qint64>() << false << kMember << false;
}

void TestMemberDialogs::evaluationMode()
{
    QFETCH(qint64, manager);
    QFETCH(QList<qint64>, admins);
    QFETCH(bool, cached);
    QFETCH(qint64, member);
    QFETCH(bool, editable);
    if (cached)
        QVERIFY(cacheProject(
            m_service, projectMap(kProject, manager, admins, {{manager, "周建国"}, {kMember, "李晓梅"}})));
    // The same answer serves both modes, so the differences checked below come from the user's
    // rights and not from the data.
    m_service.answer(kAssessPath,
        servicetest::ServiceFixture::json(QVariantMap {{"personBean", QVariantMap {{"id", member}}},
            {"assessBean",
                QVariantMap {{"taskId", kProject}, {"assessPersonEdId", member}, {"efficiency", 40},
                    {"performance", 45}, {"assessContent", QStringLiteral("按时交付，沟通顺畅")}}}}));
    CCypjWidget dialog;
    QSignalSpy replies(CWebService::instance(), &CWebService::signal_response_cxcypj);
    dialog.setMember(member);
    // Checked before the reply is awaited: the mode follows from the cached project, not from the
    // answer.
    QCOMPARE(dialog.isEditable(), editable);
    QVERIFY(replies.wait(5000));
    QCOMPARE(dialog.contentEdit()->toPlainText(), QStringLiteral("按时交付，沟通顺畅"));
    // The dialog has not been shown yet, so isVisible would be false either way; isHidden tells
    // whether the part itself was hidden.
    QCOMPARE(dialog.findChild<QWidget *>("widgetcontrols")->isHidden(), !editable);
    QCOMPARE(dialog.findChild<QWidget *>("gzpfwidget")->isHidden(), !editable);
    if (editable) {
        // efficiency fills the quality box and performance counts as attitude: 40 + 45 = 85.
        QCOMPARE(dialog.qualityBox()->value(), 40);
        QCOMPARE(dialog.totalText(), QStringLiteral("85分"));
    } else {
        QCOMPARE(dialog.height(), 400);
    }
    const QByteArray tag = QTest::currentDataTag();
    if (tag == "the manager about a member" || tag == "a plain member") {
        dialog.show();
        QVERIFY(orvtest::saveWindowShot(&dialog,
            editable ? QStringLiteral("projects_member_evaluation_edit")
                     : QStringLiteral("projects_member_evaluation_readonly")));
    }
}

void TestMemberDialogs::editableEvaluationShowsScoresAndCapsOnFocus()
{
    QVERIFY(cacheProject(m_service, projectMap(kProject, servicetest::kUserId, {}, {{kMember, "李晓梅"}})));
    CCypjWidget dialog;
    dialog.setMember(kMember);
    QVERIFY(dialog.isEditable());
    // Another member's evaluation arrives late: it is not shown here.
    emit CWebService::instance()->signal_response_cxcypj(qlonglong(kOther),
        QVariantMap {{"code", 200},
            {"data",
                QVariantMap {{"assessBean", QVariantMap {{"efficiency", 90}, {"assessContent", "别人"}}}}}});
    // The late answer is tagged with kOther. Its 90 and its text must not get into the boxes,
    // where a submit would send them as this member's evaluation.
    QCOMPARE(dialog.qualityBox()->value(), 0);
    QVERIFY(dialog.contentEdit()->toPlainText().isEmpty());

    dialog.show();
    // Keyboard focus needs an exposed window, and the caps below are set when a box gains focus.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.attitudeBox()->setValue(30);
    // With 30 in the attitude box, focusing the quality box limits it to 100 - 30 = 70. The
    // placeholder text is also removed while the box is being edited.
    dialog.qualityBox()->setFocus();
    QTRY_VERIFY(dialog.qualityBox()->hasFocus());
    QCOMPARE(dialog.qualityBox()->maximum(), 70);
    QCOMPARE(dialog.qualityBox()->specialValueText(), QString());
    // Selects the present content so that the typed digits replace it instead of being added to
    // it.
    QTest::keyClick(dialog.qualityBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.qualityBox(), "95");
    // 95 lies above the maximum of 70. Only the bound is checked, not which value the spin box
    // settles on.
    QVERIFY(dialog.qualityBox()->value() <= 70);
    dialog.attitudeBox()->setFocus();
    QTRY_VERIFY(dialog.attitudeBox()->hasFocus());
    QCOMPARE(dialog.qualityBox()->specialValueText(), QStringLiteral("请输入整数分值"));
    // Calculated from the box because the value left by the typing is not pinned down above. The
    // cap works in both directions: whichever box gets focus is limited by the other.
    QCOMPARE(dialog.attitudeBox()->maximum(), 100 - dialog.qualityBox()->value());
    QCOMPARE(dialog.totalText(),
        QStringLiteral("%1分").arg(dialog.qualityBox()->value() + dialog.attitudeBox()->value()));
}

void TestMemberDialogs::submitRefusesTotalAboveHundredAndReportsTheOutcome_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("attitude");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("tip");

    // Two zero scores and an empty text are a valid evaluation and are sent.
    QTest::newRow("untouched") << 0 << 0 << 200 << true << "评价成功";
    QTest::newRow("exactly a hundred") << 60 << 40 << 200 << true << "评价成功";
    QTest::newRow("refused by the service") << 50 << 30 << 403 << true << "您没有权限评价该成员";
    // 80 + 45 = 125. The service is scripted to accept, so only the dialog's own check can stop
    // this one.
    QTest::newRow("above a hundred") << 80 << 45 << 200 << false << "工作质量与工作态度的总分不能超过100分";
}

void TestMemberDialogs::submitRefusesTotalAboveHundredAndReportsTheOutcome()
{
    QFETCH(int, quality);
    QFETCH(int, attitude);
    QFETCH(int, code);
    QFETCH(bool, sent);
    QFETCH(QString, tip);
    QVERIFY(cacheProject(m_service, projectMap(kProject, servicetest::kUserId, {}, {{kMember, "李晓梅"}})));
    m_service.answer(
        kEditAssessPath, "true", code, code == 200 ? QString() : QStringLiteral("您没有权限评价该成员"));
    // On the heap because WA_DeleteOnClose makes the dialog delete itself; the QPointer turns null
    // when that happens, which is how the test notices the close.
    auto *dialog = new CCypjWidget;
    QPointer<CCypjWidget> alive(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMember(kMember);
    dialog->show();
    // setValue without focus does not trigger the mutual caps, so a total above 100 can still be
    // reached and the submit has to check it again.
    dialog->qualityBox()->setValue(quality);
    dialog->attitudeBox()->setValue(attitude);
    QSignalSpy answered(CWebService::instance(), &CWebService::signal_response_editcypj);
    dialog->onBtnOkClicked();
    // A refused submit leaves the dialog open for correction, so the test has to delete it here.
    if (!sent) {
        QVERIFY(alive);
        QCOMPARE(tipText(), tip);
        delete dialog;
        // Waits for outstanding traffic first; otherwise an evaluation sent by mistake might not
        // have arrived when the paths are checked.
        QVERIFY(servicetest::settleReplies(m_service));
        QVERIFY(!servicetest::sentPaths(m_service).contains(kEditAssessPath));
        return;
    }
    // The dialog goes away in the refused case as well, so the tip with the outcome must not
    // depend on it still existing.
    QTRY_VERIFY(!alive);
    const auto requests = m_service.requestsTo(kEditAssessPath);
    QCOMPARE(servicetest::headerText(requests.first(), "efficiency"), QString::number(quality));
    QCOMPARE(servicetest::headerText(requests.first(), "performance"), QString::number(attitude));
    QCOMPARE(servicetest::headerText(requests.first(), "content"), QString());
    // The answer may have come while the test waited for the dialog to go, so a signal already
    // counted is accepted.
    QVERIFY(answered.count() > 0 || answered.wait(5000));
    QTRY_COMPARE(tipText(), tip);
}

// Two evaluations of one member sent before the first answer: a tip for each.
void TestMemberDialogs::twoEvaluationsInARowTipEachAnswer()
{
    QVERIFY(cacheProject(m_service, projectMap(kProject, servicetest::kUserId, {}, {{kMember, "李晓梅"}})));
    // Both answers are held back until "both" is released. Otherwise the first could arrive before
    // the second evaluation is sent, and the overlap would not be tested.
    m_service.server.route("POST", kEditAssessPath, orvtest::Answer::envelope(200, true).heldUntil("both"));
    // Has to exist before the first tip appears. Since the two texts are equal, only a list can
    // tell two tips from one.
    orvtest::ShownTips tips;
    for (int i = 0; i < 2; ++i) {
        auto *dialog = new CCypjWidget;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setMember(kMember);
        dialog->show();
        dialog->onBtnOkClicked();
    }
    // Releasing earlier would let one answer out while the other request is still on its way.
    QVERIFY(m_service.server.waitForRequestsTo(kEditAssessPath, 2));
    m_service.server.release("both");
    QTRY_COMPARE(tips.texts, (QStringList {QStringLiteral("评价成功"), QStringLiteral("评价成功")}));
}

void TestMemberDialogs::anEvaluationWithoutAnAnswerSaysSo()
{
    QVERIFY(cacheProject(m_service, projectMap(kProject, servicetest::kUserId, {}, {{kMember, "李晓梅"}})));
    // The connection is dropped without any answer, so there is no message from the service and
    // the tip must come from the client itself.
    m_service.server.route("POST", kEditAssessPath, orvtest::Answer::drop());
    orvtest::ShownTips tips;
    auto *dialog = new CCypjWidget;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMember(kMember);
    dialog->show();
    dialog->onBtnOkClicked();
    // Polls, since the failure is reported later, and looks for the text anywhere in the list so
    // that other tips do not disturb the check.
    QTRY_VERIFY(tips.texts.contains(QStringLiteral("评价提交失败，请检查网络后重试")));
}

ORV_TEST_CLASS(TestMemberDialogs, "net");

#include "tst_memberdialogs.moc"
