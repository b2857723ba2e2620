// The company switcher, settings, transfer and new-company dialogs against
// the real managers: what they list, what they refuse, what they send, and
// the tip that follows the service's answer.
#include "companyfixture.h"

#include <company/workspace/ccreateteamwidget.h>
#include <company/workspace/cgshypanel.h>
#include <company/workspace/cteamdeedwidget.h>
#include <company/workspace/cteamsettingwidget.h>
#include <company/workspace/cteamswitchwidget.h>
#include <core/cwebservice.h>
#include <data/business/ccrmmanager.h>
#include <data/organisation/cteammanager.h>
#include <support/failedanswers.h>
#include <support/screenshots.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/ccapturermanager.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/filters/chyitemwidget.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/inputs/climitlineedit.h>

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

using namespace companytest;

namespace {

// These paths serve two purposes: a test routes its prepared answer to one, and afterwards counts
// or reads the requests that arrived there.
const QString kRenamePath = QStringLiteral("/tc/taskTeamService/updateTaskTeam");
const QString kDeletePath = QStringLiteral("/tc/taskTeamService/deleteTaskTeam");
const QString kTransferPath = QStringLiteral("/tc/taskService/updateTaskManager");
const QString kCreatePath = QStringLiteral("/tc/taskTeamService/addTaskTeam");
const QString kCitiesPath = QStringLiteral("/tc/SystemService/getAllCitys");
// Requests for different dictionaries share this path and differ in their typeStr header, so a
// plain route here answers them all alike.
const QString kDictionaryPath = QStringLiteral("/tc/SystemService/findDictionaryListByType");

// Gives an empty string while no tip is up, so a comparison fails cleanly instead of following a
// null pointer. It sees the current tip alone; tests that care about a sequence of tips use
// ShownTips.
QString tipText()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

// One company's record as the fixture's service answers it.
QVariant detailOf(qint64 companyId)
{
    // The file holds one object whose keys are the company ids as decimal text. An id that is not
    // in it gives an invalid QVariant.
    return QJsonDocument::fromJson(servicetest::fixtureBytes(QStringLiteral("company/details.json")))
        .toVariant()
        .toMap()
        .value(QString::number(companyId));
}

// A wait that ends at the client's time-out, lowered for the test.
struct ShortTimeout
{
    // The time-out belongs to the shared web service object, so the destructor puts the default
    // back even when a failed check leaves the test early. Create it before the request it is
    // meant for. Half a second fits well inside the five seconds that the QTRY macros wait by
    // default.
    ShortTimeout() { CWebService::instance()->setRequestTimeout(500); }
    ~ShortTimeout() { CWebService::instance()->setRequestTimeout(CWebService::kDefaultRequestTimeoutMs); }
};

// Builds the data part of a company list answer, in the order given. The records differ in id and
// name only; pname is the same filler in each.
QVariantList companyList(const QList<QPair<qint64, QString>> &companies)
{
    QVariantList list;
    for (const auto &company : companies)
        list << QVariantMap {{"id", company.first}, {"name", company.second}, {"pname", "某人"}};
    return list;
}

} // namespace

