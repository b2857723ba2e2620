// The customer profile dialog against the real local service (in this
// process, from the project's seed): a stored profile with the values that
// used to get lost loads and saves back unchanged, a refusal keeps the input
// with the service's message, the rights of administrator, creator, other
// member and an uncached company, and the checks that stop a save.
#include "../devservice/devservicefixture.h"

#include <core/serviceurls.h>
#include <crm/profiles/cprofilerows.h>
#include <crm/profiles/cteamckhzlwidget.h>
#include <data/business/ccrmmanager.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

using namespace devtest;

namespace {

// Every request, group list and new dialog here is for this one company, so the groups, members
// and detail that signIn() loads belong to the same company as the customers being read.
constexpr qint64 kCompany = 3000001;
const QString kInfo = QStringLiteral("/tc/taskCRMService/findCustomerInfo");
const QString kUpdate = QStringLiteral("/tc/taskCRMService/updateCustomer");

// An empty string stands for "no tip showing", so a comparison fails with a readable difference
// instead of calling text() on a null pointer.
QString tipText()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

// The fields that save() writes and that the round trip compares. A key added here is both sent
// and checked; one left out is neither. The list is built once and returned by reference, which
// stays valid because it is static.
const QStringList &storedKeys()
{
    static const QStringList keys {QStringLiteral("enterpriseName"), QStringLiteral("industryId"),
        QStringLiteral("beListed"), QStringLiteral("jsonContacts"), QStringLiteral("legalPerson"),
        QStringLiteral("socialCode"), QStringLiteral("capital"), QStringLiteral("countryId"),
        QStringLiteral("asset"), QStringLiteral("currency"), QStringLiteral("jsonShareholder"),
        QStringLiteral("registerPro"), QStringLiteral("workPro"), QStringLiteral("workAddress"),
        QStringLiteral("companySeat"), QStringLiteral("parentCompany"), QStringLiteral("companyLevel"),
        QStringLiteral("dictionaryId"), QStringLiteral("stockCode"), QStringLiteral("businessScope"),
        QStringLiteral("memberId")};
    return keys;
}

} // namespace

// Each test runs between init() and cleanup() with its own start of the service. signIn() has to
// come first, since it gets the token the direct requests use and fills the managers' caches; then
// a test opens a stored customer with open() or a new profile with initData(). The current dialog
// sits in m_dialog, which edit() and cleanup() rely on.
class TestCustomerProfiles : public QObject
{
    Q_OBJECT
private slots:
    // A failed QVERIFY in init() makes Qt Test skip the test function, so no test runs without the
    // service.
    void init() { QVERIFY(fixture.start(true)); }
    void cleanup()
    {
        // A dialog that has already deleted itself leaves the QPointer null, and deleting null
        // does nothing. The dialog goes before the managers are reset and the service stops.
        delete m_dialog.data();
        // The managers are singletons that outlive a test. Without the resets, a row that needs
        // the company uncached could find what an earlier row had loaded.
        CCrmManager::instance()->resetForTesting();
        CTeamManager::instance()->resetForTesting();
        CUserManager::instance()->resetForTesting();
        fixture.stop();
    }

