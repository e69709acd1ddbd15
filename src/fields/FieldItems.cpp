#include "FieldItems.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/Cp1252.h"

namespace wittlet {
namespace {

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || isLineEnd(c);
}

}  // namespace

void FieldItemReader::skipBlanks()
{
    while (m_pos < m_text.size() && isBlank(m_text.at(m_pos))) ++m_pos;
}

bool FieldItemReader::atEnd()
{
    skipBlanks();
    return m_pos >= m_text.size();
}

bool FieldItemReader::closesItem(qsizetype quote) const
{
    qsizetype at = quote + 1;
    while (at < m_text.size() &&
           (m_text.at(at) == QLatin1Char(' ') || m_text.at(at) == QLatin1Char('\t')))
        ++at;
    return at >= m_text.size() || m_text.at(at) == QLatin1Char(',') || isLineEnd(m_text.at(at));
}

qsizetype FieldItemReader::lineEndFrom(qsizetype pos)
{
    // Items move forward through the text, so the line end found last serves every item on its
    // line: a long line is searched once, not once for each item.
    if (pos > m_lineEnd) {
        m_lineEnd = pos;
        while (m_lineEnd < m_text.size() && !isLineEnd(m_text.at(m_lineEnd))) ++m_lineEnd;
    }
    return m_lineEnd;
}

qsizetype FieldItemReader::runEnd(qsizetype from, qsizetype lineEnd) const
{
    while (from < lineEnd && m_text.at(from) == QLatin1Char('"')) ++from;
    return from;
}

bool FieldItemReader::runCloses(qsizetype start, qsizetype end, Reading reading) const
{
    // Read doubled, a run of quotes is pairs, each one quote of the value; only a run of odd
    // length has a quote left over to close the item.
    return end > start && closesItem(end - 1) &&
           (reading == Reading::AsItStands || (end - start) % 2 == 1);
}

qsizetype FieldItemReader::closingQuote(qsizetype open, qsizetype lineEnd, Reading reading)
{
    // The run of quotes right after the opening one.
    qsizetype from = runEnd(open + 1, lineEnd);
    if (runCloses(open + 1, from, reading)) return from - 1;

    // Every later run is judged alike whatever the item's opening, so the search of the item
    // before, on the same line, answers for this one when it began no later and found nothing
    // before this item's place: a long line is searched once, not once per item.
    Search& last = m_search[static_cast<int>(reading)];
    if (last.lineEnd == lineEnd && last.from <= from && (last.close < 0 || from <= last.runStart))
        return last.close;

    last = Search{lineEnd, from, -1, -1};
    const QStringView line = QStringView(m_text).first(lineEnd);
    while (true) {
        const qsizetype start = line.indexOf(QLatin1Char('"'), from);
        if (start < 0) return -1;
        from = runEnd(start, lineEnd);
        if (runCloses(start, from, reading)) {
            last.runStart = start;
            last.close = from - 1;
            return last.close;
        }
    }
}

QString FieldItemReader::next()
{
    skipBlanks();
    QString value;
    if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('"')) {
        // The closing quote is the last of the first run of quotes that is followed by a comma
        // or a line end (spaces between are allowed), read with doubled quotes as SaveFields
        // writes them; failing that, with every quote inside taken as it stands (a hand edit
        // such as "He said "hi""). An item that finds no such quote on its line ends at the
        // next quote, as the earlier program read it.
        const qsizetype lineEnd = lineEndFrom(m_pos);
        Reading reading = Reading::Doubled;
        qsizetype close = closingQuote(m_pos, lineEnd, reading);
        if (close < 0) {
            reading = Reading::AsItStands;
            close = closingQuote(m_pos, lineEnd, reading);
        }
        if (close >= 0) {
            value.reserve(close - m_pos - 1);
            for (qsizetype at = m_pos + 1; at < close;) {
                if (m_text.at(at) != QLatin1Char('"')) {
                    value += m_text.at(at++);
                    continue;
                }
                const qsizetype end = runEnd(at, close + 1);
                // Doubled, a run inside the value gives one quote per pair and its odd one; the
                // closing run gives one per pair before the closing quote.
                const qsizetype kept = reading == Reading::AsItStands ? std::min(end, close) - at
                                       : end > close                  ? (end - at - 1) / 2
                                                                      : (end - at + 1) / 2;
                value += QString(kept, QLatin1Char('"'));
                at = end;
            }
            m_pos = close + 1;
        } else {
            close = m_text.indexOf(QLatin1Char('"'), m_pos + 1);
            const qsizetype end = close < 0 ? m_text.size() : close;
            value = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = close < 0 ? m_text.size() : close + 1;
        }
        // What stands between the closing quote and the delimiter is not part of any item.
        while (m_pos < m_text.size() && m_text.at(m_pos) != QLatin1Char(',') &&
               !isLineEnd(m_text.at(m_pos)))
            ++m_pos;
    } else {
        qsizetype end = m_pos;
        while (end < m_text.size() && m_text.at(end) != QLatin1Char(',') &&
               !isLineEnd(m_text.at(end)))
            ++end;
        value = m_text.mid(m_pos, end - m_pos);
        while (value.endsWith(QLatin1Char(' '))) value.chop(1);
        m_pos = end;
    }
    // Consume the one delimiter that ends the item: a comma or a line end (CR LF counts once).
    if (m_pos < m_text.size()) {
        if (m_text.at(m_pos) == QLatin1Char(',') || m_text.at(m_pos) == QLatin1Char('\n')) {
            ++m_pos;
        } else if (m_text.at(m_pos) == QLatin1Char('\r')) {
            ++m_pos;
            if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\n')) ++m_pos;
        }
    }
    return value;
}

FieldsFileBytes readFieldsFileBytes(const QString& path)
{
    FieldsFileBytes result;
    const QFileInfo info(path);
    if (info.isDir()) {
        result.reason = QStringLiteral("it is a folder");
        return result;
    }
    if (info.exists() && !info.isFile()) {
        result.reason = QStringLiteral("it is not a regular file (a device, a pipe or a socket)");
        return result;
    }
    const QString tooLarge = QStringLiteral("it is larger than %1 MiB, more than any fields file")
                                 .arg(kLargestFieldsFile / 1024 / 1024);
    if (info.size() > kLargestFieldsFile) {
        result.reason = tooLarge;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.reason = file.errorString();
        return result;
    }
    result.bytes = file.read(kLargestFieldsFile + 1);
    if (file.error() != QFileDevice::NoError) {
        result.reason = file.errorString();
        result.bytes.clear();
    } else if (result.bytes.size() > kLargestFieldsFile) {
        result.reason = tooLarge;
        result.bytes.clear();
    } else {
        result.read = true;
    }
    return result;
}

int countFieldItems(const QByteArray& bytes, int stopAfter)
{
    FieldItemReader reader(Cp1252::decode(bytes));
    int count = 0;
    while (count < stopAfter && !reader.atEnd()) {
        reader.next();
        ++count;
    }
    return count;
}

QStringList readFieldItems(const QByteArray& bytes)
{
    FieldItemReader reader(Cp1252::decode(bytes));
    QStringList items;
    while (!reader.atEnd()) items << reader.next();
    return items;
}

QString fieldsLine(const QStringList& values)
{
    QString line;
    for (const QString& v : values) {
        if (!line.isEmpty()) line += QLatin1Char(',');
        QString escaped = v;
        escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        line += QLatin1Char('"') + escaped + QLatin1Char('"');
    }
    return line + QStringLiteral("\r\n");
}

}  // namespace wittlet
