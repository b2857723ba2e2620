// Claims as people make and decide them, through the live local service:
// the bookkeeping tab's "申请报销" with some entries unticked, the claim read
// back in "我发起的" and its details; an approver (林雨桐) passes it in her
// "报销审批" and its maker sees the decision; the seeded user passes and
// refuses claims on their rows and passes several in "批量操作", each read
// back from the list reopened.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <core/formathelpers.h>
#include <data/business/cexpensemanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <finance/approvals/cplspjzitem.h>
#include <finance/approvals/cplspjzwidget.h>
#include <finance/approvals/cspjzitem.h>
#include <finance/approvals/cspjzpage.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/bookkeeping/cprojectjzpage.h>
#include <finance/bookkeeping/cxjzmwidget.h>
#include <finance/bookkeeping/czminfoitem.h>
#include <finance/bookkeeping/czmtablewidget.h>
#include <finance/claims/cfqjzitem.h>
#include <finance/claims/cfqjzpage.h>
#include <finance/claims/cfqmxwidget.h>
#include <finance/claims/claimdaylist.h>
#include <finance/claims/csqbxwidget.h>
#include <support/machinezone.h>
#include <support/testregistry.h>
#include <widgets/controls/cpushbuttonbox.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace formsteps;

namespace {

constexpr qint64 kCompany = livetest::kSeededCompanyId;
constexpr qint64 kMe = livetest::kSeededUserId;
constexpr qint64 kProject = 4000041; // 智慧展厅建设
// 林雨桐, a claim approver of the company.
const QString kApprover = QStringLiteral("13800000002");
constexpr qint64 kApproverId = 1000002;

// Takes ids stored as numbers or as text alike. A value that is not a list, such as a field of a
// row that was not found, gives an empty list.
QList<qint64> idsOf(const QVariant &list)
{
    QList<qint64> ids;
    for (const QVariant &id : list.toList())
        ids << id.toLongLong();
    return ids;
}

// The approver's state shown on a row of "我发起的", by approver name.
QString shownState(CFQJZItem *row, const QString &approver)
{
    // A row has label pairs for two approvers at most, told apart by "one" and "two" in their
    // object names.
    for (const char *prefix : {"one", "two"}) {
        auto *name = row->findChild<QLabel *>(QStringLiteral("label_%1_name").arg(QLatin1String(prefix)));
        auto *state = row->findChild<QLabel *>(QStringLiteral("label_%1_status").arg(QLatin1String(prefix)));
        // A hidden name label does not count, whatever text it holds. When no visible pair carries
        // the name, the empty result makes the caller's comparison fail instead of crashing.
        if (name && state && name->isVisibleTo(row) && name->text() == approver)
            return state->text();
    }
    return QString();
}

} // namespace