    // Writes the awkward values straight to the service, opens the dialog on the result, saves
    // without touching a field and reads the record again. What the dialog shows and what the
    // service holds afterwards are checked separately, so a value may display well and still fail
    // here if it is lost on the way back.
    void storedProfileLoadsAndSavesBackUnchanged()
    {
        QVERIFY(signIn(QStringLiteral("13800000001"), 1000001, true));
        // Values that a plain form would lose: an asset past six digits, a
        // country the box does not offer, a switchboard without "-", text
        // longer than the edits take, quotes and backslashes in the lists,
        // and no answer to "listed".
        QVariantMap stored = customer(9580003);
        stored.insert(QStringLiteral("asset"), QStringLiteral("1234567"));
        stored.insert(QStringLiteral("countryId"), QStringLiteral("9100004"));
        stored.insert(QStringLiteral("companySeat"), QStringLiteral("4008001234"));
        // "2" means no answer: neither radio button may be checked for it below, and a new profile
        // with neither chosen sends the same value.
        stored.insert(QStringLiteral("beListed"), QStringLiteral("2"));
        stored.insert(QStringLiteral("legalPerson"),
            QStringLiteral("一个比二十个字还要长得多的法定代表人名字（外籍）"));
        stored.insert(QStringLiteral("jsonContacts"),
            QStringLiteral("[{'id':'7','name':'O\\'Neil \\\\ "
                           "王','phone':'13900000001'},{'id':'8','name':'李娜','phone':''}]"));
        stored.insert(QStringLiteral("jsonShareholder"),
            QStringLiteral("[{'id':'9','name':'星河投资','proportion':'51%'}]"));
        QVERIFY(save(stored));
        // The reference is what the service returns, not the map sent to it, so a change the
        // service makes while storing isn't blamed on the dialog.
        const QVariantMap before = customer(9580003);

        open(9580003);
        // Polls with the event loop running until the form is filled; the plain comparisons that
        // follow rely on this one having passed.
        QTRY_COMPARE(edit("lineEdit")->text(), before.value(QStringLiteral("enterpriseName")).toString());
        QCOMPARE(edit("lineEdit_5")->text(), QStringLiteral("1234567"));
        // The record carries just the id 9100004, yet the box must show the country's name
        // although it isn't among its choices.
        QCOMPARE(m_dialog->combo("comboBox_2")->currentText(), QStringLiteral("德国"));
        QCOMPARE(edit("lineEdit_2")->text(), stored.value(QStringLiteral("legalPerson")).toString());
        QVERIFY(!m_dialog->listedButton()->isChecked() && !m_dialog->notListedButton()->isChecked());
        QCOMPARE(m_dialog->contactRows().size(), 2);
        QCOMPARE(m_dialog->contactRows().first()->nameEdit()->text(), QStringLiteral("O'Neil \\ 王"));
        // Two contacts keep their section collapsed; expanding gives the taller box.
        QCOMPARE(m_dialog->sectionBox(1)->height(), CTeamCKHZLWidget::kCollapsedHeight);
        m_dialog->sectionToggle(1)->click();
        // Compares the limit set for the box, not its present height, which the layout may not
        // have brought up to it yet.
        QCOMPARE(m_dialog->sectionBox(1)->maximumHeight(), CTeamCKHZLWidget::kContactsHeight);
        QVERIFY(orvtest::saveWindowShot(m_dialog, QStringLiteral("crm_profile_dialog_existing")));

        // On success the dialog may be hidden or deleted. The wait accepts both, and the guard
        // turns null on deletion, so isVisible() isn't called on a dead object.
        QPointer<CTeamCKHZLWidget> dialog = m_dialog.data();
        m_dialog->sendButton()->click();
        // The answer can't have been handled yet, as the event loop hasn't run since the click.
        // Waiting here shows that the form checks let the save through.
        QVERIFY(m_dialog->isWaiting());
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(tipText(), QStringLiteral("修改客户资料成功"));
        const QVariantMap after = customer(9580003);
        // Values are compared as strings, so a number and its text count as equal. The message
        // names the key with both values, which tells at once which field was lost.
        for (const QString &key : storedKeys())
            QVERIFY2(after.value(key).toString() == before.value(key).toString(),
                qPrintable(QStringLiteral("%1: %2 -> %3")
                               .arg(key, before.value(key).toString(), after.value(key).toString())));
    }