// A typical test routes an answer, loads what the dialog needs from its manager, opens the dialog
// and clicks, then waits for the manager's signal and compares the tip and the recorded request.
// The managers are singletons that keep their data beyond a dialog, so the order matters: route
// first, then load, then open. Spies are created before the action they watch, since wait() sees
// only what is emitted after it.
class TestTeamDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(start(m_service));
        // The list is read here with the fixture's answer. A test that routes another list
        // afterwards has to call loadCompanies() again before the managers know of it.
        QVERIFY(loadCompanies());
    }

    // ---------------------------------------------------------------- switcher

    void theSwitcherListsTheOtherCompaniesByName()
    {
        CTeamSwitchWidget switcher;
        switcher.setCurrentTeam(kOwned);
        QListWidget *list = switcher.listWidget();
        // The fixture has three companies for this user and the current one is left out, which
        // leaves two rows.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->data(CTeamSwitchWidget::kIdRole).toLongLong(), kAdministered);
        QCOMPARE(list->item(1)->data(CTeamSwitchWidget::kIdRole).toLongLong(), kMember);
        // Two rows of 48 plus 70 for the rest make 166.
        QCOMPARE(switcher.height(), 2 * 48 + 70);
        switcher.show();
        QVERIFY(orvtest::saveWindowShot(&switcher, QStringLiteral("company_switcher")));

        // Switching: the new company leaves the list, the former one comes back.
        switcher.setCurrentTeam(kMember);
        QCOMPARE(list->count(), 2);
        // The former company returns to the second place, behind the one that stayed in the list
        // throughout.
        QCOMPARE(list->item(1)->data(CTeamSwitchWidget::kIdRole).toLongLong(), kOwned);
    }

    void withOneCompanyTheSwitcherSaysSo()
    {
        // The only company is also the current one, so the list has nothing left to offer.
        m_service.server.route("POST", kListPath,
            orvtest::Answer::envelope(200, companyList({{kOwned, QStringLiteral("星河智造科技有限公司")}})));
        QVERIFY(loadCompanies());
        CTeamSwitchWidget switcher;
        switcher.setCurrentTeam(kOwned);
        switcher.show();
        // isVisible() is true only when the parents are shown too, hence the show() before it.
        QVERIFY(switcher.findChild<QLabel *>(QStringLiteral("emptylabel"))->isVisible());
        // By the formula for rows this is 1 * 48 + 70: the empty state takes the height of a
        // single row.
        QCOMPARE(switcher.height(), 118);
    }

    // An id is only a number to the switcher: 110 must come out of the signal for a chosen company
    // like any other, and the button for a new company must not be reported through that same
    // signal.
    void aCompanyWithId110OpensAndCreatingHasItsOwnSignal()
    {
        m_service.server.route("POST", kListPath,
            orvtest::Answer::envelope(200,
                companyList({{kOwned, QStringLiteral("星河智造")}, {110, QStringLiteral("一一零公司")}})));
        QVERIFY(loadCompanies());
        CTeamSwitchWidget switcher;
        switcher.setCurrentTeam(kOwned);
        switcher.show();
        QSignalSpy chosen(&switcher, &CTeamSwitchWidget::signal_teamitemclicked);
        QSignalSpy create(&switcher, &CTeamSwitchWidget::signal_createteamclicked);
        QListWidget *list = switcher.listWidget();
        // List items are not widgets, so the click goes to the viewport, whose coordinates
        // visualItemRect() uses. Row 0 is company 110, because the current company is not listed.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toLongLong(), Q_INT64_C(110));
        QCOMPARE(create.count(), 0);
        QVERIFY(!switcher.isVisible());
        // The choice has hidden the pop-up, so it is shown again for the second half. There the
        // create count goes to 1 while the chosen count stays at 1.
        switcher.show();
        switcher.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        QCOMPARE(create.count(), 1);
        QCOMPARE(chosen.count(), 1);
    }

    // Each row names one way of turning elsewhere and says whether the pop-up should be hidden
    // afterwards. The two rows with false guard against hiding on just any press or key.
    void thePopupHidesWhenTheUserTurnsElsewhere_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("deactivation") << QStringLiteral("deactivate") << true;
        QTest::newRow("press outside") << QStringLiteral("outside") << true;
        QTest::newRow("press inside") << QStringLiteral("inside") << false;
        QTest::newRow("Escape") << QStringLiteral("escape") << true;
        QTest::newRow("another key") << QStringLiteral("key") << false;
    }
    void thePopupHidesWhenTheUserTurnsElsewhere()
    {
        QFETCH(QString, how);
        QFETCH(bool, hidden);
        CTeamSwitchWidget switcher;
        // Never shown: it only has to be a widget that does not belong to the switcher.
        QWidget elsewhere;
        switcher.setCurrentTeam(kOwned);
        switcher.show();
        QSignalSpy chosen(&switcher, &CTeamSwitchWidget::signal_teamitemclicked);
        if (how == QLatin1String("deactivate")) {
            // Sent by hand, so the result does not depend on a window manager really moving the
            // activation.
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(&switcher, &deactivate);
        } else if (how == QLatin1String("escape") || how == QLatin1String("key")) {
            // Typed as a person does, into the list that the pop-up shows.
            QTest::keyClick(
                switcher.listWidget(), how == QLatin1String("escape") ? Qt::Key_Escape : Qt::Key_A);
        } else {
            // A mouse press reaches the pop-up as a change of capture. The inside case passes the
            // list, a child of the switcher, so the check has to accept descendants and not just
            // the pop-up itself.
            CCapturerManager::instance()->dispatchCaptureChanged(
                how == QLatin1String("outside") ? &elsewhere : switcher.listWidget());
        }
        QCOMPARE(switcher.isHidden(), hidden);
        // However the pop-up was left, that must not count as choosing a company.
        QCOMPARE(chosen.count(), 0);
    }

    // ---------------------------------------------------------------- settings

    void theOwnerGetsTheEditablePage_data()
    {
        // Page 0 is the editable one and page 1 the read-only one. The chips column is the number
        // of entries expected in the layout of widget_15; with 0 the whole widget_manager is to be
        // hidden.
        QTest::addColumn<qint64>("company");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("chips");
        QTest::newRow("owner") << kOwned << 0 << 1;
        QTest::newRow("administrator") << kAdministered << 1 << 1;
        QTest::newRow("member") << kMember << 1 << 0;
    }
    void theOwnerGetsTheEditablePage()
    {
        QFETCH(qint64, company);
        QFETCH(int, page);
        QFETCH(int, chips);
        QVERIFY(loadDetail(company));
        CTeamSettingWidget dialog;
        dialog.show();
        // The spy comes before setTeamId(), which starts the read of the details.
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        dialog.setTeamId(company);
        // Checked before the answer arrives: the page is chosen from the details that loadDetail()
        // has already put in the manager.
        QCOMPARE(dialog.currentPage(), page);
        QVERIFY(detail.wait());
        auto *readOnlyGrid = dialog.findChild<QWidget *>(QStringLiteral("widget_15"))->layout();
        // The owner's row expects a chip here as well, although its current page is the editable
        // one, so this layout is filled whichever page is in front.
        QCOMPARE(readOnlyGrid->count(), chips);
        // isHidden() reads the widget's own flag, so a hidden parent does not affect the result.
        QCOMPARE(!dialog.findChild<QWidget *>(QStringLiteral("widget_manager"))->isHidden(), chips > 0);
        // Each has two or more member entries: somebody may take it over.
        QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("deedButton"))->isEnabled());
        QVERIFY(orvtest::saveWindowShot(
            &dialog, QStringLiteral("company_settings_%1").arg(QTest::currentDataTag())));
    }

    // A company name is the service's text: shown as it is, it can neither
    // style nor break the settings page or the delete question.
    void aCompanyNameIsShownAsPlainText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("bold") << QStringLiteral("<b>星河</b>智造");
        QTest::newRow("coloured") << QStringLiteral("<span style=\"color:red;font-size:40px\">星河</span>");
        QTest::newRow("entity") << QStringLiteral("星河&lt;智造&gt;");
    }
    void aCompanyNameIsShownAsPlainText()
    {
        QFETCH(QString, title);
        // A record made by hand, because the title must carry the markup under test. The user is
        // its manager, which is needed for the delete button used below, and a second member
        // completes it.
        const QVariantMap detail {
            {"summaryBean",
                QVariantMap {{"id", kOwned}, {"title", title}, {"tcategory", 5},
                    {"manager", servicetest::kUserId}, {"teamManager", servicetest::kUserId}}},
            {"memberBeans",
                QVariantList {
                    QVariantMap {{"id", 1}, {"resourceId", servicetest::kUserId}, {"relationType", 1}},
                    QVariantMap {{"id", 2}, {"resourceId", 1002}, {"relationType", 12}}}}};
        m_service.server.route("POST", kDetailPath, orvtest::Answer::envelope(200, detail));
        CTeamSettingWidget dialog;
        dialog.show();
        QSignalSpy answered(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        dialog.setTeamId(kOwned);
        QVERIFY(answered.wait());
        auto *name = dialog.findChild<QLabel *>(QStringLiteral("label_10"));
        QTRY_COMPARE(name->text(), title);
        // The text alone proves little: a label left to detect rich text returns the same string
        // from text() while drawing it formatted. The format has to be checked as well.
        QCOMPARE(name->textFormat(), Qt::PlainText);

        dialog.findChild<QPushButton *>(QStringLiteral("deleteButton"))->click();
        QWidget *warn = CWidgetManager::instance()->currentPopup();
        // The question must exist before its label is looked up; a null pop-up ends the test here.
        QVERIFY(warn);
        auto *message = warn->findChild<QLabel *>(QStringLiteral("labelMessage"));
        QVERIFY(message);
        QCOMPARE(message->textFormat(), Qt::PlainText);
        // The question may break a long name over several lines, so the line breaks are removed
        // before looking for the title.
        QVERIFY2(
            QString(message->text()).remove(QLatin1Char('\n')).contains(title), qPrintable(message->text()));
        // Closed without confirming, so nothing is deleted and no pop-up remains for the next row.
        warn->close();
    }

    // The details of the company did not come: the name the list gave stays,
    // the dialog says why under the form and 重试 asks again; the cached
    // company is not replaced by an empty one.
    void detailsThatDoNotComeSayWhyAndAreAskedAgain_data()
    {
        // The rows come from a shared helper, so this dialog faces the same kinds of failed answer
        // as others do. The argument is the text expected when the service gives no reason of its
        // own.
        orvtest::addFailedAnswerRows(QStringLiteral("公司信息读取失败"));
    }
    // Runs through three states: the name known from the list, the failure with its retry button,
    // and the recovery after a good answer. The details are deliberately not loaded beforehand, so
    // the list is the only source of the name.
    void detailsThatDoNotComeSayWhyAndAreAskedAgain()
    {
        QFETCH(int, answer);
        QFETCH(QString, reason);
        ShortTimeout timeout;
        m_service.server.route("POST", kDetailPath, orvtest::failedAnswer(answer));
        CTeamSettingWidget dialog;
        dialog.show();
        dialog.setTeamId(kAdministered);
        auto *name = dialog.findChild<QLabel *>(QStringLiteral("label_10"));
        // Compared without waiting: the name must be there before the service has answered.
        QCOMPARE(name->text(), QStringLiteral("云帆数字营销有限公司"));
        QTRY_COMPARE(dialog.readFailure(), reason);
        auto *retry = dialog.findChild<QPushButton *>(QStringLiteral("btnRetry"));
        QVERIFY(retry->isVisible());
        QCOMPARE(name->text(), QStringLiteral("云帆数字营销有限公司"));
        // An empty record taken into the cache would be filed under id 0, so its absence shows
        // that the failed answer was dropped.
        QVERIFY(!CTeamManager::instance()->hasTeam(0));
        TaskBo cached;
        QVERIFY(CTeamManager::instance()->teamById(cached, kAdministered));
        QCOMPARE(cached.summaryBean.title, QStringLiteral("云帆数字营销有限公司"));
        QVERIFY(orvtest::saveWindowShot(&dialog,
            QStringLiteral("company_information_failed_%1").arg(QTest::currentDataTag()).replace(' ', '_')));

        m_service.server.route("POST", kDetailPath, orvtest::Answer::envelope(200, detailOf(kAdministered)));
        // The count so far is the base for the next check, which then asks for exactly one more
        // request whatever went before.
        const int asked = m_service.server.requestsTo(kDetailPath).size();
        retry->click();
        // The button goes with the click and does not wait for the new answer.
        QVERIFY(!retry->isVisible());
        QCOMPARE(m_service.requestsTo(kDetailPath, asked + 1).size(), asked + 1);
        auto *readOnlyGrid = dialog.findChild<QWidget *>(QStringLiteral("widget_15"))->layout();
        // One chip is what the administrator row of theOwnerGetsTheEditablePage expects for this
        // company, so the real details have arrived.
        QTRY_COMPARE(readOnlyGrid->count(), 1);
        QVERIFY(dialog.readFailure().isEmpty());
    }

    // A failed read of another company's details, or of anything else of
    // the companies manager, is not this dialog's.
    void anotherCompanysFailedDetailsAreNotShown()
    {
        ShortTimeout timeout;
        // The route decides by company: 503, the one asked for below through the manager, is
        // refused, while the dialog's own read gets no answer at all.
        m_service.server.route("POST", kDetailPath, [](const orvtest::RecordedRequest &request) {
            return servicetest::headerText(request, "taskId") == QLatin1String("503")
                ? orvtest::failedAnswer(orvtest::RefusedAnswer)
                : orvtest::Answer::never();
        });
        m_service.server.route("POST", kListPath, orvtest::failedAnswer(orvtest::RefusedAnswer));
        CTeamSettingWidget dialog;
        dialog.show();
        // The dialog's read starts here, and with it the 500 ms it may take. The two foreign
        // failures have to arrive within that time, or the check for an empty failure text would
        // meet the dialog's own.
        dialog.setTeamId(kAdministered);
        QSignalSpy refused(CTeamManager::instance(), &CTeamManager::signal_request_refused);
        QSignalSpy listFailed(CTeamManager::instance(), &CTeamManager::signal_response_getprojectsFailed);
        CTeamManager::instance()->GetGsDetail(kMember);
        CTeamManager::instance()->GetProjects(0, 999);
        QVERIFY(refused.wait());
        // The list may have failed already while the line above was waiting, and wait() would then
        // miss it. Looking at the spy's count covers both orders.
        QTRY_VERIFY(!listFailed.isEmpty());
        // Lets queued deliveries reach the dialog first, so that an empty text means it ignored
        // the failures and not that it has yet to hear of them.
        QCoreApplication::processEvents();
        QVERIFY(dialog.readFailure().isEmpty());
        // Its own read, never answered, ends in its own time.
        QTRY_COMPARE(dialog.readFailure(), QStringLiteral("公司信息读取失败"));
    }

    void aBlankNameIsRefusedAndNothingIsSent()
    {
        QVERIFY(loadDetail(kOwned));
        CTeamSettingWidget dialog;
        dialog.show();
        dialog.setTeamId(kOwned);
        // Three spaces: the check must look at the trimmed name, since the text itself is not
        // empty.
        dialog.findChild<QLineEdit *>(QStringLiteral("nameLineEdit"))->setText(QStringLiteral("   "));
        dialog.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        QCOMPARE(tipText(), QStringLiteral("公司名称不能为空！"));
        // Requests leave asynchronously. Without the flush a count of 0 could just mean that the
        // request was still on its way.
        QVERIFY(servicetest::flushRequests(m_service));
        QCOMPARE(m_service.server.requestsTo(kRenamePath).size(), 0);
    }

    void theRenameTipFollowsTheAnswer_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("tip");
        QTest::newRow("accepted") << 200 << QStringLiteral("公司名称修改成功");
        QTest::newRow("refused") << 403 << QStringLiteral("只有公司负责人可以进行此操作");
    }
    void theRenameTipFollowsTheAnswer()
    {
        QFETCH(int, code);
        QFETCH(QString, tip);
        // For the refused row the expected tip is also the message in the answer, so the test
        // shows that the service's own words reach the user.
        m_service.server.route("POST", kRenamePath,
            orvtest::Answer::envelope(code,
                code == 200 ? QVariant(QVariantMap {{"id", kOwned}, {"title", "新名"}}) : QVariant(),
                code == 200 ? QString() : tip));
        QVERIFY(loadDetail(kOwned));
        CTeamSettingWidget dialog;
        dialog.show();
        dialog.setTeamId(kOwned);
        dialog.findChild<QLineEdit *>(QStringLiteral("nameLineEdit"))->setText(QStringLiteral(" 新名 "));
        QSignalSpy answered(CTeamManager::instance(), &CTeamManager::signal_response_teamaction);
        dialog.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        // The rename tip has to wait for the answer, unlike the one for deleting, which appears at
        // once. Right after the click it must not be there yet.
        QVERIFY(tipText() != tip);
        QVERIFY(answered.wait());
        QCOMPARE(tipText(), tip);
        // The name goes as typed.
        QCOMPARE(servicetest::headerText(m_service.server.requestsTo(kRenamePath).at(0), "title"),
            QStringLiteral(" 新名 "));
    }

    // The same rename sent twice before the first answer: a tip for each.
    void twoRenamesInARowEachGetTheirTip()
    {
        // Both answers are held back on the server until the key is released, so the second rename
        // is certain to be sent while the first is still open.
        m_service.server.route("POST", kRenamePath,
            orvtest::Answer::envelope(200, QVariantMap {{"id", kOwned}, {"title", "新名"}})
                .heldUntil("renames"));
        QVERIFY(loadDetail(kOwned));
        // The two tips have the same text, and tipText() could not tell one from two. The recorder
        // keeps each tip shown.
        orvtest::ShownTips tips;
        QSignalSpy answered(CTeamManager::instance(), &CTeamManager::signal_response_teamaction);
        for (const QString &name : {QStringLiteral("新名"), QStringLiteral("更新的名")}) {
            // The dialog is destroyed at the end of each turn, before any answer is released. The
            // tips must therefore come about without the dialog that asked.
            CTeamSettingWidget dialog;
            dialog.show();
            dialog.setTeamId(kOwned);
            dialog.findChild<QLineEdit *>(QStringLiteral("nameLineEdit"))->setText(name);
            dialog.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        }
        // Releasing earlier could answer the first rename before the second had arrived, and the
        // overlap under test would be lost.
        QVERIFY(m_service.server.waitForRequestsTo(kRenamePath, 2));
        m_service.server.release("renames");
        QTRY_COMPARE(answered.count(), 2);
        QTRY_COMPARE(tips.texts,
            (QStringList {QStringLiteral("公司名称修改成功"), QStringLiteral("公司名称修改成功")}));
    }

    // 删除公司 → 确定 says the company is deleted at once and closes; the
    // tip stands when the service agrees, a refusal takes its place.
    void theDeleteTipIsShownAtOnce_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("tips");
        const QString deleted = QStringLiteral("公司星河智造科技有限公司已被删除");
        // The list holds the tips in the order they appear: the first at once, and for a refusal a
        // second one that takes its place.
        QTest::newRow("accepted") << 200 << QStringList {deleted};
        QTest::newRow("refused") << 403
                                 << QStringList {deleted, QStringLiteral("只有公司负责人可以删除公司")};
    }
    // Follows one deletion from the question to the answer and checks the tips twice, before the
    // service has replied and after.
    void theDeleteTipIsShownAtOnce()
    {
        QFETCH(int, code);
        QFETCH(QStringList, tips);
        m_service.server.route("POST", kDeletePath,
            orvtest::Answer::envelope(code, QVariant(), code == 200 ? QString() : tips.last()));
        QVERIFY(loadDetail(kOwned));
        // The dialog deletes itself when it closes, so it must live on the heap, and the QPointer
        // turns null instead of dangling.
        QPointer<CTeamSettingWidget> dialog = new CTeamSettingWidget;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        dialog->setTeamId(kOwned);
        dialog->findChild<QPushButton *>(QStringLiteral("deleteButton"))->click();
        QWidget *warn = CWidgetManager::instance()->currentPopup();
        QVERIFY(warn);
        // Set up after the question has opened and before it is confirmed, so it records only the
        // tips that follow from the confirmation.
        orvtest::ShownTips shown;
        QSignalSpy answered(CTeamManager::instance(), &CTeamManager::signal_response_teamaction);
        warn->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        // No answer has come at this point, yet the next line already finds the tip: it is shown
        // on the click and not on the reply.
        QCOMPARE(answered.count(), 0);
        QCOMPARE(shown.texts, QStringList {tips.first()});
        // Either state will do, since closing and the deletion that follows happen at different
        // moments.
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QVERIFY(answered.wait());
        QCOMPARE(servicetest::headerText(m_service.server.requestsTo(kDeletePath).at(0), "taskId"),
            QStringLiteral("501"));
        QCOMPARE(shown.texts, tips);
        QCOMPARE(tipText(), tips.last());
        // With code 200 the manager has dropped the company; after a refusal it still has it,
        // although the first tip said otherwise.
        QCOMPARE(CTeamManager::instance()->hasTeam(kOwned), code != 200);
    }

    // ---------------------------------------------------------------- transfer

    void theTransferListsTheOtherMembers_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<QStringList>("names");
        // The user is one of the three members and cannot be his own successor, so two names
        // remain.
        QTest::newRow("three members")
            << kOwned << QStringList({QStringLiteral("林雨桐"), QStringLiteral("袁媛")});
        QTest::newRow("nobody else") << Q_INT64_C(504) << QStringList();
    }
    // The box must hold exactly the expected names in their order, and confirming must be possible
    // only when there is somebody to choose.
    void theTransferListsTheOtherMembers()
    {
        QFETCH(qint64, company);
        QFETCH(QStringList, names);
        // The company is made up for this row, so its details must be routed before loadDetail()
        // asks for them. Its manager and only member are both 1001, the user.
        if (company == 504) {
            // A company whose only member is the user.
            m_service.server.route("POST", kDetailPath,
                orvtest::Answer::envelope(200,
                    QVariantMap {
                        {"summaryBean", QVariantMap {{"id", 504}, {"title", "独资公司"}, {"manager", 1001}}},
                        {"memberBeans",
                            QVariantList {QVariantMap {{"resourceId", 1001}, {"personName", "我自己"}}}}}));
        }
        QVERIFY(loadDetail(company));
        CTeamDeedWidget dialog;
        dialog.show();
        dialog.setTeamId(company);
        QTRY_COMPARE(dialog.ownerBox()->count(), names.size());
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(dialog.ownerBox()->itemText(i), names.at(i));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("okBtn"));
        // With an empty box there is nobody to hand over to, so the button has to be disabled.
        QCOMPARE(ok->isEnabled(), !names.isEmpty());
        if (!names.isEmpty())
            QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_transfer")));
    }

    // The two rows differ only in whether the user stays. That decides the quitTask header and the
    // tip, which names the company left or the new owner.
    void theTransferSendsTheChoice_data()
    {
        QTest::addColumn<bool>("stay");
        QTest::addColumn<QString>("quitTask");
        QTest::addColumn<QString>("tip");
        QTest::newRow("transfer and leave")
            << false << QStringLiteral("true") << QStringLiteral("你已退出公司星河智造科技有限公司");
        QTest::newRow("transfer and stay")
            << true << QStringLiteral("false") << QStringLiteral("你已转让公司给（袁媛）");
    }
    // The same choice is checked in three places: the dialog's signal, the request and the tip.
    // Signal and request say whether the user leaves, so both are the opposite of stay.
    void theTransferSendsTheChoice()
    {
        QFETCH(bool, stay);
        QFETCH(QString, quitTask);
        QFETCH(QString, tip);
        m_service.server.route("POST", kTransferPath, orvtest::Answer::envelope(200));
        QVERIFY(loadDetail(kOwned));
        CTeamDeedWidget dialog;
        dialog.show();
        dialog.setTeamId(kOwned);
        QTRY_COMPARE(dialog.ownerBox()->count(), 2);
        // Index 1 is the second name in the list and must be sent as managerId 1003, so the box
        // has to keep each name tied to its member's id.
        dialog.ownerBox()->setCurrentIndex(1);
        // Leaving is the preset choice: the row that leaves touches no radio button and still
        // expects quitTask to be true.
        if (stay)
            dialog.findChild<QRadioButton *>(QStringLiteral("radioButtonIn"))->setChecked(true);
        QSignalSpy chosen(&dialog, &CTeamDeedWidget::signal_selectok);
        QSignalSpy answered(CTeamManager::instance(), &CTeamManager::signal_response_teamaction);
        dialog.findChild<QPushButton *>(QStringLiteral("okBtn"))->click();
        // The dialog reports the choice during the click, before the service has answered.
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toBool(), !stay);
        QVERIFY(answered.wait());
        const auto request = m_service.server.requestsTo(kTransferPath).at(0);
        QCOMPARE(servicetest::headerText(request, "taskId"), QStringLiteral("501"));
        QCOMPARE(servicetest::headerText(request, "managerId"), QStringLiteral("1003"));
        QCOMPARE(servicetest::headerText(request, "quitTask"), quitTask);
        QCOMPARE(tipText(), tip);
    }

    // ------------------------------------------------------------ new company

    void theNewCompanyIsCheckedBeforeItIsSent_data()
    {
        // For province and industry 0 means that nothing is chosen; city is an index into the city
        // box. Each of the first three rows lacks exactly one thing, so its tip can come from one
        // check only. Qt Test finds this function by its name with _data added, so it may stand
        // apart from the test it feeds.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("province");
        QTest::addColumn<int>("city");
        QTest::addColumn<int>("industry");
        QTest::addColumn<QString>("tip");
        QTest::newRow("blank name") << QStringLiteral("   ") << 1 << 0 << 1
                                    << QStringLiteral("公司名称不能为空！");
        QTest::newRow("no province") << QStringLiteral("新公司") << 0 << 0 << 1
                                     << QStringLiteral("请选择所在地区");
        QTest::newRow("no industry") << QStringLiteral("新公司") << 1 << 0 << 0
                                     << QStringLiteral("请选择所在行业");
        QTest::newRow("complete") << QStringLiteral(" 新公司 ") << 1 << 1 << 1
                                  << QStringLiteral("新建公司成功");
    }
    // The regions are read once after login; a dialog opened after that read
    // failed asks for them and shows the provinces when they come.
    void regionsThatDidNotComeAreAskedForAgain()
    {
        m_service.server.route("POST", kCitiesPath,
            orvtest::Answer::envelope(200,
                QVariantList {QVariantMap {
                    {"province",
                        QVariantMap {{"id", 9}, {"code", "320000"}, {"name", "江苏省"}, {"parentCode", "0"}}},
                    {"citys",
                        QVariantList {QVariantMap {{"id", 11}, {"code", "320100"}, {"name", "南京市"}}}}}}));
        // The test means something only while the manager has no regions yet, so this is checked
        // before the dialog opens.
        QVERIFY(CCrmManager::instance()->provinceCities().isEmpty());
        CCreateTeamWidget dialog;
        dialog.show();
        QCOMPARE(m_service.requestsTo(kCitiesPath).size(), 1);
        // Two entries: the placeholder and the one province in the answer.
        QTRY_COMPARE(dialog.provinceBox()->count(), 2);
        QCOMPARE(dialog.provinceBox()->itemText(1), QStringLiteral("江苏省"));
        // With the regions known, the next dialog asks for nothing.
        CCreateTeamWidget second;
        // No waiting and no show() here: the box is filled from the manager's cache during
        // construction.
        QCOMPARE(second.provinceBox()->count(), 2);
        QVERIFY(servicetest::settleReplies(m_service));
        // Counted after the replies have settled, so that a request by the second dialog would
        // have been recorded by now.
        QCOMPARE(m_service.server.requestsTo(kCitiesPath).size(), 1);
    }

    // The regions or the industries did not come: the dialog says so beside
    // its buttons and 重试 asks again for what is missing; a dictionary
    // answered without its list keeps the industries cached before.
    void regionsOrIndustriesThatDoNotComeSayWhy_data()
    {
        // The regions column says which half fails while the other is answered well. The reason is
        // the service's own text for a refusal and the dialog's general text for the other
        // failures, which carry none. The row never answered relies on the shortened time-out.
        QTest::addColumn<bool>("regions");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("reason");
        const QString failed = QStringLiteral("地区或行业读取失败");
        QTest::newRow("regions refused") << true << int(orvtest::RefusedAnswer) << orvtest::refusalText();
        QTest::newRow("regions without data") << true << int(orvtest::DatalessAnswer) << failed;
        QTest::newRow("regions never answered") << true << int(orvtest::NeverAnswered) << failed;
        QTest::newRow("industries refused") << false << int(orvtest::RefusedAnswer) << orvtest::refusalText();
        QTest::newRow("industries malformed") << false << int(orvtest::MalformedAnswer) << failed;
        QTest::newRow("industries without data") << false << int(orvtest::DatalessAnswer) << failed;
    }
    // Opens the dialog with one half failing, checks that nothing but that half's own success
    // takes the message away, then repairs both routes and retries. The industry rows go on to a
    // second dialog that works from the cache.
    void regionsOrIndustriesThatDoNotComeSayWhy()
    {
        QFETCH(bool, regions);
        QFETCH(int, answer);
        QFETCH(QString, reason);
        ShortTimeout timeout;
        const orvtest::Answer cities = orvtest::Answer::envelope(200,
            QVariantList {QVariantMap {
                {"province",
                    QVariantMap {{"id", 9}, {"code", "320000"}, {"name", "江苏省"}, {"parentCode", "0"}}},
                {"citys", QVariantList {QVariantMap {{"id", 11}, {"code", "320100"}, {"name", "南京市"}}}}}});
        const orvtest::Answer industries = orvtest::Answer::envelope(200,
            QVariantList {QVariantMap {{"id", 1}, {"type", "T00009"}, {"code", "I"}, {"name", "信息技术"}}});
        // Exactly one of the two routes fails, chosen by the row, so the message has a single
        // possible source.
        m_service.server.route("POST", kCitiesPath, regions ? orvtest::failedAnswer(answer) : cities);
        m_service.server.route("POST", kDictionaryPath, regions ? industries : orvtest::failedAnswer(answer));
        CCreateTeamWidget dialog;
        dialog.show();
        QTRY_COMPARE(dialog.readFailure(), reason);
        auto *retry = dialog.findChild<QPushButton *>(QStringLiteral("btnRetry"));
        QVERIFY(retry->isVisible());
        QVERIFY(orvtest::saveWindowShot(
            &dialog, QStringLiteral("company_new_failed_%1").arg(QTest::currentDataTag()).replace(' ', '_')));

        // What did come has come (an earlier case's late reply may pass
        // through first).
        if (regions)
            QTRY_VERIFY(!CCrmManager::instance()->dictionaryByType(QStringLiteral("T00009")).isEmpty());
        else
            QTRY_COMPARE(dialog.provinceBox()->count(), 2);
        // The half that came does not take away the failure of the other,
        // nor does that half coming again.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.readFailure(), reason);
        // For the industry rows the regions are read once more without the dialog asking. That
        // success must not be taken for the missing industries either.
        if (!regions) {
            QSignalSpy citiesCame(CCrmManager::instance(), &CCrmManager::signal_getCity);
            CCrmManager::instance()->requestGetAllCitys();
            QVERIFY(citiesCame.wait());
            QCOMPARE(dialog.readFailure(), reason);
        }
        m_service.server.route("POST", kCitiesPath, cities);
        m_service.server.route("POST", kDictionaryPath, industries);
        // Both counts are taken just before the retry, because opening the dialog and the extra
        // read above have already added requests.
        const int citiesAsked = m_service.server.requestsTo(kCitiesPath).size();
        const int industriesAsked = m_service.server.requestsTo(kDictionaryPath).size();
        // Both routes answer well now, so the counts below show what the dialog chose to ask for,
        // not what was able to succeed.
        retry->click();
        QTRY_COMPARE(dialog.provinceBox()->count(), 2);
        QTRY_VERIFY(dialog.industryPanel()->item(1));
        QVERIFY(dialog.readFailure().isEmpty());
        QVERIFY(servicetest::settleReplies(m_service));
        // Only what was missing was asked again.
        QCOMPARE(m_service.server.requestsTo(kCitiesPath).size(), citiesAsked + (regions ? 1 : 0));
        QCOMPARE(m_service.server.requestsTo(kDictionaryPath).size(), industriesAsked + (regions ? 0 : 1));

        if (regions)
            return;
        // Known industries stay when a later answer brings no list.
        m_service.server.route("POST", kDictionaryPath, orvtest::failedAnswer(orvtest::DatalessAnswer));
        // This dialog gets a dictionary answer without a list. The one cached industry stays in
        // the manager, and since that is enough to choose from, no failure is shown.
        CCreateTeamWidget second;
        second.show();
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(CCrmManager::instance()->dictionaryByType(QStringLiteral("T00009")).size(), 1);
        QVERIFY(second.readFailure().isEmpty());
    }

    // Another CRM request that fails while the regions are still on their
    // way is not the dialog's.
    void anotherFailedCrmRequestIsNotTheNewCompanys()
    {
        ShortTimeout timeout;
        m_service.server.route("POST", kCitiesPath, orvtest::Answer::never());
        // Only the T00009 dictionary, the industries, gets a list. Any other type is refused,
        // which gives the test a foreign failure on the very path the dialog uses itself.
        m_service.server.route("POST", kDictionaryPath, [](const orvtest::RecordedRequest &request) {
            return servicetest::headerText(request, "typeStr") == QLatin1String("T00009")
                ? orvtest::Answer::envelope(200,
                    QVariantList {
                        QVariantMap {{"id", 1}, {"type", "T00009"}, {"code", "I"}, {"name", "信息技术"}}})
                : orvtest::failedAnswer(orvtest::RefusedAnswer);
        });
        CCreateTeamWidget dialog;
        dialog.show();
        // Once the industries are in, only the regions are still open, so a failure shown from
        // here on could only concern them or be mistaken for theirs.
        QTRY_VERIFY(!CCrmManager::instance()->dictionaryByType(QStringLiteral("T00009")).isEmpty());
        QSignalSpy refused(CCrmManager::instance(), &CCrmManager::signal_request_refused);
        CCrmManager::instance()->requestFindDictionaryListByType(QStringLiteral("T00010"));
        QVERIFY(refused.wait());
        // Gives queued deliveries the chance to reach the dialog before its failure text is found
        // empty.
        QCoreApplication::processEvents();
        QVERIFY(dialog.readFailure().isEmpty());
        // The regions' own end comes in its time.
        QTRY_COMPARE(dialog.readFailure(), QStringLiteral("地区或行业读取失败"));
    }

    // Fills in the form as the row says, confirms, and then either reads the request that was sent
    // or makes sure there was none. The regions are loaded beforehand, so the dialog has them from
    // the start.
    void theNewCompanyIsCheckedBeforeItIsSent()
    {
        QFETCH(QString, name);
        QFETCH(int, province);
        QFETCH(int, city);
        QFETCH(int, industry);
        QFETCH(QString, tip);
        // Provinces and cities are listed with the higher id first, 9 before 3 and 12 before 11,
        // so that a box filled in the order of the answer would fail the checks on the order
        // below.
        m_service.server.route("POST", kCitiesPath,
            orvtest::Answer::envelope(200,
                QVariantList {
                    QVariantMap {{"province",
                                     QVariantMap {{"id", 9}, {"code", "320000"}, {"name", "江苏省"},
                                         {"parentCode", "0"}}},
                        {"citys",
                            QVariantList {QVariantMap {{"id", 12}, {"code", "320500"}, {"name", "苏州市"}},
                                QVariantMap {{"id", 11}, {"code", "320100"}, {"name", "南京市"}}}}},
                    QVariantMap {{"province",
                                     QVariantMap {{"id", 3}, {"code", "310000"}, {"name", "上海市"},
                                         {"parentCode", "0"}}},
                        {"citys", QVariantList()}}}));
        m_service.server.route("POST", kDictionaryPath,
            orvtest::Answer::envelope(200,
                QVariantList {
                    QVariantMap {{"id", 1}, {"code", "I"}, {"name", "信息技术"}, {"type", "T00009"}}}));
        m_service.server.route("POST", kCreatePath,
            orvtest::Answer::envelope(200, QVariantMap {{"id", 777}, {"title", "新公司"}, {"tcategory", 5}}));
        QSignalSpy cities(CCrmManager::instance(), &CCrmManager::signal_getCity);
        CCrmManager::instance()->requestGetAllCitys();
        QVERIFY(cities.wait());
        // The industries are requested by the dialog itself, so their spy has to exist before it
        // does.
        QSignalSpy industries(CCrmManager::instance(), &CCrmManager::signal_industry);
        CCreateTeamWidget dialog;
        dialog.show();
        QVERIFY(industries.wait());
        // Provinces by id: 上海市 (3) before 江苏省 (9).
        QCOMPARE(dialog.provinceBox()->itemText(1), QStringLiteral("上海市"));
        QCOMPARE(dialog.provinceBox()->itemText(2), QStringLiteral("江苏省"));

        dialog.nameEdit()->setText(name);
        // The button asks only for some text: the row with three spaces enables it too, and the
        // blank name is refused on the click.
        QCOMPARE(dialog.okButton()->isEnabled(), !name.isEmpty());
        if (province != 0) {
            // Index 2 counts the placeholder at 0. The choice removes it and the entries move up
            // by one, so the first province is then found at index 0.
            dialog.provinceBox()->setCurrentIndex(2);
            QCOMPARE(dialog.provinceBox()->itemText(0), QStringLiteral("上海市")); // the placeholder left
            // The cities are ordered by id as well, 11 before 12. City index 1 in the complete row
            // is therefore id 12 with code 320500, the value expected in locationCity.
            QCOMPARE(dialog.cityBox()->itemText(0), QStringLiteral("南京市"));
            dialog.cityBox()->setCurrentIndex(city);
        }
        if (industry != 0) {
            QTRY_VERIFY(dialog.industryPanel()->item(1));
            dialog.industryPanel()->item(1)->nameButton()->click();
        }
        QSignalSpy answered(CTeamManager::instance(), &CTeamManager::signal_response_teamaction);
        dialog.okButton()->click();
        // The tip tells the complete row from the others: only there is an answer awaited, as the
        // others must never get as far as a request.
        if (tip == QStringLiteral("新建公司成功")) {
            QVERIFY(answered.wait());
            const auto request = m_service.server.requestsTo(kCreatePath).at(0);
            // Compared with the name as typed, including the spaces around it in the complete row.
            QCOMPARE(servicetest::headerText(request, "title"), name);
            QCOMPARE(servicetest::headerText(request, "locationProvince"), QStringLiteral("320000"));
            QCOMPARE(servicetest::headerText(request, "locationCity"), QStringLiteral("320500"));
            QCOMPARE(servicetest::headerText(request, "industryCode"), QStringLiteral("I"));
        } else {
            // The flush gives a request sent by mistake time to arrive before the count of 0 is
            // believed.
            QVERIFY(servicetest::flushRequests(m_service));
            QCOMPARE(m_service.server.requestsTo(kCreatePath).size(), 0);
            QVERIFY(orvtest::saveWindowShot(
                &dialog, QStringLiteral("company_new_%1").arg(QTest::currentDataTag()).replace(' ', '_')));
        }
        QCOMPARE(tipText(), tip);
    }

private:
    // Shared by the tests of the class and started anew in init(). Several tests expect exactly
    // one request on a path or read the one at index 0, so requests of an earlier test must not
    // remain in it.
    servicetest::ServiceFixture m_service;
};

// As Q_OBJECT is used in this .cpp file, the moc include below has to follow the full class
// definition.
ORV_TEST_CLASS(TestTeamDialogs, "net");
#include "tst_teamdialogs.moc"
