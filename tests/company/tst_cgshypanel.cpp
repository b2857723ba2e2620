// The industry panel of the new-company dialog against the real customer
// manager on the loopback service: the buttons follow the dictionary's ids
// with trimmed bare names and no edit controls, the chosen code outlives an
// uncheck, a later dictionary keeps the surviving buttons and their checks,
// rows wrap from y 4 one button apart, and the strip shows whole rows only,
// collapsed and expanded.
#include "companyfixture.h"

#include <company/workspace/cgshypanel.h>
#include <data/business/ccrmmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/filters/chyitemwidget.h>

#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kDictionaryPath = QStringLiteral("/tc/SystemService/findDictionaryListByType");

QVariantMap industry(qint64 id, const QString &code, const QString &name)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("code"), code}, {QStringLiteral("name"), name},
        {QStringLiteral("type"), QStringLiteral("T00009")}};
}

const QVariantList kIndustries {industry(7, QStringLiteral("C"), QStringLiteral("制造业")),
    industry(2, QStringLiteral("I"), QStringLiteral("  信息传输、软件和信息技术服务业 ")),
    industry(5, QStringLiteral("F"), QStringLiteral("批发和零售业")),
    industry(9, QStringLiteral("K"), QStringLiteral("房地产业")),
    industry(11, QStringLiteral("P"), QStringLiteral("教育")),
    industry(13, QStringLiteral("Q"), QStringLiteral("卫生和社会工作")),
    industry(15, QStringLiteral("R"), QStringLiteral("文化、体育和娱乐业"))};

QStringList names(const CGsHyPanel &panel)
{
    QStringList out;
    for (CHyItemWidget *item : panel.items())
        out << item->displayText();
    return out;
}

} // namespace

