#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "FieldsTestSupport.h"
#include "platform/DataDir.h"
#include "platform/SettingsStore.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// Sixteen fields of half a megabyte each: a save of 8 MB, whose flush takes most of the time
// after its last byte, so that the kills keyed to that point land inside the write.
QStringList bigTexts(char letter)
{
    return repeated(QString(1 << 19, QLatin1Char(letter)), 16);
}

}  // namespace

// The child of the fields file's kill test: saves two large contents in turn,
// reporting the beginning and the end of each save, until it is killed.
int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FIELDS_FILE\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QFileInfo info(path);
    FakeDialogs dialogs;
    FakeTray tray;
    FakeClipboard clipboard;
    FakeProcess process;
    ScriptedRandom random;
    SettingsStore settings(info.absolutePath() + QStringLiteral("/child-settings.ini"));
    FakeDesktop desktop;
    Application app(Platform{dialogs, tray, clipboard, process, random, settings, desktop,
                             QDir::toNativeSeparators(info.absolutePath())});
    app.fields.gFieldsFilePath =
        withTrailingSeparator(QDir::toNativeSeparators(info.absolutePath()));
    app.fields.gFieldsFileName = info.fileName();
    const QStringList texts[2] = {bigTexts('b'), bigTexts('a')};
    for (int n = 1; n <= 16; ++n) app.fields.enabled(n) = QStringLiteral("1");
    app.fields.gQuipEnabled = QStringLiteral("1");
    for (int i = 0; i < 10000; ++i) {
        for (int n = 1; n <= 16; ++n) app.fields.text(n) = texts[i % 2].at(n - 1);
        std::fputs("begin\n", stdout);
        std::fflush(stdout);
        app.fieldsFile.SaveFields();
        if (!dialogs.messages.empty()) return 2;
        std::fputs("saved\n", stdout);
        std::fflush(stdout);
    }
    return 0;
}
