// The steps of a walk through the client, each registered by the file of its
// area with an order key and run in the order of the keys, so that a new
// page adds a step in its own file instead of editing one long function.
//
//     ORV_STEP(e2etest::OffscreenWalk, 1800, "cloud drive",
//         [](e2etest::OffscreenWalk &walk) { walkCloudDrive(walk.main); });
//
// `Context` is what the walk hands every step (the main window, the walk's
// folder, a desktop driver). Keys are unique per context; leave gaps between
// them so that a step can go between two others.
#pragma once

#include <QtTest>

#include <algorithm>
#include <vector>

namespace e2etest {

template <typename Context>
class Steps
{
public:
    using Run = void (*)(Context &);

    static bool add(int order, const char *name, Run run)
    {
        list().push_back({order, name, run});
        return true;
    }

    // Runs every step by its key. With stopAtFailure the walk ends after the
    // first step that failed; otherwise it goes on, as one long test
    // function would (a step's failure ends that step only).
    static void run(Context &context, bool stopAtFailure)
    {
        std::vector<Step> steps = list();
        std::stable_sort(
            steps.begin(), steps.end(), [](const Step &a, const Step &b) { return a.order < b.order; });
        for (size_t i = 1; i < steps.size(); ++i) {
            if (steps[i].order == steps[i - 1].order) {
                const QByteArray clash = QByteArray("two steps share the order key ")
                    + QByteArray::number(steps[i].order) + ": " + steps[i - 1].name + ", " + steps[i].name;
                QTest::qFail(clash.constData(), __FILE__, __LINE__);
                return;
            }
        }
        for (const Step &step : steps) {
            step.run(context);
            if (stopAtFailure && QTest::currentTestFailed()) {
                qWarning("the walk ends after the failed step \"%s\"", step.name);
                return;
            }
        }
    }

    // The steps' names by their keys, for a test that runs them as rows.
    static std::vector<const char *> names()
    {
        std::vector<Step> steps = list();
        std::stable_sort(
            steps.begin(), steps.end(), [](const Step &a, const Step &b) { return a.order < b.order; });
        std::vector<const char *> out;
        for (const Step &step : steps)
            out.push_back(step.name);
        return out;
    }
    // Runs the step of that name; false when there is none.
    static bool runNamed(Context &context, const QByteArray &name)
    {
        for (const Step &step : list()) {
            if (name == step.name) {
                step.run(context);
                return true;
            }
        }
        return false;
    }

private:
    struct Step
    {
        int order;
        const char *name;
        Run run;
    };

    static std::vector<Step> &list()
    {
        static std::vector<Step> steps;
        return steps;
    }
};

} // namespace e2etest

// Registers a step from a file's static initialisation; the order key is a
// literal number and names the registrar, so a file cannot use a key twice.
#define ORV_STEP(Context, order, name, ...)                                                                  \
    static const bool orvWalkStep##order = e2etest::Steps<Context>::add(order, name, __VA_ARGS__)
