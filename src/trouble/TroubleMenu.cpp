#include "TroubleMenu.h"

#include "trouble/Trace.h"

namespace wittlet {
namespace {

using Cy = TroubleMenu::Cycle;
using L = TraceLevel;

// The menu's items in their order. The Select Fields form's item starts as "0 cmdOK" without the
// space and logs "SentFile cmd OK": both are how the menu has always read, and traces made by
// earlier versions are compared line by line, so they stay.
const std::array<TroubleMenu::Item, TroubleMenu::kItemCount> kItems{{
    {Command::mnuTbl_CopyToClipBd, "Copy to Clipboard", L::CopyToClipBd, Cy::FiveStep,
     "Copy to Clipboard"},
    {Command::mnuTbl_MainGetFields, "Get Fields", L::GetFields, Cy::FiveStep, "Get Fields"},
    {Command::mnuTbl_MainSaveFields, "Save Fields", L::SaveFields, Cy::FiveStep, "Save Fields"},
    {Command::mnuTbl_MainGetReg, "Get Registry", L::GetRegistry, Cy::FourStep, "Get Registry"},
    {Command::mnuTbl_MainOpenQuip, "Open Quip", L::OpenQuip, Cy::FourStep, "Open Quip"},
    {Command::mnuTbl_MainSaveReg, "Save Registry", L::SaveRegistry, Cy::FiveStep, "Save Registry"},
    {Command::mnuTbl_MainSelSentFileTmr, "Select Sent File Timer", L::SelectSentFileTimer,
     Cy::FiveStep, "Select Sent File Timer"},
    {Command::mnuTbl_MainShowCurRec, "Show Current Record", L::ShowCurrentRecord, Cy::FourStep,
     "Show Current Record"},
    {Command::mnuTbl_MainShowFields, "Show Fields", L::ShowFields, Cy::FiveStep, "Show Fields"},
    {Command::mnuTbl_MainWrtSigTmr, "Write Sig Timer", L::WriteSigTimer, Cy::FiveStep,
     "Write Sig Timer"},
    {Command::mnuTbl_MainWrtSig, "Write Sig", L::WriteSig, Cy::FiveStep, "Write Sig"},
    {Command::mnuTbl_MainWrtSigRTF, "Write Sig RTF", L::WriteSigRTF, Cy::FiveStep, "Write Sig RTF"},
    {Command::mnuTbl_SaveAsOK, "cmd OK", L::SaveFieldsFileAsForm, Cy::FiveStep, "SaveAs cmd OK"},
    {Command::mnuTbl_SF_cmdOK, "cmd OK", L::SelectFieldsForm, Cy::FiveStep, "SentFile cmd OK"},
    {Command::mnuTbl_SelSendOK, "cmd OK", L::SelectSentFileForm, Cy::FiveStep, "SelSend cmd OK"},
    {Command::mnuTbl_SelSigOK, "cmd OK", L::SigFileForm, Cy::FiveStep, "SelSig cmd OK"},
    {Command::mnuTbl_TimeOK, "cmd OK", L::TimeDelayForm, Cy::FiveStep, "Time cmd OK"},
}};

}  // namespace

const std::array<TroubleMenu::Item, TroubleMenu::kItemCount>& TroubleMenu::items()
{
    return kItems;
}

int TroubleMenu::indexOf(Command control)
{
    for (int i = 0; i < kItemCount; ++i)
        if (control == kItems[size_t(i)].control) return i;
    return -1;
}

TroubleMenu::TroubleMenu(Trace& trace, const CommandTable& commands) : m_trace(trace)
{
    for (int i = 0; i < kItemCount; ++i)
        m_captions[size_t(i)] = commands.entry(kItems[size_t(i)].control).caption;
}

QString TroubleMenu::caption(int index) const
{
    return m_captions.at(size_t(index));
}

int TroubleMenu::nextLevel(Cycle cycle, int level)
{
    const int top = cycle == Cycle::FourStep ? 3 : 4;
    if (level < 0 || level > top) return -1;
    return level == 0 ? top : level - 1;
}

bool TroubleMenu::click(int index)
{
    const Item& item = kItems.at(size_t(index));
    const int next = nextLevel(item.cycle, m_trace.level(item.level));
    if (next < 0) return false;
    const QString digit = QString::number(next) + QLatin1Char(' ');
    m_captions[size_t(index)] = digit + QLatin1String(item.captionText);
    m_trace.setLevel(item.level, int16_t(next));
    // The menu is reachable only while the trace is open, so the switch is not tested here.
    m_trace.writeLine(m_trace.gLogIndent + digit + QLatin1String(item.logText));
    return true;
}

}  // namespace wittlet
