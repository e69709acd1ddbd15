#include "ChooserInstances.h"

#include <array>

namespace wittlet {
namespace {

// "All Files" matches every file here, names without a dot too (a mailbox named Sent): "*.*"
// would skip those on this platform.
constexpr ChooserFileType kAllFiles{"All Files (*.*)", "*"};
constexpr ChooserFileType kTextFiles{"Text files (*.txt)", "*.txt"};

constexpr std::array<ChooserFileType, 4> kMailFileTypes{{
    kAllFiles,
    kTextFiles,
    {"Doc files (*.doc)", "*.doc"},
    {"Doc files (*.rtf)", "*.rtf"},
}};
// The signature file may also be an HTML fragment; a sent-mail file never is.
constexpr std::array<ChooserFileType, 5> kSigFileTypes{{
    kMailFileTypes[0],
    kMailFileTypes[1],
    kMailFileTypes[2],
    kMailFileTypes[3],
    {"HTML files (*.htm;*.html)", "*.htm;*.html"},
}};
constexpr std::array<ChooserFileType, 2> kSelectFieldsTypes{{kTextFiles, kAllFiles}};
constexpr std::array<ChooserFileType, 2> kSaveFieldsTypes{{kAllFiles, kTextFiles}};

// In the order of ChooserId.
constexpr std::array<ChooserInstance, 4> kInstances{{
    {ChooserId::SigFile, "frmSigFile", "Select your Email client's signature file", 975, 2700,
     Setting::SigFilePath, Setting::SigFileName, kSigFileTypes, 1},
    {ChooserId::SentFile, "frmSentFile", "Select your Email client's sent file", 570, 3630,
     Setting::SentFilePath, Setting::SentFileName, kMailFileTypes, 0},
    {ChooserId::SelectFieldsFile, "frmSelectFieldsFile", "Select the fields file to use", 810, 2550,
     Setting::FieldsFilePath, Setting::FieldsFileName, kSelectFieldsTypes, 0},
    {ChooserId::SaveFieldsFile, "frmSaveFieldsFile", "Save the fields file as:", 1770, 2430,
     Setting::FieldsFilePath, Setting::FieldsFileName, kSaveFieldsTypes, 1},
}};

static_assert(kInstances[0].id == ChooserId::SigFile && kInstances[1].id == ChooserId::SentFile &&
              kInstances[2].id == ChooserId::SelectFieldsFile &&
              kInstances[3].id == ChooserId::SaveFieldsFile);

}  // namespace

const ChooserInstance& chooserInstance(ChooserId id)
{
    return kInstances[size_t(id)];
}

std::span<const ChooserInstance> chooserInstances()
{
    return kInstances;
}

}  // namespace wittlet
