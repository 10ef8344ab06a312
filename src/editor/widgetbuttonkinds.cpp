#include "editor/widgetbuttonkinds.h"

#include "app/drawtypegraph.h"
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
using namespace props::buttons;

namespace
{

// A record read from a file may claim any number of states; the rows never exceed this.
constexpr int kMaxStateRows = CDrawTypeGraph::kMaxSlots;

void unpackName(const CDrawTypeGraph &g, CAllKongjianName &page)
{
    if (g.TextCount() > 0)
        page.m_strName = ControlName(g);
}

// The state list: one row per state with the picture name of its name slot ("" past the slots).
void setRows(CWeiZhishiTupianDlg &page, const CDrawTypeGraph &g, int count)
{
    count = std::clamp(count, 0, kMaxStateRows);
    const QStringList names = NameSlots(g, count);
    page.m_arrState.clear();
    for (int k = 0; k < count; ++k)
        page.m_arrState.append(
            std::make_shared<CKongjianZhuangtaiGraph>(k, k < names.size() ? names[k] : QString()));
    page.m_nStateCount = unsigned(count);
}
void emptyRows(CWeiZhishiTupianDlg &page, int count)
{
    page.m_arrState.clear();
    for (int k = 0; k < count; ++k)
        page.m_arrState.append(std::make_shared<CKongjianZhuangtaiGraph>(k, QString()));
    page.m_nStateCount = unsigned(count);
}

void unpackFlags(const CDrawTypeGraph &g, CWeiZhishiTupianDlg &page)
{
    page.m_bFloat = bit(g.m_pAttr[12], 0);
    page.m_bSemiTransparent = bit(g.m_pAttr[12], 1);
}
uint32_t flags(const CWeiZhishiTupianDlg &page)
{
    return field(page.m_bSemiTransparent, 1, 1) | field(page.m_bFloat, 0, 1);
}

CompletionValues unpackCompletion(const int32_t *a)
{
    CompletionValues c;
    c.m_bWriteByte = bit(a[0], 0);
    c.m_bSwitchPage = bit(a[0], 1);
    c.m_bWriteWord = bit(a[0], 2);
    c.m_bByteReturn = bit(a[0], 3);
    c.m_bWordReturn = bit(a[0], 4);
    c.m_nByteValue = unsigned(bits(a[1], 16, 8));
    c.m_nByteAddress = unsigned(bits(a[1], 0, 16));
    c.m_nWordAddress = unsigned(bits(a[2], 16, 16));
    c.m_nPage = unsigned(bits(a[2], 0, 16));
    return c;
}
void packCompletion(const CompletionValues &c, int32_t *a)
{
    a[0] = int32_t(field(c.m_bWriteByte, 0, 1) | field(c.m_bSwitchPage, 1, 1) | field(c.m_bWriteWord, 2, 1) |
                   field(c.m_bByteReturn, 3, 1) | field(c.m_bWordReturn, 4, 1));
    a[1] = int32_t(field(c.m_nByteValue, 16, 8) | field(c.m_nByteAddress, 0, 16));
    a[2] = int32_t(field(c.m_nWordAddress, 16, 16) | field(c.m_nPage, 0, 16));
}

bool isSendBack(int code)
{
    return code == FnSendVariables || code == FnSendStrings;
}
bool isSave(int code)
{
    return code >= FnSaveAll && code <= FnSaveStrings;
}

} // namespace

// ---- Bit button --------------------------------------------------------------------------

void UnpackBitButton(const CDrawTypeGraph &g, CWeiAnniuDlg &dlg)
{
    auto &p = dlg.m_pageGeneral;
    const int32_t *a = g.m_pAttr.data();
    p.m_nX = unsigned(g.m_ptStart.x());
    p.m_nY = unsigned(g.m_ptStart.y());
    p.m_nWidth = BoxWidth(g);
    p.m_nHeight = BoxHeight(g);
    p.m_nAddress = unsigned(a[8]);
    p.m_nFunction = bits(a[10], 0, 3);
    p.m_bPress = bit(a[10], 3);
    p.m_nStyle = bit(a[10], 6);
    p.m_nSerial = bit(a[10], 7);
    p.m_nPopupPage = unsigned(a[13]);
    p.m_bSameSize = bit(a[20], 0);
    unpackFlags(g, dlg.m_pageState);
    setRows(dlg.m_pageState, g, p.m_nStyle == StyleVisible ? g.NameCount() : 0);
    unpackName(g, dlg.m_pageName);
}

