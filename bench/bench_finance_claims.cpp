// The day-grouped claim list with 10,000 claims over 330 days and their day
// headers, in its three looks (the project's records with their lower white
// headers, the company page's joined rows, the approver's rows with their
// pass/refuse box), against a plain QListView over
// the same rows: built and shown, scrolled through, then every claim
// changed and refilled in place.
#include <finance/approvals/cspjzitem.h>
#include <finance/claims/cfqjzitem.h>
#include <finance/claims/claimdaylist.h>
#include <widgets/clistwidget.h>

#include "benchviews.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

using orvbench::scrollThrough;

namespace {

constexpr int kClaims = 10000;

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

void measure(const char *name, ClaimDayList::Look look)
{
    CListWidget list;
    list.resize(1000, 700);
    list.show();
    ClaimDayList days(&list, std::move(look));
    QElapsedTimer timer;
    timer.start();
    days.setClaims(claims(1));
    QCoreApplication::processEvents();
    const qint64 shownMs = timer.elapsed();
    const int madeShown = rowWidgets(days);
    timer.restart();
    scrollThrough(&list);
    const qint64 scrollMs = timer.elapsed();
    const int madeScrolled = rowWidgets(days);
    timer.restart();
    days.setClaims(claims(2));
    QCoreApplication::processEvents();
    const qint64 refilledMs = timer.elapsed();
    std::printf("%s: %d claims with %d day items built and shown %lld ms (%d row widgets), scrolled through "
                "%lld ms (%d row widgets after), every claim changed and refilled %lld ms\n",
        name, kClaims, days.count() - kClaims, shownMs, madeShown, scrollMs, madeScrolled, refilledMs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    ClaimDayList::Look records;
    records.headerHeight = 54;
    records.whiteHeaders = true;
    records.prepareRow = [](CFQJZItem *row) {
        row->setColumnVisible(2, false);
        row->setColumnVisible(4, false);
        row->setHoverable(true);
    };
    measure("project claim records", records);

    ClaimDayList::Look company;
    company.joinedBorders = true;
    company.prepareRow = [](CFQJZItem *row) { row->setNarrowApprovers(true); };
    measure("claims I initiated", company);

    ClaimDayList::Look approvals;
    approvals.joinedBorders = true;
    approvals.makeRow = [](QWidget *viewport) { return new CSPJZItem(viewport); };
    measure("claims to approve", approvals);

    QStringList texts;
    for (const ApprovalSheetBean &claim : claims(1))
        texts << claim.title;
    const orvbench::PlainTiming plain = orvbench::plainListTiming(texts, QSize(1000, 700));
    std::printf(
        "QListView of %d rows shown %lld ms, scrolled %lld ms\n", kClaims, plain.shownMs, plain.scrolledMs);
    return 0;
}
