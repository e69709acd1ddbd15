/*
 * Keeps the box's text and the text last stored, emitting textChanged on a change and stored on
 * markStored; shown LF line breaks become stored CR LF and back, and accepts measures length in
 * the stored form.
 */
#include "QuipBox.h"

#include "platform/Cp1252.h"

namespace wittlet {

void QuipBox::setText(const QString& text)
{
    if (text == m_text) return;
    m_text = text;
    emit textChanged(m_text);
}

void QuipBox::markStored()
{
    m_storedText = m_text;
    emit stored();
}

int QuipBox::storedLength(const QString& text)
{
    return int(toStored(text).size());
}

bool QuipBox::accepts(const QString& text)
{
    // Counted after CR insertion: 249 shown characters with one LF store as 250.
    return storedLength(text) <= kMaxStored && Cp1252::canEncode(text);
}

QString QuipBox::toStored(const QString& shown)
{
    QString stored;
    stored.reserve(shown.size() + 8);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        // A lone LF gets a CR before it ("a\nb" becomes "a\r\nb"); an LF already after CR is left,
        // so CR LF text passes unchanged.
        if (c == QLatin1Char('\n') && (i == 0 || shown.at(i - 1) != QLatin1Char('\r')))
            stored.append(QLatin1Char('\r'));
        stored.append(c);
    }
    return stored;
}

QString QuipBox::toShown(const QString& stored)
{
    QString shown = stored;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}

}  // namespace wittlet
