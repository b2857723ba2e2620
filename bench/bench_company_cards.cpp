// The company list and the company switcher with 10,000 companies
// (ORV_BENCH_ROWS) against a plain QListView over the same names: time from
// the list reply to the rows shown, and one scroll through the list.
#include <company/workspace/cteamhomepage.h>
#include <company/workspace/cteamswitchwidget.h>
#include <core/serviceurls.h>
#include <data/organisation/cteammanager.h>
#include <support/loopbackserver.h>

#include "benchsupport.h"

#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>

namespace {

const int kCompanies = orvbench::rows();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QVariantList companies;
    QStringList names;
    for (int i = 0; i < kCompanies; ++i) {
        const QString name = QStringLiteral("第%1号示例科技有限公司").arg(i + 1);
        names << name;
        companies << QVariantMap {{"id", 100000 + i}, {"name", name}, {"pname", "负责人"},
            {"createDate", QString::number(1600000000000LL + qint64(i) * 86400000LL)}};
    }
    orvtest::LoopbackServer server;
    const QString base = server.listen();
    if (base.isEmpty())
        return 1;
    ServiceUrls::build(base);
    server.setDefaultAnswer(orvtest::Answer::envelope(200));
    server.route("POST", QStringLiteral("/tc/taskService/getMyCompanyList"),
        orvtest::Answer::envelope(200, companies));

    // The page makes its rows in its slot of the answer's signal: the figure
    // starts at that signal, before the page's slot.
    orvbench::StartAtSignal answer(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
    CTeamHomePage page;
    page.resize(700, 800);
    page.show();
    QSignalSpy listed(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
    answer.arm("company list: shown");
    page.activate();
    if (!listed.wait(30000))
        return 1;
    const orvbench::ListTiming plain = orvbench::showBeside(
        QStringLiteral("company list"), names, QSize(300, 800),
        [&page] {
            while (page.listWidget()->count() < kCompanies)
                QCoreApplication::processEvents();
            return page.listWidget();
        },
        answer.take());

    QElapsedTimer timer;
    timer.start();
    orvbench::CountedPart showing("company switcher: shown");
    CTeamSwitchWidget switcher;
    switcher.setCurrentTeam(100000);
    switcher.show();
    orvbench::settle();
    showing.finish();
    orvbench::report("company switcher: shown", kCompanies, orvbench::elapsedMs(timer), plain.shownMs);
    return 0;
}
