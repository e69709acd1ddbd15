#include "FieldItems.h"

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

QString FieldItemReader::next()
{
    skipBlanks();
    QString value;
    if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('"')) {
        const qsizetype close = m_text.indexOf(QLatin1Char('"'), m_pos + 1);
        const qsizetype end = close < 0 ? m_text.size() : close;
        value = m_text.mid(m_pos + 1, end - m_pos - 1);
        m_pos = close < 0 ? m_text.size() : close + 1;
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
        if (m_text.at(m_pos) == QLatin1Char(',')) {
            ++m_pos;
        } else if (m_text.at(m_pos) == QLatin1Char('\r')) {
            ++m_pos;
            if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\n')) ++m_pos;
        } else if (m_text.at(m_pos) == QLatin1Char('\n')) {
            ++m_pos;
        }
    }
    return value;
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
        line += QLatin1Char('"') + v + QLatin1Char('"');
    }
    return line + QStringLiteral("\r\n");
}

}  // namespace wittlet
