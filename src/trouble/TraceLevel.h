/*
 * Names each traced routine's detail level and, in kTraceLevels, gives its highest detail and the
 * text of its entry line. traceLevelInfo indexes the table by the enumerator's value, so the rows
 * must stay in the enum's order and kTraceLevelCount must equal the number of enumerators.
 */
#pragma once

#include <array>
#include <cstdint>

namespace wittlet {

// The seventeen detail levels, one per traced routine, in the order of the troubleshooting menu.
enum class TraceLevel : int {
    OpenQuip,
    ShowCurrentRecord,
    GetRegistry,
    SaveRegistry,
    GetFields,
    ShowFields,
    SaveFields,
    WriteSig,
    WriteSigRTF,
    CopyToClipBd,
    WriteSigTimer,
    SelectSentFileTimer,
    SaveFieldsFileAsForm,
    SelectFieldsForm,
    SelectSentFileForm,
    SigFileForm,
    TimeDelayForm,
};

// Sizes the trace's level array, this table and the menu's items; a new routine needs this raised
// and a row added at the same position.
constexpr int kTraceLevelCount = 17;

struct TraceLevelInfo {
    TraceLevel level;
    int16_t maximum;        // the highest detail the routine knows
    const char* entryText;  // the exit line is "End " followed by this
};

// OpenQuip, ShowCurrentRecord and GetRegistry stop at 3 and the other fourteen at 4. These match
// the top of each menu item's cycle, four-step for those three.
inline constexpr std::array<TraceLevelInfo, kTraceLevelCount> kTraceLevels{{
    {TraceLevel::OpenQuip, 3, "OpenQuip()"},
    {TraceLevel::ShowCurrentRecord, 3, "ShowCurrentRecord()"},
    {TraceLevel::GetRegistry, 3, "GetRegistry()"},
    {TraceLevel::SaveRegistry, 4, "SaveRegistry()"},
    {TraceLevel::GetFields, 4, "GetFields()"},
    {TraceLevel::ShowFields, 4, "ShowFields()"},
    {TraceLevel::SaveFields, 4, "SaveFields()"},
    {TraceLevel::WriteSig, 4, "WriteSig()"},
    {TraceLevel::WriteSigRTF, 4, "WriteSigRTF()"},
    {TraceLevel::CopyToClipBd, 4, "CopyToClipBd()"},
    {TraceLevel::WriteSigTimer, 4, "tmrTimer()"},
    {TraceLevel::SelectSentFileTimer, 4, "tmrSelSentFile()"},
    {TraceLevel::SaveFieldsFileAsForm, 4, "Save As cmdOK()"},
    {TraceLevel::SelectFieldsForm, 4, "Select Fields cmdOK()"},
    {TraceLevel::SelectSentFileForm, 4, "Select Sent File cmdOK()"},
    {TraceLevel::SigFileForm, 4, "Select Sig File cmdOK()"},
    {TraceLevel::TimeDelayForm, 4, "Time Delay cmdOK()"},
}};

// Looked up by position: WriteSig has value 7 and gives the row {WriteSig, 4, "WriteSig()"}.
constexpr const TraceLevelInfo& traceLevelInfo(TraceLevel level)
{
    return kTraceLevels[static_cast<int>(level)];
}

}  // namespace wittlet
