// The offscreen walk's steps. Each area file registers its steps with an
// order key (ORV_WALK_STEP) and the walk runs them by that key once the main
// window shows; the company page runs the workbench steps
// (ORV_WORKBENCH_STEP) on each company it visits. Keys leave gaps of 100
// (workbench steps 10), so a new step goes between two others without
// renumbering.
#pragma once

#include "harness/clientparts.h"
#include "harness/walksteps.h"

#include <QString>
#include <QtTest>

class CMainWindow;
class CTeamWorkTablePage;
class QWidget;

namespace ui {
class Window;
}

namespace e2etest {

struct OffscreenWalk
{
    CMainWindow *main = nullptr;
    // The walk's own folder: the client's working folder, where the walk
    // also writes the files it sends and downloads.
    QString workFolder;

    QString workFile(const QString &name) const;
};

// One company's workbench, as the company page visits it.
struct WorkbenchVisit
{
    CTeamWorkTablePage *bench = nullptr;
    QWidget *window = nullptr;
    // The screenshots' prefix of this company ("e2e_07_company1_").
    QString name;
    // The company's place among the visited ones, and its id.
    int row = 0;
    qint64 teamId = 0;
};

// 星河智造, the company the seeded user owns, with the full seed of sales,
// customer profiles, files and approvals.
constexpr qint64 kSeededCompany = 3000001;

// Presses a control of a messaging window as a user would.
void click(ui::Window *window, const char16_t *name);

} // namespace e2etest

// The walk waits on a real service while the rest of the suite runs beside
// it; on a small loaded machine a page may need several times what it needs
// alone, so no wait of the walk ends before kWalkWaitMs (still an end; a
// passing wait takes no longer).
// A program that walks again and again (the working-day benchmark, whose
// later rounds meet steps that find what the first round left) waits less.
#ifndef ORV_WALK_WAIT_MS
#define ORV_WALK_WAIT_MS 30000
#endif
namespace e2etest {
constexpr int kWalkWaitMs = ORV_WALK_WAIT_MS;
}
#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                              \
    do {                                                                                                     \
        QTRY_IMPL((expr), qMax(int(timeout), e2etest::kWalkWaitMs));                                         \
        QVERIFY(expr);                                                                                       \
    } while (false)
#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout)                                                   \
    do {                                                                                                     \
        QTRY_IMPL(((expr) == (expected)), qMax(int(timeout), e2etest::kWalkWaitMs));                         \
        QCOMPARE((expr), expected);                                                                          \
    } while (false)
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, e2etest::kWalkWaitMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, e2etest::kWalkWaitMs)

#define ORV_WALK_STEP(order, name, ...) ORV_STEP(e2etest::OffscreenWalk, order, name, __VA_ARGS__)
#define ORV_WORKBENCH_STEP(order, name, ...) ORV_STEP(e2etest::WorkbenchVisit, order, name, __VA_ARGS__)
