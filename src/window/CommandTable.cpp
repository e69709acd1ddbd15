#include "CommandTable.h"

#include <stdexcept>

namespace wittlet {
namespace {

using Kind = CommandTable::Kind;

struct Row {
    Kind kind;
    const char* name;
    const char* parent;
    const char* caption;
    const char* shortcut;
    bool checkable;
    bool checked;
};

constexpr Row M(const char* name, const char* parent, const char* caption)
{
    return {Kind::Menu, name, parent, caption, "", false, false};
}
constexpr Row I(const char* name, const char* parent, const char* caption,
                const char* shortcut = "")
{
    return {Kind::Item, name, parent, caption, shortcut, false, false};
}
// An item that shows a check mark while its option is on.
constexpr Row C(const char* name, const char* parent, const char* caption, bool checked = false)
{
    return {Kind::Item, name, parent, caption, "", true, checked};
}
constexpr Row S(const char* parent)
{
    return {Kind::Separator, "", parent, "-", "", false, false};
}

// The menu bar, top to bottom, then the tray icon's menu.
const Row kRows[] = {
    M("mnuFile", "", "&File"),
    I("mnuFile_SelectFile", "mnuFile", "Select Fields File"),
    I("mnuFile_SaveAs", "mnuFile", "Save Fields File As"),
    S("mnuFile"),
    I("mnuFile_ImportQuips", "mnuFile", "Import Quips\u2026"),
    I("mnuFile_ExportQuips", "mnuFile", "Export Quips\u2026"),
    S("mnuFile"),
    I("mnuWriteSigExit", "mnuFile", "Write to Sig file and Exit"),
    I("mnuExit", "mnuFile", "E&xit"),

    M("mnuEdit", "", "&Edit"),
    I("mnuAddNew", "mnuEdit", "&Add New", "Ctrl+A"),
    I("mnuDelete", "mnuEdit", "&Delete", "Shift+Del"),
    S("mnuEdit"),
    I("mnuFind", "mnuEdit", "&Find", "Ctrl+F"),
    I("mnuFindNext", "mnuEdit", "Find &Next", "Ctrl+N"),
    I("mnuQuipList", "mnuEdit", "Quip &List\u2026", "Ctrl+L"),
    S("mnuEdit"),
    I("mnuEdit_CopyToClipBd", "mnuEdit", "Copy Signature to ClipBoard"),
    I("mnuWriteSig", "mnuEdit", "Write to Sig file", "Ctrl+W"),

    M("mnuGoTo", "", "&Go To"),
    I("mnuBeginning", "mnuGoTo", "&Beginning", "Ctrl+B"),
    I("mnuEnd", "mnuGoTo", "&End", "Ctrl+E"),
    I("mnuPrevious", "mnuGoTo", "&Previous", "F2"),
    I("mnuNext", "mnuGoTo", "&Next", "F3"),
    I("mnuRecord", "mnuGoTo", "&Record #", "Ctrl+G"),
    I("mnuRandomQuip", "mnuGoTo", "Random &Quip", "Ctrl+R"),

    M("mnuOptions", "", "&Options"),
    M("mnuOPtions_Fields", "mnuOptions", "Enable/Disable Fields"),
    C("mnuOptions_Field1", "mnuOPtions_Fields", "Field 1"),
    C("mnuOptions_Field2", "mnuOPtions_Fields", "Field 2"),
    C("mnuOptions_Field3", "mnuOPtions_Fields", "Field 3"),
    C("mnuOptions_Field4", "mnuOPtions_Fields", "Field 4"),
    C("mnuOptions_Field5", "mnuOPtions_Fields", "Field 5"),
    C("mnuOptions_Field6", "mnuOPtions_Fields", "Field 6"),
    C("mnuOptions_Field7", "mnuOPtions_Fields", "Field 7"),
    C("mnuOptions_Field8", "mnuOPtions_Fields", "Field 8"),
    C("mnuOptions_QuipField", "mnuOPtions_Fields", "Quip Field"),
    C("mnuOptions_Field9", "mnuOPtions_Fields", "Field 9"),
    C("mnuOptions_Field10", "mnuOPtions_Fields", "Field 10"),
    C("mnuOptions_Field11", "mnuOPtions_Fields", "Field 11"),
    C("mnuOptions_Field12", "mnuOPtions_Fields", "Field 12"),
    C("mnuOptions_Field13", "mnuOPtions_Fields", "Field 13"),
    C("mnuOptions_Field14", "mnuOPtions_Fields", "Field 14"),
    C("mnuOptions_Field15", "mnuOPtions_Fields", "Field 15"),
    C("mnuOptions_Field16", "mnuOPtions_Fields", "Field 16"),
    C("mnuWittletStartMin", "mnuOptions", "Wittlet start minimized"),
    S("mnuOptions"),
    I("mnuModSigFileDef", "mnuOptions", "&Sig file"),
    M("mnuSentFile", "mnuOptions", "Sent file"),
    C("mnuWatchSentFile", "mnuSentFile", "Watch Sent File", true),
    I("mnuModSentFileDef", "mnuSentFile", "Define Sent file"),
    C("mnuOptions_ShowTask", "mnuOptions", "Show Wittlet in TaskBar"),
    M("mnuTimer", "mnuOptions", "Timer"),
    C("mnuTimerEnable", "mnuTimer", "Enabled"),
    I("mnuSetTime", "mnuTimer", "Set Time Delay"),
    // Added last, so the menu's earlier items keep their order.
    S("mnuOptions"),
    C("mnuStartAtLogin", "mnuOptions", "Start Wittlet at login"),
    I("mnuSignatures", "mnuOptions", "Signatures\u2026"),

    M("mnuTblShoot", "", "Troubleshooting"),
    I("mnuTbl_TurnOff", "mnuTblShoot", "Turn Off Troubleshooting"),
    I("mnuTbl_GetReg", "mnuTblShoot", "Get Registry Entries"),
    I("mnuTbl_SaveReg", "mnuTblShoot", "Save Registry Entries"),
    C("mnuTbl_TmrBeep", "mnuTblShoot", "Timer beep"),
    C("mnuTbl_BeepQuip", "mnuTblShoot", "Beep when quip changed"),
    S("mnuTblShoot"),
    M("mnuTbl_Main", "mnuTblShoot", "Main form"),
    I("mnuTbl_CopyToClipBd", "mnuTbl_Main", "0 Copy to Clipboard"),
    I("mnuTbl_MainGetFields", "mnuTbl_Main", "0 Get Fields"),
    I("mnuTbl_MainSaveFields", "mnuTbl_Main", "0 Save Fields"),
    I("mnuTbl_MainGetReg", "mnuTbl_Main", "0 Get Registry"),
    I("mnuTbl_MainOpenQuip", "mnuTbl_Main", "0 Open Quip"),
    I("mnuTbl_MainSaveReg", "mnuTbl_Main", "0 Save Registry"),
    I("mnuTbl_MainSelSentFileTmr", "mnuTbl_Main", "0 Select Sent File Timer"),
    I("mnuTbl_MainShowCurRec", "mnuTbl_Main", "0 Show Current Record"),
    I("mnuTbl_MainShowFields", "mnuTbl_Main", "0 Show Fields"),
    I("mnuTbl_MainWrtSigTmr", "mnuTbl_Main", "0 Write Sig Timer"),
    I("mnuTbl_MainWrtSig", "mnuTbl_Main", "0 Write Sig"),
    I("mnuTbl_MainWrtSigRTF", "mnuTbl_Main", "0 Write Sig RTF"),
    M("mnuTbl_SaveAs", "mnuTblShoot", "Save Fields File As form"),
    I("mnuTbl_SaveAsOK", "mnuTbl_SaveAs", "0 cmd OK"),
    M("mnuTbl_SF", "mnuTblShoot", "Select Fields form"),
    I("mnuTbl_SF_cmdOK", "mnuTbl_SF", "0 cmdOK"),
    M("mnuTbl_SelSend", "mnuTblShoot", "Select Sent File form"),
    I("mnuTbl_SelSendOK", "mnuTbl_SelSend", "0 cmd OK"),
    M("mnuTbl_SelSig", "mnuTblShoot", "Sig File form"),
    I("mnuTbl_SelSigOK", "mnuTbl_SelSig", "0 cmd OK"),
    M("mnuTbl_Time", "mnuTblShoot", "Time Delay form"),
    I("mnuTbl_TimeOK", "mnuTbl_Time", "0 cmd OK"),

    M("mnuHelp", "", "&Help"),
    I("mnuHowTo", "mnuHelp", "&Help", "F1"),
    I("mnuAbout", "mnuHelp", "&About"),
    I("mnuLicense", "mnuHelp", "&License"),
    S("mnuHelp"),
    I("mnuSupport", "mnuHelp", "Support web site"),

    M("mnuPopSysTray", "", "Tray Icon"),
    I("mnuPopShow", "mnuPopSysTray", "Open Wittlet"),
    I("mnuPopCopy", "mnuPopSysTray", "Copy random quip to clipboard"),
    I("mnuPopWrite", "mnuPopSysTray", "Write random quip to sig file"),
    I("mnuPopRemove", "mnuPopSysTray", "Exit Wittlet"),
};

}  // namespace

CommandTable::CommandTable()
{
    for (const Row& row : kRows) {
        Entry e;
        e.kind = row.kind;
        e.name = QString::fromLatin1(row.name);
        e.parent = QString::fromLatin1(row.parent);
        e.caption = tr(row.caption);
        e.shortcut = QString::fromLatin1(row.shortcut);
        e.checkable = row.checkable;
        e.checked = row.checked;
        m_entries.push_back(std::move(e));
    }
}

int CommandTable::indexOf(const QString& name) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].kind != Kind::Separator && m_entries[i].name == name) return int(i);
    return -1;
}