    // One dialog goes through two saves: the first is refused because its group has just been
    // deleted, the second succeeds after another group is picked. The name is typed once, so the
    // second save also depends on the input having survived.
    void refusalKeepsTheInputAndShowsTheServiceMessage()
    {
        QVERIFY(signIn(QStringLiteral("13800000001"), 1000001, true));
        m_dialog = new CTeamCKHZLWidget;
        m_dialog->initData(kCompany);
        m_dialog->show();
        // A new profile starts with one blank contact row and one blank shareholder row, ready for
        // typing.
        QCOMPARE(m_dialog->contactRows().size(), 1);
        QCOMPARE(m_dialog->shareholderRows().size(), 1);
        QVERIFY(m_dialog->moreLink()->isVisible());
        edit("lineEdit")->setText(QStringLiteral("常州新航精密机械有限公司"));
        QComboBox *group = m_dialog->combo("comboBox");
        // Row 0 is the "请选择" entry, so the seed's groups take rows 1 to 6, each with its id as the
        // item data.
        QCOMPARE(group->count(), 7);
        group->setCurrentIndex(1);
        // A new profile's country box offers "中国".
        QVERIFY(m_dialog->combo("comboBox_2")->findText(QStringLiteral("中国")) >= 0);
        QVERIFY(orvtest::saveWindowShot(m_dialog, QStringLiteral("crm_profile_dialog_new")));
        // The group goes away before the save arrives: the service refuses.
        const HttpResult gone = fixture.post(QStringLiteral("/tc/taskCRMService/delIndustryById"),
            {{QStringLiteral("proxyUserToken"), m_token},
                {QStringLiteral("industryId"), group->currentData()}});
        // The group was deleted by a direct post, past the manager, so the box still offers it. If
        // the deletion failed, the save would succeed and the refusal would never be tested.
        QCOMPARE(gone.envelope.value(QStringLiteral("code")).toInt(), 200);
        m_dialog->sendButton()->click();
        // The form check for a missing group uses the same words, but row 1 is a real choice and
        // passes that check, so here the text comes with the service's answer.
        QTRY_COMPARE(tipText(), QStringLiteral("请选择所属分组!"));
        QVERIFY(m_dialog->isVisible());
        // The button has to come back after a refusal, or the second attempt below would be
        // impossible.
        QVERIFY(m_dialog->sendButton()->isEnabled());
        QCOMPARE(edit("lineEdit")->text(), QStringLiteral("常州新航精密机械有限公司"));

        group->setCurrentIndex(2);
        QPointer<CTeamCKHZLWidget> dialog = m_dialog.data();
        m_dialog->sendButton()->click();
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(tipText(), QStringLiteral("新建客户资料成功"));
    }

