// Reads one fields file the way the program does, in a process of its own, so that a read that
// blocks (a FIFO) or runs out of memory (a device) fails the test that starts it instead of
// hanging or killing it. Arguments: the program directory, the file, and "reload" (GetFields
// and ShowFields after a fields file was read, then SaveFields) or "select" (OK of the
// fields-file chooser). Prints what happened, one fact a line.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "application/Application.h"
#include "platform/DataDir.h"
#include "support/FakeChooser.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

static void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 4) return 3;
    const QString programDir = args.at(1);
    const QFileInfo target(args.at(2));
    const QString mode = args.at(3);

    FakeServices services(programDir);
    Application app(services.platform());
    QByteArray good;
    for (int n = 1; n <= 16; ++n) good += "\"1\",\"kept " + QByteArray::number(n) + "\"\r\n";
    good += "\"1\"\r\n";
    if (!writeAll(programDir + QStringLiteral("/fields.dat"), good)) return 4;
    app.fieldsFile.GetFields();
    app.fieldsFile.ShowFields();
    say(QStringLiteral("ready"));

    const QString directory = withTrailingSeparator(QDir::toNativeSeparators(target.path()));
    if (mode == QLatin1String("reload")) {
        app.fields.gFieldsFilePath = directory;
        app.fields.gFieldsFileName = target.fileName();
        app.fieldsFile.GetFields();
        app.fieldsFile.ShowFields();
        // Only where the test owns the file: a save must leave it as it is.
        if (target.absolutePath() == QDir(programDir).absolutePath()) app.fieldsFile.SaveFields();
    } else {
        FakeChooserView chooser(target.path(), target.fileName());
        app.fieldsFileChoice.loadChosenFile(chooser);
        say(QStringLiteral("hidden=") +
            (chooser.hidden ? QStringLiteral("1") : QStringLiteral("0")));
        say(QStringLiteral("in use=") + app.fields.filePath());
    }
    say(QStringLiteral("field 1=") + app.fieldRows.text(1));
    say(QStringLiteral("choosers=") + QString::number(services.dialogs.modelessShown.size()));
    for (const FakeDialogs::Message& m : services.dialogs.messages)
        say(QStringLiteral("message=") + m.text);
    say(QStringLiteral("done"));
    return 0;
}
