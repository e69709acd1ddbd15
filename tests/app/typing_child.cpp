// The window instance as the kill test of typing needs it: started over the directory given,
// it types into field 3 and into the quip box as a user would, then waits as the window waits.
// It prints "typed" after the typing, "fields saved" once the save of typed fields has run and
// "draft written" once the quip box's draft has, so that the test kills it after what the
// program reports, never after a time.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "application/Application.h"
#include "support/FakePlatform.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {
void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication qtApp(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DIRECTORY FIELD3 QUIP\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    FakeServices services(dir);
    services.settings.WriteSetting(QStringLiteral("SigFile"), QStringLiteral("Path"),
                                   withTrailingSeparator(dir));
    services.settings.WriteSetting(QStringLiteral("SigFile"), QStringLiteral("Name"),
                                   QStringLiteral("sig.txt"));
    Application app(services.platform());
    app.startUp();
    if (!app.started() || !services.dialogs.messages.empty()) return 1;

    // Connected after the program's own handlers, these run once the writes are done.
    QObject::connect(&app.fieldsFile.typedSaveTimer(), &QTimer::timeout,
                     [] { say("fields saved"); });
    QObject::connect(&app.quipDraft.timer(), &QTimer::timeout, [] { say("draft written"); });
    app.fieldRows.setText(3, QString::fromLocal8Bit(argv[2]));
    app.quipBox.setText(QString::fromLocal8Bit(argv[3]));
    say("typed");
    return qtApp.exec();
}
