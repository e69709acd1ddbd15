#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

#include "window/CommandTable.h"

namespace wittlet {

struct Fields;

// The text colour of a row's text box. Kept as a value of its own so that the logic needs no
// Qt Gui; the widgets turn it into a colour with rgb().
enum class TextColour { Black, Grey };

constexpr uint32_t rgb(TextColour colour)
{
    return colour == TextColour::Black ? 0x000000u : 0x808080u;
}

// The seventeen rows of the main window that say what goes into the signature: fields 1 to 16
// and the quip (row 17). Each row ties together a check box, the text colour of its text box,
// its item under "Enable/Disable Fields" and its flag in memory; field rows also hold the text
// of their text box. The handlers keep the four views of a row in agreement and touch only their
// own row. The widgets mirror this model and forward what the user does.
class FieldRows : public QObject {
    Q_OBJECT
public:
    static constexpr int kFieldRows = 16;
    static constexpr int kQuipRow = 17;
    static constexpr int kRowCount = 17;

    FieldRows(Fields& fields, CommandTable& commands);

    // The check box's control name of a row: chkField3 / chkQuip.
    static QString checkBoxName(int row);
    // The row's item of the Enable/Disable Fields menu.
    static Command menuCommand(int row);

    bool checked(int row) const { return at(row).checked; }
    TextColour colour(int row) const { return at(row).colour; }
    // The text of a field's text box (rows 1 to 16; the quip row's text is the quip box).
    const QString& text(int row) const { return at(row).text; }
    bool menuMark(int row) const;
    // The row's flag in memory: gFieldEnabled(N), or gQuipEnabled for the quip row.
    const QString& flag(int row) const;

    // Sets the check box, from code or from a click of the user. When the state changes, the
    // check box's click handling runs; setting the state the box already has does nothing.
    void setChecked(int row, bool checked);
    // Sets a field's text box, from code or from typing; when the text changes, the change
    // handling copies it into gFieldText(N).
    void setText(int row, const QString& text);
    void setColour(int row, TextColour colour);
    void setMenuMark(int row, bool shown);
    void setFlag(int row, const QString& flag);

    // The user's choice of the row's item under "Enable/Disable Fields".
    void switchRow(int row);

    // Whether a text may be typed or pasted into a field's box: no double quote and nothing
    // Windows-1252 cannot hold. The fields file keeps a quote (doubled), but a box that takes
    // none keeps what a user types readable for the earlier program, which cut a text at a quote.
    static bool accepts(const QString& text);
    // Whether an edit of a field's box from `before` to `after` may stand: only what it puts in
    // is judged, so a text that already holds a quote (from a file edited by hand) can still be
    // edited, shortened and emptied.
    static bool acceptsEdit(const QString& before, const QString& after);

signals:
    // A row's check box, text or colour changed (the menu mark is the command table's).
    void rowChanged(int row);

private:
    struct Row {
        bool checked = false;
        TextColour colour = TextColour::Black;
        QString text;
    };

    Row& at(int row);
    const Row& at(int row) const;
    void applyCheckBox(int row);
    void textChange(int row);

    Fields& m_fields;
    CommandTable& m_commands;
    std::array<Row, kRowCount> m_rows;
};

}  // namespace wittlet
