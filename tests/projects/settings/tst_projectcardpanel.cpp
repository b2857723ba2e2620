// The projects-and-companies panel: the user's own and company projects as
// cards, the newest start first with one month header per month, refilled
// in place when the same projects come again and rebuilt once however many
// lists arrive before a paint; a card grows with its unfolded sub-projects;
// a press opens only a project the user may enter; a card is made when its
// row first comes into view and kept, fold state and all.
#include "settingsfixture.h"

#include <projects/home/cprojectpagewidget.h>
#include <projects/settings/cgrtdprowidget.h>
#include <projects/settings/cprojectinfoitem.h>

#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/controls/celidedlabel.h>

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>

#include <algorithm>

using namespace settingstest;

namespace {

const QString kOwnProjectsPath = QStringLiteral("/tc/taskService/findTaskBos");

// One project of the user's list: started on `start`, 1001 a member unless
// `outsider`.
QString projectJson(qint64 id, const QString &title, const QDate &start, bool outsider = false)
{
    const qint64 startMs = QDateTime(start, QTime(9, 0)).toMSecsSinceEpoch();
    return QStringLiteral(
        R"({"summaryBean":{"id":%1,"title":"%2","tcategory":1,"tstate":2,"manager":%3,)"
        R"("managerName":"周建国","participant":[%4],"createDate":%5,"endDate":"2026-12-31",)"
        R"("daysRemaining":"20","progress":35}})")
        .arg(id)
        .arg(title)
        .arg(outsider ? 2004 : kMe)
        .arg(outsider ? QStringLiteral("2004") : QStringLiteral("%1,2004").arg(kMe))
        .arg(startMs);
}

bool loadOwnProjects(servicetest::ServiceFixture &service, const QStringList &projects)
{
    service.answer(kOwnProjectsPath,
        QStringLiteral(R"({"count":%1,"list":[%2]})")
            .arg(projects.size())
            .arg(projects.join(QLatin1Char(',')))
            .toUtf8());
    QSignalSpy loaded(CProjectManager::instance(), &CProjectManager::signal_response_getprojects);
    CProjectManager::instance()->GetProjects(0, 0, 0, 0, 999);
    return loaded.wait();
}

const QStringList kThreeProjects {projectJson(901, QStringLiteral("智能仓储二期"), QDate(2026, 5, 20)),
    projectJson(903, QStringLiteral("门店巡检"), QDate(2026, 3, 10)),
    projectJson(902, QStringLiteral("冷链改造"), QDate(2026, 5, 2))};

} // namespace

class TestProjectCardPanel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cardsComeNewestFirstWithOneMonthHeaderPerMonth();
    void theSameProjectsAgainKeepTheirCards();
    void cardsFitTheListOfASmallWindowWithTheSameGapUnderEach();
    void cardsAreMadeAsTheirRowsComeIntoViewAndKept();
    void aPressOpensOnlyAProjectTheUserMayEnter_data();
    void aPressOpensOnlyAProjectTheUserMayEnter();
    void theProjectPageShowsThePanelWhileNoProjectIsOpen();

private:
    servicetest::ServiceFixture m_service;
};

void TestProjectCardPanel::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    addPeople({{kMe, "周建国"}, {2004, "王大力"}});
}

void TestProjectCardPanel::cardsComeNewestFirstWithOneMonthHeaderPerMonth()
{
    QVERIFY(loadOwnProjects(m_service, kThreeProjects));
    CGRTDProWidget panel;
    panel.resize(900, 700);
    panel.show();
    QTRY_COMPARE(panel.cardIds(), (QList<qint64> {901, 902, 903}));
    QVERIFY(!panel.showsEmptyNotice());
    // May has one header (above its first card), March its own.
    const QList<QPair<qint64, bool>> headers {{901, true}, {902, false}, {903, true}};
    for (const auto &expected : headers) {
        CProjectInfoItem *card = panel.card(expected.first);
        QVERIFY(card);
        QCOMPARE(card->expandedHeight(), expected.second ? 168 : 135);
        QListWidgetItem *item = panel.listWidget()->item(panel.cardIds().indexOf(expected.first));
        // None has sub-projects: no fold footer, and no room kept for it.
        QVERIFY(card->footer()->isHidden());
        QCOMPARE(item->sizeHint().height(), card->expandedHeight() - card->footer()->maximumHeight());
    }
    QCOMPARE(panel.card(903)->monthLabel()->text(), QStringLiteral("2026年3月"));
    QVERIFY(orvtest::saveWindowShot(&panel, QStringLiteral("projects_card_panel")));

    // Nothing held: the notice instead of the list.
    QVERIFY(loadOwnProjects(m_service, {}));
    QTRY_VERIFY(panel.showsEmptyNotice());
    QVERIFY(panel.cardIds().isEmpty());
}

