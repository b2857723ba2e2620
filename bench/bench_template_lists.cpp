// The project templates page with as many categories and as many templates
// in one category as ORV_BENCH_ROWS (default 10,000), each beside a plain
// QListView over the same names: the category list from the reply to its
// rows shown, and the template cards from the reply to the cards shown;
// both scrolled through.
#include <apps/templates/cxmmbitemswidget.h>
#include <apps/templates/cxmmbpage.h>
#include <apps/templates/cxmmbtypelistwidget.h>
#include <core/serviceurls.h>
#include <data/projects/cxmmbmanager.h>
#include <support/loopbackserver.h>
#include <widgets/cards/ccardgridview.h>

#include "benchsupport.h"

#include <QApplication>
#include <QSignalSpy>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = orvbench::rows();

    QVariantList categories;
    QVariantList templates;
    QStringList names;
    for (int i = 0; i < rows; ++i) {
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
    // The page asks for its categories once made; a second ask here would
    // answer again in the middle of the scroll and be timed as a step.
    QSignalSpy listed(CXmmbManager::instance(), &CXmmbManager::signal_getxmmblmlist);
    if (!listed.wait(60000))
        return 1;
    orvbench::showBeside(QStringLiteral("template categories"), names, QSize(300, 800), [&page, rows] {
        orvbench::waitUntil([&page, rows] { return page.categoryList()->count() >= rows; }, 600000);
        return page.categoryList();
    });

    QSignalSpy templatesListed(CXmmbManager::instance(), &CXmmbManager::signal_getxmmblist);
    page.grid()->showCategory(100000);
    if (!templatesListed.wait(60000))
        return 1;
    orvbench::showBeside(QStringLiteral("template cards"), names, QSize(800, 800), [&page] {
        orvbench::waitUntil([&page] { return page.grid()->refreshCount() > 0; }, 600000);
        return page.grid()->scrollWidget();
    });
    return page.grid()->refreshCount() > 0 && page.categoryList()->count() >= rows ? 0 : 1;
}
