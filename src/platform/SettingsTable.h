#pragma once

#include <QLatin1StringView>
#include <QString>
#include <array>

namespace wittlet {

// The keys of the settings store: the thirteen the program has always kept, then those of its
// windows in sections of their own. Every read and write names its key by this table (through
// SettingsStore::read and write), so a key reads the same wherever it is read, and no section or
// key is spelled anywhere else.
enum class Setting : int {
    VPos,
    HPos,
    TimerEnable,
    TimeDelay,
    TaskBar,
    WittletStartMin,
    SentFileWatch,
    SentFilePath,
    SentFileName,
    SigFilePath,
    SigFileName,
    FieldsFilePath,
    FieldsFileName,
    QuipListLeft,
    QuipListTop,
    QuipListWidth,
    QuipListHeight,
    HelpGeometry,
    ChooserDirectoryShare,
    ChooserWidth,
    ChooserHeight,
};

constexpr int kSettingCount = 21;

struct SettingInfo {
    Setting setting;
    const char* section;
    const char* key;
    const char* defaultValue;  // "0" is also "no file defined" for the Path and Name keys
};

inline constexpr std::array<SettingInfo, kSettingCount> kSettings{{
    {Setting::VPos, "Options", "VPos", "0"},
    {Setting::HPos, "Options", "HPos", "0"},
    {Setting::TimerEnable, "Options", "TimerEnable", "0"},
    {Setting::TimeDelay, "Options", "TimeDelay", "0"},
    {Setting::TaskBar, "Options", "TaskBar", "True"},
    {Setting::WittletStartMin, "Options", "WittletStartMin", "0"},
    {Setting::SentFileWatch, "SentFile", "Watch", "0"},
    {Setting::SentFilePath, "SentFile", "Path", "0"},
    {Setting::SentFileName, "SentFile", "Name", "0"},
    {Setting::SigFilePath, "SigFile", "Path", "0"},
    {Setting::SigFileName, "SigFile", "Name", "0"},
    {Setting::FieldsFilePath, "FieldsFile", "Path", "0"},
    {Setting::FieldsFileName, "FieldsFile", "Name", "0"},
    // In twips, as the main window's place; "0" for a size means none stored yet.
    {Setting::QuipListLeft, "QuipList", "Left", "0"},
    {Setting::QuipListTop, "QuipList", "Top", "0"},
    {Setting::QuipListWidth, "QuipList", "Width", "0"},
    {Setting::QuipListHeight, "QuipList", "Height", "0"},
    // The help window's size and place, as Qt saves a window's geometry (Base64).
    {Setting::HelpGeometry, "HelpWindow", "Geometry", ""},
    // The file choosers' directory column, in thousandths of the width the two columns share,
    // where the user dragged the divider between them; "0" while it stands where designed.
    {Setting::ChooserDirectoryShare, "Chooser", "DirectoryShare", "0"},
    // The size the user gave the last chooser, in twips; "0" while none was given.
    {Setting::ChooserWidth, "Chooser", "Width", "0"},
    {Setting::ChooserHeight, "Chooser", "Height", "0"},
}};

constexpr const SettingInfo& settingInfo(Setting setting)
{
    return kSettings[static_cast<int>(setting)];
}

// "No file defined": the text a Path or Name key holds (and its default) while no file is chosen.
inline constexpr QLatin1StringView kNoFile("0");
inline QString noFile()
{
    return QString(kNoFile);
}

// The added signatures: numbered keys Signature<n> and Fields<n>, as many as there are entries, in
// a section of their own that the keys above never read.
inline constexpr const char* kSignaturesSection = "Signatures";
inline QString signatureKey(int slot)
{
    return QStringLiteral("Signature") + QString::number(slot);
}
inline QString signatureFieldsKey(int slot)
{
    return QStringLiteral("Fields") + QString::number(slot);
}

}  // namespace wittlet
