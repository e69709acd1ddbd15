#include <QtTest>

#include "platform/ProgramModule.h"

using namespace wittlet;

namespace {
// What a folder holds of the module: nothing, the module of this build, or one of another release.
enum class Copy { None, Right, Other };
}  // namespace

Q_DECLARE_METATYPE(Copy)

// Where the executable finds its modules: beside itself (the build tree, a portable copy), else
// in the installation's module folder; never a module of another release. The modules here are
// the real channel module and one that says it is of another version.
class ProgramModuleTest : public QObject {
    Q_OBJECT

private:
    static bool place(Copy copy, const QString& dir)
    {
        if (copy == Copy::None) return true;
        if (!QDir().mkpath(dir)) return false;
        const QString from = copy == Copy::Right ? QStringLiteral(WITTLET_CHANNEL_MODULE)
                                                 : QStringLiteral(WITTLET_OTHER_VERSION_MODULE);
        return QFile::copy(from, QDir(dir).filePath(QStringLiteral("wittlet-channel.so")));
    }

private slots:
    void aModuleIsFoundBesideTheExecutableThenInTheInstallation_data()
    {
        QTest::addColumn<Copy>("beside");
        QTest::addColumn<Copy>("installed");
        QTest::addColumn<QString>("error");  // empty: it loads
        QTest::newRow("installed only") << Copy::None << Copy::Right << QString();
        QTest::newRow("beside only") << Copy::Right << Copy::None << QString();
        QTest::newRow("beside before an installed one of another release")
            << Copy::Right << Copy::Other << QString();
        QTest::newRow("another release beside")
            << Copy::Other << Copy::Right << QStringLiteral("is not a part of Wittlet");
        QTest::newRow("another release installed")
            << Copy::None << Copy::Other << QStringLiteral("is not a part of Wittlet");
        QTest::newRow("none") << Copy::None << Copy::None << QStringLiteral("is missing");
    }
    void aModuleIsFoundBesideTheExecutableThenInTheInstallation()
    {
        QFETCH(Copy, beside);
        QFETCH(Copy, installed);
        QFETCH(QString, error);
        QTemporaryDir prefix;
        const QString bin = prefix.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(place(beside, bin));
        QVERIFY(place(installed, prefix.filePath(QStringLiteral(WITTLET_MODULE_INSTALL_DIR))));

        ProgramModule module(QStringLiteral("wittlet-channel"));
        const bool loaded = module.load(bin);
        if (error.isEmpty()) {
            QVERIFY2(loaded, qPrintable(module.errorString()));
            QVERIFY(module.resolve("wittlet_channel_claim") != nullptr);
        } else {
            QVERIFY(!loaded);
            QVERIFY2(module.errorString().contains(error), qPrintable(module.errorString()));
            QVERIFY(module.errorString().contains(QStringLiteral("wittlet-channel")));
            QVERIFY(module.resolve("wittlet_channel_claim") == nullptr);
        }
    }

    void theExecutablesFolderIsItsOwnWhateverItWasCalledBy()
    {
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
        QCOMPARE(ProgramModule::executableDir("some-other-name"), self);
    }
};

QTEST_GUILESS_MAIN(ProgramModuleTest)
#include "tst_programmodule.moc"
