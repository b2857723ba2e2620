// The customer profiles as a person uses them, against the live local
// service: a new profile from the page's "+ 新建" and an edited one from its
// row, with contacts and shareholders, saved, reopened from the row and
// compared field by field; the change log naming what changed as the form
// shows it; the visibility by department; and the page's title bar, which
// follows its own company only.
#include "entryfixture.h"

#include <crm/profiles/ckhzlbgjlwidget.h>
#include <crm/profiles/ckhzltablewidget.h>
#include <crm/profiles/ckjfwwidget.h>
#include <crm/profiles/cprofilerows.h>
#include <crm/profiles/cteamckhzlwidget.h>
#include <crm/profiles/cteamkhinfoitem.h>
#include <crm/profiles/cteamkhzlpage.h>
#include <data/business/ccrmmanager.h>
#include <data/organisation/cteammanager.h>
#include <devservice/server/devfaults.h>
#include <devservice/server/devservice.h>
#include <devservice/server/devstore.h>
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/avatars/cparticipantitem.h>
#include <widgets/datawidgets/pickers/ctaskparticipant.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

using namespace entrytest;

namespace {

// Works the customer profile dialogs through their widgets and checks that what was saved comes
// back. A ProfileEntry holds the input, fill types it, and shownBy takes a snapshot of the form
// that is compared with a second one after saving and reopening. The private helpers at the end
// lead from a profile's id to its row and from there to its dialogs. Most slots share the page and
// the service that initTestCase sets up, and what one slot saves stays stored for the slots after
// it.
const QString kProfiles = QStringLiteral("crmCustomer");

// A contact person or a shareholder: a name and a phone or a proportion.
using Pairs = QList<QPair<QString, QString>>;

// What a person gives the profile dialog.
struct ProfileEntry
{
    // These members hold what is typed, not what is expected: a field may cut or refuse part of
    // it, so later comparisons use the form's own snapshot.
    QString enterprise;
    int group = 1; // entry of the group box
    int listed = 0; // 1 是, 2 否, 0 neither
    Pairs contacts;
    QString legalPerson, socialCode, capital;
    // Kept as text so that input which is no number can be tried on the field too.
    QString asset;
    // An index into comboBox_3, as listingType below is one into comboBox_4.
    int currency = 0;
    Pairs shareholders;
    QString registeredProvince, officeProvince; // the first city of each is taken
    QString officeAddress, areaCode, number, parentCompany, level;
    int listingType = 0;
    QString stockCode, scope;
    QString ourContact; // empty: the signed-in user, as the dialog starts
};

// Object names of the form's line edits. They also serve as the keys of the snapshot, so a field
// left out of this list is not compared at all.
const char *const kEdits[]
    = {"lineEdit", "lineEdit_2", "lineEdit_3", "lineEdit_4", "lineEdit_5", "lineEdit_6", "lineEdit_8",
        "lineEdit_9", "lineEdit_10", "lineEdit_11", "lineEdit_12", "lineEdit_13", "lineEdit_14"};
// The boxes are compared by the text they show, not by index, so a reordered list alone makes no
// difference.
const char *const kCombos[] = {"comboBox", "comboBox_2", "comboBox_3", "comboBox_4", "comboBox_ZcProvince",
    "comboBox_ZcCity", "comboBox_BgProvince", "comboBox_BgCity"};

// Gives one line per row, such as "李娜|" for a name without a phone, so that a single comparison
// covers the number, order and content of the rows.
template <class Row>
QString rowsText(const QList<Row *> &rows)
{
    QStringList texts;
    for (const Row *row : rows) {
        // Only rows blank in both fields are skipped, since the form may offer a spare one.
        // Half-filled rows stay in, so losing a lone name would be noticed.
        if (!row->nameEdit()->text().isEmpty() || !row->secondEdit()->text().isEmpty())
            texts << row->nameEdit()->text() + QLatin1Char('|') + row->secondEdit()->text();
    }
    return texts.join(QLatin1Char('\n'));
}

// Reads the widgets and not the data behind them, so two snapshots are equal when a person would
// see the same form. It changes nothing and can be taken at any time while the dialog lives.
Shown shownBy(CTeamCKHZLWidget *dialog)
{
    Shown shown;
    for (const char *name : kEdits)
        shown.insert(QString::fromLatin1(name), dialog->edit(name)->text());
    for (const char *name : kCombos)
        shown.insert(QString::fromLatin1(name), dialog->combo(name)->currentText());
    // With neither button checked the value is empty, which keeps "not answered" apart from 否.
    shown.insert(QStringLiteral("listed"),
        dialog->listedButton()->isChecked()          ? QStringLiteral("是")
            : dialog->notListedButton()->isChecked() ? QStringLiteral("否")
                                                     : QString());
    shown.insert(QStringLiteral("contacts"), rowsText(dialog->contactRows()));
    shown.insert(QStringLiteral("shareholders"), rowsText(dialog->shareholderRows()));
    shown.insert(QStringLiteral("textEdit"), dialog->scopeEdit()->toPlainText());
    // Members are recorded by id, so two people of the same name would not pass for each other.
    QStringList ours;
    for (const qint64 id : dialog->participant()->memberIds())
        ours << QString::number(id);
    shown.insert(QStringLiteral("participant"), ours.join(QLatin1Char(',')));
    return shown;
}

// Types the pairs into the rows, adding a row (the first row's "+") for
// each pair past the rows there are.
template <class Row>
void fillRows(CTeamCKHZLWidget *dialog, const Pairs &pairs, QList<Row *> (CTeamCKHZLWidget::*rows)() const)
{
    for (int i = 0; i < pairs.size(); ++i) {
        // The rows are asked for anew at each use because a click on "+" changes them. With one
        // row and three pairs, "+" is clicked before the second and before the third pair. The
        // form must have at least one row, whose button is used.
        if (i >= (dialog->*rows)().size())
            click((dialog->*rows)().first()->addButton());
        Row *row = (dialog->*rows)().at(i);
        formsteps::typeInto(row->nameEdit(), pairs.at(i).first);
        formsteps::typeInto(row->secondEdit(), pairs.at(i).second);
    }
}

// Picks a member in the "我方联系人" picker as a person does: the chip there
// removed, the name typed and taken from the completer's list.
bool pickOurContact(CTeamCKHZLWidget *dialog, const QString &name)
{
    CTaskParticipant *picker = dialog->participant();
    for (CParticipantItem *chip : picker->chips())
        click(chip->findChild<QPushButton *>(QStringLiteral("pushButton")));
    // The checks run from left to right: a name is picked only once the old chips are gone, and
    // exactly one member must be there at the end. A failed removal therefore can't pass as a
    // successful pick.
    return picker->memberIds().isEmpty()
        && formsteps::pick(picker->findChild<QLineEdit *>(QStringLiteral("lineEdit")), name)
        && picker->memberIds().size() == 1;
}

// Goes through the form from top to bottom, which must be fully unfolded beforehand because hidden
// fields can't be used as a person would use them.
void fill(CTeamCKHZLWidget *dialog, const ProfileEntry &entry)
{
    formsteps::typeInto(dialog->edit("lineEdit"), entry.enterprise);
    dialog->combo("comboBox")->setCurrentIndex(entry.group);
    // A value of 0 clicks neither button and leaves the question open.
    if (entry.listed == 1)
        click(dialog->listedButton());
    if (entry.listed == 2)
        click(dialog->notListedButton());
    fillRows<CLXRItem>(dialog, entry.contacts, &CTeamCKHZLWidget::contactRows);
    formsteps::typeInto(dialog->edit("lineEdit_2"), entry.legalPerson);
    formsteps::typeInto(dialog->edit("lineEdit_3"), entry.socialCode);
    formsteps::typeInto(dialog->edit("lineEdit_4"), entry.capital);
    // The entry has no member for this box; each profile gets the same choice.
    choose(dialog->combo("comboBox_2"), QStringLiteral("中国"));
    formsteps::typeInto(dialog->edit("lineEdit_5"), entry.asset);
    dialog->combo("comboBox_3")->setCurrentIndex(entry.currency);
    fillRows<CGDXXItem>(dialog, entry.shareholders, &CTeamCKHZLWidget::shareholderRows);
    // Just the provinces are chosen. The city boxes are part of the snapshot all the same, so the
    // city the form settles on has to come back as well.
    choose(dialog->combo("comboBox_ZcProvince"), entry.registeredProvince);
    choose(dialog->combo("comboBox_BgProvince"), entry.officeProvince);
    formsteps::typeInto(dialog->edit("lineEdit_8"), entry.officeAddress);
    formsteps::typeInto(dialog->edit("lineEdit_13"), entry.areaCode);
    formsteps::typeInto(dialog->edit("lineEdit_14"), entry.number);
    formsteps::typeInto(dialog->edit("lineEdit_9"), entry.parentCompany);
    formsteps::typeInto(dialog->edit("lineEdit_10"), entry.level);
    dialog->combo("comboBox_4")->setCurrentIndex(entry.listingType);
    formsteps::typeInto(dialog->edit("lineEdit_6"), entry.stockCode);
    typeLines(dialog->scopeEdit(), entry.scope);
    // A failing QVERIFY returns from this function alone, so the caller has to ask whether the
    // test has failed before it goes on.
    if (!entry.ourContact.isEmpty())
        QVERIFY(pickOurContact(dialog, entry.ourContact));
}

} // namespace

