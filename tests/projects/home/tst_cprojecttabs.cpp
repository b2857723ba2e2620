// The plain tasks tab (the project page's tab while no board is
// registered) against the task manager on the loopback service: groups that
// do not come end the loading notice with a retry.
#include <projects/csummarymanager.h>
#include <projects/home/cprojecttabs.h>
#include <projects/summaryfixture.h>

#include <support/testregistry.h>

#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

class TestProjectTaskGroupsPage : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_service.start()); }

    void groupsThatDoNotComeEndTheWait()
    {
        m_service.server.route(
            "POST", summarytest::groupPath("findAllBoListByResource"), orvtest::Answer::drop());
        CProjectTaskGroupsPage page;
        page.show();
        page.setProject(4000001, CProjectTaskGroupsPage::kProjectResourceType);
        auto *retry = page.findChild<QPushButton *>(QStringLiteral("retryButton"));
        // Another project's failure, or another list's, leaves the wait.
        emit summarytest::manager()->signal_response_listfailed(
            QStringLiteral("findAllBoListByResource"), 4000002);
        emit summarytest::manager()->signal_response_listfailed(QStringLiteral("findBoListByTask"), 4000001);
        QVERIFY(!retry->isVisibleTo(&page));
        QTRY_VERIFY(retry->isVisible());
        m_service.answer(summarytest::groupPath("findAllBoListByResource"),
            "[" + summarytest::groupEntry(4200001, 4000001, {4110001}) + "]");
        retry->click();
        QTRY_VERIFY(page.groups()->isVisible());
        QCOMPARE(page.groups()->topLevelItemCount(), 1);

        // Another project whose groups do not come shows none of the first one's.
        m_service.server.route(
            "POST", summarytest::groupPath("findAllBoListByResource"), orvtest::Answer::drop());
        page.setProject(4000002, CProjectTaskGroupsPage::kProjectResourceType);
        QTRY_VERIFY(retry->isVisible());
        QCOMPARE(page.groups()->topLevelItemCount(), 0);
    }

private:
    servicetest::ServiceFixture m_service;
};

ORV_TEST_CLASS(TestProjectTaskGroupsPage, "net");

#include "tst_cprojecttabs.moc"
