// The contacts page's growing lists against a plain QListView of the same
// rows: 10,000 recent chats (time to the first rows, a further load, the
// whole list) and a contact group of 10,000 members in the address book
// (time to its first rows, the whole group, and a refresh of the group that
// is already shown), and the group-members page with groups of 100 and of
// 10,000 members (its first pass of 31 cards, a further pass, the last pass
// and every card).
// Offscreen; one line per measure.
#include <contacts/page/ccontactstreewidget.h>
#include <contacts/page/clxrfzitemwidget.h>
#include <contacts/page/cmemberspages.h>
#include <contacts/page/cnewmessagewidget.h>
#include <data/csessionmanager.h>
#include <data/cusermanager.h>
#include <widgets/clistwidget.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QStringListModel>
#include <QTimer>

#include <cstdio>

namespace {

const int kRows
    = qEnvironmentVariableIsSet("ORV_BENCH_ROWS") ? qEnvironmentVariableIntValue("ORV_BENCH_ROWS") : 10000;
constexpr qint64 kGroupId = 11;
constexpr qint64 kFirstPerson = 3000000;

void report(const char *what, qint64 page, qint64 plain)
{
    std::printf("%-38s page %7lld ms   QListView %6lld ms\n", what, static_cast<long long>(page),
        static_cast<long long>(plain));
}

qint64 plainList(const QStringList &texts)
{
    QListView view;
    view.resize(220, 640);
    view.show();
    QElapsedTimer timer;
    timer.start();
    QStringListModel model(texts);
    view.setModel(&model);
    QCoreApplication::processEvents();
    return timer.elapsed();
}

// Runs `work` while a zero timer watches `ready`; the time at which it first
// held (during the work's yields), or -1.
template <typename Work, typename Ready>
qint64 firstRowsAt(Work work, Ready ready, qint64 *total)
{
    QElapsedTimer timer;
    timer.start();
    qint64 first = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (first < 0 && ready())
            first = timer.elapsed();
    });
    watch.start(0);
    work();
    *total = timer.elapsed();
    if (first < 0 && ready())
        first = *total;
    return first;
}

// The group-members page over a group of the first `members` persons: the
// first pass, a further one (as reaching the bottom asks), and all passes
// until every member has a card. False when the passes add a wrong number.
bool groupMembersPage(qint64 groupId, const QVariantList &persons, int members, const QStringList &texts)
{
    CUserManager::instance()->readContactGroup(QVariantMap {
        {QStringLiteral("team"),
            QVariantMap {{QStringLiteral("id"), groupId},
                {QStringLiteral("tname"), QStringLiteral("项目伙伴")}, {QStringLiteral("ttype"), 1}}},
        {QStringLiteral("personList"), persons.mid(0, members)}});
    const qint64 plain = plainList(texts.mid(0, members));
    auto *page = new CGroupMembersPage;
    page->resize(772, 603);
    page->show();
    page->refreshPage(groupId);
    QElapsedTimer timer;
    timer.start();
    page->onRefreshMembersTimer();
    const qint64 first = timer.restart();
    const int firstCards = page->cardCount();
    page->onRefreshMembersTimer();
    const qint64 further = timer.restart();
    int passes = 2;
    QElapsedTimer passTimer;
    qint64 last = further;
    while (page->cardCount() < members && passes <= members) {
        passTimer.start();
        page->onRefreshMembersTimer();
        last = passTimer.elapsed();
        ++passes;
    }
    const qint64 rest = timer.elapsed();
    std::printf("group-members page (%d members, %d passes)\n", members, passes);
    report("  first pass (31 cards)", first, plain);
    report("  a further pass", further, plain);
    report("  the last pass", last, plain);
    report("  every card (all passes)", first + further + rest, plain);
    std::fflush(stdout);
    const bool ok
        = firstCards == qMin(members, int(CGroupMembersPage::kCardsPerPass)) && page->cardCount() == members;
    delete page;
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    UserInfo user;
    user.curUser.id = 1001;
    user.curUser.pname = QStringLiteral("我自己");
    CUserManager::instance()->setUserInfo(user);
    QVariantList persons;
    QMap<qint64, PersonBean> known;
    QStringList texts;
    RecentSessionRecordList sessions;
    for (int i = 0; i < kRows; ++i) {
        PersonBean person;
        person.id = kFirstPerson + i;
        person.pname = QStringLiteral("同事%1").arg(i, 5, 10, QLatin1Char('0'));
        known.insert(person.id, person);
        persons.append(
            QVariantMap {{QStringLiteral("id"), person.id}, {QStringLiteral("pname"), person.pname}});
        texts << person.pname;
        RecentSessionRecord session;
        session.id = person.id;
        session.time = 1765843200000 + i * 60000;
        session.summary = "明天上午十点的评审会记得带上样机";
        sessions.push_back(session);
    }
    CUserManager::instance()->mergePersons(known, false);
    const qint64 plain = plainList(texts);

    // Recent chats.
    CSessionManager::instance()->setRecentSessions(sessions, {});
    auto *recent = new CNewMessageWidget;
    recent->resize(220, 640);
    recent->show();
    QElapsedTimer timer;
    timer.start();
    recent->onTimer();
    const qint64 firstLoad = timer.restart();
    recent->onTimer();
    const qint64 secondLoad = timer.restart();
    int loads = 2;
    QElapsedTimer loadTimer;
    qint64 lastLoad = secondLoad;
    while (recent->rowCount() < kRows && loads < kRows) {
        loadTimer.start();
        recent->onTimer();
        lastLoad = loadTimer.elapsed();
        ++loads;
    }
    const qint64 rest = timer.elapsed();
    std::printf("recent chats (%d sessions, %d loads)\n", kRows, loads);
    report("  first 31 rows", firstLoad, plain);
    report("  a further load of 31", secondLoad, plain);
    report("  the last load", lastLoad, plain);
    report("  every row (all loads)", firstLoad + secondLoad + rest, plain);
    std::fflush(stdout);
    const bool recentOk = recent->rowCount() == kRows;
    delete recent;

    // A contact group of kRows members.
    CUserManager::instance()->readContactGroup(QVariantMap {
        {QStringLiteral("team"),
            QVariantMap {{QStringLiteral("id"), kGroupId},
                {QStringLiteral("tname"), QStringLiteral("我的好友")}, {QStringLiteral("ttype"), 2}}},
        {QStringLiteral("personList"), persons}});
    auto *tree = new CContactsTreeWidget;
    tree->resize(220, 640);
    tree->show();
    qint64 whole = 0;
    const qint64 first = firstRowsAt([tree] { tree->onTimer(); },
        [tree] { return tree->groupWidget(kGroupId) && tree->groupWidget(kGroupId)->memberRowCount() >= 20; },
        &whole);
    timer.restart();
    tree->onTimer();
    const qint64 again = timer.elapsed();
    std::printf("contact group (%d members)\n", kRows);
    report("  first 20 member rows", first, plain);
    report("  every member row", whole, plain);
    report("  refresh of the shown group", again, plain);
    std::fflush(stdout);
    const bool treeOk = tree->groupWidget(kGroupId) && tree->groupWidget(kGroupId)->memberRowCount() == kRows;
    delete tree;

    bool membersOk = true;
    for (const int members : {qMin(100, kRows), kRows})
        membersOk = groupMembersPage(kGroupId + members, persons, members, texts) && membersOk;
    return recentOk && treeOk && membersOk ? 0 : 1;
}
