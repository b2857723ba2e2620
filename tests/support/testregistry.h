// Registry of the QtTest classes linked into one test executable.
//
// A test folder builds into one executable; each test class registers itself
// with ORV_TEST_CLASS(ClassName) in its .cpp, and the shared main runs every
// registered class in turn. Pass "-class Name" (several allowed) to run only
// some classes; every other argument goes to QTest as usual.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace orvtest {

struct TestEntry {
    const char *name;
    std::function<std::unique_ptr<QObject>()> create;
};

std::vector<TestEntry> &registry();

struct Registrar {
    Registrar(const char *name, std::function<std::unique_ptr<QObject>()> create)
    {
        registry().push_back({name, std::move(create)});
    }
};

// Absolute path of a file under tests/data.
QString dataPath(const QString &relative);

} // namespace orvtest

#define ORV_TEST_CLASS(Class)                                                         \
    static const orvtest::Registrar orvRegistrar_##Class(#Class,                     \
        [] { return std::unique_ptr<QObject>(new Class); })
