// The customer groups ("客户分组") of the customer profiles page as a person
// adds and renames them, through the live local service: the strip's "+",
// the name typed and Return; a group's pencil (shown when the pointer is
// over it), the new name typed and Return. The page made anew, its groups
// asked of the service again, shows the group under its name, and the
// service's row holds it.
#include "entryfixture.h"

#include <crm/profiles/chypanel.h>
#include <crm/profiles/cteamkhzlpage.h>
#include <data/business/ccrmmanager.h>
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/filters/chyitemwidget.h>
#include <widgets/inputs/clineedit.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace entrytest;
using namespace formsteps;

namespace {

const QString kGroups = QStringLiteral("crmIndustry");

} // namespace

class TestCustomerGroupForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    std::unique_ptr<CTeamKHZLPage> m_page;

    // The page made anew, its groups listed as the service answers them.
    bool openPage()
    {
        closePopups();
        m_page.reset();
        QSignalSpy listed(CCrmManager::instance(), &CCrmManager::signal_findIndustryList);
        m_page = std::make_unique<CTeamKHZLPage>();
        m_page->resize(1400, 900);
        m_page->setTeamId(kCompany);
        m_page->show();
        m_page->activate();
        return (!listed.isEmpty() || listed.wait(10000)) && m_live.settle();
    }

    CHyItemWidget *groupNamed(const QString &name) const
    {
        for (CHyItemWidget *item : m_page->groupPanel()->items()) {
            if (item->industry().name == name)
                return item;
        }
        return nullptr;
    }

    QList<QVariantMap> storedNamed(const QString &name)
    {
        return m_live.store().rowsWhere(kGroups, [&name](const QVariantMap &row) {
            return row.value(QStringLiteral("resourceId")).toLongLong() == kCompany
                && row.value(QStringLiteral("name")).toString() == name;
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_live.start());
        QVERIFY(loadWorkbench());
    }
    void init() { QVERIFY(openPage()); }
    void cleanup()
    {
        closePopups();
        m_page.reset();
    }

    void aTypedGroupComesBackAndARenameReplacesIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("renameTyped");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("Chinese and emoji") << QStringLiteral("新能源🔋客户") << QStringLiteral("新能源🔋客户")
                                           << QStringLiteral("储能🔋客户") << QStringLiteral("储能🔋客户");
        // The "+" field takes no markup characters (nor "&" or blanks); the
        // rename box takes them.
        QTest::newRow("markup") << QStringLiteral("<b>x</b>&客户") << QStringLiteral("bxb客户")
                                << QStringLiteral("<i>y</i> & z") << QStringLiteral("<i>y</i> & z");
        // The "+" field takes 20 characters, the rename box 50.
        QTest::newRow("200 characters") << QString(200, QChar(0x5ba2)) << QString(20, QChar(0x5ba2))
                                        << QString(200, QChar(0x6237)) << QString(50, QChar(0x6237));
        QTest::newRow("a leading U+FEFF")
            << QStringLiteral("\uFEFF渠道客户") << QStringLiteral("\uFEFF渠道客户")
            << QStringLiteral("\uFEFF直销客户") << QStringLiteral("\uFEFF直销客户");
    }
    void aTypedGroupComesBackAndARenameReplacesIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, renameTyped);
        QFETCH(QString, renamed);
        CHyPanel *panel = m_page->groupPanel();
        QVERIFY(panel->addButton()->isVisible());
        const int groupsBefore = m_live.store().rows(kGroups).size();

        QTest::mouseClick(panel->addButton(), Qt::LeftButton);
        QVERIFY(panel->addField()->isVisible());
        typeInto(panel->addField(), typed);
        QCOMPARE(panel->addField()->text(), shown);
        QSignalSpy added(CCrmManager::instance(), &CCrmManager::signal_addindustry);
        QTest::keyClick(panel->addField(), Qt::Key_Return);
        QVERIFY(added.wait(10000));
        QVERIFY(m_live.settle());
        QCOMPARE(storedNamed(shown).size(), 1);
        QCOMPARE(m_live.store().rows(kGroups).size(), groupsBefore + 1);
        const qint64 id = storedNamed(shown).first().value(QStringLiteral("id")).toLongLong();

        QVERIFY(openPage());
        CHyItemWidget *group = groupNamed(shown);
        QVERIFY(group);
        QCOMPARE(group->industry().id, id);

        // The pencil shows with the pointer over the group.
        QTest::mouseMove(group, group->rect().center());
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(group, &enter);
        QTRY_VERIFY(group->editButton()->isVisible());
        QTest::mouseClick(group->editButton(), Qt::LeftButton);
        QVERIFY(group->editor()->isVisible());
        typeInto(group->editor(), renameTyped);
        QCOMPARE(group->editor()->text(), renamed);
        QSignalSpy updated(CCrmManager::instance(), &CCrmManager::signal_updateIndustry);
        QTest::keyClick(group->editor(), Qt::Key_Return);
        QVERIFY(updated.wait(10000));
        QVERIFY(m_live.settle());
        QVERIFY(storedNamed(shown).isEmpty());
        QCOMPARE(storedNamed(renamed).size(), 1);

        QVERIFY(openPage());
        QVERIFY(groupNamed(renamed));
        QCOMPARE(groupNamed(renamed)->industry().id, id);
        QVERIFY(!groupNamed(shown));
        QCOMPARE(m_live.store().rows(kGroups).size(), groupsBefore + 1);
    }
};

ORV_TEST_CLASS(TestCustomerGroupForms, "net,form");
#include "tst_customergroupforms.moc"