// Lets QTest carry an entry in a data column. The macro has to stand at global scope, outside the
// unnamed namespace that holds the type.
Q_DECLARE_METATYPE(ProfileEntry)

class TestCustomerProfileEntry : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    // Declared after the service and so destroyed before it, should cleanupTestCase not have
    // released it already.
    std::unique_ptr<CTeamKHZLPage> m_page;

private slots:
    void initTestCase()
    {
        // If a check in here fails, Qt Test skips the slots that follow, which could do nothing
        // without the service and the page.
        QVERIFY(m_live.start());
        QVERIFY(loadWorkbench());
        m_page.reset(new CTeamKHZLPage);
        m_page->resize(1400, 900);
        m_page->setTeamId(kCompany);
        m_page->show();
        // The spy is set up before activate so that an answer arriving during that call is
        // counted; the check below accepts either case.
        QSignalSpy customers(CCrmManager::instance(), &CCrmManager::signal_findTaskCustomer);
        m_page->activate();
        // The first listing waits behind the workbench's own burst on a busy machine.
        QVERIFY(customers.count() > 0 || customers.wait(15000));
    }
    void cleanupTestCase() { m_page.reset(); }
    // Runs after every data row, failed ones included. A dialog left open would otherwise be taken
    // for the current popup by the next row.
    void cleanup() { formsteps::closePopups(); }

    void newProfileComesBack_data()
    {
        QTest::addColumn<ProfileEntry>("entry");
        ProfileEntry chinese;
        // The emoji takes two UTF-16 units in a QString and four bytes in UTF-8, so text cut or
        // encoded unit by unit would come back damaged.
        chinese.enterprise = QStringLiteral("星河😀精密机械有限公司");
        chinese.group = 2;
        chinese.listed = 1;
        // The second contact has no phone, which is allowed and must not cost the contact its
        // name.
        chinese.contacts = {
            {QStringLiteral("王小明😀"), QStringLiteral("13900000001")}, {QStringLiteral("李娜"), QString()}};
        chinese.legalPerson = QStringLiteral("张三😀");
        chinese.socialCode = QStringLiteral("91320500MA1XYZ123A");
        chinese.capital = QStringLiteral("1000万元");
        chinese.asset = QStringLiteral("1500");
        chinese.currency = 1;
        chinese.shareholders = {{QStringLiteral("星河投资😀"), QStringLiteral("51%")},
            {QStringLiteral("苏州创投"), QStringLiteral("49%")}};
        chinese.registeredProvince = QStringLiteral("江苏省");
        chinese.officeProvince = QStringLiteral("浙江省");
        chinese.officeAddress = QStringLiteral("苏州工业园区星湖街😀1号");
        chinese.areaCode = QStringLiteral("0512");
        chinese.number = QStringLiteral("62345678");
        chinese.parentCompany = QStringLiteral("星河集团");
        chinese.level = QStringLiteral("3");
        chinese.listingType = 1;
        chinese.stockCode = QStringLiteral("600001");
        // The line break has to survive the save too.
        chinese.scope = QStringLiteral("精密机械😀\n第二行：技术服务");
        chinese.ourContact = QStringLiteral("唐雪梅");
        QTest::newRow("Chinese and emoji") << chinese;

        ProfileEntry marked;
        // Markup must come back as the characters typed, neither rendered nor escaped.
        marked.enterprise = markup() + QStringLiteral("精密部件");
        marked.group = 1;
        marked.listed = 2;
        marked.contacts = {{QStringLiteral("<i>王</i>"), QStringLiteral("13700000002")}};
        marked.parentCompany = withByteOrderMark(QStringLiteral("星河集团"));
        // The asset is a number: what is no number cannot be typed.
        marked.asset = QStringLiteral("1000万元");
        marked.registeredProvince = QStringLiteral("上海市");
        marked.officeProvince = QStringLiteral("上海市");
        // The ampersand and the tags show up text that is escaped once too often or once too
        // little on its way.
        marked.scope = QStringLiteral("<b>重点</b>业务 & <script>x</script>");
        QTest::newRow("markup and a byte-order mark") << marked;

        // Typed past every limit: what the fields keep comes back.
        ProfileEntry limits;
        // Sixty characters for a field that keeps fifty.
        limits.enterprise = longText(60);
        limits.group = 3;
        // The first phone has twelve digits, of which eleven are kept: 13900000001. Three contacts
        // also make fillRows add rows.
        limits.contacts
            = {{longText(25), QStringLiteral("139000000019")}, {longText(21), QStringLiteral("13900000003")},
                {QStringLiteral("第三位"), QStringLiteral("13900000004")}};
        limits.legalPerson = longText(25);
        limits.socialCode = QStringLiteral("ABCDEFGHIJ0123456789XYZ");
        limits.capital = longText(25);
        limits.asset = QStringLiteral("123456789012345678901234567890123");
        limits.currency = 2;
        limits.shareholders = {{longText(25), QStringLiteral("12345678901%")}};
        limits.registeredProvince = QStringLiteral("广东省");
        limits.officeProvince = QStringLiteral("北京市");
        limits.officeAddress = longText(60);
        limits.areaCode = QStringLiteral("0755123456789012345678");
        limits.number = QStringLiteral("8888888888888888888888");
        limits.parentCompany = longText(60);
        limits.level = QStringLiteral("1234567");
        limits.listingType = 2;
        limits.stockCode = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW");
        limits.scope = longText(500);
        QTest::newRow("every field past its limit") << limits;
    }
    void newProfileComesBack()
    {
        QFETCH(ProfileEntry, entry);
        click(m_page->newButton());
        // A guarded pointer, because the dialog may be deleted when it closes and the wait for
        // that must not touch a dead object.
        QPointer<CTeamCKHZLWidget> dialog
            = qobject_cast<CTeamCKHZLWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(dialog);
        // The full form from the link under the first sections.
        click(dialog->moreLink());
        fill(dialog, entry);
        // The checks inside fill end fill only; without this the test would go on to save a
        // half-filled form.
        if (QTest::currentTestFailed())
            return;
        // Taken after typing and before saving, this is the reference: it holds what the fields
        // really kept.
        const Shown before = shownBy(dialog);
        // Ties the snapshot to the input at one point, so that two equally wrong forms don't pass.
        // Names of up to fifty units are unchanged by left(50).
        QCOMPARE(before.value(QStringLiteral("lineEdit")), entry.enterprise.left(50));
        // For the asset typed as "1000万元" the field must have turned the characters away.
        QVERIFY(!before.value(QStringLiteral("lineEdit_5")).contains(QStringLiteral("万")));
        click(dialog->sendButton());
        QVERIFY(formsteps::waitClosed(dialog));

        // The name is looked up without surrounding blanks, the form in which it is expected to be
        // stored.
        const qint64 id = profileNamed(before.value(QStringLiteral("lineEdit")).trimmed());
        // The id is 0 for no match and for several, so a profile saved twice fails here as well.
        QVERIFY(id != 0);
        QPointer<CTeamCKHZLWidget> reopened = openFromRow(id);
        QVERIFY(reopened);
        compareShown(before, shownBy(reopened));
    }

    // Opened from its page inside the main window, the form is drawn in the
    // main window's shade: what a person types before any click lands in
    // its first field, 企业名称, and Escape then closes it with its shade.
    void typingAtOnceGoesIntoTheEnterpriseName()
    {
        auto *main = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
        // Runs on every way out, including a failed check. The popups go first, then the manager
        // forgets the window, and only then is it deleted; otherwise the manager would keep a
        // pointer to a dead window. The page is a child and goes with it.
        auto forget = qScopeGuard([main] {
            formsteps::closePopups();
            CWidgetManager::instance()->setMainWindow(nullptr);
            delete main;
        });
        main->resize(1400, 900);
        auto *page = new CTeamKHZLPage(main);
        page->resize(main->size());
        page->setTeamId(kCompany);
        // Has to be set before the dialog opens, since it decides whether the form is placed
        // inside the window.
        CWidgetManager::instance()->setMainWindow(main);
        main->show();
        main->activateWindow();
        // Keyboard focus belongs to the active window; without this wait there might be no focus
        // widget to type into.
        QVERIFY(QTest::qWaitForWindowActive(main));
        click(page->newButton());
        QPointer<CTeamCKHZLWidget> dialog
            = qobject_cast<CTeamCKHZLWidget *>(CWidgetManager::instance()->currentPopup());
        // Not being a window of its own shows that the form was placed within the main window.
        QVERIFY(dialog && !dialog->isWindow());
        // The focus may arrive only after some events have been handled, hence the repeated try.
        QTRY_COMPARE(QApplication::focusWidget(), dialog->edit("lineEdit"));
        // The keys go to whatever has the focus, not to the field by name, since where they land
        // is the point of the test.
        formsteps::typeText(QApplication::focusWidget(), chineseAndEmoji());
        QCOMPARE(dialog->edit("lineEdit")->text(), chineseAndEmoji().left(50));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(formsteps::waitClosed(dialog));
        // The shade may outlast the dialog by a few events, so its end is waited for.
        QTRY_VERIFY(!CWidgetManager::instance()->shadeWidget());
    }

    // A stored profile changed from its row: listed turned the other way, a
    // contact removed and one added, a shareholder added, our contact
    // changed. It comes back so, and its change log names what changed by
    // the form's captions.
    void editedProfileComesBackAndItsChangeLogNamesTheFields_data()
    {
        QTest::addColumn<qint64>("profile");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("listedText");
        // The numbers mean the same as in ProfileEntry::listed: 1 for 是 and 2 for 否.
        QTest::newRow("listed") << qint64(9580004) << 1 << QStringLiteral("是");
        QTest::newRow("not listed") << qint64(9580005) << 2 << QStringLiteral("否");
    }
    void editedProfileComesBackAndItsChangeLogNamesTheFields()
    {
        QFETCH(qint64, profile);
        QFETCH(int, listed);
        QFETCH(QString, listedText);
        QPointer<CTeamCKHZLWidget> dialog = openFromRow(profile);
        QVERIFY(dialog);
        // Unchecks the toggles of sections 1 to 7. Those already unchecked are left alone, as a
        // click would check them again.
        for (int i = 1; i < 8; ++i) {
            if (dialog->sectionToggle(i)->isChecked())
                click(dialog->sectionToggle(i));
        }
        // The prefix has four UTF-16 units and at most twenty follow, so the new name stays well
        // below the fifty the field keeps.
        const QString enterprise = QStringLiteral("改名😀") + dialog->edit("lineEdit")->text().left(20);
        formsteps::typeInto(dialog->edit("lineEdit"), enterprise);
        click(listed == 1 ? dialog->listedButton() : dialog->notListedButton());
        // A sole contact is kept, because the first row's "+" is needed for the next step.
        if (dialog->contactRows().size() > 1)
            click(dialog->contactRows().last()->deleteButton());
        // The new row is expected at the end, which is why the values are then typed into the last
        // one.
        click(dialog->contactRows().first()->addButton());
        formsteps::typeInto(dialog->contactRows().last()->nameEdit(), QStringLiteral("新联系人<b>甲</b>"));
        formsteps::typeInto(dialog->contactRows().last()->secondEdit(), QStringLiteral("13600000009"));
        click(dialog->shareholderRows().first()->addButton());
        formsteps::typeInto(dialog->shareholderRows().last()->nameEdit(), QStringLiteral("新股东😀"));
        formsteps::typeInto(dialog->shareholderRows().last()->secondEdit(), QStringLiteral("5%"));
        QVERIFY(pickOurContact(dialog, QStringLiteral("韩冬")));
        const Shown before = shownBy(dialog);
        // Makes sure the click took effect before saving; two snapshots with the old answer would
        // otherwise agree with each other.
        QCOMPARE(before.value(QStringLiteral("listed")), listedText);
        click(dialog->sendButton());
        QVERIFY(formsteps::waitClosed(dialog));

        QPointer<CTeamCKHZLWidget> reopened = openFromRow(profile);
        QVERIFY(reopened);
        compareShown(before, shownBy(reopened));
        // The reopened form has to go first, so that the log opened next is the current popup.
        formsteps::closePopups();

        CTeamKHInfoItem *row = rowOf(profile);
        QVERIFY(row);
        click(row->recordButton());
        auto *log = qobject_cast<CkhzlBgjlWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(log);
        // The log opens empty and its entries follow from the service.
        QTRY_VERIFY(!log->rows().isEmpty());
        // The save just made is expected at the top of the log.
        const QString changes = log->rows().first()->messageLabel()->text();
        for (const QString &caption : {QStringLiteral("企业名称"), QStringLiteral("联系人信息"),
                 QStringLiteral("股东信息"), QStringLiteral("我方联系人")})
            QVERIFY2(changes.contains(caption), qPrintable(changes));
        // The log is meant for people, so the internal field names must not show through.
        QVERIFY2(!changes.contains(QStringLiteral("enterpriseName"))
                && !changes.contains(QStringLiteral("beListed"))
                && !changes.contains(QStringLiteral("memberId")),
            qPrintable(changes));
    }

    // The change log over the main window's shade, closed with Escape (as
    // the window system hands the key to the focus) or with its ×: the shade
    // goes with it and the next click on the row acts at once.
    void closedChangeLogLeavesTheNextClickToTheRow_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("its close button") << false;
    }
    void closedChangeLogLeavesTheNextClickToTheRow()
    {
        QFETCH(bool, escape);
        CWidgetManager *manager = CWidgetManager::instance();
        // The shared page acts as the main window here, which gives the popups a shade to lie on.
        manager->setMainWindow(m_page.get());
        // Takes the page back out of that role on every way out, so that later slots open their
        // dialogs without a shade again.
        const auto noMainWindow = qScopeGuard([manager] { manager->setMainWindow(nullptr); });
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        CTeamKHInfoItem *row = rowOf(9580001);
        QVERIFY(row);
        click(row->recordButton());
        QPointer<CkhzlBgjlWidget> log = qobject_cast<CkhzlBgjlWidget *>(manager->currentPopup());
        QVERIFY(log);
        QVERIFY(manager->shadeWidget());
        if (escape) {
            // The focus may be on the log itself or on anything inside it; either way Escape
            // reaches the log.
            const auto focusInLog = [&log] {
                QWidget *focus = QApplication::focusWidget();
                return focus && (focus == log || log->isAncestorOf(focus));
            };
            QTRY_VERIFY2(focusInLog(), "Escape would reach the page under the change log");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            click(log->findChild<QPushButton *>(QStringLiteral("btnClose")));
        }
        // The log must be deleted, not just hidden; the guarded pointer turns null when that
        // happens.
        QTRY_VERIFY(log.isNull());
        QVERIFY(!manager->shadeWidget());
        // The count of users must be back at zero too: one left over would mean that the closed
        // log still lays claim to the shade.
        QCOMPARE(manager->shadeUsers(), 0);
        // One click, not repeated: a shade still in place would swallow it. The confirmation is
        // the proof that it arrived, and it is not accepted here, so the profile is not confirmed
        // for deletion.
        click(row->deleteButton());
        QPointer<CWarnWidget> warn = confirmation();
        QVERIFY2(warn && warn->isVisible(), "the first click after the change log did nothing");
    }

    // A save the service spoils (the connection cut, HTTP 500, a refusal)
    // ends the dialog's wait with a tip and keeps what was typed; saved
    // again once the service answers, it comes back.
    void aSpoiledSaveKeepsTheInputUntilItIsSaved_data()
    {
        QTest::addColumn<qint64>("profile");
        QTest::addColumn<QString>("fault");
        QTest::newRow("connection cut") << qint64(9580008) << QStringLiteral("cut");
        QTest::newRow("HTTP 500") << qint64(9580009) << QStringLiteral("http500");
        QTest::newRow("refused") << qint64(9580010) << QStringLiteral("error");
    }
    void aSpoiledSaveKeepsTheInputUntilItIsSaved()
    {
        QFETCH(qint64, profile);
        QFETCH(QString, fault);
        QPointer<CTeamCKHZLWidget> dialog = openFromRow(profile);
        QVERIFY(dialog);
        // The fault's name in the text gives each row a name of its own.
        formsteps::typeInto(dialog->edit("lineEdit"), QStringLiteral("重存😀") + fault);
        const Shown before = shownBy(dialog);
        DevFaults faults;
        QString error;
        // The fault is tied to the path for updating a customer, so other requests are still
        // answered normally.
        QVERIFY(DevFaults::parse(
            QStringLiteral("/tc/taskCRMService/updateCustomer=%1").arg(fault), &faults, &error));
        // Set only now, after the profile has been opened and changed.
        m_live.service().setFaults(faults);
        // Starts to collect before the click, so that a tip shown during it is not missed.
        orvtest::ShownTips tips;
        click(dialog->sendButton());
        QTRY_VERIFY(!dialog->isWaiting());
        // Lifted before the second save, which has to go through.
        m_live.service().setFaults(DevFaults());
        QVERIFY(dialog->isVisible());
        // A button left disabled would keep the input on screen with no way to save it.
        QVERIFY(dialog->sendButton()->isEnabled());
        // Exactly one tip: none would leave the person guessing, and two would report one failure
        // twice.
        QCOMPARE(tips.texts.size(), 1);
        QVERIFY(!tips.texts.first().isEmpty());
        compareShown(before, shownBy(dialog));

        // Nothing is typed again, so what arrives is the input that outlived the failure.
        click(dialog->sendButton());
        QVERIFY(formsteps::waitClosed(dialog));
        QPointer<CTeamCKHZLWidget> reopened = openFromRow(profile);
        QVERIFY(reopened);
        compareShown(before, shownBy(reopened));
    }

    // "可见范围": the departments left unchecked hide the profile; reopened,
    // the dialog shows the same checks.
    void visibleRangeComesBack_data()
    {
        QTest::addColumn<qint64>("profile");
        QTest::addColumn<QList<int>>("unchecked"); // rows, top to bottom
        QTest::newRow("one department") << qint64(9580006) << QList<int> {0};
        QTest::newRow("two departments") << qint64(9580007) << QList<int> {1, 3};
        // 9580005 starts hidden from two departments.
        QTest::newRow("every department again") << qint64(9580005) << QList<int>();
    }
    void visibleRangeComesBack()
    {
        QFETCH(qint64, profile);
        QFETCH(QList<int>, unchecked);
        QPointer<CKJFWWidget> dialog = openScope(profile);
        QVERIFY(dialog);
        QMap<qint64, bool> before;
        for (int i = 0; i < dialog->rows().size(); ++i) {
            CKJFWItem *row = dialog->rows().at(i);
            // Clicks only rows in the wrong state. A checked row that is listed gives true == true
            // and is clicked, as is an unchecked one that isn't listed, false == false; the others
            // are already right.
            if (row->isChecked() == unchecked.contains(i))
                click(row->checkBox());
            // Read after the click and stored by department, so the order of rows on reopening
            // doesn't matter.
            before.insert(row->departmentId(), row->isChecked());
        }
        // Catches a list shorter than the data expects: for {1, 3} and only three rows, one
        // department would be unchecked instead of two.
        QCOMPARE(before.values().count(false), unchecked.size());
        click(dialog->sendButton());
        QVERIFY(formsteps::waitClosed(dialog));

        QPointer<CKJFWWidget> reopened = openScope(profile);
        QVERIFY(reopened);
        QMap<qint64, bool> after;
        for (CKJFWItem *row : reopened->rows())
            after.insert(row->departmentId(), row->isChecked());
        QCOMPARE(after, before);
    }

    // The detail of another company changes nothing in the title bar.
    void theTitleBarFollowsItsOwnCompanyOnly_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<qint64>("other");
        QTest::addColumn<bool>("exportShown");
        // The two rows swap the companies, so the bar is tested against a foreign detail both with
        // and without the export button.
        QTest::newRow("owned, a member's detail") << qint64(kCompany) << qint64(3000201) << true;
        QTest::newRow("a member's, the owned one's detail") << qint64(3000201) << qint64(kCompany) << false;
    }
    void theTitleBarFollowsItsOwnCompanyOnly()
    {
        QFETCH(qint64, company);
        QFETCH(qint64, other);
        QFETCH(bool, exportShown);
        // The company's own detail is loaded before the page exists, so the bar can be checked as
        // soon as the page is active.
        QVERIFY(loadCompanyDetail(company));
        CTeamKHZLPage page;
        page.setTeamId(company);
        page.show();
        page.activate();
        TaskBo record;
        // The expected title and manager come from this record, read before the other company's
        // detail arrives, and serve for both rounds of checks.
        QVERIFY(CTeamManager::instance()->teamById(record, company));
        const QString manager = QStringLiteral("负责人：") + record.managerName();
        QCOMPARE(page.nameLabel()->text(), record.summaryBean.title);
        QCOMPARE(page.managerLabel()->text(), manager);
        QCOMPARE(page.exportButton()->isVisible(), exportShown);
        // The page is still open and active while this detail comes in, which is when it could
        // wrongly take it over.
        QVERIFY(loadCompanyDetail(other));
        QCOMPARE(page.nameLabel()->text(), record.summaryBean.title);
        QCOMPARE(page.managerLabel()->text(), manager);
        QCOMPARE(page.exportButton()->isVisible(), exportShown);
    }