    // Each row breaks one rule and keeps the rest valid: rows about the phone or switchboard
    // choose group 1, and the row without a group leaves the other fields empty, which is allowed.
    void formChecksStopTheSave_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<int>("group"); // the group box's row; 0 is "请选择"
        QTest::newRow("no group chosen") << ""
                                         << ""
                                         << ""
                                         << "请选择所属分组!" << 0;
        QTest::newRow("ten-digit phone") << "1380000000"
                                         << ""
                                         << ""
                                         << "请输入正确的手机号!" << 1;
        QTest::newRow("one-digit phone") << "1"
                                         << ""
                                         << ""
                                         << "请输入正确的手机号!" << 1;
        // Area code and number go together: one without the other is refused, while both empty is
        // accepted, as the new profile test shows.
        QTest::newRow("area code only") << ""
                                        << "021"
                                        << ""
                                        << "请填写正确的公司总机号!" << 1;
        QTest::newRow("number only") << ""
                                     << ""
                                     << "62345678"
                                     << "请填写正确的公司总机号!" << 1;
    }
    // Runs the check twice, first by calling buildRequest() for its result and tip, then through
    // the button to see that the same failure keeps the request from being sent.
    void formChecksStopTheSave()
    {
        QFETCH(QString, phone);
        QFETCH(QString, area);
        QFETCH(QString, number);
        QFETCH(QString, tip);
        QFETCH(int, group);
        QVERIFY(signIn(QStringLiteral("13800000001"), 1000001, false));
        m_dialog = new CTeamCKHZLWidget;
        m_dialog->initData(kCompany);
        // The name is filled in so that a missing name can't be what stops the save.
        edit("lineEdit")->setText(QStringLiteral("新客户"));
        m_dialog->combo("comboBox")->setCurrentIndex(group);
        m_dialog->contactRows().first()->secondEdit()->setText(phone);
        edit("lineEdit_13")->setText(area);
        edit("lineEdit_14")->setText(number);
        QVariantMap request;
        QVERIFY(!m_dialog->buildRequest(request));
        QCOMPARE(tipText(), tip);
        m_dialog->sendButton()->click();
        // A click that got past the checks would leave the dialog waiting, as in the round trip
        // test.
        QVERIFY(!m_dialog->isWaiting());
    }

    // Looks at the request without sending it. The contact row stays untouched, the first
    // shareholder has a name but no share, and the second has both, so just the second may appear
    // in the lists.
    void newProfileSendsNoEmptyContactNorIncompleteShareholder()
    {
        QVERIFY(signIn(QStringLiteral("13800000001"), 1000001, false));
        m_dialog = new CTeamCKHZLWidget;
        m_dialog->initData(kCompany);
        edit("lineEdit")->setText(QStringLiteral("  新客户  "));
        m_dialog->combo("comboBox")->setCurrentIndex(1);
        // Adds a second shareholder row beside the one a new profile starts with, which makes
        // at(1) valid below.
        m_dialog->onAddGdxx();
        m_dialog->shareholderRows().at(0)->nameEdit()->setText(QStringLiteral("只有名字"));
        m_dialog->shareholderRows().at(1)->nameEdit()->setText(QStringLiteral("星河'投资"));
        m_dialog->shareholderRows().at(1)->secondEdit()->setText(QStringLiteral("30%"));
        QVariantMap request;
        QVERIFY(m_dialog->buildRequest(request));
        // The blanks around the typed name are trimmed.
        QCOMPARE(request.value(QStringLiteral("enterpriseName")).toString(), QStringLiteral("新客户"));
        QCOMPARE(request.value(QStringLiteral("jsonContacts")).toString(), QStringLiteral("[]"));
        // The quote inside the name is escaped with a backslash, because the list text uses single
        // quotes as its delimiters; unescaped, the name would end after 星河.
        QCOMPARE(request.value(QStringLiteral("jsonShareholder")).toString(),
            QStringLiteral("[{'id':'','name':'星河\\'投资','proportion':'30%'}]"));
        QCOMPARE(request.value(QStringLiteral("beListed")).toString(), QStringLiteral("2"));
        // With both switchboard parts empty the field is empty too, not a lone "-".
        QCOMPARE(request.value(QStringLiteral("companySeat")).toString(), QString());
        // The id belongs to an existing record, as in save() below; a new profile has none to
        // send.
        QVERIFY(!request.contains(QStringLiteral("id")));
    }

    // The person must be the id behind the account, since signIn() puts it into the user info by
    // hand. The first and last rows use the same administrator and differ only in the cached
    // company, so the last shows that without it even an administrator gets a read-only dialog.
    void rightsDecideWhatTheDialogOffers_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<qint64>("person");
        QTest::addColumn<bool>("companyCached");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("ownContactEditable");
        // 9580002 was created by 1000020.
        QTest::newRow("administrator") << "13800000001" << qint64(1000001) << true << false << true;
        QTest::newRow("creator") << "13800000020" << qint64(1000020) << true << false << false;
        QTest::newRow("other member") << "13800000010" << qint64(1000010) << true << true << false;
        QTest::newRow("company not cached") << "13800000001" << qint64(1000001) << false << true << false;
    }
    void rightsDecideWhatTheDialogOffers()
    {
        QFETCH(QString, account);
        QFETCH(qint64, person);
        QFETCH(bool, companyCached);
        QFETCH(bool, readOnly);
        QFETCH(bool, ownContactEditable);
        QVERIFY(signIn(account, person, companyCached));
        open(9580002);
        QCOMPARE(m_dialog->isReadOnly(), readOnly);
        // isVisibleTo() asks whether the button would show with its dialog, so the result doesn't
        // depend on the window being on screen.
        QCOMPARE(m_dialog->sendButton()->isVisibleTo(m_dialog), !readOnly);
        QCOMPARE(m_dialog->sectionBody(0)->isEnabled(), !readOnly);
        // Section 7 has a right of its own: the creator may edit section 0 but not this one, the
        // administrator both.
        QCOMPARE(m_dialog->sectionBody(7)->isEnabled(), ownContactEditable);
    }

