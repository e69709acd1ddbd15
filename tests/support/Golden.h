#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace wittlet::test {

// Expected files live in tests/<folder>/golden/<name>. "<Dir>" in them stands for the directory
// of the run, which a stored file cannot know.
inline QString goldenPath(const char* folder, const QString& name)
{
    return QStringLiteral(WITTLET_TEST_DATA_DIR "/") + QLatin1String(folder) + "/golden/" + name;
}

// The expected bytes of a golden file, with every "<Dir>" replaced by dir. A golden file that
// cannot be read fails the running test, where an empty expectation would pass against an empty
// output.
inline QByteArray golden(const char* folder, const QString& name, const QString& dir = QString())
{
    const QString path = goldenPath(folder, name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable("cannot read the golden file " + path), __FILE__, __LINE__);
        return "<missing golden file " + path.toUtf8() + '>';
    }
    QByteArray bytes = file.readAll();
    if (!dir.isNull()) bytes.replace("<Dir>", dir.toUtf8());
    return bytes;
}

// With WITTLET_UPDATE_GOLDEN=1 in the environment every comparison against a golden file writes
// the actual bytes into it first (dir written back as "<Dir>"), so the comparison passes and git
// shows what changed: read that difference line by line before committing it.
inline QByteArray goldenFor(const QByteArray& actual, const char* folder, const QString& name,
                            const QString& dir = QString())
{
    if (qEnvironmentVariableIntValue("WITTLET_UPDATE_GOLDEN")) {
        QByteArray stored = actual;
        if (!dir.isEmpty()) stored.replace(dir.toUtf8(), "<Dir>");
        QFile file(goldenPath(folder, name));
        if (!file.open(QIODevice::WriteOnly) || file.write(stored) != stored.size())
            QTest::qFail(qPrintable("cannot write the golden file " + file.fileName()), __FILE__,
                         __LINE__);
    }
    return golden(folder, name, dir);
}

}  // namespace wittlet::test

// QCOMPARE of actual bytes against tests/<folder>/golden/<name>, taking part in the update mode.
#define QCOMPARE_GOLDEN(actual, ...)                                                     \
    do {                                                                                 \
        const QByteArray goldenActual_ = (actual);                                       \
        QCOMPARE(goldenActual_, ::wittlet::test::goldenFor(goldenActual_, __VA_ARGS__)); \
    } while (false)
