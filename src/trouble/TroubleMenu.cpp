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
    {"mnuTbl_CopyToClipBd", "mnuTbl_Main", "0 Copy to Clipboard", "Copy to Clipboard",
     L::CopyToClipBd, Cy::FiveStep, "Copy to Clipboard"},
    {"mnuTbl_MainGetFields", "mnuTbl_Main", "0 Get Fields", "Get Fields", L::GetFields,
     Cy::FiveStep, "Get Fields"},
    {"mnuTbl_MainSaveFields", "mnuTbl_Main", "0 Save Fields", "Save Fields", L::SaveFields,
     Cy::FiveStep, "Save Fields"},
    {"mnuTbl_MainGetReg", "mnuTbl_Main", "0 Get Registry", "Get Registry", L::GetRegistry,
     Cy::FourStep, "Get Registry"},
    {"mnuTbl_MainOpenQuip", "mnuTbl_Main", "0 Open Quip", "Open Quip", L::OpenQuip, Cy::FourStep,
     "Open Quip"},
    {"mnuTbl_MainSaveReg", "mnuTbl_Main", "0 Save Registry", "Save Registry", L::SaveRegistry,
     Cy::FiveStep, "Save Registry"},
    {"mnuTbl_MainSelSentFileTmr", "mnuTbl_Main", "0 Select Sent File Timer",
     "Select Sent File Timer", L::SelectSentFileTimer, Cy::FiveStep, "Select Sent File Timer"},
    {"mnuTbl_MainShowCurRec", "mnuTbl_Main", "0 Show Current Record", "Show Current Record",
     L::ShowCurrentRecord, Cy::FourStep, "Show Current Record"},
    {"mnuTbl_MainShowFields", "mnuTbl_Main", "0 Show Fields", "Show Fields", L::ShowFields,
     Cy::FiveStep, "Show Fields"},
    {"mnuTbl_MainWrtSigTmr", "mnuTbl_Main", "0 Write Sig Timer", "Write Sig Timer",
     L::WriteSigTimer, Cy::FiveStep, "Write Sig Timer"},
    {"mnuTbl_MainWrtSig", "mnuTbl_Main", "0 Write Sig", "Write Sig", L::WriteSig, Cy::FiveStep,
     "Write Sig"},
    {"mnuTbl_MainWrtSigRTF", "mnuTbl_Main", "0 Write Sig RTF", "Write Sig RTF", L::WriteSigRTF,
     Cy::FiveStep, "Write Sig RTF"},
    {"mnuTbl_SaveAsOK", "mnuTbl_SaveAs", "0 cmd OK", "cmd OK", L::SaveFieldsFileAsForm,
     Cy::FiveStep, "SaveAs cmd OK"},
    {"mnuTbl_SF_cmdOK", "mnuTbl_SF", "0 cmdOK", "cmd OK", L::SelectFieldsForm, Cy::FiveStep,
     "SentFile cmd OK"},
    {"mnuTbl_SelSendOK", "mnuTbl_SelSend", "0 cmd OK", "cmd OK", L::SelectSentFileForm,
     Cy::FiveStep, "SelSend cmd OK"},
    {"mnuTbl_SelSigOK", "mnuTbl_SelSig", "0 cmd OK", "cmd OK", L::SigFileForm, Cy::FiveStep,
     "SelSig cmd OK"},
    {"mnuTbl_TimeOK", "mnuTbl_Time", "0 cmd OK", "cmd OK", L::TimeDelayForm, Cy::FiveStep,
     "Time cmd OK"},
}};

}  // namespace

const std::array<TroubleMenu::Item, TroubleMenu::kItemCount>& TroubleMenu::items()
{
    return kItems;
}

int TroubleMenu::indexOf(const QString& control)
{
    for (int i = 0; i < kItemCount; ++i)
        if (control == QLatin1String(kItems[size_t(i)].control)) return i;
    return -1;
}

TroubleMenu::TroubleMenu(Trace& trace) : m_trace(trace)
{
    for (int i = 0; i < kItemCount; ++i)
        m_captions[size_t(i)] = QString::fromLatin1(kItems[size_t(i)].startCaption);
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
