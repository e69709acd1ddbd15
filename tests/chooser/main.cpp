/*
 * Runs the chooser and listing test suites under one QCoreApplication and returns the sum of their
 * failure counts.
 */
#include <QCoreApplication>

int runChoosersTests(int argc, char** argv);
int runListingTests(int argc, char** argv);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    failures += runChoosersTests(argc, argv);
    failures += runListingTests(argc, argv);
    return failures;
}
