/*
 * Converts between a control's stored record and the values of its properties dialog, for the
 * button kinds, the progress bar, picture switch, pointer, waveform and QR code. Each kind has an
 * Unpack function that fills the dialog pages from the record and a Pack function that writes them
 * back, and both must name the same layout fields or an edit would not survive reopening the
 * dialog. The helpers at the top cover what kinds share: control name, state picture rows, picture
 * flags and completion values. RegisterButtonAndPictureKinds joins each pair with a preset that
 * fills a dialog from a position when there is no record to read.
 */
#include "editor/widgetbuttonkinds.h"

#include "app/drawtypegraph.h"
#include "app/layoutgauges.h"
#include "editor/drawrenderer.h"
#include "editor/widgethandlers.h"
#include "props/buttons/anjiananniudlg.h"
#include "props/buttons/buttonchecks.h"
#include "props/buttons/gongnenganniudlg.h"
#include "props/buttons/qrcodedlg.h"
#include "props/buttons/tupianqiehuandlg.h"
#include "props/buttons/wavexianshidlg.h"
#include "props/buttons/weianniudlg.h"
#include "props/buttons/zhizhenkongdlg.h"
#include "props/buttons/zhuzhuangtudlg.h"
#include "props/buttons/zianniudlg.h"

#include <algorithm>

