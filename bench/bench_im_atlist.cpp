// The @-member picker of a team chat with N members (ORV_BENCH_ROWS,
// default 10,000): filling it, filtering it on each key of a typed name
// (first key over every row, later keys over the rows still shown, as the
// chat window asks), and scrolling it page by page; against a QListView over
// the same names filtered by a QSortFilterProxyModel (for the fill: a
// QListView filled from the same rows and shown).
#include <app/imhost/callback/login/login_manager.h>
#include <im/gui/session/at_list_form.h>
#include <platform/ui/ui.h>

#include "benchsupport.h"

#include <QApplication>
#include <QSortFilterProxyModel>

namespace {

const int kRows = orvbench::rows();
const QStringList kSurnames {
    "赵", "钱", "孙", "李", "周", "吴", "郑", "王", "冯", "陈", "褚", "卫", "蒋", "沈"};
const QStringList kGiven {
    "一鸣", "子涵", "雨桐", "浩然", "思远", "佳怡", "明轩", "若曦", "博文", "语嫣", "建国"};

void report(const char *what, double picker, double plain)
{
    orvbench::report(
        qPrintable(QStringLiteral("@-member picker: ") + QLatin1String(what)), kRows, picker, plain);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::GlobalManager::Startup();

    std::map<std::string, dvz::TeamMemberProperty> members;
    QStringList names;
    for (int i = 0; i < kRows; ++i) {
        dvz::TeamMemberProperty member;
        member.tid = "6000501";
        member.accid = std::to_string(2000000 + i);
        // Team cards stand in for the names the people service would give.
        const QString name = kSurnames[i % kSurnames.size()] + kGiven[(i / kSurnames.size()) % kGiven.size()];
        member.nick = (name + QString::number(i)).toStdString();
        members[member.accid] = member;
        names << name + QString::number(i);
    }

    auto *picker = new dvz_comp::AtlistForm("6000501", nullptr);
    if (!picker->Create(nullptr, dvz_comp::AtlistForm::kClassName, 0, ui::WS_EX_TOOLWINDOW, false)) {
        std::printf("the picker could not be made\n");
        return 1;
    }
    QListView view;
    view.resize(220, 260);
    QStringListModel model;
    QSortFilterProxyModel filter;
    filter.setSourceModel(&model);
    filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
    view.setModel(&filter);
    view.show();
    app.processEvents();

    // The client logged in long before a picker opens: the login manager
    // (its encrypted database opened on first use) is no part of the fill.
    dvz_comp::LoginManager::GetInstance();
    QElapsedTimer timer;
    timer.start();
    orvbench::CountedPart fillCounted("@-member picker: fill");
    picker->InitTeamMembers(members);
    picker->ShowMemberItems({"2000003", "2000001"});
    picker->ShowAt(QRect(100, 100, 1, 16));
    app.processEvents();
    fillCounted.finish();
    const double pickerFill = orvbench::lapMs(timer);
    // The same rows, from the same member map, into the plain list.
    QStringList filled;
    filled.reserve(int(members.size()));
    for (const auto &member : members)
        filled << QString::fromStdString(member.second.nick);
    model.setStringList(filled);
    view.repaint();
    app.processEvents();
    report("fill (members, recent speakers)", pickerFill, orvbench::lapMs(timer));

    const QString typed = QStringLiteral("zhouyim");
    double pickerKeys = 0, plainKeys = 0, worst = 0, plainWorst = 0;
    for (int n = 1; n <= typed.size(); ++n) {
        timer.restart();
        orvbench::CountedPart counted("@-member picker: a key of the filter");
        picker->Match(typed.left(n).toStdU16String(), n > 1);
        picker->ShowAt(QRect(100, 100, 1, 16));
        app.processEvents();
        counted.finish();
        const double key = orvbench::lapMs(timer);
        pickerKeys += key;
        worst = std::max(worst, key);
        filter.setFilterFixedString(QStringLiteral("周一鸣").left(qMin(n, 3)));
        app.processEvents();
        const double plainKey = orvbench::lapMs(timer);
        plainKeys += plainKey;
        plainWorst = std::max(plainWorst, plainKey);
    }
    report("filter, 7 keys in all", pickerKeys, plainKeys);
    report("slowest key", worst, plainWorst);
    std::printf("@-member picker: %d rows left after the last key\n", picker->GetRowCount());

    picker->Match(u"z", false);
    picker->ShowAt(QRect(100, 100, 1, 16));
    app.processEvents();
    timer.restart();
    int steps = 0;
    orvbench::CountedPart selectCounted("@-member picker: select down");
    while (picker->SelectNext() && picker->GetSelectedIndex() < picker->GetRowCount() - 1 && steps < 2000) {
        ++steps;
        app.processEvents();
    }
    selectCounted.finish();
    const double pickerScroll = orvbench::lapMs(timer);
    filter.setFilterFixedString(QString());
    for (int i = 0; i < steps; ++i) {
        view.verticalScrollBar()->setValue(i * 20);
        app.processEvents();
    }
    report("select down 2000 rows", pickerScroll, orvbench::lapMs(timer));
    std::printf("@-member picker: %d of %d rows with widgets\n", picker->GetList()->GetMadeVirtualCount(),
        picker->GetRowCount());
    picker->DestroyWindow();
    return 0;
}