void TestProjectCardPanel::theSameProjectsAgainKeepTheirCards()
{
    QVERIFY(loadOwnProjects(m_service, kThreeProjects));
    CGRTDProWidget panel;
    panel.resize(900, 700);
    panel.show();
    QTRY_COMPARE(panel.cardIds().size(), 3);
    CProjectInfoItem *first = panel.card(901);
    QStringList renamed = kThreeProjects;
    renamed[0] = projectJson(901, QStringLiteral("智能仓储三期"), QDate(2026, 5, 20));
    QVERIFY(loadOwnProjects(m_service, renamed));
    QTRY_COMPARE(panel.card(901)->project().summaryBean.title, QStringLiteral("智能仓储三期"));
    QCOMPARE(panel.card(901), first);
    QCOMPARE(panel.cardIds(), (QList<qint64> {901, 902, 903}));
}

// The list of a restored 1280 x 800 window (about 720 wide): every card
// whole inside it with nothing to scroll sideways, and the same grey gap
// under each card, whether it ends in its fold footer or in its body.
void TestProjectCardPanel::cardsFitTheListOfASmallWindowWithTheSameGapUnderEach()
{
    QStringList projects = kThreeProjects;
    QString withChild = projectJson(904, QStringLiteral("园区改造"), QDate(2026, 4, 1));
    withChild.chop(1);
    withChild += QStringLiteral(R"(,"subList":[)")
        + projectJson(905, QStringLiteral("一号楼"), QDate(2026, 4, 2)) + QStringLiteral("]}");
    projects << withChild;
    QVERIFY(loadOwnProjects(m_service, projects));
    CGRTDProWidget panel;
    panel.resize(740, 900);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTRY_COMPARE(panel.cardIds().size(), 4);
    QVERIFY(!panel.card(904)->footer()->isHidden());
    QListWidget *list = panel.listWidget();
    QTRY_VERIFY(list->viewport()->width() > 640);
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    QList<int> gaps;
    for (int row = 0; row < list->count(); ++row) {
        auto *card = qobject_cast<CProjectInfoItem *>(list->itemWidget(list->item(row)));
        QVERIFY(card);
        QVERIFY2(card->width() <= list->viewport()->width(), qPrintable(card->project().summaryBean.title));
        QWidget *last = card->footer()->isHidden() ? card->body() : card->footer();
        const int bottom = last->mapTo(card, QPoint(0, last->height())).y();
        gaps << list->visualItemRect(list->item(row)).height() - bottom;
    }
    QVERIFY2(std::all_of(gaps.cbegin(), gaps.cend(), [&](int gap) { return gap == gaps.first(); }),
        qPrintable(QStringLiteral("gaps under the cards: %1").arg([&] {
            QStringList texts;
            for (int gap : gaps)
                texts << QString::number(gap);
            return texts.join(QLatin1Char(' '));
        }())));
}

