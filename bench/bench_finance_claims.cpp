// The day-grouped claim list with 10,000 claims (ORV_BENCH_ROWS) over 330 days and their day
// headers, in its three looks (the project's records with their lower white
// headers, the company page's joined rows, the approver's rows with their
// pass/refuse box), against a plain QListView over
// the same rows: built and shown, scrolled through, then every claim
// changed and refilled in place.
#include <finance/approvals/cspjzitem.h>
#include <finance/claims/cfqjzitem.h>
#include <finance/claims/claimdaylist.h>
#include <widgets/lists/clistwidget.h>

#include "benchsupport.h"

#include <QApplication>

namespace {

const int kClaims = orvbench::rows();

QList<ApprovalSheetBean> claims(double factor)
{
    QList<ApprovalSheetBean> list;
    const QDate first(2026, 1, 1);
    for (int i = 0; i < kClaims; ++i) {
        ApprovalSheetBean claim;
        claim.approvalId = 9000000 + i;
        claim.createDate = first.addDays(i % 330);
        claim.accountMoney = (i % 97 + 1) * 12.5 * factor;
        claim.title = QStringLiteral("项目%1").arg(i % 25);
        claim.personIdList = {1000002, 1000027};
        claim.createNameList = QStringList {QStringLiteral("林雨桐"), QStringLiteral("曾雨萱")};
        claim.tstateList = {1 + i % 3, 1 + (i + 1) % 3};
        list << claim;
    }
    return list;
}

int rowWidgets(const ClaimDayList &days)
{
    int made = 0;
    for (int i = 0; i < kClaims; ++i)
        made += days.rowWidget(9000000 + i) ? 1 : 0;
    return made;
}

QStringList titles()
{
    QStringList texts;
    for (const ApprovalSheetBean &claim : claims(1))
        texts << claim.title;
    return texts;
}

// The step measured in place, a function of its own so that an
// instruction count can be taken of it alone (callgrind's
// --toggle-collect=*refillInPlace*). The claims are made before it: making
// them is the answer's reading, not the list's.
Q_NEVER_INLINE void refillInPlace(ClaimDayList &days, const QList<ApprovalSheetBean> &changed)
{
    days.setClaims(changed);
    orvbench::settle();
}

void measure(const QString &name, ClaimDayList::Look look)
{
    CListWidget list;
    list.resize(1000, 700);
    list.show();
    orvbench::settle();
    ClaimDayList days(&list, std::move(look));
    QList<ApprovalSheetBean> first = claims(1);
    const orvbench::ListTiming plain = orvbench::showBeside(name, titles(), QSize(1000, 700), [&] {
        days.setClaims(first);
        return &list;
    });
    // The list alone holds the claims it shows, as after an answer.
    first.clear();
    const QList<ApprovalSheetBean> changed = claims(2);
    QElapsedTimer timer;
    timer.start();
    const double cpu = orvbench::threadCpuMs();
    orvbench::CountedPart counted((name + QStringLiteral(": every claim changed and refilled")).toUtf8());
    refillInPlace(days, changed);
    counted.finish();
    std::printf("%s: refilled in %.1f ms of the GUI thread's CPU time\n", qPrintable(name),
        orvbench::threadCpuMs() - cpu);
    orvbench::report(qPrintable(name + QStringLiteral(": every claim changed and refilled")), kClaims,
        orvbench::elapsedMs(timer), plain.shownMs);
    std::printf(
        "%s: %d day items, %d row widgets\n", qPrintable(name), days.count() - kClaims, rowWidgets(days));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    ClaimDayList::Look records;
    records.headerHeight = 54;
    records.header = DayHeaderLook::cfqjzWidgetWhite();
    records.prepareRow = [](CFQJZItem *row) {
        row->setColumnVisible(2, false);
        row->setColumnVisible(4, false);
        row->setHoverable(true);
    };
    measure(QStringLiteral("project claim records"), records);

    ClaimDayList::Look company;
    company.joinedBorders = true;
    company.prepareRow = [](CFQJZItem *row) { row->setNarrowApprovers(true); };
    measure(QStringLiteral("claims I initiated"), company);

    ClaimDayList::Look approvals;
    approvals.joinedBorders = true;
    approvals.makeRow = [](QWidget *viewport) { return new CSPJZItem(viewport); };
    approvals.rowStyleSheet = CSPJZItem::listStyleSheet();
    measure(QStringLiteral("claims to approve"), approvals);
    return 0;
}
