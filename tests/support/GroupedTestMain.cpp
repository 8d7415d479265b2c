// The main of a program built from several test files (GroupedTest.h).
#include "support/GroupedTest.h"

int main(int argc, char* argv[])
{
    return tamro::test::runGroupedTest(argc, argv);
}
