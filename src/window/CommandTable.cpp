/*
 * Keeps every menu, item and separator of the menu bar and the tray menu in one constexpr row
 * table. At compile time, the table is checked against the order of the Command enumeration. The
 * CommandTable constructor copies the rows into Entry objects, translating captions and turning
 * each parent command into its control name. It also records each command's entry index and parent
 * command, so lookups need no search. The setters change an entry's check mark, enabled or visible
 * state, or caption, and emit changed only when the value differs; setHandler emits changed on
 * every call. trigger runs a command's handler only when shownEnabled holds for the command and
 * for every menu above it.
 */
#include "CommandTable.h"

namespace wittlet {
namespace {

using Kind = CommandTable::Kind;

// Holds one line of the table. For a separator, command repeats the parent and name is empty, so
// code that looks up by command must skip separators by their kind.
struct Row {
    Kind kind;
    Command command;
    const char* name;
    std::optional<Command> parent;
    const char* caption;
    const char* shortcut;
    bool checkable;
    bool checked;
};

constexpr std::optional<Command> kTop;  // a menu of the bar itself

// Builds a menu row, which is never checkable and has no shortcut.
constexpr Row M(Command command, const char* name, std::optional<Command> parent,
                const char* caption)
{
    return {Kind::Menu, command, name, parent, caption, "", false, false};
}
// Builds a plain item; shortcut is a key-sequence string, left empty for none.
constexpr Row I(Command command, const char* name, std::optional<Command> parent,
                const char* caption, const char* shortcut = "")
{
    return {Kind::Item, command, name, parent, caption, shortcut, false, false};
}
// An item that shows a check mark while its option is on.
constexpr Row C(Command command, const char* name, std::optional<Command> parent,
                const char* caption, bool checked = false)
{
    return {Kind::Item, command, name, parent, caption, "", true, checked};
}
// Builds a separator under parent. Its command field repeats parent only because a Row needs one,
// and its caption is a dash.
constexpr Row S(Command parent)
{
    return {Kind::Separator, parent, "", parent, "-", "", false, false};
}

// The control name is the enumerator's own spelling, so the two cannot drift apart.
#define N(command) Command::command, #command

// The menu bar, top to bottom, then the tray icon's menu.
constexpr Row kRows[] = {
    M(N(mnuFile), kTop, "&File"),
    I(N(mnuFile_SelectFile), Command::mnuFile, "Select Fields File"),
    I(N(mnuFile_SaveAs), Command::mnuFile, "Save Fields File As"),
    S(Command::mnuFile),
    I(N(mnuFile_ImportQuips), Command::mnuFile, "Import Quips\u2026"),
    I(N(mnuFile_ExportQuips), Command::mnuFile, "Export Quips\u2026"),
    S(Command::mnuFile),
    I(N(mnuWriteSigExit), Command::mnuFile, "Write to Sig file and Exit"),
    I(N(mnuExit), Command::mnuFile, "E&xit"),

    M(N(mnuEdit), kTop, "&Edit"),
    I(N(mnuAddNew), Command::mnuEdit, "&Add New", "Ctrl+A"),
    I(N(mnuDelete), Command::mnuEdit, "&Delete", "Shift+Del"),
    S(Command::mnuEdit),
    I(N(mnuFind), Command::mnuEdit, "&Find", "Ctrl+F"),
    I(N(mnuFindNext), Command::mnuEdit, "Find &Next", "Ctrl+N"),
    I(N(mnuQuipList), Command::mnuEdit, "Quip &List\u2026", "Ctrl+L"),
    S(Command::mnuEdit),
    I(N(mnuEdit_CopyToClipBd), Command::mnuEdit, "Copy Signature to ClipBoard"),
    I(N(mnuWriteSig), Command::mnuEdit, "Write to Sig file", "Ctrl+W"),

    M(N(mnuGoTo), kTop, "&Go To"),
    I(N(mnuBeginning), Command::mnuGoTo, "&Beginning", "Ctrl+B"),
    I(N(mnuEnd), Command::mnuGoTo, "&End", "Ctrl+E"),
    I(N(mnuPrevious), Command::mnuGoTo, "&Previous", "F2"),
    I(N(mnuNext), Command::mnuGoTo, "&Next", "F3"),
    I(N(mnuRecord), Command::mnuGoTo, "&Record #", "Ctrl+G"),
    I(N(mnuRandomQuip), Command::mnuGoTo, "Random &Quip", "Ctrl+R"),

    M(N(mnuOptions), kTop, "&Options"),
    M(N(mnuOPtions_Fields), Command::mnuOptions, "Enable/Disable Fields"),
    C(N(mnuOptions_Field1), Command::mnuOPtions_Fields, "Field 1"),
    C(N(mnuOptions_Field2), Command::mnuOPtions_Fields, "Field 2"),
    C(N(mnuOptions_Field3), Command::mnuOPtions_Fields, "Field 3"),
    C(N(mnuOptions_Field4), Command::mnuOPtions_Fields, "Field 4"),
    C(N(mnuOptions_Field5), Command::mnuOPtions_Fields, "Field 5"),
    C(N(mnuOptions_Field6), Command::mnuOPtions_Fields, "Field 6"),
    C(N(mnuOptions_Field7), Command::mnuOPtions_Fields, "Field 7"),
    C(N(mnuOptions_Field8), Command::mnuOPtions_Fields, "Field 8"),
    C(N(mnuOptions_QuipField), Command::mnuOPtions_Fields, "Quip Field"),
    C(N(mnuOptions_Field9), Command::mnuOPtions_Fields, "Field 9"),
    C(N(mnuOptions_Field10), Command::mnuOPtions_Fields, "Field 10"),
    C(N(mnuOptions_Field11), Command::mnuOPtions_Fields, "Field 11"),
    C(N(mnuOptions_Field12), Command::mnuOPtions_Fields, "Field 12"),
    C(N(mnuOptions_Field13), Command::mnuOPtions_Fields, "Field 13"),
    C(N(mnuOptions_Field14), Command::mnuOPtions_Fields, "Field 14"),
    C(N(mnuOptions_Field15), Command::mnuOPtions_Fields, "Field 15"),
    C(N(mnuOptions_Field16), Command::mnuOPtions_Fields, "Field 16"),
    C(N(mnuWittletStartMin), Command::mnuOptions, "Wittlet start minimized"),
    S(Command::mnuOptions),
    I(N(mnuModSigFileDef), Command::mnuOptions, "&Sig file"),
    M(N(mnuSentFile), Command::mnuOptions, "Sent file"),
    C(N(mnuWatchSentFile), Command::mnuSentFile, "Watch Sent File", true),
    I(N(mnuModSentFileDef), Command::mnuSentFile, "Define Sent file"),
    C(N(mnuOptions_ShowTask), Command::mnuOptions, "Show Wittlet in TaskBar"),
    M(N(mnuTimer), Command::mnuOptions, "Timer"),
    C(N(mnuTimerEnable), Command::mnuTimer, "Enabled"),
    I(N(mnuSetTime), Command::mnuTimer, "Set Time Delay"),
    // Added last, so the menu's earlier items keep their order.
    S(Command::mnuOptions),
    C(N(mnuStartAtLogin), Command::mnuOptions, "Start Wittlet at login"),
    I(N(mnuSignatures), Command::mnuOptions, "Signatures\u2026"),

    M(N(mnuTblShoot), kTop, "Troubleshooting"),
    I(N(mnuTbl_TurnOff), Command::mnuTblShoot, "Turn Off Troubleshooting"),
    I(N(mnuTbl_GetReg), Command::mnuTblShoot, "Get Registry Entries"),
    I(N(mnuTbl_SaveReg), Command::mnuTblShoot, "Save Registry Entries"),
    C(N(mnuTbl_TmrBeep), Command::mnuTblShoot, "Timer beep"),
    C(N(mnuTbl_BeepQuip), Command::mnuTblShoot, "Beep when quip changed"),
    S(Command::mnuTblShoot),
    M(N(mnuTbl_Main), Command::mnuTblShoot, "Main form"),
    I(N(mnuTbl_CopyToClipBd), Command::mnuTbl_Main, "0 Copy to Clipboard"),
    I(N(mnuTbl_MainGetFields), Command::mnuTbl_Main, "0 Get Fields"),
    I(N(mnuTbl_MainSaveFields), Command::mnuTbl_Main, "0 Save Fields"),
    I(N(mnuTbl_MainGetReg), Command::mnuTbl_Main, "0 Get Registry"),
    I(N(mnuTbl_MainOpenQuip), Command::mnuTbl_Main, "0 Open Quip"),
    I(N(mnuTbl_MainSaveReg), Command::mnuTbl_Main, "0 Save Registry"),
    I(N(mnuTbl_MainSelSentFileTmr), Command::mnuTbl_Main, "0 Select Sent File Timer"),
    I(N(mnuTbl_MainShowCurRec), Command::mnuTbl_Main, "0 Show Current Record"),
    I(N(mnuTbl_MainShowFields), Command::mnuTbl_Main, "0 Show Fields"),
    I(N(mnuTbl_MainWrtSigTmr), Command::mnuTbl_Main, "0 Write Sig Timer"),
    I(N(mnuTbl_MainWrtSig), Command::mnuTbl_Main, "0 Write Sig"),
    I(N(mnuTbl_MainWrtSigRTF), Command::mnuTbl_Main, "0 Write Sig RTF"),
    M(N(mnuTbl_SaveAs), Command::mnuTblShoot, "Save Fields File As form"),
    I(N(mnuTbl_SaveAsOK), Command::mnuTbl_SaveAs, "0 cmd OK"),
    M(N(mnuTbl_SF), Command::mnuTblShoot, "Select Fields form"),
    I(N(mnuTbl_SF_cmdOK), Command::mnuTbl_SF, "0 cmdOK"),
    M(N(mnuTbl_SelSend), Command::mnuTblShoot, "Select Sent File form"),
    I(N(mnuTbl_SelSendOK), Command::mnuTbl_SelSend, "0 cmd OK"),
    M(N(mnuTbl_SelSig), Command::mnuTblShoot, "Sig File form"),
    I(N(mnuTbl_SelSigOK), Command::mnuTbl_SelSig, "0 cmd OK"),
    M(N(mnuTbl_Time), Command::mnuTblShoot, "Time Delay form"),
    I(N(mnuTbl_TimeOK), Command::mnuTbl_Time, "0 cmd OK"),

    M(N(mnuHelp), kTop, "&Help"),
    I(N(mnuHowTo), Command::mnuHelp, "&Help", "F1"),
    I(N(mnuAbout), Command::mnuHelp, "&About"),
    I(N(mnuLicense), Command::mnuHelp, "&License"),
    S(Command::mnuHelp),
    I(N(mnuSupport), Command::mnuHelp, "Support web site"),

    M(N(mnuPopSysTray), kTop, "Tray Icon"),
    I(N(mnuPopShow), Command::mnuPopSysTray, "Open Wittlet"),
    I(N(mnuPopCopy), Command::mnuPopSysTray, "Copy random quip to clipboard"),
    I(N(mnuPopWrite), Command::mnuPopSysTray, "Write random quip to sig file"),
    I(N(mnuPopRemove), Command::mnuPopSysTray, "Exit Wittlet"),
};
#undef N

// Every command has its row, in the order of the enumeration, and no command has two.
constexpr bool rowsFollowTheCommands()
{
    // Walks the rows, skipping separators, and expects command values 0, 1, 2 and so on in turn.
    // For example, if mnuFile_SaveAs were listed before mnuFile_SelectFile, the row checked at
    // value 1 would carry 2 and the build would fail.
    int next = 0;
    for (const Row& row : kRows) {
        if (row.kind == Kind::Separator) continue;
        if (int(row.command) != next++) return false;
    }
    // The final count must equal kCommandCount, so a command left without a row also fails the
    // build.
    return next == CommandTable::kCommandCount;
}
static_assert(rowsFollowTheCommands(), "the rows of the menus follow the enumeration of Command");

// Searches the table linearly. Q_UNREACHABLE holds because the static_assert gives every command
// exactly one non-separator row.
const Row& rowOf(Command command)
{
    for (const Row& row : kRows)
        if (row.kind != Kind::Separator && row.command == command) return row;
    Q_UNREACHABLE();
}

}  // namespace

// Works from the constant table alone, so it needs no CommandTable instance. It returns the
// enumerator's own spelling.
QString CommandTable::name(Command command)
{
    return QString::fromLatin1(rowOf(command).name);
}

// Entries keep the table's order, separators included, and children() reports them in that order.
// m_index and m_parent are filled only for real commands, so a separator never takes over its
// parent's slot, even though its command field names that parent.
CommandTable::CommandTable()
{
    for (const Row& row : kRows) {
        Entry e;
        e.kind = row.kind;
        e.command = row.command;
        e.name = QString::fromLatin1(row.name);
        // A top-level menu gets an empty parent name. children() never matches it, because every
        // control name comes from an enumerator's spelling and so is non-empty.
        e.parent = row.parent ? name(*row.parent) : QString();
        e.caption = tr(row.caption);
        e.shortcut = QString::fromLatin1(row.shortcut);
        e.checkable = row.checkable;
        e.checked = row.checked;
        if (row.kind != Kind::Separator) {
            m_index[size_t(row.command)] = m_entries.size();
            m_parent[size_t(row.command)] = row.parent;
        }
        m_entries.push_back(std::move(e));
    }
}

const CommandTable::Entry& CommandTable::entry(Command command) const
{
    // There is no bounds check: command must be a real Command value, whose slot the constructor
    // filled.
    return m_entries[m_index[size_t(command)]];
}

CommandTable::Entry& CommandTable::find(Command command)
{
    return m_entries[m_index[size_t(command)]];
}

// Compares by parent control name rather than by command, so separators, whose command is the
// parent's own, are matched through their parent field like any other row. For example,
// children(mnuEdit) gives mnuAddNew, mnuDelete, -, mnuFind, mnuFindNext and so on.
QStringList CommandTable::children(Command parent) const
{
    const QString parentName = name(parent);
    QStringList names;
    for (const Entry& e : m_entries)
        if (e.parent == parentName)
            names << (e.kind == Kind::Separator ? QStringLiteral("-") : e.name);
    return names;
}

void CommandTable::setChecked(Command command, bool checked)
{
    Entry& e = find(command);
    // Returns early when nothing changes, so listeners hear changed only for real changes. The
    // enabled, visible and caption setters below follow the same rule.
    if (e.checked == checked) return;
    e.checked = checked;
    emit changed(command);
}

void CommandTable::setEnabled(Command command, bool enabled)
{
    Entry& e = find(command);
    if (e.enabled == enabled) return;
    e.enabled = enabled;
    emit changed(command);
}

void CommandTable::setVisible(Command command, bool visible)
{
    Entry& e = find(command);
    if (e.visible == visible) return;
    e.visible = visible;
    emit changed(command);
}

void CommandTable::setCaption(Command command, const QString& caption)
{
    Entry& e = find(command);
    if (e.caption == caption) return;
    e.caption = caption;
    emit changed(command);
}

// Unlike the other setters, this always emits, because handlers cannot be compared. An empty
// handler makes the item read as disabled through shownEnabled.
void CommandTable::setHandler(Command command, std::function<void()> handler)
{
    find(command).handler = std::move(handler);
    emit changed(command);
}

bool CommandTable::shownEnabled(Command command) const
{
    const Entry& e = entry(command);
    // A menu or separator needs only its enabled flag, while an item also needs a handler. For
    // example, an enabled item whose handler was never set reports false.
    return e.enabled && (e.kind != Kind::Item || e.handler);
}

bool CommandTable::isOperational(Command command) const
{
    // Visibility does not count: the tray menu is hidden from the bar but pops up at the icon.
    for (std::optional<Command> at = command; at; at = m_parent[size_t(*at)]) {
        if (!shownEnabled(*at)) return false;
    }
    return true;
}

bool CommandTable::trigger(Command command)
{
    if (!isOperational(command)) return false;
    // The handler runs at once, inside this call. The return value tells the caller whether the
    // command ran or was refused.
    entry(command).handler();
    return true;
}

}  // namespace wittlet