void TestProjectCardPanel::cardsAreMadeAsTheirRowsComeIntoViewAndKept()
{
    // Sixty projects, three a month: many more cards than a screen holds;
    // every seventh has a sub-project (and so its fold footer).
    QStringList many;
    for (int i = 0; i < 60; ++i) {
        const QDate start = QDate(2021, 1, 10).addMonths(i / 3).addDays(i % 3);
        QString project = projectJson(6000 + i, QStringLiteral("项目%1").arg(i), start);
        if (i % 7 == 0) {
            project.chop(1);
            project += QStringLiteral(R"(,"subList":[)")
                + projectJson(7000 + i, QStringLiteral("子项目%1").arg(i), start) + QStringLiteral("]}");
        }
        many << project;
    }
    QVERIFY(loadOwnProjects(m_service, many));
    CGRTDProWidget panel;
    panel.resize(900, 700);
    panel.show();
    QTRY_COMPARE(panel.cardIds().size(), 60);
    QListWidget *list = panel.listWidget();
    const QList<qint64> ids = panel.cardIds();
    QCOMPARE(ids.first(), qint64(6059));

    // Every row in view has its card on it; most rows have none yet, and
    // each row is as tall as its card will be (the newest of a month, the
    // third of its month here, has the month header; only a card with
    // sub-projects its fold footer).
    const auto rowsInViewHaveCards = [&] {
        const QRect view = list->viewport()->rect();
        for (int row = 0; row < ids.size(); ++row) {
            const QRect place = list->visualItemRect(list->item(row));
            if (!place.intersects(view))
                continue;
            CProjectInfoItem *made = panel.madeCard(ids.at(row));
            if (!made || !made->isVisible() || !place.contains(made->geometry().center()))
                return false;
        }
        return true;
    };
    QTRY_VERIFY(rowsInViewHaveCards());
    QVERIFY(panel.madeCardCount() < ids.size() / 4);
    for (int row = 0; row < ids.size(); ++row) {
        const bool header = (ids.at(row) - 6000) % 3 == 2;
        const bool footer = (ids.at(row) - 6000) % 7 == 0;
        QCOMPARE(list->item(row)->sizeHint().height(),
            CProjectInfoItem::heightFor(header) - (footer ? 0 : CProjectInfoItem::kFooterHeight));
    }

    // An unfolded card stays itself and unfolded while the list scrolls
    // away and back; the rows scrolled to get their cards.
    QPointer<CProjectInfoItem> first = panel.madeCard(ids.first());
    QTest::mousePress(first->foldArrow(), Qt::LeftButton);
    QVERIFY(first->isExpanded());
    list->scrollToBottom();
    QTRY_VERIFY(panel.madeCard(ids.last()) && panel.madeCard(ids.last())->isVisible());
    QTRY_VERIFY(rowsInViewHaveCards());
    list->verticalScrollBar()->setValue(0);
    QTRY_VERIFY(rowsInViewHaveCards());
    QCOMPARE(panel.madeCard(ids.first()), first.data());
    QVERIFY(first->isExpanded());

    // A row never in view makes its card when asked, fit to its row and
    // from the cache's record: the project's details came since the list.
    const int middle = ids.size() / 2;
    const qint64 far = ids.at(middle);
    const int i = int(far - 6000);
    Shape detailed;
    detailed.extra = {{"title", QStringLiteral("详情里的新名字")},
        {"createDate",
            QDateTime(QDate(2021, 1, 10).addMonths(i / 3).addDays(i % 3), QTime(9, 0)).toMSecsSinceEpoch()}};
    QVERIFY(cacheShaped(m_service, far, detailed));
    QVERIFY(!panel.madeCard(far));
    CProjectInfoItem *asked = panel.card(far);
    QVERIFY(asked);
    QCOMPARE(asked->project().summaryBean.id, far);
    QCOMPARE(asked->titleLabel()->toolTip(), QStringLiteral("详情里的新名字"));
    QCOMPARE(asked->expandedHeight() - (asked->footer()->isHidden() ? asked->footer()->maximumHeight() : 0),
        list->item(middle)->sizeHint().height());
    QCOMPARE(panel.card(far), asked);
    QVERIFY(!panel.card(1));
}

void TestProjectCardPanel::aPressOpensOnlyAProjectTheUserMayEnter_data()
{
    QTest::addColumn<bool>("outsider");
    QTest::addColumn<int>("opened");
    QTest::newRow("a member") << false << 1;
    QTest::newRow("not a member") << true << 0;
}

void TestProjectCardPanel::aPressOpensOnlyAProjectTheUserMayEnter()
{
    QFETCH(bool, outsider);
    QFETCH(int, opened);
    QVERIFY(loadOwnProjects(
        m_service, {projectJson(905, QStringLiteral("展厅布置"), QDate(2026, 4, 1), outsider)}));
    CGRTDProWidget panel;
    panel.resize(900, 400);
    panel.show();
    QTRY_VERIFY(panel.card(905));
    QSignalSpy chosen(&panel, &CGRTDProWidget::signal_projectClicked);
    QTest::mousePress(panel.card(905)->body(), Qt::LeftButton);
    QCOMPARE(chosen.count(), opened);
    if (opened)
        QCOMPARE(chosen.first().first().toLongLong(), qint64(905));
}

void TestProjectCardPanel::theProjectPageShowsThePanelWhileNoProjectIsOpen()
{
    QVERIFY(loadOwnProjects(m_service, kThreeProjects));
    CProjectPageWidget page(nullptr, 0);
    page.resize(1000, 700);
    page.setCurrentPage(0);
    page.show();
    auto *panel = page.findChild<CGRTDProWidget *>();
    QVERIFY(panel);
    QTRY_COMPARE(panel->cardIds().size(), 3);
    QVERIFY(panel->isVisible());
}

ORV_TEST_CLASS(TestProjectCardPanel, "net");
#include "tst_projectcardpanel.moc"
