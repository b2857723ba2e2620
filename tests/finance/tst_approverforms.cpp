// A company's approvers as a person sets them, through the live local
// service: "设置审批人" of the company (opened as the approval pages open it),
// the tab of the kind, "修改", two people ticked in the picker and sent; the
// dialog opened anew shows the two as its chips, the other kind's approvers
// unchanged, and the service keeps exactly the two.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <data/business/cexpensemanager.h>
#include <data/organisation/cteammanager.h>
#include <finance/approvals/csetapprover.h>
#include <finance/approvals/csetapproveritem.h>
#include <finance/approvals/csetapproverwidget.h>
#include <support/testregistry.h>
#include <widgets/showwidgetbyname.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

using namespace formsteps;

namespace {

constexpr qint64 kCompany = livetest::kSeededCompanyId;

} // namespace

class TestApproverForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

    // The dialog as the approval pages open it, the shown tab's approvers read.
    CSetApprover *openDialog(int page)
    {
        closePopups();
        QSignalSpy read(CExpenseManager::instance(), &CExpenseManager::signal_getTaskTrialMember);
        auto *dialog
            = qobject_cast<CSetApprover *>(ShowWidgetByName<CSetApprover>(QStringLiteral("CSetApprover")));
        if (!dialog)
            return nullptr;
        dialog->setCompanyId(kCompany);
        if (!read.wait(10000) || !m_live.settle())
            return nullptr;
        if (page != dialog->currentPage()) {
            QTest::mouseClick(dialog->tabButton(page), Qt::LeftButton);
            if (!read.wait(10000) || !m_live.settle())
                return nullptr;
        }
        return dialog;
    }

    // The people the service keeps as approvers of that kind.
    QSet<qint64> storedApprovers(int trialType)
    {
        QSet<qint64> people;
        for (const QVariantMap &row : m_live.store().rows(QStringLiteral("trialMember"))) {
            if (row.value(QStringLiteral("taskId")).toLongLong() == kCompany
                && row.value(QStringLiteral("trialType")).toInt() == trialType)
                people << row.value(QStringLiteral("personId")).toLongLong();
        }
        return people;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_live.start());
        // What the main window reads once after login: the user's companies.
        QSignalSpy companies(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
        CTeamManager::instance()->GetProjects(0, 999);
        QVERIFY(companies.wait(10000));
    }
    void cleanup() { closePopups(); }

    void twoPickedApproversComeBackUnderTheirKind_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("trialType");
        QTest::newRow("work hours") << int(CSetApprover::kWorkHoursPage) << 0;
        QTest::newRow("claims") << int(CSetApprover::kClaimsPage) << 1;
    }
    void twoPickedApproversComeBackUnderTheirKind()
    {
        QFETCH(int, page);
        QFETCH(int, trialType);
        const int otherPage
            = page == CSetApprover::kClaimsPage ? CSetApprover::kWorkHoursPage : CSetApprover::kClaimsPage;
        const QSet<qint64> otherBefore = storedApprovers(1 - trialType);
        CSetApprover *dialog = openDialog(otherPage);
        QVERIFY(dialog);
        const QStringList otherChips = dialog->chipTexts(otherPage);
        dialog = openDialog(page);
        QVERIFY(dialog);
        const QSet<qint64> before = storedApprovers(trialType);

        QTest::mouseClick(dialog->changeButton(page), Qt::LeftButton);
        auto *picker = waitForPopup<CSetApproverWidget>();
        QVERIFY(picker);
        QTRY_VERIFY(picker->rows().size() > 3);
        // The ticks that were there go, two others come.
        for (CSetApproverItem *row : picker->rows()) {
            if (row->isChecked())
                QTest::mouseClick(row->checkBox(), Qt::LeftButton);
        }
        QSet<qint64> chosen;
        QStringList names;
        for (CSetApproverItem *row : picker->rows()) {
            if (chosen.size() == 2)
                break;
            if (before.contains(row->personId()))
                continue;
            QTest::mouseClick(row->checkBox(), Qt::LeftButton);
            QVERIFY(row->isChecked());
            chosen << row->personId();
            // The picker names the role beside a person; a chip names the person.
            QVERIFY(row->nameLabel()->text().startsWith(m_live.store()
                                                            .row(QStringLiteral("person"), row->personId())
                                                            .value(QStringLiteral("pname"))
                                                            .toString()));
            names << m_live.store()
                         .row(QStringLiteral("person"), row->personId())
                         .value(QStringLiteral("pname"))
                         .toString();
        }
        QCOMPARE(chosen.size(), 2);
        QSignalSpy saved(CExpenseManager::instance(), &CExpenseManager::signal_editTask);
        QTest::mouseClick(picker->sendButton(), Qt::LeftButton);
        QVERIFY(saved.wait(10000));
        QVERIFY(m_live.settle());
        QCOMPARE(storedApprovers(trialType), chosen);
        QCOMPARE(storedApprovers(1 - trialType), otherBefore);

        dialog = openDialog(page);
        QVERIFY(dialog);
        QStringList shown = dialog->chipTexts(page);
        shown.sort();
        names.sort();
        QCOMPARE(shown, names);
        dialog = openDialog(otherPage);
        QVERIFY(dialog);
        QCOMPARE(dialog->chipTexts(otherPage), otherChips);
    }
};

ORV_TEST_CLASS(TestApproverForms, "net,form");
#include "tst_approverforms.moc"
