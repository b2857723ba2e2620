// The contacts library's growing widgets beside a plain QListView of as
// many rows (ORV_BENCH_ROWS, default 10,000): the member check tree with
// its contacts in 20 groups (shown and scrolled, select all, clear all) and
// an activity timeline of as many activities over 200 days (shown).
#include <data/organisation/cusermanager.h>
#include <documents/sendto/cmemberstreeview.h>
#include <projects/members/cmessagewidget.h>
#include <projects/members/ctimelinerowwidgets.h>

#include "benchsupport.h"

#include <QApplication>
#include <QListWidget>
#include <QStandardItemModel>

namespace {

// People are dealt to the groups in turn by i % kGroups, so at 10,000 rows each group holds 500,
// and group 0 takes people 0, 20, 40 and so on.
constexpr int kGroups = 20;
constexpr int kDays = 200;
constexpr qint64 kFirstPerson = 3000000;

} // namespace

// Seeds the user, the people and their groups, then measures the tree and after it the timeline.
// The exit code is 0 only if both ended with the expected number of rows, so a run that lost rows
// fails whatever its times.
int main(int argc, char *argv[])
{
    // Has to come before QApplication is constructed, because Qt chooses its platform plugin
    // there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = orvbench::rows();

    UserInfo user;
    user.curUser.id = 1001;
    user.curUser.pname = QStringLiteral("我自己");
    CUserManager::instance()->setUserInfo(user);
    QMap<qint64, PersonBean> known;
    QVector<QVariantList> groupPersons(kGroups);
    QStringList texts;
    for (int i = 0; i < rows; ++i) {
        PersonBean person;
        person.id = kFirstPerson + i;
        person.pname = QStringLiteral("同事%1").arg(i, 6, 10, QLatin1Char('0'));
        known.insert(person.id, person);
        groupPersons[i % kGroups].append(
            QVariantMap {{QStringLiteral("id"), person.id}, {QStringLiteral("pname"), person.pname}});
        texts << person.pname;
    }
    CUserManager::instance()->mergePersons(known, false);
    for (int g = 0; g < kGroups; ++g) {
        CUserManager::instance()->readContactGroup(
            QVariantMap {{QStringLiteral("team"),
                             QVariantMap {{QStringLiteral("id"), 100 + g},
                                 {QStringLiteral("tname"), QStringLiteral("分组%1").arg(g)},
                                 {QStringLiteral("ttype"), g == 0 ? 2 : 1}}},
                {QStringLiteral("personList"), groupPersons.at(g)}});
    }

    // The member check tree.
    auto *tree = new CMembersTreeView;
    // The plain list's shown time is kept as the baseline for the later figures too, the
    // timeline's included.
    const orvbench::ListTiming plain
        = orvbench::showBeside(QStringLiteral("member check tree"), texts, QSize(400, 640), [tree] {
              tree->resize(400, 640);
              tree->show();
              tree->reload();
              return tree;
          });
    QStandardItem *selectAll = tree->itemModel()->item(0);
    QElapsedTimer timer;
    timer.start();
    orvbench::CountedPart selecting("member check tree: select all");
    selectAll->setCheckState(Qt::Checked);
    tree->viewport()->repaint();
    orvbench::settle();
    selecting.finish();
    orvbench::report("member check tree: select all", rows, orvbench::elapsedMs(timer), plain.shownMs);
    // Read between the two timed steps, since timer.restart() below drops its cost. Each person is
    // in exactly one group, so the checked count must equal rows.
    QList<SelectInfo> checked;
    tree->checkedMembers(checked);
    const bool treeOk = checked.size() == rows;
    timer.restart();
    orvbench::CountedPart clearing("member check tree: clear all");
    selectAll->setCheckState(Qt::Unchecked);
    tree->viewport()->repaint();
    orvbench::settle();
    clearing.finish();
    orvbench::report("member check tree: clear all", rows, orvbench::elapsedMs(timer), plain.shownMs);
    delete tree;

    // A timeline of as many activities over kDays days, as a page builds it.
    timer.restart();
    QListWidget timeline;
    timeline.resize(760, 640);
    const QString spaces(8, QLatin1Char(' '));
    const QDate firstDay(2026, 6, 1);
    // A day stays null until its first activity, so a run with fewer than kDays rows leaves the
    // later days null.
    QVector<CMessageWidget *> days(kDays, nullptr);
    for (int i = 0; i < rows; ++i) {
        const int d = i % kDays;
        const QString date = firstDay.addDays(d).toString(Qt::ISODate);
        if (!days[d]) {
            days[d] = new CMessageWidget(date);
            days[d]->setListWidget(&timeline);
            auto *item = new CTimelineItem(spaces + date + QStringLiteral(" 3"));
            item->setSizeHint(days[d]->size());
            timeline.addItem(item);
            // The item must already be in the list, as setItemWidget needs its index; the list
            // then owns both item and widget.
            timeline.setItemWidget(item, days[d]);
        }
        BehSummaryBean record;
        record.id = i + 1;
        // Row 4321 falls on day 121 at hour 21, minute 1: 2026-09-30 21:01:00. Rows 4,800 apart
        // get the same day and time, so larger runs also sort ties.
        record.createTimeText = date
            + QStringLiteral(" %1:%2:00")
                  .arg(i / kDays % 24, 2, 10, QLatin1Char('0'))
                  .arg(i % 60, 2, 10, QLatin1Char('0'));
        record.personName = QStringLiteral("同事%1").arg(i % 50);
        record.descript = QStringLiteral("更新了任务「样机评审」的进度");
        days[d]->addMessageItem(record);
    }
    for (CMessageWidget *day : qAsConst(days)) {
        // Runs once per day after all its activities are in, not after each insert.
        if (day)
            day->sortItems();
    }
    timeline.sortItems(Qt::DescendingOrder);
    timeline.show();
    orvbench::settle();
    orvbench::report("activity timeline: shown", rows, orvbench::elapsedMs(timer), plain.shownMs);
    // Expects one item per activity plus one per day used: 10,200 for 10,000 rows, 300 for 150.
    const bool timelineOk = timeline.count() == rows + qMin(rows, kDays);
    return treeOk && timelineOk ? 0 : 1;
}
