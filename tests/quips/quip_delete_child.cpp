// The child of the crash-safety test: opens the collection in the given directory, shows the
// given record, says "ready" and then deletes that record again and again (each deletion answered
// Yes) until it is killed or the collection runs short. With a count of more than one, each
// deletion removes that many records from there at once, as the quip list deletes a selection.
#include <QCoreApplication>
#include <cstdio>
#include <vector>

#include "application/Application.h"
#include "support/FakePlatform.h"

using namespace wittlet;
using namespace wittlet::test;

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s DIR RECORD MAX_DELETIONS [RECORDS_AT_ONCE]\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int record = QString::fromLocal8Bit(argv[2]).toInt();
    const int most = QString::fromLocal8Bit(argv[3]).toInt();
    const int atOnce = argc == 5 ? QString::fromLocal8Bit(argv[4]).toInt() : 1;

    FakeServices services(dir);
    Application app(services.platform());
    app.quips.OpenQuip();
    app.quips.setCurrentRecord(record);
    app.current.ShowCurrentRecord();

    std::puts("ready");
    std::fflush(stdout);
    for (int i = 0; i < most && app.quips.gLastRecord > record; ++i) {
        services.dialogs.messages.clear();  // the questions would pile up
        services.dialogs.events.clear();
        if (atOnce == 1) {
            app.commands.trigger(Command::mnuDelete);
        } else {
            std::vector<int32_t> records;
            for (int r = record; r < record + atOnce; ++r) records.push_back(r);
            app.editor.deleteRecords(records);
        }
    }
    std::puts("done");
    return 0;
}
