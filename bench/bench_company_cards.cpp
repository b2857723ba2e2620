// The company list and the company switcher with 10,000 companies against a
// plain QListView over the same names: time from the list reply to the
// rows shown, and one scroll through the list.
#include <company/workspace/cteamhomepage.h>
#include <company/workspace/cteamswitchwidget.h>
#include <core/serviceurls.h>
#include <data/cteammanager.h>
#include <support/loopbackserver.h>

#include "benchviews.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>

#include <cstdio>

using orvbench::scrollThrough;

namespace {

constexpr int kCompanies = 10000;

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

    CTeamHomePage page;
    page.resize(700, 800);
    page.show();
    QSignalSpy listed(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
    page.activate();
    if (!listed.wait(30000))
        return 1;
    QElapsedTimer timer;
    timer.start();
    while (page.listWidget()->count() < kCompanies)
        QCoreApplication::processEvents();
    const qint64 cardsMs = timer.elapsed();
    timer.restart();
    scrollThrough(page.listWidget());
    const qint64 cardsScrollMs = timer.elapsed();

    timer.restart();
    CTeamSwitchWidget switcher;
    switcher.setCurrentTeam(100000);
    switcher.show();
    QCoreApplication::processEvents();
    const qint64 switcherMs = timer.elapsed();

    timer.restart();
    QStringListModel model(names);
    QListView plain;
    plain.setModel(&model);
    plain.resize(300, 800);
    plain.show();
    QCoreApplication::processEvents();
    const qint64 plainMs = timer.elapsed();
    timer.restart();
    scrollThrough(&plain);
    const qint64 plainScrollMs = timer.elapsed();

    std::printf("%d companies: cards shown %lld ms, scrolled %lld ms; switcher %lld ms; "
                "QListView shown %lld ms, scrolled %lld ms\n",
        kCompanies, cardsMs, cardsScrollMs, switcherMs, plainMs, plainScrollMs);
    return 0;
}