// The service is started once for the whole class, so what one case changes stays for the next: a
// decided claim no longer waits, and a claimed entry cannot be claimed again. Cases that need
// waiting claims therefore look them up afresh in the store.
class TestClaimForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

    bool loginAs(const QString &account, qint64 personId)
    {
        // The user id is compared as well, so a login that ends up with another person stops the
        // case here and not at some later, puzzling check.
        if (!m_live.loginAs(account) || CUserManager::instance()->currentUserId() != personId)
            return false;
        // The company's details are asked for again after each change of user, and the spy is set
        // up before the request so that the answer cannot be missed.
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        CTeamManager::instance()->GetGsDetail(kCompany);
        return detail.wait(10000) && m_live.settle();
    }

    // A claim list page of the company, shown and loaded.
    template <class Page>
    std::unique_ptr<Page> openList()
    {
        // Every call builds a new page, so what it shows was read back from the service and not
        // kept by an earlier page. The team has to be set before activate(), which sends the
        // request.
        auto page = std::make_unique<Page>();
        page->resize(1000, 620);
        page->setTeamId(kCompany);
        page->show();
        page->activate();
        // Two waits are needed: the replies have to be in, and the list has to have finished
        // building its rows from them. A null result means one of them failed, so callers check it
        // before use.
        if (!m_live.settle() || !QTest::qWaitFor([&page] { return !page->rebuildPending(); }, 5000))
            return nullptr;
        return page;
    }

    // The project's bookkeeping tab, shown with the project's record at hand.
    bool showTab(CProjectJzPage &tab)
    {
        // The project's record is fetched before the tab is activated, so the tab finds it there.
        // The tab belongs to the caller and has to outlive the dialogs opened from it.
        QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
        CProjectManager::instance()->GetProjectDetail(kProject);
        if (!detail.wait(10000))
            return false;
        tab.resize(1100, 700);
        tab.setProjectId(kProject);
        tab.show();
        tab.setTabActive(true);
        return m_live.settle();
    }

    // The seeded claims that wait for this user's decision.
    QList<qint64> waitingForMe()
    {
        QList<qint64> ids;
        // Read from the service's store and not from the client, so that the pages under test are
        // not the source of their own expectations.
        for (const QVariantMap &claim : m_live.store().rows(QStringLiteral("claim"))) {
            const QList<qint64> approvers = idsOf(claim.value(QStringLiteral("_approvers")));
            const QVariantList states = claim.value(QStringLiteral("_states")).toList();
            // The approvers and their states are parallel lists: with the user at index 1 of the
            // approvers, the state at index 1 is the user's own.
            const int at = approvers.indexOf(kMe);
            // The user's own state and the claim's overall state both have to be 1. A claim
            // already settled as a whole is left out even when this user never decided on it.
            if (at >= 0 && at < states.size() && states.at(at).toInt() == 1
                && claim.value(QStringLiteral("tstate")).toInt() == 1)
                ids << claim.value(QStringLiteral("id")).toLongLong();
        }
        return ids;
    }
    int myState(qint64 claim)
    {
        const QVariantMap row = m_live.store().row(QStringLiteral("claim"), claim);
        // For a claim on which the user is no approver the index is -1, and value() then gives an
        // empty variant, so the result is 0, which is none of the states compared here.
        const int at = idsOf(row.value(QStringLiteral("_approvers"))).indexOf(kMe);
        return row.value(QStringLiteral("_states")).toList().value(at).toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_live.start());
        QVERIFY(loginAs(devtest::kAccount, kMe));
    }
    // Runs after a failed case too, so a dialog left open there cannot be taken for the next
    // case's popup.
    void cleanup() { closePopups(); }

    // An expense just entered with 新建账目 stands in 申请报销 where the
    // tab's table shows it (the newest first), not after all the others.
    void anEntryJustMadeStandsInTheClaimListAsInTheTable()
    {
        CProjectJzPage tab;
        QVERIFY(showTab(tab));
        tab.button(QStringLiteral("xjzmButton"))->click();
        auto *entry = waitForPopup<CXjzmWidget>();
        QVERIFY(entry);
        QTRY_COMPARE(entry->draftCount(), 3);
        QVERIFY(m_live.settle());
        CBjzmWidget *editor = entry->page(0);
        // The draft has its id before it is saved. Taken now, it identifies the entry in the table
        // and in the claim list once the editor is gone.
        const qint64 made = editor->accountRecord().id;
        typeInto(editor->amountEdit(), QStringLiteral("88.5"));
        // The spy is on this one editor, as the dialog holds three drafts and only the first is
        // filled in and saved.
        QSignalSpy saved(editor, &CBjzmWidget::signal_clicked);
        qobject_cast<QPushButton *>(editor->part(QStringLiteral("saveButton")))->click();
        QVERIFY(saved.wait(10000));
        QVERIFY(waitClosed(entry));
        QVERIFY(m_live.settle());
        QTRY_VERIFY(tab.table()->rowItem(made));
        // The new row can be there while a rebuild is still due, and the order read further down
        // would then be out of date.
        QTRY_VERIFY(!tab.table()->rebuildPending());

        // The claim button is only used once the approvers are known, which takes a reply of its
        // own.
        QTRY_VERIFY(tab.approversExist());
        tab.button(QStringLiteral("sqbxButton"))->click();
        auto *claim = waitForPopup<CSqbxWidget>();
        QVERIFY(claim);
        QVERIFY(m_live.settle());
        QTRY_VERIFY(claim->rowIds().contains(made));
        const QList<qint64> listed = claim->rowIds();
        QList<qint64> tableOrder;
        // Each list is cut down to the ids found in both, keeping its own order. With 9, 8, 7, 6
        // in the table and 9, 7, 6 in the claim list, both come out as 9, 7, 6, so entries that
        // only one side shows do not disturb the comparison.
        for (qint64 id : tab.table()->rowOrder()) {
            if (listed.contains(id))
                tableOrder << id;
        }
        QList<qint64> claimOrder;
        for (qint64 id : listed) {
            if (tableOrder.contains(id))
                claimOrder << id;
        }
        // With only a few common entries the two orders could agree by chance.
        QVERIFY(claimOrder.size() > 5);
        QCOMPARE(claimOrder, tableOrder);
        // Closed without applying, so the entries stay free for the next case to claim.
        claim->close();
        QVERIFY(waitClosed(claim));
    }

    void aClaimComesBackWithTheEntriesTickedAndItsDecision()
    {
        // Made on a machine whose day is still the one before the
        // service's: the claim is kept on the service's today, and the
        // lists open on that day, so they hold it. (The project's entries
        // are claimed once, so the case runs once.)
        const orvtest::MachineZone machine(orvtest::kDayBehindZone);
        CProjectJzPage tab;
        QVERIFY(showTab(tab));
        QTRY_VERIFY(tab.approversExist());
        tab.button(QStringLiteral("sqbxButton"))->click();
        auto *dialog = waitForPopup<CSqbxWidget>();
        QVERIFY(dialog);
        QVERIFY(m_live.settle());
        // At least three rows are needed: the second and third are unticked below and the first
        // has to remain.
        QTRY_VERIFY(dialog->rowIds().size() >= 3);
        QCOMPARE(dialog->approverNames().size(), 2);
        // Every row starts ticked; two are unticked as a person does.
        const QList<qint64> listed = dialog->rowIds();
        for (qint64 id : listed.mid(1, 2)) {
            CZmInfoItem *row = dialog->row(id);
            row->findChild<QCheckBox *>()->click();
            QVERIFY(!row->isSelected());
        }
        // Kept in the dialog's order, because the stored claim and its details are later compared
        // with this list as sequences, not as sets.
        QList<qint64> ticked;
        double sum = 0;
        for (qint64 id : listed) {
            if (dialog->row(id)->isSelected()) {
                ticked << id;
                // The amounts come from the store, so the dialog's sum is checked against what the
                // service holds. Both sides are compared as text with two decimals, which hides
                // the rounding noise of adding doubles.
                sum += m_live.store()
                           .row(QStringLiteral("accountRecord"), id)
                           .value("accountMoney")
                           .toDouble();
            }
        }
        QCOMPARE(dialog->sumText(), formatDouble(sum, 2));
        // The service chooses the new claim's id, so the claim is found as the one that was not in
        // the store before. If none was added, claimId stays 0 and the check below fails.
        QSet<qint64> before;
        for (const QVariantMap &claim : m_live.store().rows(QStringLiteral("claim")))
            before.insert(claim.value(QStringLiteral("id")).toLongLong());
        // The dialog closes itself after a success and may be deleted with it, so from here on it
        // is only looked at through the guarded pointer.
        QPointer<QWidget> applying(dialog);
        dialog->findChild<QPushButton *>(QStringLiteral("tjButton"))->click();
        auto *notice = waitForPopup<CWarnWidget>(10000);
        QVERIFY(notice);
        QTRY_VERIFY(!applying || !applying->isVisible());
        notice->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        QVERIFY(m_live.settle());
        qint64 claimId = 0;
        for (const QVariantMap &claim : m_live.store().rows(QStringLiteral("claim"))) {
            if (!before.contains(claim.value(QStringLiteral("id")).toLongLong()))
                claimId = claim.value(QStringLiteral("id")).toLongLong();
        }
        QVERIFY(claimId != 0);
        QCOMPARE(idsOf(m_live.store().row(QStringLiteral("claim"), claimId).value("_records")), ticked);

        // "我发起的" lists it with its sum; its details list the ticked entries.
        {
            // The page lives in a block of its own, so it is gone before the user changes and
            // cannot react to another person's login.
            auto mine = openList<CFQJZPage>();
            QVERIFY(mine);
            QTRY_VERIFY(mine->claims()->hasClaim(claimId));
            const ApprovalSheetBean shown = mine->claims()->claim(claimId);
            QCOMPARE(formatDouble(shown.accountMoney, 2), formatDouble(sum, 2));
            QCOMPARE(shown.title, QStringLiteral("智慧展厅建设"));
            mine->onCkmxClicked(claimId);
            auto *details = waitForPopup<CFQMXWidget>();
            QVERIFY(details);
            QVERIFY(m_live.settle());
            QTRY_COMPARE(details->rowIds(), ticked);
            QVERIFY(details->totalText().contains(formatDouble(sum, 2)));
            details->close();
            QVERIFY(waitClosed(details));
        }
        closePopups();

        // Its approver passes it in her own list.
        QVERIFY(loginAs(kApprover, kApproverId));
        {
            auto toApprove = openList<CSPJZPage>();
            QVERIFY(toApprove);
            QTRY_VERIFY(toApprove->row(claimId));
            CSPJZItem *row = toApprove->row(claimId);
            // Set up before the decision, so that the result cannot arrive unseen.
            QSignalSpy result(CExpenseManager::instance(), &CExpenseManager::signal_trialStateResult);
            QVERIFY(decide(row->buttonBox(), QStringLiteral("通过")));
            QVERIFY(result.wait(10000));
            QVERIFY(m_live.settle());
        }
        closePopups();
        QVERIFY(loginAs(devtest::kAccount, kMe));
        // A new page as the maker again: the decision can only get here through the service, since
        // the approver's page was destroyed.
        auto mine = openList<CFQJZPage>();
        QVERIFY(mine);
        QTRY_VERIFY(mine->claims()->row(claimId));
        // The claim has two approvers, so the state is looked up by name; the other one has not
        // decided.
        QCOMPARE(
            shownState(mine->claims()->row(claimId), QStringLiteral("林雨桐")), QStringLiteral("已通过"));
    }

    void aDecisionOnAClaimComesBack_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("stored");
        QTest::newRow("通过") << QStringLiteral("通过") << QStringLiteral("已通过") << 2;
        QTest::newRow("驳回") << QStringLiteral("驳回") << QStringLiteral("已驳回") << 3;
    }
    void aDecisionOnAClaimComesBack()
    {
        QFETCH(QString, choice);
        QFETCH(QString, state);
        QFETCH(int, stored);
        // Looked up anew for each data row, because the claim decided in the row before has left
        // the waiting ones.
        const QList<qint64> waiting = waitingForMe();
        QVERIFY(!waiting.isEmpty());
        qint64 claim = 0;
        {
            auto page = openList<CSPJZPage>();
            QVERIFY(page);
            // A waiting claim whose row is in view.
            QTRY_VERIFY(
                std::any_of(waiting.begin(), waiting.end(), [&](qint64 id) { return page->row(id); }));
            // The last waiting claim that has a row is taken. The check above made sure there is
            // one, so claim cannot stay 0 here.
            for (qint64 id : waiting) {
                if (page->row(id))
                    claim = id;
            }
            QSignalSpy result(CExpenseManager::instance(), &CExpenseManager::signal_trialStateResult);
            QVERIFY(decide(page->row(claim)->buttonBox(), choice));
            QVERIFY(result.wait(10000));
            QVERIFY(m_live.settle());
        }
        // Opened afresh after the first page was destroyed, so the state shown is the one the
        // service gave back.
        auto again = openList<CSPJZPage>();
        QVERIFY(again);
        QTRY_VERIFY(again->row(claim));
        QCOMPARE(again->row(claim)->stateLabel()->text(), state);
        QVERIFY(!again->row(claim)->buttonBox()->isVisibleTo(again->row(claim)));
        // The label could be right while the store is not, so the stored number is checked as
        // well: 2 for a pass and 3 for a refusal.
        QCOMPARE(myState(claim), stored);
    }

    // "批量操作": the waiting claims come ticked; one is unticked, the rest
    // pass together and the unticked one still waits.
    void aBatchOnClaimsComesBack()
    {
        const QList<qint64> waiting = waitingForMe();
        // Two are the minimum: one to leave waiting and at least one to pass.
        QVERIFY(waiting.size() >= 2);
        auto page = openList<CSPJZPage>();
        QVERIFY(page);
        page->batchButton()->click();
        auto *dialog = waitForPopup<CPLSPJZWidget>();
        QVERIFY(dialog);
        QVERIFY(m_live.settle());
        QTRY_VERIFY(dialog->rows().size() >= 2);
        QList<qint64> passed;
        qint64 kept = 0;
        for (CPLSPJZItem *row : dialog->rows()) {
            QVERIFY(row->isChecked());
            // The first row is the one kept back: kept is 0 only until it has been given that
            // row's id, and the rows after it go to passed.
            if (kept == 0) {
                kept = row->claim().approvalId;
                row->checkBox()->click();
                QVERIFY(!row->isChecked());
            } else {
                passed << row->claim().approvalId;
            }
        }
        dialog->sendButton()->click();
        QVERIFY(waitClosed(dialog, 10000));
        QVERIFY(m_live.settle());
        // The old page is dropped before the list is opened again, so the rows below cannot be
        // ones it had already shown.
        page.reset();
        closePopups();

        auto again = openList<CSPJZPage>();
        QVERIFY(again);
        for (qint64 claim : passed) {
            QTRY_VERIFY(again->row(claim));
            QCOMPARE(again->row(claim)->stateLabel()->text(), QStringLiteral("已通过"));
            QCOMPARE(myState(claim), 2);
        }
        // The claim left out has to be untouched on both sides: its buttons are still offered on
        // the page and its state in the store is still 1.
        QTRY_VERIFY(again->row(kept));
        QVERIFY(again->row(kept)->buttonBox()->isVisibleTo(again->row(kept)));
        QCOMPARE(myState(kept), 1);
    }
};

ORV_TEST_CLASS(TestClaimForms, "net,form");

#include "tst_claimforms.moc"