void PackBitButton(const CWeiAnniuDlg &dlg, CDrawTypeGraph &g)
{
    const auto &p = dlg.m_pageGeneral;
    int32_t *a = g.m_pAttr.data();
    SetBox(g, p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight);
    a[8] = int32_t(p.m_nAddress);
    a[10] = int32_t(field(p.m_nFunction, 0, 3) | field(p.m_bPress, 3, 1) | field(p.m_nStyle, 6, 1) |
                    field(p.m_nSerial, 7, 1));
    a[12] = int32_t(flags(dlg.m_pageState));
    a[13] = int32_t(p.m_nPopupPage);
    a[20] = p.m_bSameSize ? 1 : 0;
    if (p.m_nStyle == StyleVisible)
        SetNameSlots(g, dlg.m_pageState.pictureNames(),
                     int(bitButtonStateCount(p.m_nStyle, p.m_nFunction, p.m_bPress)));
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Word button -------------------------------------------------------------------------

void UnpackWordButton(const CDrawTypeGraph &g, CZiAnniuDlg &dlg)
{
    auto &l = dlg.m_pageLook;
    auto &f = dlg.m_pageFunction;
    const int32_t *a = g.m_pAttr.data();
    l.m_nX = unsigned(g.m_ptStart.x());
    l.m_nY = unsigned(g.m_ptStart.y());
    l.m_nWidth = BoxWidth(g);
    l.m_nHeight = BoxHeight(g);
    f.m_nMin = a[6];
    f.m_nMax = a[7];
    l.m_nAddress = unsigned(a[8]);
    f.m_nFunction = bits(a[10], 0, 2);
    f.m_nOverLimit = bit(a[10], 2);
    l.m_bPress = bit(a[10], 3);
    l.m_nDataType = bits(a[10], 4, 2);
    l.m_nStyle = bit(a[10], 6);
    f.m_bReturnPort = bit(a[10], 7);
    f.m_nStep = unsigned(a[11]);
    f.m_bRelease = bit(a[12], 4);
    f.m_nPopupPage = unsigned(a[13]);
    f.m_nPressValue = bits(a[14], 16, 16);
    f.m_nReleaseValue = bits(a[14], 0, 16);
    l.m_bSameSize = bit(a[20], 0);
    unpackFlags(g, dlg.m_pageState);
    setRows(dlg.m_pageState, g, l.m_nStyle == StyleVisible ? g.NameCount() : 0);
    unpackName(g, dlg.m_pageName);
}

void PackWordButton(const CZiAnniuDlg &dlg, CDrawTypeGraph &g)
{
    const auto &l = dlg.m_pageLook;
    const auto &f = dlg.m_pageFunction;
    int32_t *a = g.m_pAttr.data();
    SetBox(g, l.m_nX, l.m_nY, l.m_nWidth, l.m_nHeight);
    a[6] = f.m_nMin;
    a[7] = f.m_nMax;
    a[8] = int32_t(l.m_nAddress);
    a[10] = int32_t(field(f.m_nFunction, 0, 2) | field(f.m_nOverLimit, 2, 1) | field(l.m_bPress, 3, 1) |
                    field(l.m_nDataType, 4, 2) | field(l.m_nStyle, 6, 1) | field(f.m_bReturnPort, 7, 1));
    a[11] = int32_t(f.m_nStep);
    a[12] = int32_t(flags(dlg.m_pageState) | field(f.m_bRelease, 4, 1));
    a[13] = int32_t(f.m_nPopupPage);
    a[14] = int32_t(field(f.m_nPressValue, 16, 16) | field(f.m_nReleaseValue, 0, 16));
    a[20] = l.m_bSameSize ? 1 : 0;
    if (l.m_nStyle == StyleVisible)
        SetNameSlots(g, dlg.m_pageState.pictureNames(), int(buttonStateCount(l.m_nStyle, l.m_bPress)));
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Function button ---------------------------------------------------------------------

void UnpackFunctionButton(const CDrawTypeGraph &g, CGongnengAnniuDlg &dlg)
{
    auto &p = dlg.m_pageGeneral;
    auto &f = dlg.m_pageFunction;
    const int32_t *a = g.m_pAttr.data();
    p.m_nX = unsigned(g.m_ptStart.x());
    p.m_nY = unsigned(g.m_ptStart.y());
    p.m_nWidth = BoxWidth(g);
    p.m_nHeight = BoxHeight(g);
    p.m_bPress = bit(a[10], 3);
    p.m_nStyle = bit(a[10], 6);
    p.m_bSameSize = bit(a[20], 0);
    const int code = bits(a[10], 8, 8);
    f.m_nFunction = code;
    f.m_pageOpen.m_nWordAddress = unsigned(a[8]);
    f.m_pageOpen.m_bWriteWord = bit(a[10], 5);
    f.m_pageOpen.m_nSerial = bit(a[10], 7);
    f.m_pageOpen.m_nPage = unsigned(a[11]);
    if (isSendBack(code)) {
        static_cast<CompletionValues &>(f.m_pageSendBack) = unpackCompletion(a + 14);
        f.m_pageSendBack.m_nStartAddress = unsigned(bits(a[13], 16, 16));
        f.m_pageSendBack.m_nEndAddress = unsigned(bits(a[13], 0, 16));
    } else if (isSave(code)) {
        static_cast<CompletionValues &>(f.m_pageSave) = unpackCompletion(a + 14);
    }
    unpackFlags(g, dlg.m_pageState);
    setRows(dlg.m_pageState, g, p.m_nStyle == StyleVisible ? g.NameCount() : 0);
    unpackName(g, dlg.m_pageName);
}

void PackFunctionButton(const CGongnengAnniuDlg &dlg, CDrawTypeGraph &g)
{
    const auto &p = dlg.m_pageGeneral;
    const auto &f = dlg.m_pageFunction;
    int32_t *a = g.m_pAttr.data();
    SetBox(g, p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight);
    const int code = f.m_nFunction;
    a[8] = int32_t(f.m_pageOpen.m_nWordAddress);
    a[10] =
        int32_t(field(code, 8, 8) | field(f.m_pageOpen.m_nSerial, 7, 1) | field(p.m_nStyle, 6, 1) |
                field(f.m_pageOpen.m_bWriteWord, 5, 1) | field(p.m_bPress, 3, 1) | field(code != 0, 0, 1));
    a[11] = int32_t(f.m_pageOpen.m_nPage);
    a[12] = int32_t(flags(dlg.m_pageState));
    if (isSendBack(code)) {
        a[13] = int32_t(field(f.m_pageSendBack.m_nStartAddress, 16, 16) |
                        field(f.m_pageSendBack.m_nEndAddress, 0, 16));
        packCompletion(f.m_pageSendBack, a + 14);
    } else if (isSave(code)) {
        packCompletion(f.m_pageSave, a + 14);
    }
    a[20] = p.m_bSameSize ? 1 : 0;
    if (p.m_nStyle == StyleVisible)
        SetNameSlots(g, dlg.m_pageState.pictureNames(), int(buttonStateCount(p.m_nStyle, p.m_bPress)));
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Key ---------------------------------------------------------------------------------

void UnpackKey(const CDrawTypeGraph &g, CAnjianAnniuDlg &dlg)
{
    auto &p = dlg.m_pageGeneral.m_pageFunction;
    const int32_t *a = g.m_pAttr.data();
    p.m_nX = unsigned(g.m_ptStart.x());
    p.m_nY = unsigned(g.m_ptStart.y());
    p.m_nWidth = BoxWidth(g);
    p.m_nHeight = BoxHeight(g);
    p.m_bSwitch = bit(a[10], 0);
    p.m_bBack = bit(a[10], 1);
    p.m_bPress = bit(a[10], 3);
    p.m_nStyle = bit(a[10], 6);
    p.m_nSerial = bit(a[10], 7);
    p.m_nKeyValue = unsigned(bits(a[11], 0, 16));
    p.m_nPage = unsigned(a[13]);
    p.m_bSameSize = bit(a[20], 0);
    unpackFlags(g, dlg.m_pageState);
    setRows(dlg.m_pageState, g, p.m_nStyle == StyleVisible ? g.NameCount() : 0);
    unpackName(g, dlg.m_pageName);
}

void PackKey(const CAnjianAnniuDlg &dlg, CDrawTypeGraph &g)
{
    const auto &p = dlg.m_pageGeneral.m_pageFunction;
    int32_t *a = g.m_pAttr.data();
    SetBox(g, p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight);
    a[10] = int32_t(field(p.m_bSwitch, 0, 1) | field(p.m_bBack, 1, 1) | field(p.m_bPress, 3, 1) |
                    field(p.m_nStyle, 6, 1) | field(p.m_nSerial, 7, 1));
    a[11] = int32_t(field(p.m_nKeyValue, 0, 16));
    a[12] = int32_t(flags(dlg.m_pageState));
    a[13] = int32_t(p.m_nPage);
    a[20] = p.m_bSameSize ? 1 : 0;
    if (p.m_nStyle == StyleVisible)
        SetNameSlots(g, dlg.m_pageState.pictureNames(), int(buttonStateCount(p.m_nStyle, p.m_bPress)));
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Progress bar ------------------------------------------------------------------------

void UnpackProgressBar(const CDrawTypeGraph &g, CZhuzhuangTuDlg &dlg)
{
    auto &f = dlg.m_pageGeneral.m_pageFunction;
    auto &l = dlg.m_pageGeneral.m_pageLook;
    const int32_t *a = g.m_pAttr.data();
    f.m_nX = g.m_ptStart.x();
    f.m_nY = g.m_ptStart.y();
    f.m_nWidth = BoxWidth(g);
    f.m_nHeight = BoxHeight(g);
    f.m_nLower = a[6];
    f.m_nUpper = a[7];
    f.m_nAddress = unsigned(a[9]);
    f.m_bDrag = bit(a[10], 0);
    l.m_nStyle = bits(a[10], 1, 2);
    l.m_nDirection = bits(a[10], 3, 2);
    f.m_nRegType = std::max(0, bits(a[10], 5, 2) - 1); // stored as type + 1; 0 only in damaged records
    f.m_bReturnPort = bit(a[10], 7);
    l.m_nOffset = unsigned(a[11]);
    l.m_bSemiTransparent = bit(a[12], 2);
    l.m_bSameSize = a[20] != 0;
    l.m_crBackground = g.m_pColor[2];
    l.m_crBar = g.m_pColor[3];
    unpackFlags(g, dlg.m_pageState);
    setRows(dlg.m_pageState, g, l.m_nStyle == BarPicture ? 1 : 0);
    unpackName(g, dlg.m_pageName);
}

void PackProgressBar(const CZhuzhuangTuDlg &dlg, CDrawTypeGraph &g)
{
    const auto &f = dlg.m_pageGeneral.m_pageFunction;
    const auto &l = dlg.m_pageGeneral.m_pageLook;
    int32_t *a = g.m_pAttr.data();
    SetBox(g, f.m_nX, f.m_nY, f.m_nWidth, f.m_nHeight);
    a[6] = f.m_nLower;
    a[7] = f.m_nUpper;
    a[9] = int32_t(f.m_nAddress);
    a[10] = int32_t(field(f.m_bReturnPort, 7, 1) | field(f.m_nRegType + 1, 5, 2) |
                    field(l.m_nDirection, 3, 2) | field(l.m_nStyle, 1, 2) | field(f.m_bDrag, 0, 1));
    a[11] = int32_t(l.m_nOffset);
    a[12] = int32_t(field(l.m_bSemiTransparent, 2, 1) | flags(dlg.m_pageState));
    a[20] = l.m_bSameSize ? 1 : 0;
    g.m_pColor[2] = l.m_crBackground;
    g.m_pColor[3] = l.m_crBar;
    SetNameSlots(g, dlg.m_pageState.pictureNames(), l.m_nStyle == BarPicture ? 1 : 0);
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Picture switch ----------------------------------------------------------------------

void UnpackPictureSwitch(const CDrawTypeGraph &g, CTupianQiehuanDlg &dlg)
{
    auto &p = dlg.m_pageGeneral;
    const int32_t *a = g.m_pAttr.data();
    p.m_nX = g.m_ptStart.x();
    p.m_nY = g.m_ptStart.y();
    p.m_nWidth = BoxWidth(g);
    p.m_nHeight = BoxHeight(g);
    p.m_nMode = bit(a[10], 0);
    p.m_bSameSize = a[20] != 0;
    const unsigned states = unsigned(std::clamp(a[11], 0, kMaxStateRows));
    if (p.m_nMode == 0) {
        auto &r = dlg.m_pageRead;
        r.m_nLower = a[6];
        r.m_nUpper = a[7];
        r.m_nAddress = unsigned(a[9]);
        r.m_nStateCount = states;
        r.m_nRegType = bits(a[10], 4, 2);
    } else {
        auto &t = dlg.m_pageTimed;
        t.m_nStartValue = a[6];
        t.m_nStopValue = a[7];
        t.m_nCtrlAddress = unsigned(a[9]);
        t.m_nStateCount = states;
        t.m_nCtrlRegType = bits(a[10], 4, 2);
        t.m_bControl = bit(a[10], 1);
        t.m_bFixedStates = bit(a[10], 2);
        t.m_nPlayMode = bit(a[10], 3);
        t.m_nTime = unsigned(bits(a[13], 0, 8));
        t.m_nPlayCount = unsigned(bits(a[13], 16, 16));
        t.m_nStartState = unsigned(bits(a[14], 0, 16));
        t.m_nStopState = unsigned(bits(a[14], 16, 16));
    }
    unpackFlags(g, dlg.m_pageState);
    setRows(dlg.m_pageState, g, int(states));
    unpackName(g, dlg.m_pageName);
}

void PackPictureSwitch(const CTupianQiehuanDlg &dlg, CDrawTypeGraph &g)
{
    const auto &p = dlg.m_pageGeneral;
    const auto &t = dlg.m_pageTimed;
    int32_t *a = g.m_pAttr.data();
    SetBox(g, p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight);
    const bool timed = p.m_nMode != 0;
    const unsigned states = timed ? t.m_nStateCount : dlg.m_pageRead.m_nStateCount;
    a[6] = timed ? t.m_nStartValue : dlg.m_pageRead.m_nLower;
    a[7] = timed ? t.m_nStopValue : dlg.m_pageRead.m_nUpper;
    a[9] = int32_t(timed ? t.m_nCtrlAddress : dlg.m_pageRead.m_nAddress);
    a[11] = int32_t(states);
    const int regType = timed ? t.m_nCtrlRegType : dlg.m_pageRead.m_nRegType;
    a[10] = int32_t(field(regType, 4, 2) | 0x40 | field(t.m_nPlayMode, 3, 1) | field(t.m_bFixedStates, 2, 1) |
                    field(t.m_bControl, 1, 1) | field(p.m_nMode, 0, 1));
    a[12] = int32_t(flags(dlg.m_pageState));
    a[13] = int32_t(field(t.m_nPlayCount, 16, 16) | field(t.m_nTime, 0, 16));
    a[14] = int32_t(field(t.m_nStopState, 16, 16) | field(t.m_nStartState, 0, 16));
    a[20] = p.m_bSameSize ? 1 : 0;
    SetNameSlots(g, dlg.m_pageState.pictureNames(), int(std::min<unsigned>(states, kMaxStateRows)));
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Pointer -----------------------------------------------------------------------------

void UnpackPointer(const CDrawTypeGraph &g, CZhizhenKongDlg &dlg)
{
    auto &p = dlg.m_pageGeneral;
    auto &r = dlg.m_pageRegister;
    const int32_t *a = g.m_pAttr.data();
    p.m_nX = g.m_ptStart.x();
    p.m_nY = g.m_ptStart.y();
    p.m_nWidth = BoxWidth(g);
    p.m_nHeight = BoxHeight(g);
    r.m_nAddress = unsigned(a[9]);
    r.m_nRegType = std::max(0, bits(a[10], 4, 2) - 1); // stored as type + 1; 0 only in damaged records
    p.m_nEndValue = a[13];
    p.m_nStartValue = a[14];
    p.m_nAngleStep = unsigned(a[15]);
    p.m_nCentreX = unsigned(bits(a[16], 0, 16));
    p.m_nCentreY = unsigned(bits(a[16], 16, 16));
    p.m_nEndAngle = a[17];
    p.m_nStartAngle = a[18];
    p.m_bSameSize = a[20] != 0;
    unpackFlags(g, dlg.m_pagePicture);
    setRows(dlg.m_pagePicture, g, 1);
    unpackName(g, dlg.m_pageName);
}

void PackPointer(const CZhizhenKongDlg &dlg, CDrawTypeGraph &g)
{
    const auto &p = dlg.m_pageGeneral;
    const auto &r = dlg.m_pageRegister;
    int32_t *a = g.m_pAttr.data();
    SetBox(g, p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight);
    a[9] = int32_t(r.m_nAddress);
    a[10] = int32_t(field(r.m_nRegType + 1, 4, 2) | 0x40);
    a[12] = int32_t(flags(dlg.m_pagePicture));
    a[13] = p.m_nEndValue;
    a[14] = p.m_nStartValue;
    a[15] = int32_t(p.m_nAngleStep);
    a[16] = int32_t(field(p.m_nCentreY, 16, 16) | field(p.m_nCentreX, 0, 16));
    a[17] = p.m_nEndAngle;
    a[18] = p.m_nStartAngle;
    a[20] = p.m_bSameSize ? 1 : 0;
    SetNameSlots(g, dlg.m_pagePicture.pictureNames(), 1);
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Waveform ----------------------------------------------------------------------------

void UnpackWaveform(const CDrawTypeGraph &g, CWaveXianshiDlg &dlg)
{
    auto &p = dlg.m_pageGeneral;
    auto &c = dlg.m_pageColor;
    const int32_t *a = g.m_pAttr.data();
    p.m_nX = unsigned(g.m_ptStart.x());
    p.m_nY = unsigned(g.m_ptStart.y());
    p.m_nWidth = BoxWidth(g);
    p.m_nHeight = BoxHeight(g);
    p.m_bBorder = bit(a[10], 0);
    p.m_bGrid = bit(a[10], 1);
    p.m_nXSpacing = unsigned(bits(a[11], 0, 16));
    p.m_nYSpacing = unsigned(bits(a[11], 16, 16));
    for (int i = 0; i < kWaveChannels; ++i) {
        WaveChannelSettings &ch = dlg.m_arrChannel[size_t(i)];
        ch.m_bOpen = bit(a[12 + i], 23);
        ch.m_nInterval = unsigned(bits(a[12 + i], 0, 16));
        ch.m_nSampleBits = bits(a[12 + i], 16, 7);
        ch.m_crWave = uint32_t(a[20 + i]);
    }
    c.m_crBackground = g.m_pColor[2];
    c.m_crBorder = g.m_pColor[7];
    c.m_crGrid = g.m_pColor[8];
    unpackName(g, dlg.m_pageName);
}

void PackWaveform(const CWaveXianshiDlg &dlg, CDrawTypeGraph &g)
{
    const auto &p = dlg.m_pageGeneral;
    const auto &c = dlg.m_pageColor;
    int32_t *a = g.m_pAttr.data();
    SetBox(g, p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight);
    a[10] = int32_t(field(p.m_bGrid, 1, 1) | field(p.m_bBorder, 0, 1));
    a[11] = int32_t(field(p.m_nYSpacing, 16, 16) | field(p.m_nXSpacing, 0, 16));
    for (int i = 0; i < kWaveChannels; ++i) {
        const WaveChannelSettings &ch = dlg.m_arrChannel[size_t(i)];
        a[12 + i] =
            int32_t(field(ch.m_bOpen, 23, 1) | field(ch.m_nSampleBits, 16, 7) | field(ch.m_nInterval, 0, 16));
        a[20 + i] = int32_t(ch.m_crWave);
    }
    g.m_pColor[2] = c.m_crBackground;
    g.m_pColor[7] = c.m_crBorder;
    g.m_pColor[8] = c.m_crGrid;
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- QR code -----------------------------------------------------------------------------

void UnpackQrCode(const CDrawTypeGraph &g, CQRCodeDlg &dlg)
{
    auto &l = dlg.m_pageLook;
    auto &r = dlg.m_pageRegister;
    auto &c = dlg.m_pageColor;
    const int32_t *a = g.m_pAttr.data();
    l.m_nX = g.m_ptStart.x();
    l.m_nY = g.m_ptStart.y();
    l.m_nSide = decltype(l.m_nSide)(BoxWidth(g));
    r.m_nAddress = bits(a[9], 0, 16);
    r.m_nCount = bits(a[11], 0, 8);
    c.m_bFloat = bit(a[10], 0);
    c.m_bSemiTransparent = bit(a[10], 4);
    c.m_crBack = g.m_pColor[2];
    c.m_crFore = g.m_pColor[3];
    unpackName(g, dlg.m_pageName);
}

void PackQrCode(const CQRCodeDlg &dlg, CDrawTypeGraph &g)
{
    const auto &l = dlg.m_pageLook;
    const auto &r = dlg.m_pageRegister;
    const auto &c = dlg.m_pageColor;
    int32_t *a = g.m_pAttr.data();
    SetBox(g, l.m_nX, l.m_nY, l.m_nSide, l.m_nSide);
    a[9] = r.m_nAddress;
    a[10] = int32_t(field(c.m_bSemiTransparent, 4, 1) | field(c.m_bFloat, 0, 1));
    a[11] = r.m_nCount;
    g.m_pColor[2] = c.m_crBack;
    g.m_pColor[3] = c.m_crFore;
    SetControlName(g, dlg.m_pageName.m_strName);
}

// ---- Registration ------------------------------------------------------------------------

namespace
{

template <class Dlg>
WidgetKindHandlers handlers(int kind, void (*preset)(Dlg &, QPoint, const WidgetContext &),
                            void (*unpack)(const CDrawTypeGraph &, Dlg &),
                            void (*pack)(const Dlg &, CDrawTypeGraph &),
                            void (*context)(Dlg &, const WidgetContext &) = nullptr)
{
    return MakeHandlers<Dlg>(
        kind, preset,
        [unpack, context](const CDrawTypeGraph &g, Dlg &d, const WidgetContext &c) {
            if (context)
                context(d, c);
            unpack(g, d);
        },
        pack);
}

template <class Dlg> void presetNamed(Dlg &dlg, QPoint at, const QString &name, auto &page)
{
    page.m_nX = decltype(page.m_nX)(at.x());
    page.m_nY = decltype(page.m_nY)(at.y());
    dlg.m_pageName.m_strName = name;
}

} // namespace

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
                d.m_nPictureCapacity = c.pictureCapacity;
                emptyRows(d.m_pageState, 2);
            },
            UnpackPictureSwitch, PackPictureSwitch,
            [](CTupianQiehuanDlg &d, const WidgetContext &c) { d.m_nPictureCapacity = c.pictureCapacity; }));
    RegisterWidgetKind(KIND_POINTER, handlers<CZhizhenKongDlg>(
                                         KIND_POINTER,
                                         [](CZhizhenKongDlg &d, QPoint at, const WidgetContext &) {
                                             presetNamed(d, at, QStringLiteral("指针"), d.m_pageGeneral);
                                             d.m_pageGeneral.m_nCentreX = unsigned(at.x());
                                             d.m_pageGeneral.m_nCentreY = unsigned(at.y());
                                             emptyRows(d.m_pagePicture, 1);
                                         },
                                         UnpackPointer, PackPointer));
    RegisterWidgetKind(KIND_WAVEFORM, handlers<CWaveXianshiDlg>(
                                          KIND_WAVEFORM,
                                          [](CWaveXianshiDlg &d, QPoint at, const WidgetContext &) {
                                              presetNamed(d, at, QStringLiteral("波形"), d.m_pageGeneral);
                                              d.m_arrChannel.fill(WaveChannelSettings{false, 1, 2, 0x0000FF});
                                          },
                                          UnpackWaveform, PackWaveform));
    RegisterWidgetKind(KIND_QR_CODE, handlers<CQRCodeDlg>(
                                         KIND_QR_CODE,
                                         [](CQRCodeDlg &d, QPoint at, const WidgetContext &) {
                                             presetNamed(d, at, QStringLiteral("QR二维码"), d.m_pageLook);
                                         },
                                         UnpackQrCode, PackQrCode));
}

} // namespace editor
