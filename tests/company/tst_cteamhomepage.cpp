// The company list: the cards in their order, their names as text, the
// badges, the empty state and a list that does not come, against the real
// managers.
#include "companyfixture.h"

#include <company/workspace/cteamhomepage.h>
#include <company/workspace/cteamitem.h>
#include <data/business/cxsglmanager.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace companytest;

// Drives the company list page through a loopback service: each test picks the answer to the list
// request, activates the page and waits for the cards, the empty state or the failure state.
// Replies arrive through the event loop, so a result is polled or a signal awaited before the page
// is read. A replaced route has to be in place before activate() or the retry click sends the
// request. The managers are shared singletons, while the page is built anew for every test.
class TestTeamHomePage : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // If the service does not start, init() returns here and QtTest skips the test, so the
        // null m_page is not used.
        QVERIFY(start(m_service));
        m_page.reset(new CTeamHomePage);
        m_page->resize(700, 620);
        m_page->show();
        // isVisible() is true only when all parents are shown too, so the visibility checks need
        // the window on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    void cleanup() { m_page.reset(); }

    void cardsComeNewestFirstWithTheOrganisationsCompanyOnTop_data()
    {
        QTest::addColumn<qint64>("organisation");
        QTest::addColumn<QList<qint64>>("order");
        QTest::newRow("no organisation company")
            << Q_INT64_C(0) << QList<qint64>({kAdministered, kMember, kOwned});
        // kOwned comes last in the row above; as the organisation's company it moves to the top
        // while the other two keep their order.
        QTest::newRow("the oldest is the organisation's")
            << kOwned << QList<qint64>({kOwned, kAdministered, kMember});
    }
    void cardsComeNewestFirstWithTheOrganisationsCompanyOnTop()
    {
        QFETCH(qint64, organisation);
        QFETCH(QList<qint64>, order);
        // 0 means the row leaves the organisation's company alone. A set value must be there
        // before activate(), which leads to the sorted list.
        if (organisation != 0)
            CDepartmentManager::instance()->setCurrentTeamId(organisation);
        m_page->activate();
        QListWidget *list = m_page->listWidget();
        QTRY_COMPARE(list->count(), 3);
        QList<qint64> shown;
        // The ids are read from the item data, so the order check does not depend on how a card
        // draws its name.
        for (int row = 0; row < list->count(); ++row)
            shown << list->item(row)->data(CTeamHomePage::kIdRole).toLongLong();
        QCOMPARE(shown, order);
        QVERIFY(m_page->findChild<QLabel *>(QStringLiteral("zxgslabel"))->isVisible());
    }

    void badgesShowThePendingApprovals()
    {
        m_page->activate();
        QListWidget *list = m_page->listWidget();
        QTRY_COMPARE(list->count(), 3);
        CXsglManager::instance()->requestListApprovalRecord(0);
        // A company missing from this map must have its badge hidden. Of the three cards that is
        // kAdministered, while kMember expects the capped text "99+".
        QMap<qint64, QString> expected {{kOwned, QStringLiteral("12")}, {kMember, QStringLiteral("99+")}};
        for (int row = 0; row < list->count(); ++row) {
            const qint64 id = list->item(row)->data(CTeamHomePage::kIdRole).toLongLong();
            auto *badge = m_page->cardOf(row)->findChild<QLabel *>(QStringLiteral("labelNumber"));
            if (expected.contains(id)) {
                // The card exists before its approval count arrives, so the text is polled; only
                // then does visibility mean anything.
                QTRY_COMPARE(badge->text(), expected.value(id));
                QVERIFY(badge->isVisible());
            } else {
                QVERIFY(badge->isHidden());
            }
        }
        QVERIFY(orvtest::saveWindowShot(m_page.get(), QStringLiteral("company_cards")));
    }

    void aNameIsShownAsTextNotMarkup()
    {
        m_service.server.route("POST", kListPath,
            orvtest::Answer::envelope(200,
                QVariantList {
                    QVariantMap {{"id", 601}, {"name", "<b>粗体</b>公司"}, {"pname", "<i>某人</i>"}}}));
        m_page->activate();
        QTRY_COMPARE(m_page->listWidget()->count(), 1);
        QWidget *card = m_page->cardOf(0);
        auto *name = card->findChild<QLabel *>(QStringLiteral("labelName"));
        // A QLabel left on its default format detects tags and renders them, which would show a
        // bold name instead of the literal "<b>".
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QCOMPARE(name->toolTip(), QStringLiteral("<b>粗体</b>公司"));
    }

    void withoutACompanyTheEmptyStateShows()
    {
        m_service.server.route("POST", kListPath, orvtest::Answer::envelope(200, QVariantList()));
        m_page->activate();
        // A count of 0 could also mean that the reply has not come yet, so the test first waits
        // for the hidden label and the height of 260.
        QTRY_VERIFY(!m_page->findChild<QLabel *>(QStringLiteral("zxgslabel"))->isVisible()
            && m_page->findChild<QWidget *>(QStringLiteral("gsbase_widget"))->height() == 260);
        QCOMPARE(m_page->listWidget()->count(), 0);
        QVERIFY(orvtest::saveWindowShot(m_page.get(), QStringLiteral("company_cards_empty")));
    }

    void aRemovedCompanyLeavesAfterTheRepaint()
    {
        m_page->activate();
        QTRY_COMPARE(m_page->listWidget()->count(), 3);
        // QPointer turns null when the widget is destroyed, so the last check can tell a deleted
        // card from one merely taken off the list.
        QPointer<QWidget> card = m_page->cardOf(0);
        QVERIFY(card);
        // The id has to be read before the removal, because row 0 may hold another company or be
        // gone afterwards.
        const qint64 id = m_page->listWidget()->item(0)->data(CTeamHomePage::kIdRole).toLongLong();
        CTeamManager::instance()->removeTeam(id);
        m_page->markDirty();
        QTRY_COMPARE(m_page->listWidget()->count(), 2);
        QTRY_VERIFY(!card);
    }

    void aListThatDoesNotComeEndsTheWait_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("refused") << 0;
        QTest::newRow("no answer") << 1;
        QTest::newRow("accepted without the list") << 2;
    }
    void aListThatDoesNotComeEndsTheWait()
    {
        QFETCH(int, answer);
        // 0 gives an error envelope, 1 drops the connection, and 2 reports success but carries a
        // map where a list is expected. All three must end in the same failure state.
        m_service.server.route("POST", kListPath,
            answer == 0       ? orvtest::Answer::envelope(500, QVariant(), QStringLiteral("服务繁忙"))
                : answer == 1 ? orvtest::Answer::drop()
                              : orvtest::Answer::envelope(200, QVariantMap()));
        m_page->activate();
        QTRY_VERIFY(m_page->failureShown());
        QVERIFY(!m_page->findChild<QWidget *>(QStringLiteral("gsWidget"))->isVisible());
        // The retry asks again and shows the cards once they come.
        m_service.server.route("POST", kListPath,
            orvtest::Answer::envelope(200,
                QJsonDocument::fromJson(servicetest::fixtureBytes(QStringLiteral("company/companies.json")))
                    .toVariant()));
        m_page->findChild<QPushButton *>(QStringLiteral("retryButton"))->click();
        // Checked straight after the click, with no waiting: the failure state goes away when the
        // retry starts, not when its reply arrives.
        QVERIFY(!m_page->failureShown());
        QTRY_COMPARE(m_page->listWidget()->count(), 3);
        // A later refresh that fails keeps the cards.
        m_service.server.route("POST", kListPath, orvtest::Answer::drop());
        // The spy is connected before the request goes out, so the failure signal cannot be
        // missed.
        QSignalSpy failed(CTeamManager::instance(), &CTeamManager::signal_response_getprojectsFailed);
        m_page->activate();
        // Without this wait the two checks below would pass simply because the failed reply had
        // not been handled yet.
        QVERIFY(failed.wait());
        QVERIFY(!m_page->failureShown());
        QCOMPARE(m_page->listWidget()->count(), 3);
    }

private:
    // Declared before m_page so that it is destroyed after it; a page still alive at the end never
    // outlasts its service.
    servicetest::ServiceFixture m_service;
    std::unique_ptr<CTeamHomePage> m_page;
};

ORV_TEST_CLASS(TestTeamHomePage, "net");
#include "tst_cteamhomepage.moc"
