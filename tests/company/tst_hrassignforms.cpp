// Assigning projects as a person does it, through the live local service:
// the workbench's "人力资源", a member's "指派项目" on the member dynamics
// page (or the members ticked in a card's batch mode), projects and
// sub-projects ticked, "确认指派" clicked; the service's rows then hold the
// members in exactly what was ticked, and the dialog opened again no longer
// offers the projects they joined.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <company/hr/ccydtdptitemwidget.h>
#include <company/hr/ccydtdptmemberitemwidget.h>
#include <company/hr/ccydtdptwidget.h>
#include <company/hr/cteamcydtpage.h>
#include <company/hr/cteamrlfxpage.h>
#include <company/hr/czpxmitemwidgets.h>
#include <company/hr/czpxmwidget.h>
#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamworkitem.h>
#include <company/workspace/cteamworkitemlistwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <company/workspace/cteamworktableproxypage.h>
#include <core/methodtype.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <support/testregistry.h>
#include <widgets/controls/cstatebutton.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using namespace formsteps;

namespace {

constexpr int kHumanResourcesType = 11;
const QString kTask = QStringLiteral("task");

// A project of the company in progress whose name a person would give it,
// with a sub-project of its own.
constexpr qint64 kNamedProject = 4099101;
constexpr qint64 kNamedSubProject = 4099102;
const QString kNamedTitle = QStringLiteral("智能客服🤖<b>x</b>");
const QString kNamedSubTitle = QStringLiteral("\uFEFF知识图谱🧠");

QVariantMap companyProject(qint64 id, const QString &title, qint64 parent, const QList<qint64> &members)
{
    QVariantList ids;
    for (qint64 member : members)
        ids << member;
    return {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("tcategory"), 1},
        {QStringLiteral("tstate"), 2}, {QStringLiteral("manager"), members.first()},
        {QStringLiteral("teamManager"), members.first()}, {QStringLiteral("ownerType"), 40010001},
        {QStringLiteral("ownerId"), livetest::kSeededCompanyId}, {QStringLiteral("parentId"), parent},
        {QStringLiteral("creatorId"), members.first()}, {QStringLiteral("_members"), ids}};
}

QList<qint64> rowIds(CZpxmWidget *dialog)
{
    QList<qint64> ids;
    for (int i = 0; i < dialog->list()->count(); ++i)
        ids << dialog->list()->item(i)->data(Qt::UserRole + 1).toLongLong();
    return ids;
}

// Every task row of the service by id, to tell what an assignment changed.
QMap<qint64, QVariantMap> taskRows(DevStore &store)
{
    QMap<qint64, QVariantMap> rows;
    for (const QVariantMap &row : store.rows(kTask))
        rows.insert(row.value(QStringLiteral("id")).toLongLong(), row);
    return rows;
}

// Whether the row shows the title as the service holds it, marks and
// markup as letters.
bool showsTitle(QWidget *row, const QString &title)
{
    for (QLabel *label : row->findChildren<QLabel *>(QStringLiteral("labelTitle"))) {
        if (label->text() == title)
            return label->textFormat() == Qt::PlainText;
    }
    return false;
}

// Presses on a tick picture as a person does.
void tick(QWidget *picture)
{
    QTest::mousePress(picture, Qt::LeftButton);
}

} // namespace

class TestHrAssignForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    std::unique_ptr<CTeamPageWidget> m_page;

    CTeamWorkTablePage *bench() const { return m_page->workPage()->workTablePage(); }

    CTeamCYDTPage *dynamicsPage() const
    {
        QWidget *current = bench()->pageStack()->currentWidget();
        return current ? current->findChild<CTeamCYDTPage *>() : nullptr;
    }

    // The card of the department the member is in, opened, once its row is made.
    CCydtDptWidget *openCardOf(qint64 personId)
    {
        CTeamCYDTPage *page = nullptr;
        CCydtDptWidget *found = nullptr;
        const bool listed = QTest::qWaitFor(
            [&] {
                page = dynamicsPage();
                if (!page)
                    return false;
                for (CCydtDptWidget *card : page->cards()) {
                    if (card->shownOrder().contains(personId))
                        found = card;
                }
                return found != nullptr;
            },
            10000);
        if (!listed)
            return nullptr;
        if (!found->header()->isExpanded())
            QTest::mouseClick(found->header(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return found->memberRow(personId) != nullptr; }, 5000) ? found : nullptr;
    }

    // "指派项目" of the member's row, the dialog it opens.
    CZpxmWidget *openAssignment(qint64 personId)
    {
        CCydtDptWidget *card = openCardOf(personId);
        if (!card)
            return nullptr;
        CCydtDptMemberItemWidget *row = card->memberRow(personId);
        if (!row->assignButton()->isVisible())
            return nullptr;
        row->assignButton()->click();
        return waitForPopup<CZpxmWidget>();
    }

    // "确认指派" and the service's answer, with the reloads it asks for.
    bool confirm(CZpxmWidget *dialog)
    {
        QSignalSpy answered(CDepartmentManager::instance(), &CDepartmentManager::signal_response_orgaction);
        // The dialog closes, and goes, with the click.
        QPointer<QWidget> open(dialog);
        dialog->confirmButton()->click();
        const bool done = QTest::qWaitFor(
            [&] {
                for (const QList<QVariant> &each : qAsConst(answered)) {
                    if (each.at(0).toInt() == MethodType_GetTdZpxm)
                        return each.at(2).toBool();
                }
                return false;
            },
            10000);
        return done && QTest::qWaitFor([&open] { return !open || !open->isVisible(); }) && m_live.settle();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_live.start());
        QVERIFY(
            m_live.store().putRow(kTask, companyProject(kNamedProject, kNamedTitle, 0, {1000034, 1000035})));
        QVERIFY(m_live.store().putRow(
            kTask, companyProject(kNamedSubProject, kNamedSubTitle, kNamedProject, {1000035})));
        QSignalSpy companies(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
        CTeamManager::instance()->GetProjects(0, 999);
        QVERIFY(companies.wait(10000));
        m_page = std::make_unique<CTeamPageWidget>();
        m_page->resize(1280, 800);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        m_page->showTeam(livetest::kSeededCompanyId);
        QVERIFY(QTest::qWaitFor(
            [&] { return CTeamPageWidget::currentTeamId == livetest::kSeededCompanyId && !detail.isEmpty(); },
            10000));
        QVERIFY(m_live.settle());
        // "人力资源" clicked in the work-type list.
        QListWidget *types = bench()->workTypeList();
        CTeamWorkItem *human = bench()->workTypeList()->workItem(kHumanResourcesType);
        QVERIFY(human);
        QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, human->geometry().center());
        QTRY_VERIFY(dynamicsPage() && dynamicsPage()->isVisible());
        QVERIFY(m_live.settle());
    }
    void cleanup() { closePopups(); }
    void cleanupTestCase() { m_page.reset(); }

    // One member each, so that every case starts from the seed's rows.
    void theTickedProjectsHoldTheMemberAndLeaveTheList_data()
    {
        QTest::addColumn<qint64>("member");
        QTest::addColumn<QList<qint64>>("rows"); // project rows whose own tick is pressed
        QTest::addColumn<QList<qint64>>("subTicks"); // (project, sub-project) pairs, flattened
        QTest::addColumn<QList<qint64>>("joined"); // the rows that leave the list
        // A project with sub-projects, ticked alone.
        QTest::newRow("a project") << qint64(1000027) << QList<qint64> {4005012} << QList<qint64> {}
                                   << QList<qint64> {4005012};
        // Only a sub-project: its project stays offered.
        QTest::newRow("a sub-project")
            << qint64(1000028) << QList<qint64> {} << QList<qint64> {4000101, 4000111} << QList<qint64> {};
        QTest::newRow("a project and its sub-project")
            << qint64(1000029) << QList<qint64> {4000108} << QList<qint64> {4000108, 4000115}
            << QList<qint64> {4000108};
        QTest::newRow("Chinese, emoji and markup in the names")
            << qint64(1000030) << QList<qint64> {kNamedProject}
            << QList<qint64> {kNamedProject, kNamedSubProject} << QList<qint64> {kNamedProject};
        QTest::newRow("two trees and a lone project")
            << qint64(1000033) << QList<qint64> {4005023, 4005042}
            << QList<qint64> {4005042, 4005044, 4000101, 4000112} << QList<qint64> {4005023, 4005042};
    }
    void theTickedProjectsHoldTheMemberAndLeaveTheList()
    {
        QFETCH(qint64, member);
        QFETCH(QList<qint64>, rows);
        QFETCH(QList<qint64>, subTicks);
        QFETCH(QList<qint64>, joined);
        const QMap<qint64, QVariantMap> before = taskRows(m_live.store());

        CZpxmWidget *dialog = openAssignment(member);
        QVERIFY(dialog);
        const QList<qint64> offered = rowIds(dialog);
        QVERIFY(!offered.isEmpty());
        // Only what the member has not joined is offered.
        for (qint64 id : offered)
            QVERIFY2(!before.value(id).value(QStringLiteral("_members")).toList().contains(member),
                qPrintable(QString::number(id)));
        QSet<qint64> ticked;
        for (int i = 0; i + 1 < subTicks.size(); i += 2) {
            CZpxmXmItemWidget *row = dialog->projectRow(subTicks.at(i));
            QVERIFY2(row, qPrintable(QString::number(subTicks.at(i))));
            if (row->childPage()->isHidden())
                QTest::mousePress(row->arrow(), Qt::LeftButton);
            CZpxmZxmItemWidget *sub = nullptr;
            for (int s = 0; s < row->subProjectCount() && !sub; ++s) {
                if (row->subProjectRow(s)->projectId() == subTicks.at(i + 1))
                    sub = row->subProjectRow(s);
            }
            QVERIFY2(sub, qPrintable(QString::number(subTicks.at(i + 1))));
            QVERIFY(
                showsTitle(sub, before.value(subTicks.at(i + 1)).value(QStringLiteral("title")).toString()));
            tick(sub->tick());
            ticked.insert(subTicks.at(i + 1));
        }
        for (qint64 id : qAsConst(rows)) {
            CZpxmXmItemWidget *row = dialog->projectRow(id);
            QVERIFY2(row, qPrintable(QString::number(id)));
            QVERIFY(showsTitle(row, before.value(id).value(QStringLiteral("title")).toString()));
            tick(row->tick());
            ticked.insert(id);
        }
        QVERIFY(dialog->summary()->isVisible());
        // The summary names the last ticked project.
        const qint64 last = rows.isEmpty() ? subTicks.last() : rows.last();
        QCOMPARE(dialog->projectTitleLabel()->text(),
            before.value(last).value(QStringLiteral("title")).toString());
        QCOMPARE(dialog->projectTitleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(dialog->memberNameLabel()->text(),
            m_live.store().row(QStringLiteral("person"), member).value(QStringLiteral("pname")).toString());
        QVERIFY(confirm(dialog));

        // The member is in what was ticked and nowhere else; no other row changed.
        const QMap<qint64, QVariantMap> after = taskRows(m_live.store());
        QCOMPARE(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QVariantMap expected = it.value();
            if (ticked.contains(it.key())) {
                QVariantList members = expected.value(QStringLiteral("_members")).toList();
                members << member;
                expected.insert(QStringLiteral("_members"), members);
            }
            QVERIFY2(after.value(it.key()) == expected, qPrintable(QString::number(it.key())));
        }

        // Opened again, the projects the member joined are no longer offered.
        dialog = openAssignment(member);
        QVERIFY(dialog);
        QList<qint64> left = offered;
        for (qint64 id : qAsConst(joined))
            left.removeAll(id);
        QCOMPARE(rowIds(dialog), left);
        // A project whose sub-project alone was ticked still lists that sub-project.
        for (int i = 0; i + 1 < subTicks.size(); i += 2) {
            if (joined.contains(subTicks.at(i)))
                continue;
            CZpxmXmItemWidget *row = dialog->projectRow(subTicks.at(i));
            QVERIFY(row);
            QList<qint64> subs;
            for (int s = 0; s < row->subProjectCount(); ++s)
                subs << row->subProjectRow(s)->projectId();
            QVERIFY(subs.contains(subTicks.at(i + 1)));
        }
        dialog->close();
    }

    // The members ticked in a card's batch mode are assigned together; a
    // project either of them joined is not offered to both again.
    void membersTickedInACardAreAssignedTogether()
    {
        const QList<qint64> members {1000031, 1000032};
        CCydtDptWidget *card = openCardOf(members.first());
        QVERIFY(card);
        QTest::mouseClick(card->header()->selectButton(), Qt::LeftButton);
        for (qint64 member : members) {
            QTRY_VERIFY(card->memberRow(member));
            card->memberRow(member)->checkBox()->click();
        }
        QCOMPARE(card->selectedMemberIds(), members);
        QTRY_VERIFY(card->header()->assignButton()->isVisible());
        card->header()->assignButton()->click();
        auto *dialog = waitForPopup<CZpxmWidget>();
        QVERIFY(dialog);
        const QList<qint64> offered = rowIds(dialog);
        QVERIFY(offered.contains(4005024));
        tick(dialog->projectRow(4005024)->tick());
        QVERIFY(confirm(dialog));
        for (qint64 member : members) {
            const QVariantList stored
                = m_live.store().row(kTask, 4005024).value(QStringLiteral("_members")).toList();
            QVERIFY(stored.contains(member));
        }
        card->header()->assignButton()->click();
        dialog = waitForPopup<CZpxmWidget>();
        QVERIFY(dialog);
        QVERIFY(!rowIds(dialog).contains(4005024));
        dialog->close();
    }
};

ORV_TEST_CLASS(TestHrAssignForms, "net,form");
#include "tst_hrassignforms.moc"
