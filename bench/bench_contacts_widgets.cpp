// The contacts library's growing widgets against a plain QListView of the
// same rows: the member check tree with 10,000 contacts in 20 groups (time
// to shown, the select-all cascade) and an activity timeline of 10,000
// activities over 200 days (time to shown). Offscreen; one line per measure.
#include <contacts/cmessagewidget.h>
#include <data/cusermanager.h>
#include <documents/sendto/cmemberstreeview.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QListWidget>
#include <QStandardItemModel>
#include <QStringListModel>

#include <cstdio>

namespace {

const int kRows
    = qEnvironmentVariableIsSet("ORV_BENCH_ROWS") ? qEnvironmentVariableIntValue("ORV_BENCH_ROWS") : 10000;
constexpr int kGroups = 20;
constexpr int kDays = 200;
constexpr qint64 kFirstPerson = 3000000;

void report(const char *what, qint64 page, qint64 plain)
{
    std::printf("%-38s widget %6lld ms   QListView %6lld ms\n", what, static_cast<long long>(page),
        static_cast<long long>(plain));
}

qint64 plainList(const QStringList &texts)
{
    QListView view;
    view.resize(400, 640);
    view.show();
    QElapsedTimer timer;
    timer.start();
    QStringListModel model(texts);
    view.setModel(&model);
    QCoreApplication::processEvents();
    return timer.elapsed();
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
    QMap<qint64, PersonBean> known;
    QVector<QVariantList> groupPersons(kGroups);
    QStringList texts;
    for (int i = 0; i < kRows; ++i) {
        PersonBean person;
        person.id = kFirstPerson + i;
        person.pname = QStringLiteral("同事%1").arg(i, 5, 10, QLatin1Char('0'));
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
    const qint64 plain = plainList(texts);

    // The member check tree.
    QElapsedTimer timer;
    timer.start();
    auto *tree = new CMembersTreeView;
    tree->resize(400, 640);
    tree->show();
    tree->reload();
    QCoreApplication::processEvents();
    const qint64 shown = timer.restart();
    QStandardItem *selectAll = tree->itemModel()->item(0);
    selectAll->setCheckState(Qt::Checked);
    const qint64 cascade = timer.restart();
    QList<SelectInfo> checked;
    tree->checkedMembers(checked);
    std::printf("member check tree (%d contacts in %d groups)\n", kRows, kGroups);
    report("  shown", shown, plain);
    report("  select all", cascade, plain);
    const bool treeOk = checked.size() == kRows;
    delete tree;

    // A timeline of kRows activities over kDays days, as a page builds it.
    timer.restart();
    QListWidget timeline;
    timeline.resize(760, 640);
    const QString spaces(8, QLatin1Char(' '));
    const QDate firstDay(2026, 6, 1);
    QVector<CMessageWidget *> days(kDays, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const int d = i % kDays;
        const QString date = firstDay.addDays(d).toString(Qt::ISODate);
        if (!days[d]) {
            days[d] = new CMessageWidget(date);
            days[d]->setListWidget(&timeline);
            auto *item = new QListWidgetItem(spaces + date + QStringLiteral(" 3"), &timeline);
            item->setSizeHint(days[d]->size());
            timeline.setItemWidget(item, days[d]);
        }
        BehSummaryBean record;
        record.id = i + 1;
        record.createTimeText = date
            + QStringLiteral(" %1:%2:00")
                  .arg(i / kDays % 24, 2, 10, QLatin1Char('0'))
                  .arg(i % 60, 2, 10, QLatin1Char('0'));
        record.personName = QStringLiteral("同事%1").arg(i % 50);
        record.descript = QStringLiteral("更新了任务「样机评审」的进度");
        days[d]->addMessageItem(record);
    }
    for (CMessageWidget *day : qAsConst(days))
        day->sortItems();
    timeline.sortItems(Qt::DescendingOrder);
    timeline.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const qint64 timelineShown = timer.elapsed();
    std::printf("timeline (%d activities over %d days)\n", kRows, kDays);
    report("  shown", timelineShown, plain);
    const bool timelineOk = timeline.count() == kRows + kDays;
    return treeOk && timelineOk ? 0 : 1;
}
