// The new-project dialog's template chooser with the apps library's cards,
// on the real template manager and the loopback service: only categories
// with templates, three cards to a row with the group's height following
// its rows, a burst of announcements giving one rebuild, the tabs, the
// current template shown selected, and using a template from its details
// closing both dialogs while "关闭" returns to the chooser unchanged.
#include "templatefixture.h"

#include <app/createdialogs/cxmmbswidget.h>
#include <apps/templates/cxmmbinfowidget.h>
#include <apps/templates/cxmmbitem.h>
#include <data/projects/cxmmbmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>

#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace templatetest;

namespace {

// Builds one category as the service would send it. Ids count up from firstTemplate and names from
// 1: category(71, "研发管理", 2, 7201) holds 7201 "研发管理模板1" and 7202 "研发管理模板2". With 0 templates the
// list is present but empty, and firstTemplate is unused.
QVariantMap category(qint64 id, const QString &name, int templates, qint64 firstTemplate)
{
    QVariantList list;
    for (int i = 0; i < templates; ++i) {
        list.append(QVariantMap {{QStringLiteral("id"), firstTemplate + i},
            {QStringLiteral("name"), QStringLiteral("%1模板%2").arg(name).arg(i + 1)},
            {QStringLiteral("imag"), 0}});
    }
    return QVariantMap {
        {QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("templateList"), list}};
}

// Keeps the order of groups(), so comparing the list checks order and completeness together.
QStringList titles(const CXmmbsWidget *chooser)
{
    QStringList out;
    for (const CXmmbZuWidget *group : chooser->groups())
        out << group->title();
    return out;
}

} // namespace

// Every test reaches its chooser through openChooser(), which leaves it shown and built once.
// Later rebuild counts start from that 1.
class TestTemplateChooser : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void groupsOfCategoriesWithTemplates_data();
    void groupsOfCategoriesWithTemplates();
    void burstGivesOneRebuild();
    void tabsAndTheCurrentTemplate();
    void usingATemplateClosesBoth_data();
    void usingATemplateClosesBoth();

private:
    bool openChooser(const QVariantList &system, const QVariantList &personal, qint64 current = 0);

    servicetest::ServiceFixture m_service;
    // Becomes null by itself if the chooser is destroyed elsewhere, so cleanup() cannot delete it
    // twice.
    QPointer<CXmmbsWidget> m_chooser;
};

void TestTemplateChooser::init()
{
    QVERIFY(m_service.start());
}

// Deleting a null pointer is harmless, so this also works when no chooser was made or it is
// already gone. A popup left over, for example by a failed check, is closed so that the next test
// does not find it through currentPopup().
void TestTemplateChooser::cleanup()
{
    delete m_chooser.data();
    if (QWidget *popup = CWidgetManager::instance()->currentPopup())
        popup->close();
}

// The answer and the current template are set before show(), so the first build already has both.
// Returns false if the announcement or the build takes longer than 5 seconds; callers must check
// it before touching groups().
bool TestTemplateChooser::openChooser(
    const QVariantList &system, const QVariantList &personal, qint64 current)
{
    m_service.answer(kAllClasses,
        servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("sysTemplateClass"), system},
            {QStringLiteral("personalTemplateClass"), personal}}));
    QSignalSpy announced(CXmmbManager::instance(), &CXmmbManager::signal_getxmmblmlist);
    m_chooser = new CXmmbsWidget;
    m_chooser->setCurrentTemplateId(current);
    m_chooser->show();
    if (!announced.wait(5000))
        return false;
    // The announcement only triggers the build, which may come later, hence a second wait. The
    // count must be exactly 1.
    return QTest::qWaitFor([this] { return m_chooser->rebuildCount() == 1; }, 5000);
}

void TestTemplateChooser::groupsOfCategoriesWithTemplates_data()
{
    QTest::addColumn<int>("templates");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("height");
    // A single template still fills a row of three cells, but a fourth adds just one cell, so the
    // second row is not padded. The height grows by 140 for that row, from 170 to 310.
    QTest::newRow("one template") << 1 << 3 << 170;
    QTest::newRow("three templates") << 3 << 3 << 170;
    QTest::newRow("four templates") << 4 << 4 << 310;
}

// The second category has no templates, so its title must be missing from the groups.
void TestTemplateChooser::groupsOfCategoriesWithTemplates()
{
    QFETCH(int, templates);
    QVERIFY(openChooser({category(71, QStringLiteral("研发管理"), templates, 7201),
                            category(72, QStringLiteral("行政事务"), 0, 0)},
        {}));
    QCOMPARE(titles(m_chooser), QStringList {QStringLiteral("研发管理")});
    CXmmbZuWidget *group = m_chooser->groups().first();
    QCOMPARE(group->cards().size(), templates);
    // QTEST compares with the data column of that name, so "cells" and "height" need no QFETCH.
    QTEST(group->cellCount(), "cells");
    QTEST(group->height(), "height");
}

