#include <QCoreApplication>

int runFieldsFileTests(int argc, char** argv);
int runFieldRowsTests(int argc, char** argv);
int runFieldsReloadTests(int argc, char** argv);
int runFieldsFlowsTests(int argc, char** argv);
int runSaveChild(const QString& path);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The kill test starts this program again as a child that saves fields until it is killed.
    const QByteArray childPath = qgetenv("WITTLET_FIELDS_SAVE_CHILD");
    if (!childPath.isEmpty()) return runSaveChild(QString::fromLocal8Bit(childPath));
    int failures = 0;
    failures += runFieldsFileTests(argc, argv);
    failures += runFieldRowsTests(argc, argv);
    failures += runFieldsReloadTests(argc, argv);
    failures += runFieldsFlowsTests(argc, argv);
    return failures;
}
