// The organisation chart's department view and the company members dialog
// over a department of 10,000 members, against a plain QListView over the
// same names: time to show, one scroll through, and (for the view, which
// adds its rows 20 at a time at the end of the list) loading every row.
#include <company/organization/cdepartmentwidget.h>
#include <company/organization/cteammemberswidget.h>
#include <core/serviceurls.h>
#include <data/cdepartmentmanager.h>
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

constexpr int kMembers = 10000;
constexpr qint64 kCompany = 501;
constexpr qint64 kDepartment = 11;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QVariantList members;
    QStringList names;
    for (int i = 0; i < kMembers; ++i) {
        const QString name = QStringLiteral("成员%1").arg(i + 1);
        names << name;
        members << QVariantMap {{"id", 3000000 + i}, {"pname", name},
            {"username", QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'))},
            {"occupationName", "工程师"}};
    }
    const QVariantMap departments {{"list",
        QVariantList {QVariantMap {{"id", kDepartment}, {"name", "大部门"}, {"taskId", kCompany},
                          {"memberList", members}},
            QVariantMap {{"id", 12}, {"name", "小部门"}, {"taskId", kCompany}}}}};
    orvtest::LoopbackServer server;
    const QString base = server.listen();
    if (base.isEmpty())
        return 1;
    ServiceUrls::build(base);
    server.setDefaultAnswer(orvtest::Answer::envelope(200));
    server.route("POST", QStringLiteral("/tc/taskDepartmentService/findDepartmentList"),
        orvtest::Answer::envelope(200, departments));
    QSignalSpy listed(CDepartmentManager::instance(), &CDepartmentManager::signal_response_getdepartmentlist);
    CDepartmentManager::instance()->GetDepartmentList(kCompany);
    if (!listed.wait(30000))
        return 1;
    MemberGroupBean department;
    CDepartmentManager::instance()->departmentMembers(kCompany, kDepartment, department);

    QElapsedTimer timer;
    timer.start();
    CDepartmentWidget view;
    view.setTeamId(kCompany);
    view.resize(900, 800);
    view.show();
    view.setDepartment(department);
    QCoreApplication::processEvents();
    const qint64 viewMs = timer.elapsed();
    timer.restart();
    QScrollBar *bar = view.memberList()->verticalScrollBar();
    while (view.rowCount() < kMembers) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    const qint64 viewLoadAllMs = timer.elapsed();
    timer.restart();
    scrollThrough(view.memberList());
    const qint64 viewScrollMs = timer.elapsed();

    timer.restart();
    CTeamMembersWidget dialog;
    dialog.setDepartmentId(kCompany, kDepartment);
    dialog.show();
    QCoreApplication::processEvents();
    const qint64 dialogMs = timer.elapsed();
    timer.restart();
    scrollThrough(dialog.listWidget());
    const qint64 dialogScrollMs = timer.elapsed();

    timer.restart();
    QStringListModel model(names);
    QListView plain;
    plain.setModel(&model);
    plain.resize(900, 800);
    plain.show();
    QCoreApplication::processEvents();
    const qint64 plainMs = timer.elapsed();
    timer.restart();
    scrollThrough(&plain);
    const qint64 plainScrollMs = timer.elapsed();

    std::printf("%d members: department view shown %lld ms, every row loaded by scrolling %lld ms, scrolled "
                "%lld ms; members dialog shown %lld ms, scrolled %lld ms; QListView shown %lld ms, scrolled "
                "%lld ms\n",
        kMembers, viewMs, viewLoadAllMs, viewScrollMs, dialogMs, dialogScrollMs, plainMs, plainScrollMs);
    return 0;
}
