/*
 * Owns debuglog.txt and the trace switch. turnOn truncates and opens the file and takes a file
 * number; turnOff and the destructor close the file and release that number. Every line goes
 * through writeLine, which writes nothing unless the switch is on and the file open. enter and
 * leave share gLogIndent, adding two spaces after an entry line and removing them before its exit
 * line, so nested routines appear indented.
 */
#include "Trace.h"

#include <QStringEncoder>

#include "platform/DataDir.h"
#include "platform/Dialogs.h"
#include "platform/FileNumbers.h"

namespace wittlet {

Trace::Trace(const QString& programDir, FileNumbers& fileNumbers, Dialogs& dialogs)
    : m_programDir(programDir), m_fileNumbers(fileNumbers), m_dialogs(dialogs)
{
}

Trace::~Trace()
{
    closeLog();
}

QString Trace::logPath() const
{
    return m_programDir + pathSeparator() + "debuglog.txt";
}

void Trace::toggle()
{
    if (gTroubleshoot)
        turnOff();
    else
        turnOn();
}

void Trace::turnOn()
{
    // A number is taken only after the open succeeds, so a failed open keeps none. The assert
    // checks that the number taken is the one next() reported.
    const int16_t number = m_fileNumbers.next();
    m_file.setFileName(logPath());
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_dialogs.message(
            tr("Can't write the troubleshooting log %1: %2").arg(logPath(), m_file.errorString()),
            MsgStyle::Exclamation, QString());
        return;
    }
    gLogFileNum = m_fileNumbers.take();
    Q_ASSERT(gLogFileNum == number);
    gTroubleshoot = true;
    emit troubleshootChanged(true);
}

void Trace::turnOff()
{
    // Turning off a trace that is already off emits nothing.
    if (!gTroubleshoot) return;
    gTroubleshoot = false;
    closeLog();
    emit troubleshootChanged(false);
}

void Trace::closeLog()
{
    if (!m_file.isOpen()) return;
    m_file.close();
    m_fileNumbers.release(gLogFileNum);
}

void Trace::enter(TraceLevel which)
{
    enter(which, QString::fromLatin1(traceLevelInfo(which).entryText));
}

void Trace::leave(TraceLevel which)
{
    leave(which, QString::fromLatin1(traceLevelInfo(which).entryText));
}

void Trace::enter(TraceLevel which, const QString& entryText)
{
    if (!wants(which, 1)) return;
    writeLine(gLogIndent + entryText);
    gLogIndent += QStringLiteral("  ");
}

void Trace::leave(TraceLevel which, const QString& entryText)
{
    if (!wants(which, 1)) return;
    // The two spaces are removed first, so "End …" lands at the same depth as its entry line.
    gLogIndent.chop(2);
    writeLine(gLogIndent + QStringLiteral("End ") + entryText);
}

void Trace::line(TraceLevel which, int atLeast, const QString& text)
{
    if (wants(which, atLeast)) writeLine(gLogIndent + text);
}

void Trace::writeLine(const QString& text)
{
    if (!gTroubleshoot || !m_file.isOpen()) return;
    // The trace is read by people with the platform's own tools: its text encoding.
    QStringEncoder encoder(QStringConverter::System);
    QByteArray bytes = encoder.encode(text);
    // Each line ends in CR LF whatever the platform, and the flush puts each line in the file as
    // soon as it is written.
    bytes.append("\r\n");
    m_file.write(bytes);
    m_file.flush();
}

QString Trace::num(qint64 value)
{
    // For example, num(5) gives " 5 " and num(-5) gives "-5 ".
    return (value >= 0 ? QStringLiteral(" ") : QString()) + QString::number(value) +
           QStringLiteral(" ");
}

// The value is narrowed to float first: single(0.1) gives " 0.1 " and single(2.0) gives " 2 ".
QString Trace::single(double value)
{
    // Single-precision numbers print with up to seven significant digits, whole ones without
    // a decimal point.
    return (value >= 0 ? QStringLiteral(" ") : QString()) +
           QString::number(static_cast<float>(value), 'g', 7) + QStringLiteral(" ");
}

}  // namespace wittlet
