// Registry of the QtTest classes linked into one test executable.
//
// A test folder builds into one executable; each test class registers itself
// with ORV_TEST_CLASS(ClassName) in its .cpp, and the shared main runs every
// registered class in turn. Pass "-class Name" (several allowed) to run only
// some classes; every other argument goes to QTest as usual. CTest runs each
// class in a process of its own (cmake/OrvTargets.cmake).
//
// A class may add labels of its own, comma-separated, for CTest's -L:
//     ORV_TEST_CLASS(TestUserManager, "net");       // talks to the loopback server
// The folder's labels ("core", "gui", ...) come from orv_add_test_folder.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace orvtest {

struct TestEntry
{
    const char *name;
    std::function<std::unique_ptr<QObject>()> create;
    const char *labels;
};

std::vector<TestEntry> &registry();

struct Registrar
{
    Registrar(const char *name, std::function<std::unique_ptr<QObject>()> create, const char *labels)
    {
        registry().push_back({name, std::move(create), labels});
    }
};

// Runs once every class has run, before the process's test folders are
// removed: whatever outlives the classes ends here. Process-wide objects
// with threads of their own may still be writing to files in those folders,
// and Qt's own clean-up at exit closes every database connection, theirs
// included, while such a thread may be using it. Returns true so that a
// file can add its hook from a static initialiser.
bool addEndHook(void (*hook)());
void runEndHooks();

// Runs before the QApplication is made (not when CTest only lists the
// classes): a folder whose tests need a display of their own starts it here
// and sets DISPLAY and QT_QPA_PLATFORM. A hook that returns false ends the
// run as failed, before any class runs. Returns true, for a static
// initialiser.
bool addStartHook(bool (*hook)());
bool runStartHooks();

// Runs once the QApplication is gone, at the end of every run that got past
// the start hooks: what a start hook began ends here (a display server must
// outlive the application's connection to it).
bool addExitHook(void (*hook)());
void runExitHooks();

// Absolute path of a file under tests/support/data.
QString dataPath(const QString &relative);

} // namespace orvtest

#define ORV_TEST_CLASS(Class, ...)                                                                           \
    static const orvtest::Registrar orvRegistrar_##Class(                                                    \
        #Class, [] { return std::unique_ptr<QObject>(new Class); }, "" __VA_ARGS__)
