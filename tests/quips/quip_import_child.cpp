// The child of the import's crash-safety test: opens the collection in the given directory, says
// "ready", imports the given file once and says "done", unless it is killed first.
#include <QCoreApplication>
#include <cstdio>

#include "application/Application.h"
#include "support/FakePlatform.h"

using namespace wittlet;
using namespace wittlet::test;

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR FILE\n", argv[0]);
        return 2;
    }
    FakeServices services(QString::fromLocal8Bit(argv[1]));
    Application app(services.platform());
    app.quips.OpenQuip();
    std::puts("ready");
    std::fflush(stdout);
    const ImportReport report = app.transfer.importFile(QString::fromLocal8Bit(argv[2]));
    std::puts(report.changed() ? "done" : qPrintable(report.text()));
    return report.changed() ? 0 : 1;
}
