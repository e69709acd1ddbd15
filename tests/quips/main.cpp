/*
 * Runs the four quip test suites one after another in one process under a single QCoreApplication,
 * and returns the sum of their failure counts as the exit status.
 */
#include <QCoreApplication>

int runQuipFileTests(int argc, char** argv);
int runCurrentQuipTests(int argc, char** argv);
int runQuipEditTests(int argc, char** argv);
int runQuipSearchTests(int argc, char** argv);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    failures += runQuipFileTests(argc, argv);
    failures += runCurrentQuipTests(argc, argv);
    failures += runQuipEditTests(argc, argv);
    failures += runQuipSearchTests(argc, argv);
    return failures;
}