class TestCGsHyPanel : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(companytest::start(m_service)); }

    void buttonsFollowTheIdsWithBareNamesAndNoEditing()
    {
        CGsHyPanel panel;
        panel.resize(580, 40);
        panel.show();
        QVERIFY(deliver(kIndustries));
        QTRY_COMPARE(panel.items().size(), 7);
        QCOMPARE(names(panel),
            (QStringList {"信息传输、软件和信息技术服务业", "批发和零售业", "制造业", "房地产业", "教育",
                "卫生和社会工作", "文化、体育和娱乐业"}));
        for (CHyItemWidget *item : panel.items()) {
            QVERIFY(!item->isEditable());
            QVERIFY(item->deleteButton()->isHidden());
            QVERIFY(item->editButton()->isHidden());
        }
        // Rows start at y 4 and lie a button's height and 4 apart, so no row
        // covers another; the contents end 10 below the last.
        QList<int> rows;
        for (CHyItemWidget *item : panel.items()) {
            if (!rows.contains(item->y()))
                rows << item->y();
        }
        QVERIFY(rows.size() > 1);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows.at(i), 4 + 36 * i);
        QCOMPARE(panel.items().first()->height(), 32);
        QCOMPARE(panel.contents()->height(), 36 + rows.last() + 10);
        QCOMPARE(panel.height(), CGsHyPanel::kCollapsedHeight);
        // Collapsed, a button is in view whole or not at all.
        auto wholeOrHidden = [&panel] {
            const int seen = panel.scrollArea()->viewport()->height();
            for (CHyItemWidget *item : panel.items()) {
                if (item->y() < seen && item->y() + item->height() > seen)
                    return false;
            }
            return true;
        };
        QTRY_COMPARE(panel.scrollArea()->viewport()->height(), CGsHyPanel::kCollapsedHeight);
        QVERIFY(wholeOrHidden());
        QVERIFY(orvtest::saveWindowShot(&panel, QStringLiteral("company_industry_panel")));

        QTest::mousePress(panel.expandBox(), Qt::LeftButton);
        QVERIFY(panel.isExpanded());
        QCOMPARE(panel.height(), CGsHyPanel::kExpandedHeight);
        QCOMPARE(panel.scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QVERIFY(orvtest::saveWindowShot(&panel, QStringLiteral("company_industry_panel_expanded")));
        QTest::mousePress(panel.expandBox(), Qt::LeftButton);
        QVERIFY(!panel.isExpanded());
        QCOMPARE(panel.height(), CGsHyPanel::kCollapsedHeight);
    }

    void theChosenCodeIsTheLastClickedAndOutlivesAnUncheck_data()
    {
        QTest::addColumn<QList<qint64>>("clicks");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<qint64>>("checked");
        QTest::newRow("none") << QList<qint64> {} << QString() << QList<qint64> {};
        QTest::newRow("one") << QList<qint64> {5} << QStringLiteral("F") << QList<qint64> {5};
        QTest::newRow("another after it") << QList<qint64> {5, 9} << QStringLiteral("K") << QList<qint64> {9};
        QTest::newRow("same one twice") << QList<qint64> {5, 5} << QStringLiteral("F") << QList<qint64> {};
    }
    void theChosenCodeIsTheLastClickedAndOutlivesAnUncheck()
    {
        QFETCH(QList<qint64>, clicks);
        QFETCH(QString, code);
        QFETCH(QList<qint64>, checked);
        CGsHyPanel panel;
        panel.resize(580, 40);
        panel.show();
        QVERIFY(deliver(kIndustries));
        QTRY_COMPARE(panel.items().size(), 7);
        for (qint64 id : clicks)
            panel.item(id)->nameButton()->click();
        QCOMPARE(panel.selectedIndustryCode(), code);
        QList<qint64> on;
        for (CHyItemWidget *item : panel.items()) {
            if (item->isChecked())
                on << item->industry().id;
        }
        QCOMPARE(on, checked);
    }

    // The dialog opened again after the industries came: its new panel
    // shows them at once, with nothing asked again.
    void aPanelMadeAfterTheDictionaryShowsItAtOnce()
    {
        QVERIFY(deliver(kIndustries));
        const int asked = m_service.server.requestsTo(kDictionaryPath).size();
        CGsHyPanel panel;
        panel.resize(580, 40);
        panel.show();
        QTRY_COMPARE(panel.items().size(), 7);
        QCOMPARE(names(panel).first(), QStringLiteral("信息传输、软件和信息技术服务业"));
        QCOMPARE(m_service.server.requestsTo(kDictionaryPath).size(), asked);
    }

    void aLaterDictionaryKeepsTheSurvivingButtons()
    {
        CGsHyPanel panel;
        panel.resize(580, 40);
        panel.show();
        QVERIFY(deliver(kIndustries));
        QTRY_COMPARE(panel.items().size(), 7);
        CHyItemWidget *kept = panel.item(5);
        kept->nameButton()->click();
        QVERIFY(deliver({industry(5, QStringLiteral("F"), QStringLiteral("批发和零售业")),
            industry(3, QStringLiteral("E"), QStringLiteral("建筑业"))}));
        QTRY_COMPARE(panel.items().size(), 2);
        QCOMPARE(panel.item(5), kept);
        QVERIFY(kept->isChecked());
        QCOMPARE(names(panel), (QStringList {"建筑业", "批发和零售业"}));
        QCOMPARE(panel.selectedIndustryCode(), QStringLiteral("F"));

        // The chosen entry left the dictionary: nothing is chosen any more.
        QVERIFY(deliver({industry(3, QStringLiteral("E"), QStringLiteral("建筑业"))}));
        QTRY_COMPARE(panel.items().size(), 1);
        QCOMPARE(panel.selectedIndustryCode(), QString());
    }

private:
    // The manager asks for the industries and announces them.
    bool deliver(const QVariantList &entries)
    {
        m_service.answer(kDictionaryPath, servicetest::ServiceFixture::json(entries));
        QSignalSpy announced(CCrmManager::instance(), &CCrmManager::signal_industry);
        CCrmManager::instance()->requestFindDictionaryListByType(QStringLiteral("T00009"));
        return announced.wait();
    }

    servicetest::ServiceFixture m_service;
};

ORV_TEST_CLASS(TestCGsHyPanel, "net");

#include "tst_cgshypanel.moc"
