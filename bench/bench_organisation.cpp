// The organisation chart's department view and the company members dialog
// over a department of 10,000 members (ORV_BENCH_ROWS), against a plain
// QListView over the same names: time to show, one scroll through, and (for
// the view, which adds its rows 20 at a time as the list is scrolled to its
// end) the first further batch, the last one and loading every row.
#include <company/organization/cdepartmentwidget.h>
#include <company/organization/cteammemberswidget.h>
#include <core/serviceurls.h>
#include <data/organisation/cdepartmentmanager.h>
#include <support/loopbackserver.h>

#include "benchsupport.h"

#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>

namespace {

const int kMembers = orvbench::rows();
constexpr qint64 kCompany = 501;
constexpr qint64 kDepartment = 11;

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which picks the platform plugin; it
    // replaces a value given in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QVariantList members;
    QStringList names;
    for (int i = 0; i < kMembers; ++i) {
        const QString name = QStringLiteral("成员%1").arg(i + 1);
        names << name;
        // The index is padded to eight digits, so member 42 gets 13900000042 and every username
        // differs. The same name goes into `names`, which gives the plain list the same texts in
        // the same order.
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
    // The base address is known only once the server listens, and the URLs must be built from it
    // before the first request below.
    ServiceUrls::build(base);
    server.setDefaultAnswer(orvtest::Answer::envelope(200));
    server.route("POST", QStringLiteral("/tc/taskDepartmentService/findDepartmentList"),
        orvtest::Answer::envelope(200, departments));
    // The spy is connected before the request so that the reply's signal can't be missed; wait()
    // runs the event loop in which the loopback server and the client exchange it.
    QSignalSpy listed(CDepartmentManager::instance(), &CDepartmentManager::signal_response_getdepartmentlist);
    CDepartmentManager::instance()->GetDepartmentList(kCompany);
    if (!listed.wait(30000))
        return 1;
    MemberGroupBean department;
    CDepartmentManager::instance()->departmentMembers(kCompany, kDepartment, department);

    // Shown empty and settled first, so that the step handed to showBeside holds just the filling
    // of the list and not the window's first show.
    CDepartmentWidget view;
    view.setTeamId(kCompany);
    view.resize(900, 800);
    view.show();
    orvbench::settle();
    const orvbench::ListTiming plain
        = orvbench::showBeside(QStringLiteral("department view"), names, QSize(900, 800), [&] {
              view.setDepartment(department);
              return view.memberList();
          });
    QElapsedTimer timer;
    timer.start();
    QScrollBar *bar = view.memberList()->verticalScrollBar();
    QElapsedTimer batch;
    double firstMs = -1;
    double lastMs = 0;
    // Each pass jumps to the current end, which makes the view add rows; processEvents lets the
    // scroll range grow, so the next maximum lies further down. Rows already loaded before the
    // loop are not in these times.
    while (view.rowCount() < kMembers) {
        batch.start();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        lastMs = orvbench::elapsedMs(batch);
        if (firstMs < 0)
            firstMs = lastMs;
    }
    const double allMs = orvbench::elapsedMs(timer);
    // firstMs is still -1 if every row was loaded before the loop; it is then reported as 0.
    orvbench::report("department view: a further batch of 20", kMembers, qMax(0.0, firstMs), plain.shownMs);
    orvbench::report("department view: the last batch", kMembers, lastMs, plain.shownMs);
    orvbench::report("department view: every row loaded by scrolling", kMembers, allMs, plain.shownMs);

    CTeamMembersWidget dialog;
    // Unlike the view above, the dialog is first shown inside the measured step.
    orvbench::showBeside(QStringLiteral("company members dialog"), names, QSize(900, 800), [&dialog] {
        dialog.setDepartmentId(kCompany, kDepartment);
        dialog.show();
        return dialog.listWidget();
    });
    return 0;
}
