// The task page of the search with ORV_BENCH_ROWS hits (default 10,000) in
// one answer against a plain QListView over the same titles: time from the
// answer to the rows shown, and one scroll through the list. (The page asks
// for 30 hits; the bench makes the service answer far more to see where the
// rows stop scaling.)
#include <apps/search/csearchrespages.h>
#include <core/serviceurls.h>
#include <data/csearchmanager.h>
#include <support/loopbackserver.h>

#include "benchsupport.h"

#include <QApplication>
#include <QJsonDocument>
#include <QSignalSpy>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int hitCount = orvbench::rows();

    QVariantList hits;
    QStringList titles;
    for (int i = 0; i < hitCount; ++i) {
        const QString title = QStringLiteral("项目任务第%1项").arg(i + 1);
        titles << title;
        hits << QVariantMap {{"itemBean",
                                 QVariantMap {{"id", QString::number(4100000 + i)}, {"title", title},
                                     {"status", i % 3 == 0 ? 1 : 0},
                                     {"createDate", QString::number(1700000000000LL + qint64(i) * 60000)}}},
            {"taskBean", QVariantMap {{"id", "4000031"}, {"title", QStringLiteral("项目管理平台建设")}}},
            {"scheduleSummaryBean", QVariantMap {{"id", "4200061"}, {"title", QStringLiteral("项目推进")}}}};
    }
    orvtest::LoopbackServer server;
    const QString base = server.listen();
    if (base.isEmpty())
        return 1;
    ServiceUrls::build(base);
    server.setDefaultAnswer(orvtest::Answer::envelope(200));
    server.route("POST", QStringLiteral("/tc/taskMemberService/searchMyScheduleItem"),
        orvtest::Answer::envelope(200, QVariantMap {{"list", hits}}));

    CSearchRwPage page;
    page.resize(924, 800);
    page.show();
    QSignalSpy answered(CSearchManager::instance(), &CSearchManager::signal_searchqjrw);
    page.setKeyword(QStringLiteral("项目"));
    if (!answered.wait(60000))
        return 1;
    orvbench::showBeside(QStringLiteral("search task hits"), titles, QSize(924, 800), [&page, hitCount] {
        while (page.listWidget()->count() < hitCount)
            QCoreApplication::processEvents();
        return page.listWidget();
    });
    return 0;
}
