// The project templates page with 10,000 categories and a category of
// 10,000 templates against a plain QListView over the same names: time
// from the reply to the rows (or cards) shown, and one scroll through them.
// Rows: ORV_BENCH_ROWS (default 10,000).
#include <apps/templates/cxmmbitemswidget.h>
#include <apps/templates/cxmmbpage.h>
#include <apps/templates/cxmmbtypelistwidget.h>
#include <core/serviceurls.h>
#include <data/cxmmbmanager.h>
#include <support/loopbackserver.h>
#include <widgets/cscrollwidget.h>

#include "benchviews.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QSignalSpy>
#include <QStringListModel>

#include <cstdio>

using orvbench::scrollThrough;

namespace {

const int kRows
    = qEnvironmentVariableIsSet("ORV_BENCH_ROWS") ? qEnvironmentVariableIntValue("ORV_BENCH_ROWS") : 10000;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QVariantList categories;
    QVariantList templates;
    QStringList names;
    for (int i = 0; i < kRows; ++i) {
        const QString name = QStringLiteral("第%1号项目模板").arg(i + 1);
        names << name;
        categories << QVariantMap {{"id", 100000 + i}, {"name", name}, {"templateList", QVariantList()}};
        templates << QVariantMap {{"id", 200000 + i}, {"imag", 0}, {"name", name}};
    }
    orvtest::LoopbackServer server;
    const QString base = server.listen();
    if (base.isEmpty())
        return 1;
    ServiceUrls::build(base);
    server.setDefaultAnswer(orvtest::Answer::envelope(200));
    server.route("POST", QStringLiteral("/tc/templateClassService/getPersonalTemplateClass"),
        orvtest::Answer::envelope(200, categories));
    server.route("POST", QStringLiteral("/tc/templateService/getPersonalTemplates"),
        orvtest::Answer::envelope(200, templates));

    CXmmbPage page;
    page.resize(1100, 800);
    page.show();
    QSignalSpy listed(CXmmbManager::instance(), &CXmmbManager::signal_getxmmblmlist);
    page.showPage(0);
    if (!listed.wait(30000))
        return 1;
    QElapsedTimer timer;
    timer.start();
    while (page.categoryList()->count() < kRows)
        QCoreApplication::processEvents();
    const qint64 categoriesMs = timer.elapsed();
    timer.restart();
    scrollThrough(page.categoryList());
    const qint64 categoriesScrollMs = timer.elapsed();
    // Printed at once: the cards below take their own time.
    std::printf("categories: %d rows shown in %lld ms, scrolled in %lld ms\n", kRows,
        static_cast<long long>(categoriesMs), static_cast<long long>(categoriesScrollMs));
    std::fflush(stdout);

    QSignalSpy templatesListed(CXmmbManager::instance(), &CXmmbManager::signal_getxmmblist);
    page.grid()->showCategory(100000);
    if (!templatesListed.wait(30000))
        return 1;
    timer.restart();
    while (page.grid()->refreshCount() == 0)
        QCoreApplication::processEvents();
    const qint64 cardsMs = timer.elapsed();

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

    std::printf("template cards: %d cards built in %lld ms\n", kRows, static_cast<long long>(cardsMs));
    std::printf("plain QListView: shown in %lld ms, scrolled in %lld ms\n", static_cast<long long>(plainMs),
        static_cast<long long>(plainScrollMs));
    return 0;
}
