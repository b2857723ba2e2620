// The contacts page's growing lists beside a plain QListView of as many
// rows (ORV_BENCH_ROWS, default 10,000): the recent chats (the first load,
// a further load, the last load and every row; then, every row loaded, a
// forward to nine chats and a pushed list of 50 new times, beside a
// QListView whose model takes the same new times and is sorted), a contact group in the
// address book (shown, every member row, a refresh of the shown group) and
// the group-members page (its first pass shown and scrolled, a further pass,
// the last pass and every card). The loads are measured beside a QListView
// taking the same rows in loads of the same size at its end.
#include <contacts/page/ccontactstreewidget.h>
#include <contacts/page/clxrfzitemwidget.h>
#include <contacts/page/cmemberspages.h>
#include <contacts/page/cnewmessagewidget.h>
#include <data/im/csessionmanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/cards/ccardgridview.h>
#include <widgets/lists/clistwidget.h>

#include "benchsupport.h"

#include <QApplication>
#include <QDateTime>

#include <time.h>

namespace {

constexpr qint64 kGroupId = 11;
constexpr qint64 kFirstPerson = 3000000;

struct LoadTimes
{
    double further = 0;
    double last = 0;
    double total = 0;
};

// A QListView of the size taking the texts as the project's list takes its
// loads: `first` rows shown, then `perLoad` more at a time at the end, each
// laid out and painted, to the last. Its rows are of one height, as the
// project's are: a view asking every row for its size would take minutes at
// 100,000 rows.
LoadTimes plainLoads(const QStringList &texts, const QSize &size, int first, int perLoad)
{
    QListView plain;
    plain.resize(size);
    plain.setUniformItemSizes(true);
    QStringListModel model(texts.mid(0, first));
    plain.setModel(&model);
    plain.show();
    orvbench::settle();
    LoadTimes times;
    QElapsedTimer all;
    all.start();
    QElapsedTimer one;
    for (int at = model.rowCount(); at < texts.size(); at = model.rowCount()) {
        one.start();
        const int count = std::min(perLoad, int(texts.size()) - at);
        model.insertRows(at, count);
        for (int i = 0; i < count; ++i)
            model.setData(model.index(at + i), texts.at(at + i));
        plain.viewport()->repaint();
        orvbench::settle();
        times.last = orvbench::elapsedMs(one);
        if (at == first)
            times.further = times.last;
    }
    times.total = orvbench::elapsedMs(all);
    return times;
}

// After the first load (timed as shown, of `first` rows): times `step` and
// the frame that follows it (the event loop's layout, paint and deletions)
// until `done` holds: the next call, the last one and all of them, against
// a QListView taking the same rows in loads of the same size.
template <typename Step, typename Done>
bool loadsBeside(
    const QString &name, const QStringList &texts, const QSize &size, int first, Step step, Done done)
{
    const int rows = texts.size();
    QElapsedTimer all;
    all.start();
    QElapsedTimer one;
    one.start();
    step();
    orvbench::settle();
    const double further = orvbench::elapsedMs(one);
    double last = further;
    for (int calls = 1; !done() && calls <= rows; ++calls) {
        one.restart();
        step();
        orvbench::settle();
        last = orvbench::elapsedMs(one);
    }
    const double total = orvbench::elapsedMs(all);
    const LoadTimes plain = plainLoads(texts, size, first, std::max(1, first));
    orvbench::report(qPrintable(name + QStringLiteral(": a further load")), rows, further, plain.further);
    orvbench::report(qPrintable(name + QStringLiteral(": the last load")), rows, last, plain.last);
    orvbench::report(qPrintable(name + QStringLiteral(": every further load")), rows, total, plain.total);
    return done();
}

// The CPU time of the calling thread, in ms: what a step cost the GUI
// thread whatever else the machine runs.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Lets a reload the list asked for while it was measured come and go
// untimed (it waits a tenth of a second for the next paint).
void drainReloads()
{
    orvbench::waitUntil([] { return false; }, 2 * CNewMessageWidget::kReloadDelayMs);
}

// The median of `times` runs of `change` and the frame after it, beside
// the median of `plainChange` on a QListView over `texts` (the rows' times,
// as the list's rows hold them) followed by a sort of its model.
template <typename Change, typename PlainChange>
void resortBeside(const char *figure, const QStringList &texts, const QSize &size, int times, Change change,
    PlainChange plainChange)
{
    QVector<double> project;
    for (int run = 0; run < times; ++run) {
        QElapsedTimer one;
        one.start();
        change(run);
        orvbench::settle();
        project << orvbench::elapsedMs(one);
        drainReloads();
    }
    QListView plain;
    plain.resize(size);
    plain.setUniformItemSizes(true);
    QStringListModel model(texts);
    model.sort(0, Qt::DescendingOrder);
    plain.setModel(&model);
    plain.show();
    orvbench::settle();
    QVector<double> baseline;
    for (int run = 0; run < times; ++run) {
        QElapsedTimer one;
        one.start();
        plainChange(model, run);
        model.sort(0, Qt::DescendingOrder);
        plain.viewport()->repaint();
        orvbench::settle();
        baseline << orvbench::elapsedMs(one);
    }
    orvbench::report(figure, texts.size(), orvbench::median(project), orvbench::median(baseline));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = orvbench::rows();

    UserInfo user;
    user.curUser.id = 1001;
    user.curUser.pname = QStringLiteral("我自己");
    CUserManager::instance()->setUserInfo(user);
    QVariantList persons;
    QMap<qint64, PersonBean> known;
    QStringList texts;
    RecentSessionRecordList sessions;
    for (int i = 0; i < rows; ++i) {
        PersonBean person;
        person.id = kFirstPerson + i;
        person.pname = QStringLiteral("同事%1").arg(i, 6, 10, QLatin1Char('0'));
        known.insert(person.id, person);
        persons.append(
            QVariantMap {{QStringLiteral("id"), person.id}, {QStringLiteral("pname"), person.pname}});
        texts << person.pname;
        RecentSessionRecord session;
        session.id = person.id;
        // Newer sessions do not come in id order.
        session.time = 1765843200000 + qint64((i * 7919) % rows) * 60000;
        session.summary = "明天上午十点的评审会记得带上样机";
        sessions.push_back(session);
    }
    CUserManager::instance()->mergePersons(known, false);

    // Recent chats.
    CSessionManager::instance()->setRecentSessions(sessions, {});
    auto *recent = new CNewMessageWidget;
    recent->resize(220, 640);
    const orvbench::ListTiming plain
        = orvbench::showBeside(QStringLiteral("recent chats"), texts, QSize(220, 640), [recent] {
              recent->show();
              recent->onTimer();
              return recent->listWidget();
          });
    // ORV_BENCH_LOADS=1: each further load's thread CPU time, to tell a cost
    // growing with the rows loaded from the machine's noise.
    const bool eachLoad = qEnvironmentVariableIsSet("ORV_BENCH_LOADS");
    const bool recentOk = loadsBeside(
        QStringLiteral("recent chats"), texts, QSize(220, 640), recent->rowCount(),
        [recent, eachLoad] {
            const double before = threadCpuMs();
            const int rowsBefore = recent->rowCount();
            recent->onTimer();
            orvbench::settle();
            if (eachLoad)
                std::fprintf(stderr, "load at %d: %.3f ms cpu\n", rowsBefore, threadCpuMs() - before);
        },
        [recent, rows] { return recent->rowCount() >= rows; });

    // Every row loaded: chats at places all over the list become the newest.
    constexpr int kRuns = 5;
    QStringList times;
    for (const RecentSessionRecord &session : sessions)
        times << QString::number(session.time);
    const qint64 forwardedAt = QDateTime::currentMSecsSinceEpoch();
    resortBeside(
        "recent chats: forward to 9 chats", times, QSize(220, 640), kRuns,
        [recent, rows](int run) {
            QList<qint64> chats;
            for (int i = 0; i < 9; ++i)
                chats << kFirstPerson + (qint64(i) * rows / 9 + run * 7) % rows;
            recent->addForwardedChats(chats, {});
            recent->listWidget()->viewport()->repaint();
        },
        [rows, forwardedAt](QStringListModel &model, int run) {
            for (int i = 0; i < 9; ++i)
                model.setData(model.index(int((qint64(i) * rows / 9 + run * 7) % rows)),
                    QString::number(forwardedAt + run));
        });
    // A pushed list of 50 chats with new times among those shown (and
    // equal to some): the list walks the sessions from the first again.
    RecentSessionRecordList pushed;
    resortBeside(
        "recent chats: a pushed list of 50 new times", times, QSize(220, 640), kRuns,
        [&sessions, &pushed, recent, rows](int run) {
            pushed.clear();
            for (int i = 0; i < 50; ++i) {
                RecentSessionRecord session = sessions.at(size_t((qint64(i) * 7919 + run * 31) % rows));
                session.time = 1765843200000 + qint64((i * 104729 + run) % rows) * 60000;
                pushed.push_back(session);
            }
            CSessionManager::instance()->setRecentSessions(pushed, {});
            recent->onTimer();
            recent->listWidget()->viewport()->repaint();
        },
        [rows](QStringListModel &model, int run) {
            for (int i = 0; i < 50; ++i)
                model.setData(model.index(int((qint64(i) * 7919 + run * 31) % rows)),
                    QString::number(1765843200000 + qint64((i * 104729 + run) % rows) * 60000));
        });
    delete recent;

    // A contact group of every person in the address book.
    CUserManager::instance()->readContactGroup(QVariantMap {
        {QStringLiteral("team"),
            QVariantMap {{QStringLiteral("id"), kGroupId},
                {QStringLiteral("tname"), QStringLiteral("我的好友")}, {QStringLiteral("ttype"), 2}}},
        {QStringLiteral("personList"), persons}});
    auto *tree = new CContactsTreeWidget;
    tree->resize(220, 640);
    orvbench::showBeside(QStringLiteral("address-book group"), texts, QSize(220, 640), [tree] {
        tree->show();
        tree->onTimer();
        return tree;
    });
    QElapsedTimer timer;
    timer.start();
    tree->onTimer();
    orvbench::report(
        "address-book group: refresh of the shown group", rows, orvbench::elapsedMs(timer), plain.shownMs);
    const bool treeOk = tree->groupWidget(kGroupId) && tree->groupWidget(kGroupId)->memberRowCount() == rows;
    delete tree;

    // The group-members page over the same group.
    CUserManager::instance()->readContactGroup(QVariantMap {
        {QStringLiteral("team"),
            QVariantMap {{QStringLiteral("id"), kGroupId + 1},
                {QStringLiteral("tname"), QStringLiteral("项目伙伴")}, {QStringLiteral("ttype"), 1}}},
        {QStringLiteral("personList"), persons}});
    auto *page = new CGroupMembersPage;
    page->resize(772, 603);
    page->show();
    page->refreshPage(kGroupId + 1);
    orvbench::showBeside(QStringLiteral("group-members page"), texts, QSize(772, 603), [page] {
        page->onRefreshMembersTimer();
        return page->itemsWidget();
    });
    const bool pageOk = loadsBeside(
        QStringLiteral("group-members page"), texts, QSize(772, 603), page->cardCount(),
        [page] { page->onRefreshMembersTimer(); }, [page, rows] { return page->cardCount() >= rows; });
    delete page;
    return recentOk && treeOk && pageOk ? 0 : 1;
}