private:
    // Asks the service's store directly, so the result doesn't depend on the page having refreshed
    // its list. It gives 0 unless exactly one profile has the name.
    qint64 profileNamed(const QString &name)
    {
        const QList<QVariantMap> rows = m_live.store().rowsWhere(kProfiles, [&name](const QVariantMap &row) {
            return row.value(QStringLiteral("enterpriseName")).toString() == name;
        });
        return rows.size() == 1 ? rows.first().value(QStringLiteral("id")).toLongLong() : 0;
    }

    // The page's row of a profile, scrolled into view once the table shows it.
    CTeamKHInfoItem *rowOf(qint64 id)
    {
        // Works in two steps, since a list item can be there before its row widget: first wait for
        // the item with this id, then scroll to it and wait for the widget. Null means that either
        // wait ran out, so callers have to check.
        CKhzlTableWidget *table = m_page->table();
        QListWidgetItem *item = nullptr;
        // The list may still be reloading after a save, so each try searches it from the start
        // until an item is found.
        const bool listed = QTest::qWaitFor([table, id, &item] {
            for (int i = 0; i < table->listWidget()->count() && !item; ++i) {
                if (table->listWidget()->item(i)->data(CKhzlTableWidget::IdRole).toLongLong() == id)
                    item = table->listWidget()->item(i);
            }
            return item != nullptr;
        });
        if (!listed || !item)
            return nullptr;
        table->listWidget()->scrollToItem(item);
        return QTest::qWaitFor([table, id] { return table->rowOf(id) != nullptr; }, 3000) ? table->rowOf(id)
                                                                                          : nullptr;
    }

    // A press on the row's enterprise name, as the list opens a profile; the
    // dialog once the service's full record is in.
    CTeamCKHZLWidget *openFromRow(qint64 id)
    {
        CTeamKHInfoItem *row = rowOf(id);
        if (!row)
            return nullptr;
        // Set up before the press so that the signal for the full record can't slip by.
        QSignalSpy record(CCrmManager::instance(), &CCrmManager::signal_findCustomerInfo);
        QTest::mousePress(row->nameLabel(), Qt::LeftButton);
        auto *dialog = qobject_cast<CTeamCKHZLWidget *>(CWidgetManager::instance()->currentPopup());
        // Null if no form of this type opened or if the record didn't arrive in time.
        if (!dialog || !record.wait())
            return nullptr;
        // Lets events queued by the record's arrival run, so that the fields are filled before
        // anyone reads them.
        QCoreApplication::processEvents();
        return dialog;
    }

    CKJFWWidget *openScope(qint64 id)
    {
        CTeamKHInfoItem *row = rowOf(id);
        // The button must be visible to be clicked as a person would; a hidden one counts as a
        // failure to open.
        if (!row || !row->scopeButton()->isVisible())
            return nullptr;
        click(row->scopeButton());
        auto *dialog = qobject_cast<CKJFWWidget *>(CWidgetManager::instance()->currentPopup());
        // The departments are filled in after the dialog opens; returning earlier would let a
        // caller loop over no rows and compare two empty maps.
        if (!dialog || !QTest::qWaitFor([dialog] { return !dialog->rows().isEmpty(); }))
            return nullptr;
        return dialog;
    }
};

ORV_TEST_CLASS(TestCustomerProfileEntry, "net,form");
#include "tst_profileentry.moc"
