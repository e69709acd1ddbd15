/*
 * Runs the signature tests and then the signature kill tests under one QCoreApplication, and exits
 * with the sum of their returned failure counts.
 */
#include <QCoreApplication>

int runSignatureTests(int argc, char** argv);
int runSignatureKillTests(int argc, char** argv);

int main(int argc, char** argv)
{
    // Both suites run while this application object exists.
    QCoreApplication app(argc, argv);
    int failures = 0;
    failures += runSignatureTests(argc, argv);
    failures += runSignatureKillTests(argc, argv);
    return failures;
}