namespace editor
{

using namespace widgetrecord;
using namespace layout;
using namespace props::buttons;

namespace
{

// A record read from a file may claim any number of states; the rows never exceed this.
constexpr int kMaxStateRows = CDrawTypeGraph::kMaxSlots;

// Leaves the page's name as it was when the record holds no text, so a nameless record does not
// replace what the dialog already has.
void unpackName(const CDrawTypeGraph &g, CAllKongjianName &page)
{
    if (g.TextCount() > 0)
        page.m_strName = ControlName(g);
}

// The state list: one row per state with the picture name of its name slot ("" past the slots).
void setRows(CWeiZhishiTupianDlg &page, const CDrawTypeGraph &g, int count)
{
    // The clamp comes before the count is used for reading names or converted to unsigned: a
    // damaged count of -1 gives no rows instead of a huge number.
    count = std::clamp(count, 0, kMaxStateRows);
    const QStringList names = NameSlots(g, count);
    // Old rows go first, because the loop only appends; filling the same page twice would
    // otherwise double the list.
    page.m_arrState.clear();
    // The row number is also the state number. With a count of 5 and only three names returned,
    // rows 0 to 2 carry names and rows 3 and 4 are kept with an empty one.
    for (int k = 0; k < count; ++k)
        page.m_arrState.append(
            std::make_shared<CKongjianZhuangtaiGraph>(k, k < names.size() ? names[k] : QString()));
    // Kept equal to the number of rows just built, so the page's count and its list agree.
    page.m_nStateCount = unsigned(count);
}
// The counterpart of setRows for presets, which have no record to read names from. The count is
// not clamped here, so callers pass small fixed numbers (2 for the picture switch, 1 for the
// pointer).
void emptyRows(CWeiZhishiTupianDlg &page, int count)
{
    page.m_arrState.clear();
    for (int k = 0; k < count; ++k)
        page.m_arrState.append(std::make_shared<CKongjianZhuangtaiGraph>(k, QString()));
    page.m_nStateCount = unsigned(count);
}

// Reads the two flags that floatFlag and semiFlag write. Every kind with a state-pictures page
// uses it; the QR code keeps its flags on its colour page and reads them itself.
void unpackFlags(const CDrawTypeGraph &g, CWeiZhishiTupianDlg &page)
{
    page.m_bFloat = Get(g, statepictures::Float);
    page.m_bSemiTransparent = Get(g, statepictures::Semi);
}
// The flags of the state-pictures page, to be written with the other fields of attribute 12.
FieldValue floatFlag(const CWeiZhishiTupianDlg &page)
{
    return {statepictures::Float, page.m_bFloat};
}
// Like floatFlag, returns a field and value pair instead of writing it, so that a Pack function
// can put it in one Set call beside its own fields, as the word button does with Release and the
// progress bar with BarSemi.
FieldValue semiFlag(const CWeiZhishiTupianDlg &page)
{
    return {statepictures::Semi, page.m_bSemiTransparent};
}

// Reads one group of completion values. Shifted moves every field descriptor by the same row, so
// the group's layout is described once and can sit at different places in a record. It must read
// the same nine fields that packCompletion writes.
CompletionValues unpackCompletion(const CDrawTypeGraph &g, int row)
{
    using namespace completion;
    CompletionValues c;
    c.m_bWriteByte = Get(g, Shifted(WriteByte, row));
    c.m_bSwitchPage = Get(g, Shifted(SwitchPage, row));
    c.m_bWriteWord = Get(g, Shifted(WriteWord, row));
    c.m_bByteReturn = Get(g, Shifted(ByteReturn, row));
    c.m_bWordReturn = Get(g, Shifted(WordReturn, row));
    c.m_nByteValue = unsigned(Get(g, Shifted(ByteValue, row)));
    c.m_nByteAddress = unsigned(Get(g, Shifted(ByteAddress, row)));
    c.m_nWordAddress = unsigned(Get(g, Shifted(WordAddress, row)));
    c.m_nPage = unsigned(Get(g, Shifted(Page, row)));
    return c;
}
// The inverse of unpackCompletion; the caller has to pass the same row to both. A field added to
// CompletionValues needs a line in each of the two functions.
void packCompletion(const CompletionValues &c, CDrawTypeGraph &g, int row)
{
    using namespace completion;
    Set(g, {{Shifted(WriteByte, row), c.m_bWriteByte},
            {Shifted(SwitchPage, row), c.m_bSwitchPage},
            {Shifted(WriteWord, row), c.m_bWriteWord},
            {Shifted(ByteReturn, row), c.m_bByteReturn},
            {Shifted(WordReturn, row), c.m_bWordReturn}});
    Set(g, {{Shifted(ByteValue, row), c.m_nByteValue}, {Shifted(ByteAddress, row), c.m_nByteAddress}});
    Set(g, {{Shifted(WordAddress, row), c.m_nWordAddress}, {Shifted(Page, row), c.m_nPage}});
}

// Unpack and Pack of the function button both ask this and isSave, so one function code leads to
// the same sub-page in both directions.
bool isSendBack(int code)
{
    return code == FnSendVariables || code == FnSendStrings;
}
// A range test with both ends included: it relies on the save codes being numbered without a
// foreign code between FnSaveAll and FnSaveStrings.
bool isSave(int code)
{
    return code >= FnSaveAll && code <= FnSaveStrings;
}

} // namespace

// ---- Bit button --------------------------------------------------------------------------

void UnpackBitButton(const CDrawTypeGraph &g, CWeiAnniuDlg &dlg)
{
    using namespace bitbutton;
    // The field names that follow come from the bitbutton namespace opened inside this function.
    // Other kinds use names such as Address, Press and Style too, so the using directive has to
    // stay local to each function.
    auto &p = dlg.m_pageGeneral;
    p.m_nX = unsigned(g.m_ptStart.x());
    p.m_nY = unsigned(g.m_ptStart.y());
    p.m_nWidth = BoxWidth(g);
    p.m_nHeight = BoxHeight(g);
    p.m_nAddress = unsigned(Get(g, Address));
    p.m_nFunction = int(Get(g, Function));
    p.m_bPress = Get(g, Press);
    p.m_nStyle = int(Get(g, Style));
    p.m_nSerial = int(Get(g, Serial));
    p.m_nPopupPage = unsigned(Get(g, PopupPage));
    p.m_bSameSize = Get(g, statepictures::SameSizeBit);
    unpackFlags(g, dlg.m_pageState);
    // The number of rows comes from the names stored in the record, not from the function and
    // press settings. Any style other than StyleVisible has no pictures to list and gets zero
    // rows.
    setRows(dlg.m_pageState, g, p.m_nStyle == StyleVisible ? g.NameCount() : 0);
    unpackName(g, dlg.m_pageName);
}

// Writes the dialog back field by field. The record passed in is changed in place, so whatever is
// not named here keeps its value.
void PackBitButton(const CWeiAnniuDlg &dlg, CDrawTypeGraph &g)
{
    using namespace bitbutton;
    const auto &p = dlg.m_pageGeneral;
    SetBox(g, p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight);
    Set(g, Address, p.m_nAddress);
    // Several fields are handed over in one Set call as descriptor and value pairs; each pair
    // names its own place, and the field must be read under the same descriptor in
    // UnpackBitButton.
    Set(g, {{Function, p.m_nFunction}, {Press, p.m_bPress}, {Style, p.m_nStyle}, {Serial, p.m_nSerial}});
    Set(g, {semiFlag(dlg.m_pageState), floatFlag(dlg.m_pageState)});
    Set(g, PopupPage, p.m_nPopupPage);
    Set(g, statepictures::SameSize, p.m_bSameSize ? 1 : 0);
    // The slot count is worked out from the settings as they are now, so changing the function or
    // the press option changes how many names are stored. For other styles the name slots are not
    // touched here.
    if (p.m_nStyle == StyleVisible)
        SetNameSlots(g, dlg.m_pageState.pictureNames(),
                     int(bitButtonStateCount(p.m_nStyle, p.m_nFunction, p.m_bPress)));
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Word button -------------------------------------------------------------------------

void UnpackWordButton(const CDrawTypeGraph &g, CZiAnniuDlg &dlg)
{
    using namespace wordbutton;
    // The values are spread over two pages: position, size, address, data type and style belong to
    // the look page, limits and actions to the function page. PackWordButton has to take each
    // value from the page it was put on here.
    auto &l = dlg.m_pageLook;
    auto &f = dlg.m_pageFunction;
    l.m_nX = unsigned(g.m_ptStart.x());
    l.m_nY = unsigned(g.m_ptStart.y());
    l.m_nWidth = BoxWidth(g);
    l.m_nHeight = BoxHeight(g);
    // The limits are signed. The cast to int32_t turns a stored 32-bit pattern of 0xFFFFFFFF into
    // -1, where an unsigned reading would show 4294967295.
    f.m_nMin = int32_t(Get(g, Min));
    f.m_nMax = int32_t(Get(g, Max));
    l.m_nAddress = unsigned(Get(g, Address));
    f.m_nFunction = int(Get(g, Function));
    f.m_nOverLimit = int(Get(g, OverLimit));
    l.m_bPress = Get(g, Press);
    l.m_nDataType = int(Get(g, DataType));
    l.m_nStyle = int(Get(g, Style));
    f.m_bReturnPort = Get(g, ReturnPort);
    f.m_nStep = unsigned(Get(g, Step));
    f.m_bRelease = Get(g, Release);
    f.m_nPopupPage = unsigned(Get(g, PopupPage));
    f.m_nPressValue = int(Get(g, PressValue));
    f.m_nReleaseValue = int(Get(g, ReleaseValue));
    l.m_bSameSize = Get(g, statepictures::SameSizeBit);
    unpackFlags(g, dlg.m_pageState);
    setRows(dlg.m_pageState, g, l.m_nStyle == StyleVisible ? g.NameCount() : 0);
    unpackName(g, dlg.m_pageName);
}

// Writes both pages into one record. Unlike the bit button, the number of pictures depends only on
// style and press option, not on the chosen function.
void PackWordButton(const CZiAnniuDlg &dlg, CDrawTypeGraph &g)
{
    using namespace wordbutton;
    const auto &l = dlg.m_pageLook;
    const auto &f = dlg.m_pageFunction;
    SetBox(g, l.m_nX, l.m_nY, l.m_nWidth, l.m_nHeight);
    Set(g, Min, f.m_nMin);
    Set(g, Max, f.m_nMax);
    Set(g, Address, l.m_nAddress);
    Set(g, {{Function, f.m_nFunction},
            {OverLimit, f.m_nOverLimit},
            {Press, l.m_bPress},
            {DataType, l.m_nDataType},
            {Style, l.m_nStyle},
            {ReturnPort, f.m_bReturnPort}});
    Set(g, Step, f.m_nStep);
    Set(g, {semiFlag(dlg.m_pageState), floatFlag(dlg.m_pageState), {Release, f.m_bRelease}});
    Set(g, PopupPage, f.m_nPopupPage);
    Set(g, {{PressValue, f.m_nPressValue}, {ReleaseValue, f.m_nReleaseValue}});
    Set(g, statepictures::SameSize, l.m_bSameSize ? 1 : 0);
    // Runs only for the visible style, the same condition under which UnpackWordButton lists rows.
    if (l.m_nStyle == StyleVisible)
        SetNameSlots(g, dlg.m_pageState.pictureNames(), int(buttonStateCount(l.m_nStyle, l.m_bPress)));
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Function button ---------------------------------------------------------------------

void UnpackFunctionButton(const CDrawTypeGraph &g, CGongnengAnniuDlg &dlg)
{
    using namespace functionbutton;
    auto &p = dlg.m_pageGeneral;
    auto &f = dlg.m_pageFunction;
    p.m_nX = unsigned(g.m_ptStart.x());
    p.m_nY = unsigned(g.m_ptStart.y());
    p.m_nWidth = BoxWidth(g);
    p.m_nHeight = BoxHeight(g);
    p.m_bPress = Get(g, Press);
    p.m_nStyle = int(Get(g, Style));
    p.m_bSameSize = Get(g, statepictures::SameSizeBit);
    // Read before the sub-pages, because the code decides which of them the record's completion
    // fields belong to.
    const int code = int(Get(g, Code));
    f.m_nFunction = code;
    // The open-page values are loaded whatever the code is, and PackFunctionButton stores them
    // just as unconditionally.
    f.m_pageOpen.m_nWordAddress = unsigned(Get(g, WordAddress));
    f.m_pageOpen.m_bWriteWord = Get(g, WriteWord);
    f.m_pageOpen.m_nSerial = int(Get(g, Serial));
    f.m_pageOpen.m_nPage = unsigned(Get(g, Page));
    // Completion fields are read only for send-back and save codes. For any other code both
    // sub-pages keep the values the dialog started with.
    if (isSendBack(code)) {
        // The cast to the base type assigns only the completion part of the page. The start and
        // end addresses lie outside that part and are therefore read separately below.
        static_cast<CompletionValues &>(f.m_pageSendBack) = unpackCompletion(g, kCompletionRow);
        f.m_pageSendBack.m_nStartAddress = unsigned(Get(g, StartAddress));
        f.m_pageSendBack.m_nEndAddress = unsigned(Get(g, EndAddress));
    } else if (isSave(code)) {
        static_cast<CompletionValues &>(f.m_pageSave) = unpackCompletion(g, kCompletionRow);
    }
    unpackFlags(g, dlg.m_pageState);
    setRows(dlg.m_pageState, g, p.m_nStyle == StyleVisible ? g.NameCount() : 0);
    unpackName(g, dlg.m_pageName);
}

// Stores the common and open-page fields first and then, depending on the function code, one group
// of completion fields. With a code that is neither send-back nor save, no completion field is
// written.
void PackFunctionButton(const CGongnengAnniuDlg &dlg, CDrawTypeGraph &g)
{
    using namespace functionbutton;
    const auto &p = dlg.m_pageGeneral;
    const auto &f = dlg.m_pageFunction;
    SetBox(g, p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight);
    const int code = f.m_nFunction;
    Set(g, WordAddress, f.m_pageOpen.m_nWordAddress);
    // HasFunction is not a dialog value but derived from the code: code 0 stores false, any other
    // code true. Writing both in one place keeps them in step, and UnpackFunctionButton has no
    // need to read the flag.
    Set(g, {{Code, code},
            {Serial, f.m_pageOpen.m_nSerial},
            {Style, p.m_nStyle},
            {WriteWord, f.m_pageOpen.m_bWriteWord},
            {Press, p.m_bPress},
            {HasFunction, code != 0}});
    Set(g, Page, f.m_pageOpen.m_nPage);
    Set(g, {semiFlag(dlg.m_pageState), floatFlag(dlg.m_pageState)});
    if (isSendBack(code)) {
        Set(g, {{StartAddress, f.m_pageSendBack.m_nStartAddress}, {EndAddress, f.m_pageSendBack.m_nEndAddress}});
        // The page itself is passed where CompletionValues is expected, so only its base part is
        // used; the two addresses were written just before.
        packCompletion(f.m_pageSendBack, g, kCompletionRow);
    } else if (isSave(code)) {
        packCompletion(f.m_pageSave, g, kCompletionRow);
    }
    Set(g, statepictures::SameSize, p.m_bSameSize ? 1 : 0);
    if (p.m_nStyle == StyleVisible)
        SetNameSlots(g, dlg.m_pageState.pictureNames(), int(buttonStateCount(p.m_nStyle, p.m_bPress)));
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Key ---------------------------------------------------------------------------------

void UnpackKey(const CDrawTypeGraph &g, CAnjianAnniuDlg &dlg)
{
    using namespace key;
    // For keys the position, size and function values sit one level deeper, on the function page
    // inside the general page. PackKey and the preset at registration use the same path.
    auto &p = dlg.m_pageGeneral.m_pageFunction;
    p.m_nX = unsigned(g.m_ptStart.x());
    p.m_nY = unsigned(g.m_ptStart.y());
    p.m_nWidth = BoxWidth(g);
    p.m_nHeight = BoxHeight(g);
    p.m_bSwitch = Get(g, Switch);
    p.m_bBack = Get(g, Back);
    p.m_bPress = Get(g, Press);
    p.m_nStyle = int(Get(g, Style));
    p.m_nSerial = int(Get(g, Serial));
    p.m_nKeyValue = unsigned(Get(g, Value));
    p.m_nPage = unsigned(Get(g, Page));
    p.m_bSameSize = Get(g, statepictures::SameSizeBit);
    unpackFlags(g, dlg.m_pageState);
    setRows(dlg.m_pageState, g, p.m_nStyle == StyleVisible ? g.NameCount() : 0);
    unpackName(g, dlg.m_pageName);
}

// Mirrors UnpackKey. The style has to be stored along with the names, since reading lists the
// picture rows only when the stored style is StyleVisible.
void PackKey(const CAnjianAnniuDlg &dlg, CDrawTypeGraph &g)
{
    using namespace key;
    const auto &p = dlg.m_pageGeneral.m_pageFunction;
    SetBox(g, p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight);
    Set(g, {{Switch, p.m_bSwitch}, {Back, p.m_bBack}, {Press, p.m_bPress}, {Style, p.m_nStyle}, {Serial, p.m_nSerial}});
    Set(g, {{Value, p.m_nKeyValue}});
    Set(g, {semiFlag(dlg.m_pageState), floatFlag(dlg.m_pageState)});
    Set(g, Page, p.m_nPage);
    Set(g, statepictures::SameSize, p.m_bSameSize ? 1 : 0);
    if (p.m_nStyle == StyleVisible)
        SetNameSlots(g, dlg.m_pageState.pictureNames(), int(buttonStateCount(p.m_nStyle, p.m_bPress)));
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Progress bar ------------------------------------------------------------------------

void UnpackProgressBar(const CDrawTypeGraph &g, CZhuzhuangTuDlg &dlg)
{
    using namespace progressbar;
    // Two sub-pages of the general page share the record: one holds the box, limits and register,
    // the other the appearance. Both Unpack and Pack follow this split.
    auto &f = dlg.m_pageGeneral.m_pageFunction;
    auto &l = dlg.m_pageGeneral.m_pageLook;
    f.m_nX = g.m_ptStart.x();
    f.m_nY = g.m_ptStart.y();
    f.m_nWidth = BoxWidth(g);
    f.m_nHeight = BoxHeight(g);
    f.m_nLower = int32_t(Get(g, Lower));
    f.m_nUpper = int32_t(Get(g, Upper));
    f.m_nAddress = unsigned(Get(g, Address));
    f.m_bDrag = Get(g, Drag);
    l.m_nStyle = int(Get(g, Style));
    l.m_nDirection = int(Get(g, Direction));
    // Stored 1 gives type 0 and stored 2 gives type 1. A stored 0 would give -1, which the lower
    // bound turns into 0.
    f.m_nRegType = std::max(0, int(Get(g, RegisterType)) - 1); // stored as type + 1; 0 only in damaged records
    f.m_bReturnPort = Get(g, ReturnPort);
    l.m_nOffset = unsigned(Get(g, Offset));
    l.m_bSemiTransparent = Get(g, BarSemi);
    // Any nonzero value counts as set here, as for the picture switch and the pointer, while the
    // button kinds test SameSizeBit. The Pack functions write only 0 or 1.
    l.m_bSameSize = Get(g, statepictures::SameSize) != 0;
    // Colours are read straight from the record's colour table by index, not through field
    // descriptors; the Pack function assigns the same entries.
    l.m_crBackground = g.m_pColor[ColorBack];
    l.m_crBar = g.m_pColor[ColorText];
    unpackFlags(g, dlg.m_pageState);
    // A bar drawn with a picture has exactly one row, even if the record stores no name for it;
    // the row is then empty and ready to be filled in.
    setRows(dlg.m_pageState, g, l.m_nStyle == BarPicture ? 1 : 0);
    unpackName(g, dlg.m_pageName);
}

// Writes the register type one higher than the dialog's value, so type 0 is stored as 1. This must
// stay matched with the subtraction in UnpackProgressBar.
void PackProgressBar(const CZhuzhuangTuDlg &dlg, CDrawTypeGraph &g)
{
    using namespace progressbar;
    const auto &f = dlg.m_pageGeneral.m_pageFunction;
    const auto &l = dlg.m_pageGeneral.m_pageLook;
    SetBox(g, f.m_nX, f.m_nY, f.m_nWidth, f.m_nHeight);
    Set(g, Lower, f.m_nLower);
    Set(g, Upper, f.m_nUpper);
    Set(g, Address, f.m_nAddress);
    Set(g, {{ReturnPort, f.m_bReturnPort},
            {RegisterType, f.m_nRegType + 1},
            {Direction, l.m_nDirection},
            {Style, l.m_nStyle},
            {Drag, f.m_bDrag}});
    Set(g, Offset, l.m_nOffset);
    // BarSemi belongs to the look page, while the other two flags come from the state-pictures
    // page; they are separate settings and must not be merged.
    Set(g, {{BarSemi, l.m_bSemiTransparent}, semiFlag(dlg.m_pageState), floatFlag(dlg.m_pageState)});
    Set(g, statepictures::SameSize, l.m_bSameSize ? 1 : 0);
    g.m_pColor[ColorBack] = l.m_crBackground;
    g.m_pColor[ColorText] = l.m_crBar;
    // Called for every style, unlike in the button kinds: a bar without a picture asks for zero
    // slots.
    SetNameSlots(g, dlg.m_pageState.pictureNames(), l.m_nStyle == BarPicture ? 1 : 0);
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Picture switch ----------------------------------------------------------------------

void UnpackPictureSwitch(const CDrawTypeGraph &g, CTupianQiehuanDlg &dlg)
{
    using namespace pictureswitch;
    auto &p = dlg.m_pageGeneral;
    p.m_nX = g.m_ptStart.x();
    p.m_nY = g.m_ptStart.y();
    p.m_nWidth = BoxWidth(g);
    p.m_nHeight = BoxHeight(g);
    p.m_nMode = int(Get(g, Timed));
    p.m_bSameSize = Get(g, statepictures::SameSize) != 0;
    // Clamped while still signed. A stored count of -1 becomes 0; converted to unsigned first, it
    // would end up at the upper limit instead.
    const unsigned states = unsigned(std::clamp(int(Get(g, StateCount)), 0, kMaxStateRows));
    // The same fields serve both modes: Lower and Upper are the value limits on the read page but
    // the start and stop values on the timed page. Only the page of the stored mode is filled, and
    // the other keeps its starting values.
    if (p.m_nMode == 0) {
        auto &r = dlg.m_pageRead;
        r.m_nLower = int32_t(Get(g, Lower));
        r.m_nUpper = int32_t(Get(g, Upper));
        r.m_nAddress = unsigned(Get(g, Address));
        r.m_nStateCount = states;
        r.m_nRegType = int(Get(g, RegisterType));
    } else {
        auto &t = dlg.m_pageTimed;
        t.m_nStartValue = int32_t(Get(g, Lower));
        t.m_nStopValue = int32_t(Get(g, Upper));
        t.m_nCtrlAddress = unsigned(Get(g, Address));
        t.m_nStateCount = states;
        t.m_nCtrlRegType = int(Get(g, RegisterType));
        t.m_bControl = Get(g, Control);
        t.m_bFixedStates = Get(g, FixedStates);
        t.m_nPlayMode = int(Get(g, PlayMode));
        t.m_nTime = unsigned(Get(g, Time));
        t.m_nPlayCount = unsigned(Get(g, PlayCount));
        t.m_nStartState = unsigned(Get(g, StartState));
        t.m_nStopState = unsigned(Get(g, StopState));
    }
    unpackFlags(g, dlg.m_pageState);
    // There are as many rows as states, not as many as stored names, so a state without a picture
    // still shows a row.
    setRows(dlg.m_pageState, g, int(states));
    unpackName(g, dlg.m_pageName);
}

void PackPictureSwitch(const CTupianQiehuanDlg &dlg, CDrawTypeGraph &g)
{
    using namespace pictureswitch;
    const auto &p = dlg.m_pageGeneral;
    const auto &t = dlg.m_pageTimed;
    SetBox(g, p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight);
    // From here on this one flag chooses the source page for every value that the two modes share,
    // so limits, address, count and register type cannot come from different pages.
    const bool timed = p.m_nMode != 0;
    const unsigned states = timed ? t.m_nStateCount : dlg.m_pageRead.m_nStateCount;
    Set(g, Lower, timed ? t.m_nStartValue : dlg.m_pageRead.m_nLower);
    Set(g, Upper, timed ? t.m_nStopValue : dlg.m_pageRead.m_nUpper);
    Set(g, Address, timed ? t.m_nCtrlAddress : dlg.m_pageRead.m_nAddress);
    Set(g, StateCount, states);
    const int regType = timed ? t.m_nCtrlRegType : dlg.m_pageRead.m_nRegType;
    // Visible is always stored as 1 and is not read back. The play mode and the two flags after it
    // come from the timed page in either mode, since the read page has no such values.
    Set(g, {{RegisterType, regType},
            {Visible, 1},
            {PlayMode, t.m_nPlayMode},
            {FixedStates, t.m_bFixedStates},
            {Control, t.m_bControl},
            {Timed, p.m_nMode}});
    Set(g, {semiFlag(dlg.m_pageState), floatFlag(dlg.m_pageState)});
    Set(g, {{PlayCount, t.m_nPlayCount}, {Time, t.m_nTime}});
    Set(g, {{StopState, t.m_nStopState}, {StartState, t.m_nStartState}});
    Set(g, statepictures::SameSize, p.m_bSameSize ? 1 : 0);
    // The minimum is taken on unsigned numbers before the cast, so a very large count becomes
    // kMaxStateRows and not a negative int. UnpackPictureSwitch applies the same upper limit when
    // reading.
    SetNameSlots(g, dlg.m_pageState.pictureNames(), int(std::min<unsigned>(states, kMaxStateRows)));
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Pointer -----------------------------------------------------------------------------

void UnpackPointer(const CDrawTypeGraph &g, CZhizhenKongDlg &dlg)
{
    using namespace pointer;
    // The register settings have a page of their own; the general page holds the box, the value
    // range, the angles and the centre.
    auto &p = dlg.m_pageGeneral;
    auto &r = dlg.m_pageRegister;
    p.m_nX = g.m_ptStart.x();
    p.m_nY = g.m_ptStart.y();
    p.m_nWidth = BoxWidth(g);
    p.m_nHeight = BoxHeight(g);
    r.m_nAddress = unsigned(Get(g, Address));
    r.m_nRegType = std::max(0, int(Get(g, RegisterType)) - 1); // stored as type + 1; 0 only in damaged records
    // Values and angles are signed and go through int32_t, so negative ones survive the round
    // trip; the step and the centre are unsigned.
    p.m_nEndValue = int32_t(Get(g, EndValue));
    p.m_nStartValue = int32_t(Get(g, StartValue));
    p.m_nAngleStep = unsigned(Get(g, AngleStep));
    p.m_nCentreX = unsigned(Get(g, CentreX));
    p.m_nCentreY = unsigned(Get(g, CentreY));
    p.m_nEndAngle = int32_t(Get(g, EndAngle));
    p.m_nStartAngle = int32_t(Get(g, StartAngle));
    p.m_bSameSize = Get(g, statepictures::SameSize) != 0;
    unpackFlags(g, dlg.m_pagePicture);
    // A pointer always has one picture row, whatever the record stores; PackPointer likewise
    // always writes one slot.
    setRows(dlg.m_pagePicture, g, 1);
    unpackName(g, dlg.m_pageName);
}

void PackPointer(const CZhizhenKongDlg &dlg, CDrawTypeGraph &g)
{
    using namespace pointer;
    const auto &p = dlg.m_pageGeneral;
    const auto &r = dlg.m_pageRegister;
    SetBox(g, p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight);
    Set(g, Address, r.m_nAddress);
    // The register type is stored one higher than shown, the reverse of the reading side: type 2
    // is stored as 3 and read back as 2. Visible is a constant that the dialog does not offer.
    Set(g, {{RegisterType, r.m_nRegType + 1}, {Visible, 1}});
    Set(g, {semiFlag(dlg.m_pagePicture), floatFlag(dlg.m_pagePicture)});
    Set(g, EndValue, p.m_nEndValue);
    Set(g, StartValue, p.m_nStartValue);
    Set(g, AngleStep, p.m_nAngleStep);
    Set(g, {{CentreY, p.m_nCentreY}, {CentreX, p.m_nCentreX}});
    Set(g, EndAngle, p.m_nEndAngle);
    Set(g, StartAngle, p.m_nStartAngle);
    Set(g, statepictures::SameSize, p.m_bSameSize ? 1 : 0);
    SetNameSlots(g, dlg.m_pagePicture.pictureNames(), 1);
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Waveform ----------------------------------------------------------------------------

void UnpackWaveform(const CDrawTypeGraph &g, CWaveXianshiDlg &dlg)
{
    using namespace waveform;
    // A waveform has no state pictures, so there are no flags or rows to read, only general
    // values, channels, colours and the name.
    auto &p = dlg.m_pageGeneral;
    auto &c = dlg.m_pageColor;
    p.m_nX = unsigned(g.m_ptStart.x());
    p.m_nY = unsigned(g.m_ptStart.y());
    p.m_nWidth = BoxWidth(g);
    p.m_nHeight = BoxHeight(g);
    p.m_bBorder = Get(g, Border);
    p.m_bGrid = Get(g, Grid);
    p.m_nXSpacing = unsigned(Get(g, XSpacing));
    p.m_nYSpacing = unsigned(Get(g, YSpacing));
    // Open, Interval, SampleBits and LineColor are called with the channel number and return that
    // channel's field descriptor, so one loop serves all channels. PackWaveform must run over the
    // same range.
    for (int i = 0; i < kWaveChannels; ++i) {
        WaveChannelSettings &ch = dlg.m_arrChannel[size_t(i)];
        ch.m_bOpen = Get(g, Open(i));
        ch.m_nInterval = unsigned(Get(g, Interval(i)));
        ch.m_nSampleBits = int(Get(g, SampleBits(i)));
        ch.m_crWave = uint32_t(Get(g, LineColor(i)));
    }
    // Only the colours common to the whole control are in the colour table; each channel's line
    // colour is a field of its own, read in the loop above.
    c.m_crBackground = g.m_pColor[ColorBack];
    c.m_crBorder = g.m_pColor[ColorBorder];
    c.m_crGrid = g.m_pColor[ColorGrid];
    unpackName(g, dlg.m_pageName);
}

void PackWaveform(const CWaveXianshiDlg &dlg, CDrawTypeGraph &g)
{
    using namespace waveform;
    const auto &p = dlg.m_pageGeneral;
    const auto &c = dlg.m_pageColor;
    SetBox(g, p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight);
    Set(g, {{Grid, p.m_bGrid}, {Border, p.m_bBorder}});
    Set(g, {{YSpacing, p.m_nYSpacing}, {XSpacing, p.m_nXSpacing}});
    // Closed channels are written too, so their interval, sample bits and colour are still there
    // when the channel is opened later.
    for (int i = 0; i < kWaveChannels; ++i) {
        const WaveChannelSettings &ch = dlg.m_arrChannel[size_t(i)];
        Set(g, {{Open(i), ch.m_bOpen}, {SampleBits(i), ch.m_nSampleBits}, {Interval(i), ch.m_nInterval}});
        Set(g, LineColor(i), ch.m_crWave);
    }
    g.m_pColor[ColorBack] = c.m_crBackground;
    g.m_pColor[ColorBorder] = c.m_crBorder;
    g.m_pColor[ColorGrid] = c.m_crGrid;
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- QR code -----------------------------------------------------------------------------

void UnpackQrCode(const CDrawTypeGraph &g, CQRCodeDlg &dlg)
{
    using namespace qrcode;
    auto &l = dlg.m_pageLook;
    auto &r = dlg.m_pageRegister;
    auto &c = dlg.m_pageColor;
    l.m_nX = g.m_ptStart.x();
    l.m_nY = g.m_ptStart.y();
    // Only the width is read, because the control is square. A box 120 wide and 80 high opens with
    // side 120, and packing it writes 120 by 120. The decltype cast keeps the conversion in line
    // with the page's own field type.
    l.m_nSide = decltype(l.m_nSide)(BoxWidth(g));
    // Reading goes through Address16 and CountByte, while PackQrCode writes through Address and
    // Count. A change to the layout has to consider both pairs of descriptors.
    r.m_nAddress = int(Get(g, Address16));
    r.m_nCount = int(Get(g, CountByte));
    c.m_bFloat = Get(g, Float);
    c.m_bSemiTransparent = Get(g, Semi);
    c.m_crBack = g.m_pColor[ColorBack];
    c.m_crFore = g.m_pColor[ColorText];
    unpackName(g, dlg.m_pageName);
}

void PackQrCode(const CQRCodeDlg &dlg, CDrawTypeGraph &g)
{
    using namespace qrcode;
    const auto &l = dlg.m_pageLook;
    const auto &r = dlg.m_pageRegister;
    const auto &c = dlg.m_pageColor;
    // The side is passed twice, as width and as height, which keeps the stored box square.
    SetBox(g, l.m_nX, l.m_nY, l.m_nSide, l.m_nSide);
    Set(g, Address, r.m_nAddress);
    Set(g, {{Semi, c.m_bSemiTransparent}, {Float, c.m_bFloat}});
    Set(g, Count, r.m_nCount);
    g.m_pColor[ColorBack] = c.m_crBack;
    g.m_pColor[ColorText] = c.m_crFore;
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Registration ------------------------------------------------------------------------

namespace
{

// Bundles the functions of one kind into the form RegisterWidgetKind takes. Callers must spell out
// the dialog type: the preset is passed as a lambda, which converts to a function pointer only
// when the type need not be deduced.
template <class Dlg>
WidgetKindHandlers handlers(int kind, void (*preset)(Dlg &, QPoint, const WidgetContext &),
                            void (*unpack)(const CDrawTypeGraph &, Dlg &),
                            void (*pack)(const Dlg &, CDrawTypeGraph &),
                            void (*context)(Dlg &, const WidgetContext &) = nullptr)
{
    // The wrapper captures the two function pointers by value, so it stays usable after this
    // function has returned.
    return MakeHandlers<Dlg>(
        kind, preset,
        [unpack, context](const CDrawTypeGraph &g, Dlg &d, const WidgetContext &c) {
            // The context hook is optional and defaults to null, hence the test. It runs before
            // the record is unpacked, so limits taken from the context are already in place when
            // the values arrive.
            if (context)
                context(d, c);
            unpack(g, d);
        },
        pack);
}

// Shared start values of a new control: its corner at the given point and its default name. Width
// and height stay as the dialog sets them. The page is a separate parameter because each kind
// keeps its position on a different page, and the casts follow that page's field types.
template <class Dlg> void presetNamed(Dlg &dlg, QPoint at, const QString &name, auto &page)
{
    page.m_nX = decltype(page.m_nX)(at.x());
    page.m_nY = decltype(page.m_nY)(at.y());
    dlg.m_pageName.m_strName = name;
}

} // namespace

// Makes the kinds of this group known to the editor. The kind constant appears twice in each
// entry, once as the registration key and once inside the handlers, and the two must match.
void RegisterButtonAndPictureKinds()
{
    RegisterWidgetKind(KIND_BIT_BUTTON, handlers<CWeiAnniuDlg>(
                                            KIND_BIT_BUTTON,
                                            [](CWeiAnniuDlg &d, QPoint at, const WidgetContext &) {
                                                presetNamed(d, at, QStringLiteral("位按钮"), d.m_pageGeneral);
                                            },
                                            UnpackBitButton, PackBitButton));
    RegisterWidgetKind(KIND_WORD_BUTTON, handlers<CZiAnniuDlg>(
                                             KIND_WORD_BUTTON,
                                             [](CZiAnniuDlg &d, QPoint at, const WidgetContext &) {
                                                 presetNamed(d, at, QStringLiteral("字按钮"), d.m_pageLook);
                                             },
                                             UnpackWordButton, PackWordButton));
    RegisterWidgetKind(KIND_FUNCTION_BUTTON, handlers<CGongnengAnniuDlg>(
                                                 KIND_FUNCTION_BUTTON,
                                                 [](CGongnengAnniuDlg &d, QPoint at, const WidgetContext &) {
                                                     presetNamed(d, at, QStringLiteral("功能按钮"),
                                                                 d.m_pageGeneral);
                                                 },
                                                 UnpackFunctionButton, PackFunctionButton));
    RegisterWidgetKind(KIND_KEY, handlers<CAnjianAnniuDlg>(
                                     KIND_KEY,
                                     [](CAnjianAnniuDlg &d, QPoint at, const WidgetContext &) {
                                         presetNamed(d, at, QStringLiteral("按键按钮"),
                                                     d.m_pageGeneral.m_pageFunction);
                                     },
                                     UnpackKey, PackKey));
    RegisterWidgetKind(KIND_PROGRESS_BAR, handlers<CZhuzhuangTuDlg>(
                                              KIND_PROGRESS_BAR,
                                              [](CZhuzhuangTuDlg &d, QPoint at, const WidgetContext &) {
                                                  presetNamed(d, at, QStringLiteral("进度条"),
                                                              d.m_pageGeneral.m_pageFunction);
                                              },
                                              UnpackProgressBar, PackProgressBar));
    RegisterWidgetKind(
        KIND_PICTURE_SWITCH,
        handlers<CTupianQiehuanDlg>(
            KIND_PICTURE_SWITCH,
            [](CTupianQiehuanDlg &d, QPoint at, const WidgetContext &c) {
                presetNamed(d, at, QStringLiteral("图片切换"), d.m_pageGeneral);
                // The capacity is needed on both ways into the dialog: here for a new control, and
                // through the context hook at the end of this entry for an existing one.
                d.m_nPictureCapacity = c.pictureCapacity;
                // A new picture switch begins with two states whose pictures are still to be
                // chosen.
                emptyRows(d.m_pageState, 2);
            },
            UnpackPictureSwitch, PackPictureSwitch,
            [](CTupianQiehuanDlg &d, const WidgetContext &c) { d.m_nPictureCapacity = c.pictureCapacity; }));
    RegisterWidgetKind(KIND_POINTER, handlers<CZhizhenKongDlg>(
                                         KIND_POINTER,
                                         [](CZhizhenKongDlg &d, QPoint at, const WidgetContext &) {
                                             presetNamed(d, at, QStringLiteral("指针"), d.m_pageGeneral);
                                             // The centre starts at the same point as the box's
                                             // corner: placed at (100, 50), both are (100, 50)
                                             // until the user changes one of them.
                                             d.m_pageGeneral.m_nCentreX = unsigned(at.x());
                                             d.m_pageGeneral.m_nCentreY = unsigned(at.y());
                                             emptyRows(d.m_pagePicture, 1);
                                         },
                                         UnpackPointer, PackPointer));
    RegisterWidgetKind(KIND_WAVEFORM, handlers<CWaveXianshiDlg>(
                                          KIND_WAVEFORM,
                                          [](CWaveXianshiDlg &d, QPoint at, const WidgetContext &) {
                                              presetNamed(d, at, QStringLiteral("波形"), d.m_pageGeneral);
                                              // Gives every channel the same start values, with
                                              // the channel closed. The values are positional, so
                                              // they depend on the order in which
                                              // WaveChannelSettings declares its members.
                                              d.m_arrChannel.fill(WaveChannelSettings{false, 1, 2, 0x0000FF});
                                          },
                                          UnpackWaveform, PackWaveform));
    RegisterWidgetKind(KIND_QR_CODE, handlers<CQRCodeDlg>(
                                         KIND_QR_CODE,
                                         [](CQRCodeDlg &d, QPoint at, const WidgetContext &) {
                                             // The QR code has its position on the look page. No
                                             // rows are prepared, since its dialog has no
                                             // state-pictures page.
                                             presetNamed(d, at, QStringLiteral("QR二维码"), d.m_pageLook);
                                         },
                                         UnpackQrCode, PackQrCode));
}

} // namespace editor
