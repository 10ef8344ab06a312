#include "editor/widgettextkinds.h"

#include "app/drawtypegraph.h"
#include "editor/drawrenderer.h"
#include "editor/widgethandlers.h"
#include "platform/gbk.h"
#include "props/text/asciishuruxianshidlg.h"
#include "props/text/gbkshuruxianshidlg.h"
#include "props/text/liebiaoshuruxianshidlg.h"
#include "props/text/shijianxianshidlg.h"
#include "props/text/shuzhishuruxianshidlg.h"
#include "props/text/wenbenbianjidlg.h"
#include "props/text/yuxiankuangdlg.h"

#include <cstring>

namespace editor
{

using namespace widgetrecord;

namespace
{


// The input page "输入": attribute 13 bits 0-3 and the port flag in attribute 10 bit 7.
void unpackInput(const CDrawTypeGraph &g, CASCIIShuruDlg &p, int keyboardAttr)
{
    const int32_t a13 = g.m_pAttr[13];
    p.m_bInputEnabled = bit(a13, 0);
    p.m_nDisplayMode = bit(a13, 1);
    p.m_nInputMode = bit(a13, 2);
    p.m_bDirectShow = bit(a13, 3);
    p.m_bReturnToPort = bit(g.m_pAttr[10], 7);
    p.m_nKeyboardPage = unsigned(g.m_pAttr[keyboardAttr]);
}
uint32_t inputBits(const CASCIIShuruDlg &p)
{
    return field(p.m_bInputEnabled, 0, 1) | field(p.m_nDisplayMode, 1, 1) | field(p.m_nInputMode, 2, 1) |
           field(p.m_bDirectShow, 3, 1);
}

void unpackName(const CDrawTypeGraph &g, CAllKongjianName &page)
{
    if (g.TextCount() > 0)
        page.m_strName = ControlName(g);
}

} // namespace

// ---- Number ------------------------------------------------------------------------------

void UnpackNumber(const CDrawTypeGraph &g, CShuzhiShuruXianshiDlg &dlg)
{
    auto &d = dlg.m_pageDisplay;
    auto &r = dlg.m_pageRegister;
    auto &f = dlg.m_pageFont;
    auto &c = dlg.m_pageColor;
    const int32_t *a = g.m_pAttr.data();
    d.m_nX = g.m_ptStart.x();
    d.m_nY = g.m_ptStart.y();
    d.m_nWidth = BoxWidth(g);
    d.m_nHeight = BoxHeight(g);
    r.m_nLowerLimit = a[6];
    r.m_nUpperLimit = a[7];
    r.m_nAddress = unsigned(a[9]);
    d.m_nDataType = bits(a[10], 0, 2);
    d.m_nValueAlign = bit(a[10], 2);
    d.m_bLeadingZero = bit(a[10], 3);
    r.m_nRegisterType = bits(a[10], 4, 3);
    d.m_nRegisterType = r.m_nRegisterType;
    d.m_nTotalDigits = unsigned(byteOf(a[11], 0));
    d.m_nDecimals = unsigned(byteOf(a[11], 1));
    f.m_nFontLib = byteOf(a[11], 2);
    f.m_nFontHeight = byteOf(a[11], 3);
    c.m_bFloat = bit(a[12], 0);
    r.m_bLimitCheck = bit(a[12], 1);
    c.m_bOverWarn = bit(a[12], 2);
    r.m_bShowActual = bit(a[12], 3);
    c.m_bSelShow = bit(a[12], 4);
    f.m_nEncoding = bits(a[12], 5, 3);
    unpackInput(g, dlg.m_pageInput, 16);
    // The number dialog takes its input mode complemented (1 "修改输入", 0 "重新输入").
    dlg.m_pageInput.m_nInputMode = 1 - dlg.m_pageInput.m_nInputMode;
    d.m_bOwnSize = bit(a[13], 7);
    d.m_nAlign = bits(a[14], 0, 4);
    c.m_bSemi = bit(a[15], 1);
    f.m_nFontWidth = byteOf(a[17], 0);
    c.m_clrBack = g.m_pColor[2];
    c.m_clrText = g.m_pColor[3];
    c.m_clrOverText = g.m_pColor[4];
    c.m_clrOverBack = g.m_pColor[5];
    c.m_clrSelBack = g.m_pColor[6];
    unpackName(g, dlg.m_pageName);
}

void PackNumber(const CShuzhiShuruXianshiDlg &dlg, CDrawTypeGraph &g)
{
    const auto &d = dlg.m_pageDisplay;
    const auto &r = dlg.m_pageRegister;
    const auto &f = dlg.m_pageFont;
    const auto &c = dlg.m_pageColor;
    const auto &in = dlg.m_pageInput;
    int32_t *a = g.m_pAttr.data();
    SetBox(g, d.m_nX, d.m_nY, d.m_nWidth, d.m_nHeight);
    a[6] = r.m_nLowerLimit;
    a[7] = r.m_nUpperLimit;
    a[8] = a[9] = int32_t(r.m_nAddress);
    a[10] =
        int32_t(field(d.m_nDataType, 0, 2) | field(d.m_nValueAlign, 2, 1) | field(d.m_bLeadingZero, 3, 1) |
                field(r.m_nRegisterType, 4, 3) | field(in.m_bReturnToPort, 7, 1));
    a[11] = int32_t(field(d.m_nTotalDigits, 0, 8) | field(d.m_nDecimals, 8, 8) | field(f.m_nFontLib, 16, 8) |
                    field(f.m_nFontHeight, 24, 8));
    a[12] = int32_t(field(c.m_bFloat, 0, 1) | field(r.m_bLimitCheck, 1, 1) | field(c.m_bOverWarn, 2, 1) |
                    field(r.m_bShowActual, 3, 1) | field(c.m_bSelShow, 4, 1) | field(f.m_nEncoding, 5, 3));
    // The input mode comes back complemented as it went in.
    a[13] =
        int32_t(field(in.m_bInputEnabled, 0, 1) | field(in.m_nDisplayMode, 1, 1) |
                field(1 - in.m_nInputMode, 2, 1) | field(in.m_bDirectShow, 3, 1) | field(d.m_bOwnSize, 7, 1));
    a[14] = d.m_nAlign;
    a[15] = int32_t(field(c.m_bSemi, 1, 1));
    a[16] = int32_t(in.m_nKeyboardPage);
    a[17] = int32_t(field(f.m_nFontWidth, 0, 8));
    g.m_pColor[2] = c.m_clrBack;
    g.m_pColor[3] = c.m_clrText;
    g.m_pColor[4] = c.m_clrOverText;
    g.m_pColor[5] = c.m_clrOverBack;
    g.m_pColor[6] = c.m_clrSelBack;
    SetControlName(g, dlg.m_pageName.m_strName);
}

void PresetNumber(CShuzhiShuruXianshiDlg &dlg, QPoint at)
{
    dlg.m_pageDisplay.m_nX = at.x();
    dlg.m_pageDisplay.m_nY = at.y();
    dlg.m_pageName.m_strName = QStringLiteral("数值输入与显示");
    // A new record's input mode is "修改输入", handed over complemented.
    dlg.m_pageInput.m_nInputMode = 1;
}

// ---- ASCII text --------------------------------------------------------------------------

namespace
{
struct CompareRow {
    bool writeByte, switchPage, writeWord, byteReturn, wordReturn;
    unsigned byteAddr, byteValue, page, wordAddr;
};
CompareRow unpackCompletion(const int32_t *a)
{
    return {bit(a[0], 0),
            bit(a[0], 1),
            bit(a[0], 2),
            bit(a[0], 3),
            bit(a[0], 4),
            unsigned(bits(a[1], 0, 16)),
            unsigned(bits(a[1], 16, 8)),
            unsigned(bits(a[2], 0, 16)),
            unsigned(bits(a[2], 16, 16))};
}
void packCompletion(const CompareRow &r, int32_t *a)
{
    a[0] = int32_t(field(r.writeByte, 0, 1) | field(r.switchPage, 1, 1) | field(r.writeWord, 2, 1) |
                   field(r.byteReturn, 3, 1) | field(r.wordReturn, 4, 1));
    a[1] = int32_t(field(r.byteValue, 16, 8) | field(r.byteAddr, 0, 16));
    a[2] = int32_t(field(r.wordAddr, 16, 16) | field(r.page, 0, 16));
}
} // namespace

void UnpackAscii(const CDrawTypeGraph &g, CASCIIShuruXianshiDlg &dlg)
{
    auto &d = dlg.m_pageDisplay;
    auto &c = dlg.m_pageColor;
    auto &f = dlg.m_pageFont;
    auto &m = dlg.m_pageCompare;
    const int32_t *a = g.m_pAttr.data();
    d.m_nX = unsigned(g.m_ptStart.x());
    d.m_nY = unsigned(g.m_ptStart.y());
    d.m_nWidth = BoxWidth(g);
    d.m_nHeight = BoxHeight(g);
    d.m_nRegAddr = unsigned(a[9]);
    c.m_bSelShow = bit(a[10], 5);
    c.m_bFloat = bit(a[10], 6);
    f.m_nYDots = byteOf(a[11], 0);
    f.m_nXDots = byteOf(a[11], 1);
    f.m_nFontLib = byteOf(a[11], 2);
    d.m_nTextLength = unsigned(byteOf(a[11], 3));
    c.m_bSemi = bit(a[12], 1);
    unpackInput(g, dlg.m_pageInput, 16);
    m.m_bCompare = bit(a[13], 4);
    d.m_bOwnSize = bit(a[13], 7);
    d.m_nAlign = bits(a[14], 0, 4);
    const CompareRow ok = unpackCompletion(a + 17), wrong = unpackCompletion(a + 20);
    m.m_bCorrWriteByte = ok.writeByte;
    m.m_bCorrSwitchPage = ok.switchPage;
    m.m_bCorrWriteWord = ok.writeWord;
    m.m_bCorrByteReturn = ok.byteReturn;
    m.m_bCorrWordReturn = ok.wordReturn;
    m.m_nCorrByteAddr = ok.byteAddr;
    m.m_nCorrByteValue = ok.byteValue;
    m.m_nCorrPage = ok.page;
    m.m_nCorrWordAddr = ok.wordAddr;
    m.m_bWrongWriteByte = wrong.writeByte;
    m.m_bWrongSwitchPage = wrong.switchPage;
    m.m_bWrongWriteWord = wrong.writeWord;
    m.m_bWrongByteReturn = wrong.byteReturn;
    m.m_bWrongWordReturn = wrong.wordReturn;
    m.m_nWrongByteAddr = wrong.byteAddr;
    m.m_nWrongByteValue = wrong.byteValue;
    m.m_nWrongPage = wrong.page;
    m.m_nWrongWordAddr = wrong.wordAddr;
    c.m_clrBack = g.m_pColor[2];
    c.m_clrText = g.m_pColor[3];
    c.m_clrSelBack = g.m_pColor[6];
    unpackName(g, dlg.m_pageName);
}

void PackAscii(const CASCIIShuruXianshiDlg &dlg, CDrawTypeGraph &g)
{
    const auto &d = dlg.m_pageDisplay;
    const auto &c = dlg.m_pageColor;
    const auto &f = dlg.m_pageFont;
    const auto &m = dlg.m_pageCompare;
    const auto &in = dlg.m_pageInput;
    int32_t *a = g.m_pAttr.data();
    SetBox(g, d.m_nX, d.m_nY, d.m_nWidth, d.m_nHeight);
    a[8] = a[9] = int32_t(d.m_nRegAddr);
    a[10] = int32_t(field(c.m_bSelShow, 5, 1) | field(c.m_bFloat, 6, 1) | field(in.m_bReturnToPort, 7, 1));
    a[11] = int32_t(field(f.m_nYDots, 0, 8) | field(f.m_nXDots, 8, 8) | field(f.m_nFontLib, 16, 8) |
                    field(d.m_nTextLength, 24, 8));
    a[12] = int32_t(field(c.m_bSemi, 1, 1));
    a[13] = int32_t(inputBits(in) | field(m.m_bCompare, 4, 1) | field(d.m_bOwnSize, 7, 1));
    a[14] = d.m_nAlign;
    a[16] = int32_t(in.m_nKeyboardPage);
    if (m.m_bCompare) {
        packCompletion({m.m_bCorrWriteByte, m.m_bCorrSwitchPage, m.m_bCorrWriteWord, m.m_bCorrByteReturn,
                        m.m_bCorrWordReturn, m.m_nCorrByteAddr, m.m_nCorrByteValue, m.m_nCorrPage,
                        m.m_nCorrWordAddr},
                       a + 17);
        packCompletion({m.m_bWrongWriteByte, m.m_bWrongSwitchPage, m.m_bWrongWriteWord, m.m_bWrongByteReturn,
                        m.m_bWrongWordReturn, m.m_nWrongByteAddr, m.m_nWrongByteValue, m.m_nWrongPage,
                        m.m_nWrongWordAddr},
                       a + 20);
    }
    g.m_pColor[2] = c.m_clrBack;
    g.m_pColor[3] = c.m_clrText;
    g.m_pColor[6] = c.m_clrSelBack;
    SetControlName(g, dlg.m_pageName.m_strName);
}

void PresetAscii(CASCIIShuruXianshiDlg &dlg, QPoint at)
{
    dlg.m_pageDisplay.m_nX = unsigned(at.x());
    dlg.m_pageDisplay.m_nY = unsigned(at.y());
    dlg.m_pageName.m_strName = QStringLiteral("ASCII输入与显示");
}

// ---- Time --------------------------------------------------------------------------------

void UnpackTime(const CDrawTypeGraph &g, CShijianXianshiDlg &dlg)
{
    auto &p = dlg.m_pageGeneral;
    auto &f = dlg.m_pageFont;
    const int32_t *a = g.m_pAttr.data();
    p.m_nX = g.m_ptStart.x();
    p.m_nY = g.m_ptStart.y();
    p.m_nHourFormat = bit(a[10], 0);
    f.m_nXDots = byteOf(a[11], 1);
    f.m_nYDots = 2 * f.m_nXDots; // not stored: the height is twice the width
    f.m_nAsciiLib = byteOf(a[11], 2);
    f.m_nNonAsciiLib = byteOf(a[12], 0);
    f.m_clrBack = g.m_pColor[2];
    f.m_clrText = g.m_pColor[3];
    if (g.TextCount() > 0)
        p.m_strFormat = ControlName(g);
}

void PackTime(const CShijianXianshiDlg &dlg, CDrawTypeGraph &g)
{
    const auto &p = dlg.m_pageGeneral;
    const auto &f = dlg.m_pageFont;
    int32_t *a = g.m_pAttr.data();
    g.m_ptStart = QPoint(p.m_nX, p.m_nY); // the end point follows at the next draw
    a[10] = int32_t(field(p.m_nHourFormat, 0, 1));
    a[11] = int32_t(field(f.m_nXDots, 8, 8) | field(f.m_nAsciiLib, 16, 8));
    a[12] = f.m_nNonAsciiLib;
    g.m_pColor[2] = f.m_clrBack;
    g.m_pColor[3] = f.m_clrText;
    // The format string goes into text slot 0 in place: length byte, bytes, and zero bytes up to
    // byte 25; a record without a text slot (a damaged file) gets one first.
    if (g.TextCount() < 1)
        g.SetSlotCounts(g.NameCount(), 1);
    const QByteArray full = platform::gbk::lengthByteField(platform::gbk::fromUnicode(p.m_strFormat),
                                                           CDrawTypeGraph::kTextSlotSize);
    const int n = static_cast<unsigned char>(full[0]);
    char *slot = g.m_pTextSlots.data();
    std::memcpy(slot, full.constData(), size_t(n) + 1);
    for (int i = n + 1; i <= 25; ++i)
        slot[i] = '\0';
}

void PresetTime(CShijianXianshiDlg &dlg, QPoint at)
{
    dlg.m_pageGeneral.m_nX = at.x();
    dlg.m_pageGeneral.m_nY = at.y();
}

// ---- Table -------------------------------------------------------------------------------

void UnpackTable(const CDrawTypeGraph &g, CLiebiaoShuruXianshiDlg &dlg)
{
    auto &p = dlg.m_pageGeneral;
    auto &r = dlg.m_pageRegister;
    auto &f = dlg.m_pageFont;
    auto &c = dlg.m_pageColor;
    const int32_t *a = g.m_pAttr.data();
    p.m_nX = unsigned(g.m_ptStart.x());
    p.m_nY = unsigned(g.m_ptStart.y());
    p.m_nWidth = BoxWidth(g);
    p.m_nHeight = BoxHeight(g);
    r.m_nStringRegister = unsigned(a[9]);
    f.m_nNonAsciiCharset = bits(a[10], 1, 3);
    c.m_bSelShow = bit(a[10], 5);
    c.m_bFloat = bit(a[10], 6);
    f.m_nFontHeight = byteOf(a[11], 0);
    f.m_nAsciiLib = byteOf(a[11], 1);
    f.m_nNonAsciiLib = byteOf(a[11], 2);
    c.m_bSemi = bit(a[12], 1);
    unpackInput(g, dlg.m_pageInput, 19);
    r.m_nRowRegister = unsigned(bits(a[15], 0, 16));
    r.m_nColumnRegister = unsigned(bits(a[15], 16, 16));
    p.m_bFixedHeader = bit(a[16], 0);
    f.m_nAlign = bits(a[16], 2, 2);
    p.m_nRows = unsigned(bits(a[17], 0, 16));
    p.m_nColumns = unsigned(bits(a[17], 16, 16));
    p.m_nShownRows = unsigned(bits(a[18], 0, 16));
    p.m_nShownColumns = unsigned(bits(a[18], 16, 16));
    c.m_clrBack = g.m_pColor[2];
    c.m_clrText = g.m_pColor[3];
    c.m_clrSelBack = g.m_pColor[6];
    c.m_clrBorder = g.m_pColor[7];
    unpackName(g, dlg.m_pageName);
}

void PackTable(const CLiebiaoShuruXianshiDlg &dlg, CDrawTypeGraph &g)
{
    const auto &p = dlg.m_pageGeneral;
    const auto &r = dlg.m_pageRegister;
    const auto &f = dlg.m_pageFont;
    const auto &c = dlg.m_pageColor;
    const auto &in = dlg.m_pageInput;
    int32_t *a = g.m_pAttr.data();
    SetBox(g, p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight);
    a[8] = a[9] = int32_t(r.m_nStringRegister);
    a[10] = int32_t(field(f.m_nNonAsciiCharset, 1, 3) | field(c.m_bSelShow, 5, 1) | field(c.m_bFloat, 6, 1) |
                    field(in.m_bReturnToPort, 7, 1));
    a[11] = int32_t(field(f.m_nFontHeight, 0, 8) | field(f.m_nAsciiLib, 8, 8) |
                    field(f.m_nNonAsciiLib, 16, 8) | field(f.m_nExtraByte, 24, 8));
    a[12] = int32_t(field(c.m_bSemi, 1, 1));
    a[13] = int32_t(inputBits(in));
    a[15] = int32_t(field(r.m_nColumnRegister, 16, 16) | field(r.m_nRowRegister, 0, 16));
    a[16] = int32_t(field(f.m_nAlign, 2, 2) | field(p.m_bFixedHeader, 0, 1));
    a[17] = int32_t(field(p.m_nColumns, 16, 16) | field(p.m_nRows, 0, 16));
    a[18] = int32_t(field(p.m_nShownColumns, 16, 16) | field(p.m_nShownRows, 0, 16));
    a[19] = int32_t(in.m_nKeyboardPage);
    g.m_pColor[2] = c.m_clrBack;
    g.m_pColor[3] = c.m_clrText;
    g.m_pColor[6] = c.m_clrSelBack;
    g.m_pColor[7] = c.m_clrBorder;
    SetControlName(g, dlg.m_pageName.m_strName);
}

void PresetTable(CLiebiaoShuruXianshiDlg &dlg, QPoint at)
{
    dlg.m_pageGeneral.m_nX = unsigned(at.x());
    dlg.m_pageGeneral.m_nY = unsigned(at.y());
    dlg.m_pageName.m_strName = QStringLiteral("列表");
}

// ---- Dynamic text ------------------------------------------------------------------------

void UnpackDynamicText(const CDrawTypeGraph &g, CGBKShuruXianshiDlg &dlg)
{
    auto &d = dlg.m_pageDisplay;
    auto &f = dlg.m_pageFont;
    auto &c = dlg.m_pageColor;
    const int32_t *a = g.m_pAttr.data();
    d.m_nX = unsigned(g.m_ptStart.x());
    d.m_nY = unsigned(g.m_ptStart.y());
    d.m_nWidth = BoxWidth(g);
    d.m_nHeight = BoxHeight(g);
    d.m_nRegAddr = unsigned(a[9]);
    d.m_nExtraFlag = bit(a[10], 0);
    f.m_nEncoding = bits(a[10], 1, 3);
    c.m_bSelShow = bit(a[10], 5);
    c.m_bFloat = bit(a[10], 6);
    f.m_nFontHeight = byteOf(a[11], 0);
    f.m_nAsciiLib = byteOf(a[11], 1);
    f.m_nNonAsciiLib = byteOf(a[11], 2);
    d.m_nTextLength = unsigned(byteOf(a[11], 3));
    d.m_nSpacing = unsigned(byteOf(a[12], 1));
    unpackInput(g, dlg.m_pageInput, 16);
    d.m_bOwnSize = bit(a[13], 7);
    d.m_nAlign = bits(a[14], 0, 4);
    c.m_bSemi = bit(a[15], 1);
    c.m_clrBack = g.m_pColor[2];
    c.m_clrText = g.m_pColor[3];
    c.m_clrSelBack = g.m_pColor[6];
    unpackName(g, dlg.m_pageName);
}

void PackDynamicText(const CGBKShuruXianshiDlg &dlg, CDrawTypeGraph &g)
{
    const auto &d = dlg.m_pageDisplay;
    const auto &f = dlg.m_pageFont;
    const auto &c = dlg.m_pageColor;
    const auto &in = dlg.m_pageInput;
    int32_t *a = g.m_pAttr.data();
    SetBox(g, d.m_nX, d.m_nY, d.m_nWidth, d.m_nHeight);
    a[8] = a[9] = int32_t(d.m_nRegAddr);
    a[10] = int32_t(field(d.m_nExtraFlag, 0, 1) | field(f.m_nEncoding, 1, 3) | field(c.m_bSelShow, 5, 1) |
                    field(c.m_bFloat, 6, 1) | field(in.m_bReturnToPort, 7, 1));
    a[11] = int32_t(field(f.m_nFontHeight, 0, 8) | field(f.m_nAsciiLib, 8, 8) |
                    field(f.m_nNonAsciiLib, 16, 8) | field(d.m_nTextLength, 24, 8));
    a[12] = int32_t(field(d.m_nSpacing, 8, 8));
    a[13] = int32_t(inputBits(in) | field(d.m_bOwnSize, 7, 1));
    a[14] = d.m_nAlign;
    a[15] = int32_t(field(c.m_bSemi, 1, 1));
    a[16] = int32_t(in.m_nKeyboardPage);
    g.m_pColor[2] = c.m_clrBack;
    g.m_pColor[3] = c.m_clrText;
    g.m_pColor[6] = c.m_clrSelBack;
    SetControlName(g, dlg.m_pageName.m_strName);
}

void PresetDynamicText(CGBKShuruXianshiDlg &dlg, QPoint at)
{
    dlg.m_pageDisplay.m_nX = unsigned(at.x());
    dlg.m_pageDisplay.m_nY = unsigned(at.y());
    dlg.m_pageName.m_strName = QStringLiteral("动态文本");
}

// ---- Pre-show box ------------------------------------------------------------------------

void UnpackPreshowBox(const CDrawTypeGraph &g, CYuxiankuangDlg &dlg)
{
    auto &d = dlg.m_pageDisplay;
    auto &c = dlg.m_pageColor;
    const int32_t *a = g.m_pAttr.data();
    d.m_nX = unsigned(g.m_ptStart.x());
    d.m_nY = unsigned(g.m_ptStart.y());
    d.m_nMode = bit(a[10], 0);
    d.m_nFontHeight = byteOf(a[11], 0);
    d.m_nAsciiLib = byteOf(a[11], 1);
    d.m_nNonAsciiLib = byteOf(a[11], 2);
    d.m_nLength = unsigned(byteOf(a[11], 3));
    d.m_nPinyinGap = unsigned(byteOf(a[12], 0));
    d.m_nCandGap = unsigned(byteOf(a[12], 1));
    d.m_nDisplayMode = bit(a[13], 1);
    c.m_bSemi = bit(a[15], 1);
    c.m_clrBack = g.m_pColor[2];
    c.m_clrText = g.m_pColor[3];
    unpackName(g, dlg.m_pageName);
}

void PackPreshowBox(const CYuxiankuangDlg &dlg, CDrawTypeGraph &g)
{
    const auto &d = dlg.m_pageDisplay;
    const auto &c = dlg.m_pageColor;
    int32_t *a = g.m_pAttr.data();
    g.m_ptStart = QPoint(int(d.m_nX), int(d.m_nY)); // the end point follows at the next draw
    a[10] = int32_t(field(d.m_nMode, 0, 1));
    a[11] = int32_t(field(d.m_nFontHeight, 0, 8) | field(d.m_nAsciiLib, 8, 8) |
                    field(d.m_nNonAsciiLib, 16, 8) | field(d.m_nLength, 24, 8));
    a[12] = int32_t(field(d.m_nPinyinGap, 0, 8) | field(d.m_nCandGap, 8, 8));
    a[13] = int32_t(field(d.m_nDisplayMode, 1, 1));
    a[15] = int32_t(field(c.m_bSemi, 1, 1));
    g.m_pColor[2] = c.m_clrBack;
    g.m_pColor[3] = c.m_clrText;
    SetControlName(g, dlg.m_pageName.m_strName);
}

void PresetPreshowBox(CYuxiankuangDlg &dlg, QPoint at)
{
    dlg.m_pageDisplay.m_nX = unsigned(at.x());
    dlg.m_pageDisplay.m_nY = unsigned(at.y());
    dlg.m_pageName.m_strName = QStringLiteral("预显框控件");
}

// ---- Text edit ---------------------------------------------------------------------------

void UnpackTextEdit(const CDrawTypeGraph &g, CWenbenBianjiDlg &dlg)
{
    auto &p = dlg.m_pageGeneral;
    auto &r = dlg.m_pageRegister;
    auto &f = dlg.m_pageFont;
    auto &c = dlg.m_pageColor;
    const int32_t *a = g.m_pAttr.data();
    p.m_nX = unsigned(g.m_ptStart.x());
    p.m_nY = unsigned(g.m_ptStart.y());
    c.m_bSemi = bit(a[10], 0);
    f.m_nNonAsciiCharset = bits(a[10], 1, 3);
    c.m_bBorder = bit(a[10], 4);
    c.m_bSelShow = bit(a[10], 5);
    c.m_bFloat = bit(a[10], 6);
    f.m_nFontHeight = byteOf(a[11], 0);
    f.m_nAsciiLib = byteOf(a[11], 1);
    f.m_nNonAsciiLib = byteOf(a[11], 2);
    f.m_bInputEnabled = bit(a[12], 0);
    f.m_nKeyboardPage = unsigned(bits(a[12], 8, 16));
    p.m_nStringRegsUsed = unsigned(bits(a[13], 0, 16));
    p.m_nLineLength = unsigned(byteOf(a[13], 2));
    p.m_nLinesPerPage = unsigned(byteOf(a[13], 3));
    r.m_nRowRegister = unsigned(bits(a[14], 16, 16));
    r.m_nStringRegister = unsigned(bits(a[14], 0, 16));
    f.m_nLineSpacing = unsigned(byteOf(a[15], 0));
    c.m_clrBack = g.m_pColor[2];
    c.m_clrText = g.m_pColor[3];
    c.m_clrSelBack = g.m_pColor[6];
    c.m_clrBorder = g.m_pColor[7];
    unpackName(g, dlg.m_pageName);
}

void PackTextEdit(const CWenbenBianjiDlg &dlg, CDrawTypeGraph &g)
{
    const auto &p = dlg.m_pageGeneral;
    const auto &r = dlg.m_pageRegister;
    const auto &f = dlg.m_pageFont;
    const auto &c = dlg.m_pageColor;
    int32_t *a = g.m_pAttr.data();
    g.m_ptStart = QPoint(int(p.m_nX), int(p.m_nY)); // the end point follows at the next draw
    a[10] = int32_t(field(c.m_bSemi, 0, 1) | field(f.m_nNonAsciiCharset, 1, 3) | field(c.m_bBorder, 4, 1) |
                    field(c.m_bSelShow, 5, 1) | field(c.m_bFloat, 6, 1));
    a[11] =
        int32_t(field(f.m_nFontHeight, 0, 8) | field(f.m_nAsciiLib, 8, 8) | field(f.m_nNonAsciiLib, 16, 8));
    a[12] = int32_t(field(f.m_bInputEnabled, 0, 1) | field(f.m_nKeyboardPage, 8, 16));
    a[13] = int32_t(field(p.m_nStringRegsUsed, 0, 16) | field(p.m_nLineLength, 16, 8) |
                    field(p.m_nLinesPerPage, 24, 8));
    a[14] = int32_t(field(r.m_nRowRegister, 16, 16) | field(r.m_nStringRegister, 0, 16));
    a[15] = int32_t(field(f.m_nLineSpacing, 0, 8));
    g.m_pColor[2] = c.m_clrBack;
    g.m_pColor[3] = c.m_clrText;
    g.m_pColor[6] = c.m_clrSelBack;
    g.m_pColor[7] = c.m_clrBorder;
    SetControlName(g, dlg.m_pageName.m_strName);
}

void PresetTextEdit(CWenbenBianjiDlg &dlg, QPoint at)
{
    dlg.m_pageGeneral.m_nX = unsigned(at.x());
    dlg.m_pageGeneral.m_nY = unsigned(at.y());
    dlg.m_pageName.m_strName = QStringLiteral("文本编辑框");
}

// ---- Registration ------------------------------------------------------------------------

namespace
{
template <class Dlg>
WidgetKindHandlers handlers(int kind, void (*preset)(Dlg &, QPoint),
                            void (*unpack)(const CDrawTypeGraph &, Dlg &),
                            void (*pack)(const Dlg &, CDrawTypeGraph &), bool contentSized = false)
{
    return MakeHandlers<Dlg>(
        kind, [preset](Dlg &d, QPoint at, const WidgetContext &) { preset(d, at); },
        [unpack](const CDrawTypeGraph &g, Dlg &d, const WidgetContext &) { unpack(g, d); }, pack,
        contentSized);
}
} // namespace

void RegisterTextKinds()
{
    RegisterWidgetKind(KIND_NUMBER,
                       handlers<CShuzhiShuruXianshiDlg>(KIND_NUMBER, PresetNumber, UnpackNumber, PackNumber));
    RegisterWidgetKind(KIND_ASCII,
                       handlers<CASCIIShuruXianshiDlg>(KIND_ASCII, PresetAscii, UnpackAscii, PackAscii));
    RegisterWidgetKind(KIND_TIME,
                       handlers<CShijianXianshiDlg>(KIND_TIME, PresetTime, UnpackTime, PackTime, true));
    RegisterWidgetKind(KIND_TABLE,
                       handlers<CLiebiaoShuruXianshiDlg>(KIND_TABLE, PresetTable, UnpackTable, PackTable));
    RegisterWidgetKind(KIND_DYNAMIC_TEXT, handlers<CGBKShuruXianshiDlg>(KIND_DYNAMIC_TEXT, PresetDynamicText,
                                                                        UnpackDynamicText, PackDynamicText));
    RegisterWidgetKind(KIND_PRESHOW_BOX, handlers<CYuxiankuangDlg>(KIND_PRESHOW_BOX, PresetPreshowBox,
                                                                   UnpackPreshowBox, PackPreshowBox, true));
    RegisterWidgetKind(KIND_TEXT_EDIT, handlers<CWenbenBianjiDlg>(KIND_TEXT_EDIT, PresetTextEdit,
                                                                  UnpackTextEdit, PackTextEdit, true));
}

} // namespace editor
