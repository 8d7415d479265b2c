#pragma once
// Several test files built as one program, compiled as one unit: each file's
// QTEST_*_MAIN registers its test under the file's name instead of defining
// main, and the program runs the one its first argument names. Included
// before each file of such a program (see tamro_add_test).

#include <QtCore/QCoreApplication>
#include <QtTest/qtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace tamro::test {

using GroupedTestMain = int (*)(int argc, char* argv[]);

inline std::map<std::string, GroupedTestMain>& groupedTests()
{
    static std::map<std::string, GroupedTestMain> tests;
    return tests;
}

// The name is the file's: "tst_foo" for ".../tst_foo.cpp".
inline bool registerGroupedTest(const char* file, GroupedTestMain main)
{
    std::string name(file);
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    groupedTests().emplace(std::move(name), main);
    return true;
}

// argv[1] names the test; the test sees the rest, after the program's name.
inline int runGroupedTest(int argc, char* argv[])
{
    const auto& tests = groupedTests();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, "usage: %s TEST [test arguments]\ntests:", argc > 0 ? argv[0] : "tests");
        for (const auto& [name, main] : tests)
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // Each test had a program of its own, whose name named its settings and
    // test-mode data folders: keep them apart for tests run side by side.
    QCoreApplication::setApplicationName(QString::fromStdString(found->first));
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}

} // namespace tamro::test

#define TAMRO_GROUPED_TEST_CONCAT2(a, b) a##b
#define TAMRO_GROUPED_TEST_CONCAT(a, b) TAMRO_GROUPED_TEST_CONCAT2(a, b)

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                                      \
    static const bool TAMRO_GROUPED_TEST_CONCAT(tamroGroupedTest, __COUNTER__) =                                 \
        ::tamro::test::registerGroupedTest(__FILE__, [](int argc, char* argv[]) -> int {                         \
            TESTLIB_SELFCOVERAGE_START(#TestObject)                                                              \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                   \
            __VA_ARGS__                                                                                          \
            TestObject tc;                                                                                       \
            QTEST_SET_MAIN_SOURCE_PATH                                                                           \
            return QTest::qExec(&tc, argc, argv);                                                                \
        });