const CommandTable::Entry& CommandTable::entry(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0) throw std::out_of_range("no menu entry " + name.toStdString());
    return m_entries[size_t(i)];
}

CommandTable::Entry& CommandTable::find(const QString& name)
{
    return const_cast<Entry&>(static_cast<const CommandTable*>(this)->entry(name));
}

QStringList CommandTable::children(const QString& parent) const
{
    QStringList names;
    for (const Entry& e : m_entries)
        if (e.parent == parent) names << (e.kind == Kind::Separator ? QStringLiteral("-") : e.name);
    return names;
}

void CommandTable::setChecked(const QString& name, bool checked)
{
    Entry& e = find(name);
    if (e.checked == checked) return;
    e.checked = checked;
    emit changed(name);
}

void CommandTable::setEnabled(const QString& name, bool enabled)
{
    Entry& e = find(name);
    if (e.enabled == enabled) return;
    e.enabled = enabled;
    emit changed(name);
}

void CommandTable::setVisible(const QString& name, bool visible)
{
    Entry& e = find(name);
    if (e.visible == visible) return;
    e.visible = visible;
    emit changed(name);
}

void CommandTable::setCaption(const QString& name, const QString& caption)
{
    Entry& e = find(name);
    if (e.caption == caption) return;
    e.caption = caption;
    emit changed(name);
}

void CommandTable::setHandler(const QString& name, std::function<void()> handler)
{
    find(name).handler = std::move(handler);
    emit changed(name);
}

bool CommandTable::shownEnabled(const QString& name) const
{
    const Entry& e = entry(name);
    return e.enabled && (e.kind != Kind::Item || e.handler);
}

bool CommandTable::isOperational(const QString& name) const
{
    // Visibility does not count: the tray menu is hidden from the bar but pops up at the icon.
    for (const Entry* at = &entry(name); at;
         at = at->parent.isEmpty() ? nullptr : &entry(at->parent)) {
        if (!shownEnabled(at->name)) return false;
    }
    return true;
}

bool CommandTable::trigger(const QString& name)
{
    if (!isOperational(name)) return false;
    entry(name).handler();
    return true;
}

}  // namespace wittlet
