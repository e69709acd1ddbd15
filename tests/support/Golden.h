#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace wittlet::test {

// The expected bytes of tests/<folder>/golden/<name>, with every "<Dir>" replaced by dir: the
// directory of the run, which a stored file cannot know. A golden file that cannot be read fails
// the running test, where an empty expectation would pass against an empty output.
inline QByteArray golden(const char* folder, const QString& name, const QString& dir = QString())
{
    const QString path =
        QStringLiteral(WITTLET_TEST_DATA_DIR "/") + QLatin1String(folder) + "/golden/" + name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable("cannot read the golden file " + path), __FILE__, __LINE__);
        return "<missing golden file " + path.toUtf8() + '>';
    }
    QByteArray bytes = file.readAll();
    if (!dir.isNull()) bytes.replace("<Dir>", dir.toUtf8());
    return bytes;
}

}  // namespace wittlet::test