private:
    // Logs in, hands the token and person to the user manager, then loads the lists and waits for
    // them. It returns false on a failed login or when a wait runs out, so callers wrap it in
    // QVERIFY. With loadCompany false the company detail is not requested.
    bool signIn(const QString &account, qint64 person, bool loadCompany)
    {
        m_token = fixture.login(account);
        if (m_token.isEmpty())
            return false;
        // The addresses and the user's token have to be in place before the managers send their
        // first request.
        ServiceUrls::build(fixture.service().baseUrl());
        UserInfo user;
        user.proxyUserToken = m_token;
        user.curUser.id = person;
        CUserManager::instance()->setUserInfo(user);
        CCrmManager *crm = CCrmManager::instance();
        // The spy is connected before the request goes out, so the answer can't be missed.
        QSignalSpy groups(crm, &CCrmManager::signal_findIndustryList);
        crm->requestFindIndustryOutLine(kCompany);
        crm->requestGetCountriesList();
        crm->requestFindDictionaryListByType(QStringLiteral("T00001"));
        crm->requestFindDictionaryListByType(QStringLiteral("T00002"));
        crm->requestGetAllCitys();
        CDepartmentManager::instance()->FindTaskMemberByTaskId(kCompany, QString());
        if (!groups.wait())
            return false;
        // These lists are awaited by polling the caches until each one has content, in whatever
        // order the answers arrive.
        if (!QTest::qWaitFor([crm] {
                return !crm->countryList().isEmpty() && !crm->provinceCities().isEmpty()
                    && !crm->dictionaryByType(QStringLiteral("T00001")).isEmpty()
                    && !crm->dictionaryByType(QStringLiteral("T00002")).isEmpty()
                    && !CDepartmentManager::instance()->taskMembers(kCompany).isEmpty();
            }))
            return false;
        if (!loadCompany)
            return true;
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        CTeamManager::instance()->GetGsDetail(kCompany);
        return detail.wait();
    }

    // Reads the record straight from the service, past the client's caches, so it shows what was
    // really stored. A failed read gives an empty map, and the warning adds the status and body.
    QVariantMap customer(qint64 id)
    {
        const HttpResult result = fixture.post(kInfo,
            {{QStringLiteral("proxyUserToken"), m_token}, {QStringLiteral("taskId"), kCompany},
                {QStringLiteral("customerId"), id}});
        const QVariantMap record = result.envelope.value(QStringLiteral("data")).toMap();
        if (record.isEmpty())
            qWarning() << "customer" << id << "not read:" << result.status << result.body;
        return record;
    }

    // Sends the stored fields as strings, with an empty string for a key the record lacks. The id
    // and company are added separately because they aren't in storedKeys(). The token travels as a
    // parameter, the record as the JSON body.
    bool save(const QVariantMap &record)
    {
        QVariantMap body;
        for (const QString &key : storedKeys())
            body.insert(key, record.value(key).toString());
        body.insert(QStringLiteral("id"), record.value(QStringLiteral("id")).toString());
        body.insert(QStringLiteral("taskId"), QString::number(kCompany));
        const HttpResult result = fixture.post(kUpdate, {{QStringLiteral("proxyUserToken"), m_token}},
            QJsonDocument::fromVariant(body).toJson(QJsonDocument::Compact));
        if (result.envelope.value(QStringLiteral("code")).toInt() != 200)
            qWarning() << result.status << result.body;
        return result.envelope.value(QStringLiteral("code")).toInt() == 200;
    }

    // Needs signIn() first, as the read uses its token. The record is passed with setCustomer();
    // new profiles call initData() instead.
    void open(qint64 id)
    {
        TaskCustomerBean record;
        record.fromMap(customer(id));
        m_dialog = new CTeamCKHZLWidget;
        m_dialog->setTitle(QStringLiteral("编辑客户资料"));
        m_dialog->setCustomer(record);
        m_dialog->show();
    }

    QLineEdit *edit(const char *name) const { return m_dialog->edit(name); }

    ServiceFixture fixture;
    QString m_token;
    // Guarded because a dialog may delete itself after a save; cleanup() then finds null instead
    // of a dangling pointer.
    QPointer<CTeamCKHZLWidget> m_dialog;
};

ORV_TEST_CLASS(TestCustomerProfiles, "net");
#include "tst_customerprofiles.moc"
