#include "FieldRows.h"

#include <algorithm>
#include <stdexcept>

#include "fields/Fields.h"
#include "platform/Cp1252.h"
#include "window/CommandTable.h"

namespace wittlet {

FieldRows::FieldRows(Fields& fields, CommandTable& commands)
    : m_fields(fields), m_commands(commands)
{
    // The window as designed: each text box names its field, the boxes of field 1 and of the
    // quip are set, the others clear, every text black; no menu item shows a check mark.
    for (int row = 1; row <= kFieldRows; ++row)
        at(row).text = QStringLiteral("Field ") + QString::number(row);
    at(1).checked = true;
    at(kQuipRow).checked = true;
}

QString FieldRows::checkBoxName(int row)
{
    return row == kQuipRow ? QStringLiteral("chkQuip")
                           : QStringLiteral("chkField") + QString::number(row);
}

Command FieldRows::menuCommand(int row)
{
    using C = Command;
    static constexpr std::array<Command, kRowCount> kItems{
        C::mnuOptions_Field1,   C::mnuOptions_Field2,  C::mnuOptions_Field3,  C::mnuOptions_Field4,
        C::mnuOptions_Field5,   C::mnuOptions_Field6,  C::mnuOptions_Field7,  C::mnuOptions_Field8,
        C::mnuOptions_Field9,   C::mnuOptions_Field10, C::mnuOptions_Field11, C::mnuOptions_Field12,
        C::mnuOptions_Field13,  C::mnuOptions_Field14, C::mnuOptions_Field15, C::mnuOptions_Field16,
        C::mnuOptions_QuipField};
    return kItems.at(size_t(row - 1));
}

FieldRows::Row& FieldRows::at(int row)
{
    return const_cast<Row&>(static_cast<const FieldRows*>(this)->at(row));
}

const FieldRows::Row& FieldRows::at(int row) const
{
    if (row < 1 || row > kRowCount) throw std::out_of_range("no field row " + std::to_string(row));
    return m_rows[size_t(row - 1)];
}

bool FieldRows::menuMark(int row) const
{
    return m_commands.entry(menuCommand(row)).checked;
}

const QString& FieldRows::flag(int row) const
{
    at(row);  // range check
    return row == kQuipRow ? m_fields.gQuipEnabled : m_fields.enabled(row);
}

void FieldRows::setFlag(int row, const QString& flag)
{
    at(row);
    (row == kQuipRow ? m_fields.gQuipEnabled : m_fields.enabled(row)) = flag;
}

void FieldRows::setChecked(int row, bool checked)
{
    Row& r = at(row);
    if (r.checked == checked) return;
    r.checked = checked;
    emit rowChanged(row);
    applyCheckBox(row);
}

void FieldRows::setText(int row, const QString& text)
{
    if (row == kQuipRow) throw std::out_of_range("the quip row's text is the quip box");
    Row& r = at(row);
    if (r.text == text) return;
    r.text = text;
    emit rowChanged(row);
    textChange(row);
}

void FieldRows::setColour(int row, TextColour colour)
{
    Row& r = at(row);
    if (r.colour == colour) return;
    r.colour = colour;
    emit rowChanged(row);
}

void FieldRows::setMenuMark(int row, bool shown)
{
    m_commands.setChecked(menuCommand(row), shown);
}

void FieldRows::applyCheckBox(int row)
{
    // A box that is set enables its row, a clear one disables it; colour, check mark and flag
    // follow, in that order.
    const bool enabled = at(row).checked;
    setColour(row, enabled ? TextColour::Black : TextColour::Grey);
    setMenuMark(row, enabled);
    setFlag(row, enabled ? QStringLiteral("1") : QStringLiteral("0"));
}

void FieldRows::textChange(int row)
{
    m_fields.text(row) = at(row).text;
}

void FieldRows::switchRow(int row)
{
    // Every state is set here, and the box's own click handling sets them once more to the same
    // values when the box changes.
    if (menuMark(row)) {
        setColour(row, TextColour::Grey);
        setChecked(row, false);
        setMenuMark(row, false);
        setFlag(row, QStringLiteral("0"));
    } else {
        setChecked(row, true);
        setColour(row, TextColour::Black);
        setMenuMark(row, true);
        setFlag(row, QStringLiteral("1"));
    }
}

bool FieldRows::accepts(const QString& text)
{
    return !text.contains(QLatin1Char('"')) && Cp1252::canEncode(text);
}

bool FieldRows::acceptsEdit(const QString& before, const QString& after)
{
    // What the edit put in lies between the parts that it left alone at both ends.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before.at(head) == after.at(head)) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    return accepts(after.mid(head, after.size() - head - tail));
}

}  // namespace wittlet