void TestTemplateChooser::burstGivesOneRebuild()
{
    QVERIFY(openChooser({category(71, QStringLiteral("研发管理"), 2, 7201)}, {}));
    CXmmbZuWidget *group = m_chooser->groups().first();
    // All three signals are sent before control returns to the event loop. One rebuild for the
    // burst takes the count from 1 to 2; one rebuild per signal would take it to 4.
    for (int i = 0; i < 3; ++i)
        emit CXmmbManager::instance()->signal_getxmmblmlist();
    QTRY_COMPARE(m_chooser->rebuildCount(), 2);
    // The surviving group keeps its place and gets fresh cards.
    QCOMPARE(m_chooser->groups().first(), group);
    // Still 2 cards, not 4: the new ones replace the old instead of joining them. With one filler
    // cell the row is again three wide.
    QCOMPARE(group->cards().size(), 2);
    QCOMPARE(group->cellCount(), 3);
    QCOMPARE(group->height(), 170);
}

// Template 7202 is the second of its category, so the marks read false, true. The personal side
// has an empty category as well, which must be dropped there too.
void TestTemplateChooser::tabsAndTheCurrentTemplate()
{
    QVERIFY(openChooser({category(71, QStringLiteral("研发管理"), 2, 7201)},
        {category(73, QStringLiteral("我的常用"), 1, 7205), category(74, QStringLiteral("空类目"), 0, 0)},
        7202));
    // Looks up the group and its cards on each call, because switching tabs replaces what is
    // shown.
    auto current = [this] {
        QList<bool> marks;
        for (QWidget *card : m_chooser->groups().first()->cards())
            marks << qobject_cast<CXmmbItem *>(card)->isCurrentTemplate();
        return marks;
    };
    QCOMPARE(current(), (QList<bool> {false, true}));
    // Clicking the tab that is already active must leave it checked rather than toggle it off.
    m_chooser->standardTab()->click();
    QVERIFY(m_chooser->standardTab()->isChecked());
    QVERIFY(!m_chooser->ownTab()->isChecked());
    m_chooser->ownTab()->click();
    QTRY_COMPARE(titles(m_chooser), QStringList {QStringLiteral("我的常用")});
    QVERIFY(m_chooser->ownTab()->isChecked());
    QVERIFY(!m_chooser->standardTab()->isChecked());
    m_chooser->standardTab()->click();
    QTRY_COMPARE(titles(m_chooser), QStringList {QStringLiteral("研发管理")});
    // The current template must still be marked after the round trip through the other tab.
    QCOMPARE(current(), (QList<bool> {false, true}));
    QVERIFY(orvtest::saveWindowShot(m_chooser, QStringLiteral("apps_template_chooser")));
}

// The row names are the captions of the two buttons: true presses the left one, false the right
// one.
void TestTemplateChooser::usingATemplateClosesBoth_data()
{
    QTest::addColumn<bool>("use");
    QTest::newRow("使用该模板") << true;
    QTest::newRow("关闭") << false;
}

void TestTemplateChooser::usingATemplateClosesBoth()
{
    QFETCH(bool, use);
    QVERIFY(openChooser({category(71, QStringLiteral("研发管理"), 2, 7201)}, {}));
    // Has to be ready before the card is pressed, since opening the details asks for them.
    m_service.answer(kDetail, detail(7202, QStringLiteral("研发管理模板2"), {}));
    auto *card = qobject_cast<CXmmbItem *>(m_chooser->groups().first()->cards().at(1));
    // The press alone opens the details, without a release. The popup is fetched straight
    // afterwards, so it must exist when the press handler returns.
    QTest::mousePress(card->findChild<QWidget *>(QStringLiteral("widget_zxm_bak")), Qt::LeftButton);
    // The cast gives null when there is no popup or it is of another type, and the check below
    // then ends the test.
    auto *details = qobject_cast<CXmmbInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(details);
    QVERIFY(details->isUseMode());
    QVERIFY(!details->isEditable());
    QCOMPARE(details->templateId(), qint64(7202));
    QSignalSpy chosen(m_chooser.data(), &CXmmbsWidget::signal_xmmbselected);
    (use ? details->leftButton() : details->rightButton())->click();
    // No event loop runs between the click and these checks, so the dialogs must be hidden, and
    // the signal sent, within the click itself.
    QVERIFY(!details->isVisible());
    QCOMPARE(m_chooser->isVisible(), !use);
    QCOMPARE(chosen.size(), use ? 1 : 0);
    if (use) {
        // The signal carries the template's id first and its title second.
        QCOMPARE(chosen.first().at(0).toLongLong(), qint64(7202));
        QCOMPARE(chosen.first().at(1).toString(), QStringLiteral("研发管理模板2"));
    } else {
        // After "关闭" the chooser still has its group, so the user can pick another card.
        QCOMPARE(m_chooser->groups().size(), 1);
    }
}

ORV_TEST_CLASS(TestTemplateChooser, "net");
#include "tst_templatechooser.moc"
