/*
 * Moves the settings of seven text widget kinds between a drawing record and the pages of the
 * kind's property dialog. Creation goes preset, dialog, pack into a zeroed record; editing goes
 * unpack, dialog, pack into the same record, and a cancelled dialog leaves that record as it was.
 * Each unpack and pack pair brings in its own layout namespace inside the function, so equal names
 * such as Address or ColorBack can mean different places in the record from one kind to the next.
 * The two halves of a pair must agree on field, page member and any conversion.
 */
#include "editor/widgettextkinds.h"

#include "app/drawtypegraph.h"
#include "app/layouttext.h"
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
using namespace layout;

namespace
{


// The input page "输入": attribute 13 bits 0-3 and the port flag in attribute 10 bit 7.
void unpackInput(const CDrawTypeGraph &g, CASCIIShuruDlg &p, Field keyboardPage)
{
    p.m_bInputEnabled = Get(g, input::Enabled);
    p.m_nDisplayMode = int(Get(g, input::DisplayMode));
    p.m_nInputMode = int(Get(g, input::InputMode));
    p.m_bDirectShow = Get(g, input::DirectShow);
    p.m_bReturnToPort = Get(g, input::ReturnToPort);
    // The flags and modes above use fields shared by the callers, but each kind keeps its keyboard
    // page in its own layout, so the caller hands that field in.
    p.m_nKeyboardPage = unsigned(Get(g, keyboardPage));
}

// The test matters because ControlName gives an empty string for a record without a text slot;
// assigning that would wipe the name the dialog was constructed with.
void unpackName(const CDrawTypeGraph &g, CAllKongjianName &page)
{
    if (g.TextCount() > 0)
        page.m_strName = ControlName(g);
}

} // namespace

// ---- Number ------------------------------------------------------------------------------

void UnpackNumber(const CDrawTypeGraph &g, CShuzhiShuruXianshiDlg &dlg)
{
    using namespace number;
    // References, not copies: the assignments below must reach the dialog's own pages, which the
    // user then sees.
    auto &d = dlg.m_pageDisplay;
    auto &r = dlg.m_pageRegister;
    auto &f = dlg.m_pageFont;
    auto &c = dlg.m_pageColor;
    d.m_nX = g.m_ptStart.x();
    d.m_nY = g.m_ptStart.y();
    // The record stores two corner points while the dialog edits a size: corners (10, 20) and
    // (110, 60) show as 100 by 40, and SetBox in PackNumber adds the size back to the corner.
    d.m_nWidth = BoxWidth(g);
    d.m_nHeight = BoxHeight(g);
    // The limits are signed, so the stored 32 bits are read as int32_t: 0xFFFFFFFF comes out as -1
    // and not as 4294967295.
    r.m_nLowerLimit = int32_t(Get(g, LowerLimit));
    r.m_nUpperLimit = int32_t(Get(g, UpperLimit));
    r.m_nAddress = unsigned(Get(g, Address));
    d.m_nDataType = int(Get(g, DataType));
    d.m_nValueAlign = int(Get(g, ValueAlign));
    d.m_bLeadingZero = Get(g, LeadingZero);
    r.m_nRegisterType = int(Get(g, RegisterType));
    // The display page holds a second copy of the register type. PackNumber reads only the
    // register page's one, so that is the value that must be current when the dialog closes.
    d.m_nRegisterType = r.m_nRegisterType;
    d.m_nTotalDigits = unsigned(Get(g, TotalDigits));
    d.m_nDecimals = unsigned(Get(g, Decimals));
    f.m_nFontLib = int(Get(g, FontLib));
    f.m_nFontHeight = int(Get(g, FontHeight));
    c.m_bFloat = Get(g, Float);
    r.m_bLimitCheck = Get(g, LimitCheck);
    c.m_bOverWarn = Get(g, OverWarn);
    r.m_bShowActual = Get(g, ShowActual);
    c.m_bSelShow = Get(g, SelShow);
    f.m_nEncoding = int(Get(g, Encoding));
    // Has to run before the complement below, which flips the value this call has just loaded.
    unpackInput(g, dlg.m_pageInput, KeyboardPage);
    // The number dialog takes its input mode complemented (1 "修改输入", 0 "重新输入").
    dlg.m_pageInput.m_nInputMode = 1 - dlg.m_pageInput.m_nInputMode;
    d.m_bOwnSize = Get(g, OwnSize);
    d.m_nAlign = int(Get(g, Align));
    c.m_bSemi = Get(g, Semi);
    f.m_nFontWidth = int(Get(g, FontWidth));
    c.m_clrBack = g.m_pColor[ColorBack];
    c.m_clrText = g.m_pColor[ColorText];
    c.m_clrOverText = g.m_pColor[ColorOverText];
    c.m_clrOverBack = g.m_pColor[ColorOverBack];
    c.m_clrSelBack = g.m_pColor[ColorSelBack];
    unpackName(g, dlg.m_pageName);
}

// Writes back what UnpackNumber reads, after OK only. The dialog value 1 for the input mode is
// stored as 0 and 0 as 1, so an unpack followed by a pack leaves the stored bit unchanged;
// changing the complement on one side alone would flip the mode at every edit.
void PackNumber(const CShuzhiShuruXianshiDlg &dlg, CDrawTypeGraph &g)
{
    using namespace number;
    const auto &d = dlg.m_pageDisplay;
    const auto &r = dlg.m_pageRegister;
    const auto &f = dlg.m_pageFont;
    const auto &c = dlg.m_pageColor;
    const auto &in = dlg.m_pageInput;
    SetBox(g, d.m_nX, d.m_nY, d.m_nWidth, d.m_nHeight);
    Set(g, LowerLimit, r.m_nLowerLimit);
    Set(g, UpperLimit, r.m_nUpperLimit);
    // The dialog has one address for two record fields. Unpacking looks at Address alone, so after
    // OK WriteAddress equals Address even if the record held two different values before.
    Set(g, WriteAddress, r.m_nAddress);
    Set(g, Address, r.m_nAddress);
    Set(g, {{DataType, d.m_nDataType},
            {ValueAlign, d.m_nValueAlign},
            {LeadingZero, d.m_bLeadingZero},
            {RegisterType, r.m_nRegisterType},
            {input::ReturnToPort, in.m_bReturnToPort}});
    Set(g, {{TotalDigits, d.m_nTotalDigits}, {Decimals, d.m_nDecimals}, {FontLib, f.m_nFontLib},
            {FontHeight, f.m_nFontHeight}});
    Set(g, {{Float, c.m_bFloat},
            {LimitCheck, r.m_bLimitCheck},
            {OverWarn, c.m_bOverWarn},
            {ShowActual, r.m_bShowActual},
            {SelShow, c.m_bSelShow},
            {Encoding, f.m_nEncoding}});
    // The input mode comes back complemented as it went in.
    Set(g, {{input::Enabled, in.m_bInputEnabled},
            {input::DisplayMode, in.m_nDisplayMode},
            {input::InputMode, 1 - in.m_nInputMode},
            {input::DirectShow, in.m_bDirectShow},
            {OwnSize, d.m_bOwnSize}});
    Set(g, {{Align, d.m_nAlign}});
    Set(g, {{Semi, c.m_bSemi}});
    Set(g, KeyboardPage, in.m_nKeyboardPage);
    Set(g, {{FontWidth, f.m_nFontWidth}});
    g.m_pColor[ColorBack] = c.m_clrBack;
    g.m_pColor[ColorText] = c.m_clrText;
    g.m_pColor[ColorOverText] = c.m_clrOverText;
    g.m_pColor[ColorOverBack] = c.m_clrOverBack;
    g.m_pColor[ColorSelBack] = c.m_clrSelBack;
    // Replaces the whole text storage with one slot, which is enough here because the control name
    // is the only text this kind keeps.
    SetControlName(g, dlg.m_pageName.m_strName);
}

// Stands in for UnpackNumber when a widget is created: only the position, the name and the input
// mode are set, and everything else keeps the value the dialog was constructed with.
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
// One row of actions carried out when an input has been compared, used once for the correct and
// once for the wrong result. Both helpers below and PackAscii fill it by position, so the member
// order is part of the contract: swapping two members of the same type would still compile and
// silently exchange their values.
struct CompareRow {
    bool writeByte, switchPage, writeWord, byteReturn, wordReturn;
    unsigned byteAddr, byteValue, page, wordAddr;
};
// Shifted moves each completion field to the given row, so one set of field constants serves both
// kCorrectRow and kWrongRow.
CompareRow unpackCompletion(const CDrawTypeGraph &g, int row)
{
    using namespace completion;
    // The values follow the declaration order of CompareRow, flags first, then byte address, byte
    // value, page and word address. The comparisons with 0 and the casts are needed since a braced
    // list does not allow narrowing conversions.
    return {Get(g, Shifted(WriteByte, row)) != 0,
            Get(g, Shifted(SwitchPage, row)) != 0,
            Get(g, Shifted(WriteWord, row)) != 0,
            Get(g, Shifted(ByteReturn, row)) != 0,
            Get(g, Shifted(WordReturn, row)) != 0,
            unsigned(Get(g, Shifted(ByteAddress, row))),
            unsigned(Get(g, Shifted(ByteValue, row))),
            unsigned(Get(g, Shifted(Page, row))),
            unsigned(Get(g, Shifted(WordAddress, row)))};
}
// Inverse of unpackCompletion for the same row. Members are named here, so the order of the
// entries need not follow the struct.
void packCompletion(const CompareRow &r, CDrawTypeGraph &g, int row)
{
    using namespace completion;
    Set(g, {{Shifted(WriteByte, row), r.writeByte},
            {Shifted(SwitchPage, row), r.switchPage},
            {Shifted(WriteWord, row), r.writeWord},
            {Shifted(ByteReturn, row), r.byteReturn},
            {Shifted(WordReturn, row), r.wordReturn}});
    Set(g, {{Shifted(ByteValue, row), r.byteValue}, {Shifted(ByteAddress, row), r.byteAddr}});
    Set(g, {{Shifted(WordAddress, row), r.wordAddr}, {Shifted(Page, row), r.page}});
}
} // namespace

// Reads both completion rows even when comparing is switched off, so the dialog can show stored
// actions again once the user switches it on.
void UnpackAscii(const CDrawTypeGraph &g, CASCIIShuruXianshiDlg &dlg)
{
    using namespace ascii;
    auto &d = dlg.m_pageDisplay;
    auto &c = dlg.m_pageColor;
    auto &f = dlg.m_pageFont;
    auto &m = dlg.m_pageCompare;
    // A negative coordinate wraps in the cast, -5 becoming 4294967291. SetBox narrows it to int
    // again, which restores -5, and with a width of 100 the right edge comes out as 95.
    d.m_nX = unsigned(g.m_ptStart.x());
    d.m_nY = unsigned(g.m_ptStart.y());
    d.m_nWidth = BoxWidth(g);
    d.m_nHeight = BoxHeight(g);
    d.m_nRegAddr = unsigned(Get(g, Address));
    c.m_bSelShow = Get(g, SelShow);
    c.m_bFloat = Get(g, Float);
    f.m_nYDots = int(Get(g, YDots));
    f.m_nXDots = int(Get(g, XDots));
    f.m_nFontLib = int(Get(g, FontLib));
    d.m_nTextLength = unsigned(Get(g, TextLength));
    c.m_bSemi = Get(g, Semi);
    unpackInput(g, dlg.m_pageInput, KeyboardPage);
    m.m_bCompare = Get(g, Compare);
    d.m_bOwnSize = Get(g, OwnSize);
    d.m_nAlign = int(Get(g, Align));
    // Both rows are fetched through the same helper and then spread over the Corr and Wrong
    // members of the compare page; a new action needs a line in each of the two groups.
    const CompareRow ok = unpackCompletion(g, kCorrectRow), wrong = unpackCompletion(g, kWrongRow);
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
    c.m_clrBack = g.m_pColor[ColorBack];
    c.m_clrText = g.m_pColor[ColorText];
    c.m_clrSelBack = g.m_pColor[ColorSelBack];
    unpackName(g, dlg.m_pageName);
}

// Stores the dialog's pages in the record. Unlike the number kind, the input mode passes through
// unchanged in both directions, so it must not be complemented here.
void PackAscii(const CASCIIShuruXianshiDlg &dlg, CDrawTypeGraph &g)
{
    using namespace ascii;
    const auto &d = dlg.m_pageDisplay;
    const auto &c = dlg.m_pageColor;
    const auto &f = dlg.m_pageFont;
    const auto &m = dlg.m_pageCompare;
    const auto &in = dlg.m_pageInput;
    SetBox(g, d.m_nX, d.m_nY, d.m_nWidth, d.m_nHeight);
    // One dialog address feeds both fields, as in PackNumber, and UnpackAscii reads Address back.
    Set(g, WriteAddress, d.m_nRegAddr);
    Set(g, Address, d.m_nRegAddr);
    Set(g, {{SelShow, c.m_bSelShow}, {Float, c.m_bFloat}, {input::ReturnToPort, in.m_bReturnToPort}});
    Set(g, {{YDots, f.m_nYDots}, {XDots, f.m_nXDots}, {FontLib, f.m_nFontLib}, {TextLength, d.m_nTextLength}});
    Set(g, {{Semi, c.m_bSemi}});
    Set(g, {{input::Enabled, in.m_bInputEnabled},
            {input::DisplayMode, in.m_nDisplayMode},
            {input::InputMode, in.m_nInputMode},
            {input::DirectShow, in.m_bDirectShow},
            {Compare, m.m_bCompare},
            {OwnSize, d.m_bOwnSize}});
    Set(g, {{Align, d.m_nAlign}});
    Set(g, KeyboardPage, in.m_nKeyboardPage);
    // With comparing off the two rows are left untouched: a new record keeps its zeros, and an
    // edited one keeps its earlier actions. Values typed into the rows are therefore lost if the
    // user clears the compare flag before OK, while the previously stored ones come back at the
    // next edit.
    if (m.m_bCompare) {
        // Positional again: the page precedes the word address, matching CompareRow.
        packCompletion({m.m_bCorrWriteByte, m.m_bCorrSwitchPage, m.m_bCorrWriteWord, m.m_bCorrByteReturn,
                        m.m_bCorrWordReturn, m.m_nCorrByteAddr, m.m_nCorrByteValue, m.m_nCorrPage,
                        m.m_nCorrWordAddr},
                       g, kCorrectRow);
        packCompletion({m.m_bWrongWriteByte, m.m_bWrongSwitchPage, m.m_bWrongWriteWord, m.m_bWrongByteReturn,
                        m.m_bWrongWordReturn, m.m_nWrongByteAddr, m.m_nWrongByteValue, m.m_nWrongPage,
                        m.m_nWrongWordAddr},
                       g, kWrongRow);
    }
    g.m_pColor[ColorBack] = c.m_clrBack;
    g.m_pColor[ColorText] = c.m_clrText;
    g.m_pColor[ColorSelBack] = c.m_clrSelBack;
    SetControlName(g, dlg.m_pageName.m_strName);
}

// Gives a new widget the click position and a default name; the compare page and the rest stay as
// the dialog constructs them.
void PresetAscii(CASCIIShuruXianshiDlg &dlg, QPoint at)
{
    dlg.m_pageDisplay.m_nX = unsigned(at.x());
    dlg.m_pageDisplay.m_nY = unsigned(at.y());
    dlg.m_pageName.m_strName = QStringLiteral("ASCII输入与显示");
}

// ---- Time --------------------------------------------------------------------------------

void UnpackTime(const CDrawTypeGraph &g, CShijianXianshiDlg &dlg)
{
    using namespace timedisplay;
    // This kind has no control name page. Text slot 0 holds the time format instead, which is why
    // the slot is read into m_strFormat below.
    auto &p = dlg.m_pageGeneral;
    auto &f = dlg.m_pageFont;
    p.m_nX = g.m_ptStart.x();
    p.m_nY = g.m_ptStart.y();
    p.m_nHourFormat = int(Get(g, HourFormat));
    // Only the width is read, and the height is worked out from it: 16 dots wide gives 32 dots
    // high. PackTime accordingly writes XDots alone.
    f.m_nXDots = int(Get(g, XDots));
    f.m_nYDots = 2 * f.m_nXDots; // not stored: the height is twice the width
    f.m_nAsciiLib = int(Get(g, AsciiLib));
    // Reads through NonAsciiLibByte, whereas PackTime writes through NonAsciiLib. A change to one
    // of these layout fields has to keep the other in step.
    f.m_nNonAsciiLib = int(Get(g, NonAsciiLibByte));
    f.m_clrBack = g.m_pColor[ColorBack];
    f.m_clrText = g.m_pColor[ColorText];
    if (g.TextCount() > 0)
        p.m_strFormat = ControlName(g);
}

// Handles its text differently from the other kinds: SetControlName would replace the whole text
// storage, while this writes into the existing slot and leaves further slots and the bytes behind
// the cleared range alone.
void PackTime(const CShijianXianshiDlg &dlg, CDrawTypeGraph &g)
{
    using namespace timedisplay;
    const auto &p = dlg.m_pageGeneral;
    const auto &f = dlg.m_pageFont;
    g.m_ptStart = QPoint(p.m_nX, p.m_nY); // the end point follows at the next draw
    Set(g, {{HourFormat, p.m_nHourFormat}});
    Set(g, {{XDots, f.m_nXDots}, {AsciiLib, f.m_nAsciiLib}});
    Set(g, NonAsciiLib, f.m_nNonAsciiLib);
    g.m_pColor[ColorBack] = f.m_clrBack;
    g.m_pColor[ColorText] = f.m_clrText;
    // The format string goes into text slot 0 in place: length byte, bytes, and zero bytes up to
    // byte 25; a record without a text slot (a damaged file) gets one first.
    if (g.TextCount() < 1)
        g.SetSlotCounts(g.NameCount(), 1);
    // Yields the text in GBK with its byte count in front, limited to the size of a slot. A format
    // of five ASCII characters starts with a 5 followed by those five bytes.
    const QByteArray full = platform::gbk::lengthByteField(platform::gbk::fromUnicode(p.m_strFormat),
                                                           CDrawTypeGraph::kTextSlotSize);
    // Through unsigned char, because plain char may be signed and a length above 127 would then
    // turn negative and break the copy size.
    const int n = static_cast<unsigned char>(full[0]);
    // The non-const data() detaches a shared QByteArray first, so writing through the pointer
    // cannot alter another copy of the storage. Fetch it after SetSlotCounts, which may replace
    // that storage.
    char *slot = g.m_pTextSlots.data();
    // The extra byte is the length byte: n = 5 copies 6 bytes, slot[0] to slot[5].
    std::memcpy(slot, full.constData(), size_t(n) + 1);
    // For n = 5 this clears bytes 6 to 25, removing the tail of a longer earlier format. With n of
    // 25 or more the loop does not run.
    for (int i = n + 1; i <= 25; ++i)
        slot[i] = '\0';
}

// Sets the position only. There is no control name to preset, and the format shown is the one the
// dialog starts with.
void PresetTime(CShijianXianshiDlg &dlg, QPoint at)
{
    dlg.m_pageGeneral.m_nX = at.x();
    dlg.m_pageGeneral.m_nY = at.y();
}

// ---- Table -------------------------------------------------------------------------------

void UnpackTable(const CDrawTypeGraph &g, CLiebiaoShuruXianshiDlg &dlg)
{
    using namespace table;
    // The table's settings are spread over five pages: size and counts in general, addresses in
    // register, and the rest in font, color and input, with the name on a sixth.
    auto &p = dlg.m_pageGeneral;
    auto &r = dlg.m_pageRegister;
    auto &f = dlg.m_pageFont;
    auto &c = dlg.m_pageColor;
    p.m_nX = unsigned(g.m_ptStart.x());
    p.m_nY = unsigned(g.m_ptStart.y());
    p.m_nWidth = BoxWidth(g);
    p.m_nHeight = BoxHeight(g);
    r.m_nStringRegister = unsigned(Get(g, Address));
    f.m_nNonAsciiCharset = int(Get(g, NonAsciiCharset));
    c.m_bSelShow = Get(g, SelShow);
    c.m_bFloat = Get(g, Float);
    f.m_nFontHeight = int(Get(g, FontHeight));
    f.m_nAsciiLib = int(Get(g, AsciiLib));
    f.m_nNonAsciiLib = int(Get(g, NonAsciiLib));
    c.m_bSemi = Get(g, Semi);
    unpackInput(g, dlg.m_pageInput, KeyboardPage);
    // Row and column registers are separate from the string register above, which is the one
    // stored twice by PackTable.
    r.m_nRowRegister = unsigned(Get(g, RowRegister));
    r.m_nColumnRegister = unsigned(Get(g, ColumnRegister));
    p.m_bFixedHeader = Get(g, FixedHeader);
    f.m_nAlign = int(Get(g, Align));
    // Rows and Columns give the size of the whole table, ShownRows and ShownColumns the part on
    // display; the four are copied as they are, with no check here that the shown part fits the
    // whole.
    p.m_nRows = unsigned(Get(g, Rows));
    p.m_nColumns = unsigned(Get(g, Columns));
    p.m_nShownRows = unsigned(Get(g, ShownRows));
    p.m_nShownColumns = unsigned(Get(g, ShownColumns));
    c.m_clrBack = g.m_pColor[ColorBack];
    c.m_clrText = g.m_pColor[ColorText];
    c.m_clrSelBack = g.m_pColor[ColorSelBack];
    c.m_clrBorder = g.m_pColor[ColorBorder];
    unpackName(g, dlg.m_pageName);
}

// Stores the box, the registers, the table dimensions and the colors after OK; every value is
// taken from the dialog as it stands, so range limits have to be kept by the dialog pages.
void PackTable(const CLiebiaoShuruXianshiDlg &dlg, CDrawTypeGraph &g)
{
    using namespace table;
    const auto &p = dlg.m_pageGeneral;
    const auto &r = dlg.m_pageRegister;
    const auto &f = dlg.m_pageFont;
    const auto &c = dlg.m_pageColor;
    const auto &in = dlg.m_pageInput;
    SetBox(g, p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight);
    // Keeps the two address fields equal, since the dialog offers a single string register.
    Set(g, WriteAddress, r.m_nStringRegister);
    Set(g, Address, r.m_nStringRegister);
    Set(g, {{NonAsciiCharset, f.m_nNonAsciiCharset},
            {SelShow, c.m_bSelShow},
            {Float, c.m_bFloat},
            {input::ReturnToPort, in.m_bReturnToPort}});
    Set(g, {{FontHeight, f.m_nFontHeight},
            {AsciiLib, f.m_nAsciiLib},
            {NonAsciiLib, f.m_nNonAsciiLib},
            {ExtraByte, f.m_nExtraByte}});
    Set(g, {{Semi, c.m_bSemi}});
    Set(g, {{input::Enabled, in.m_bInputEnabled},
            {input::DisplayMode, in.m_nDisplayMode},
            {input::InputMode, in.m_nInputMode},
            {input::DirectShow, in.m_bDirectShow}});
    Set(g, {{ColumnRegister, r.m_nColumnRegister}, {RowRegister, r.m_nRowRegister}});
    Set(g, {{Align, f.m_nAlign}, {FixedHeader, p.m_bFixedHeader}});
    Set(g, {{Columns, p.m_nColumns}, {Rows, p.m_nRows}});
    Set(g, {{ShownColumns, p.m_nShownColumns}, {ShownRows, p.m_nShownRows}});
    Set(g, KeyboardPage, in.m_nKeyboardPage);
    g.m_pColor[ColorBack] = c.m_clrBack;
    g.m_pColor[ColorText] = c.m_clrText;
    g.m_pColor[ColorSelBack] = c.m_clrSelBack;
    g.m_pColor[ColorBorder] = c.m_clrBorder;
    // Comes last but does not depend on the lines above; it resets the text count to 1 and gives
    // the slot new storage.
    SetControlName(g, dlg.m_pageName.m_strName);
}

// Rows, columns and registers of a new table are those the dialog is constructed with; only the
// corner and the name are set here.
void PresetTable(CLiebiaoShuruXianshiDlg &dlg, QPoint at)
{
    dlg.m_pageGeneral.m_nX = unsigned(at.x());
    dlg.m_pageGeneral.m_nY = unsigned(at.y());
    dlg.m_pageName.m_strName = QStringLiteral("列表");
}

// ---- Dynamic text ------------------------------------------------------------------------

void UnpackDynamicText(const CDrawTypeGraph &g, CGBKShuruXianshiDlg &dlg)
{
    using namespace dynamictext;
    // Shares the shape of the ASCII kind without its compare page, and adds two font libraries, an
    // encoding and a spacing.
    auto &d = dlg.m_pageDisplay;
    auto &f = dlg.m_pageFont;
    auto &c = dlg.m_pageColor;
    d.m_nX = unsigned(g.m_ptStart.x());
    d.m_nY = unsigned(g.m_ptStart.y());
    d.m_nWidth = BoxWidth(g);
    d.m_nHeight = BoxHeight(g);
    d.m_nRegAddr = unsigned(Get(g, Address));
    // Carried through the dialog so that PackDynamicText can write it back; leaving it out would
    // let an edit overwrite the stored flag with the dialog's initial value.
    d.m_nExtraFlag = int(Get(g, ExtraFlag));
    f.m_nEncoding = int(Get(g, Encoding));
    c.m_bSelShow = Get(g, SelShow);
    c.m_bFloat = Get(g, Float);
    f.m_nFontHeight = int(Get(g, FontHeight));
    f.m_nAsciiLib = int(Get(g, AsciiLib));
    f.m_nNonAsciiLib = int(Get(g, NonAsciiLib));
    d.m_nTextLength = unsigned(Get(g, TextLength));
    d.m_nSpacing = unsigned(Get(g, Spacing));
    unpackInput(g, dlg.m_pageInput, KeyboardPage);
    d.m_bOwnSize = Get(g, OwnSize);
    d.m_nAlign = int(Get(g, Align));
    c.m_bSemi = Get(g, Semi);
    c.m_clrBack = g.m_pColor[ColorBack];
    c.m_clrText = g.m_pColor[ColorText];
    c.m_clrSelBack = g.m_pColor[ColorSelBack];
    unpackName(g, dlg.m_pageName);
}

// Counterpart of UnpackDynamicText. Since creation packs into a zeroed record, a field that is not
// set here would stay 0 in a new widget, whatever the dialog showed.
void PackDynamicText(const CGBKShuruXianshiDlg &dlg, CDrawTypeGraph &g)
{
    using namespace dynamictext;
    const auto &d = dlg.m_pageDisplay;
    const auto &f = dlg.m_pageFont;
    const auto &c = dlg.m_pageColor;
    const auto &in = dlg.m_pageInput;
    SetBox(g, d.m_nX, d.m_nY, d.m_nWidth, d.m_nHeight);
    // Same doubling as in the other input kinds: one register address, two fields.
    Set(g, WriteAddress, d.m_nRegAddr);
    Set(g, Address, d.m_nRegAddr);
    Set(g, {{ExtraFlag, d.m_nExtraFlag},
            {Encoding, f.m_nEncoding},
            {SelShow, c.m_bSelShow},
            {Float, c.m_bFloat},
            {input::ReturnToPort, in.m_bReturnToPort}});
    Set(g, {{FontHeight, f.m_nFontHeight},
            {AsciiLib, f.m_nAsciiLib},
            {NonAsciiLib, f.m_nNonAsciiLib},
            {TextLength, d.m_nTextLength}});
    Set(g, {{Spacing, d.m_nSpacing}});
    Set(g, {{input::Enabled, in.m_bInputEnabled},
            {input::DisplayMode, in.m_nDisplayMode},
            {input::InputMode, in.m_nInputMode},
            {input::DirectShow, in.m_bDirectShow},
            {OwnSize, d.m_bOwnSize}});
    Set(g, {{Align, d.m_nAlign}});
    Set(g, {{Semi, c.m_bSemi}});
    Set(g, KeyboardPage, in.m_nKeyboardPage);
    g.m_pColor[ColorBack] = c.m_clrBack;
    g.m_pColor[ColorText] = c.m_clrText;
    g.m_pColor[ColorSelBack] = c.m_clrSelBack;
    SetControlName(g, dlg.m_pageName.m_strName);
}

// Uses the click point as the top left corner; the size comes from the dialog's own initial width
// and height.
void PresetDynamicText(CGBKShuruXianshiDlg &dlg, QPoint at)
{
    dlg.m_pageDisplay.m_nX = unsigned(at.x());
    dlg.m_pageDisplay.m_nY = unsigned(at.y());
    dlg.m_pageName.m_strName = QStringLiteral("动态文本");
}

// ---- Pre-show box ------------------------------------------------------------------------

void UnpackPreshowBox(const CDrawTypeGraph &g, CYuxiankuangDlg &dlg)
{
    using namespace preshow;
    // No width or height is loaded, because the size of this box follows from its content and is
    // not something the user enters.
    auto &d = dlg.m_pageDisplay;
    auto &c = dlg.m_pageColor;
    d.m_nX = unsigned(g.m_ptStart.x());
    d.m_nY = unsigned(g.m_ptStart.y());
    // Mode and DisplayMode are two separate fields despite the similar names, and each has its own
    // member on the display page.
    d.m_nMode = int(Get(g, Mode));
    d.m_nFontHeight = int(Get(g, FontHeight));
    d.m_nAsciiLib = int(Get(g, AsciiLib));
    d.m_nNonAsciiLib = int(Get(g, NonAsciiLib));
    d.m_nLength = unsigned(Get(g, Length));
    d.m_nPinyinGap = unsigned(Get(g, PinyinGap));
    d.m_nCandGap = unsigned(Get(g, CandidateGap));
    d.m_nDisplayMode = int(Get(g, DisplayMode));
    c.m_bSemi = Get(g, Semi);
    c.m_clrBack = g.m_pColor[ColorBack];
    c.m_clrText = g.m_pColor[ColorText];
    unpackName(g, dlg.m_pageName);
}

// Moves only the start point. After an edit the end point is still the old one until the box is
// drawn, so code that runs in between must not rely on the record's size.
void PackPreshowBox(const CYuxiankuangDlg &dlg, CDrawTypeGraph &g)
{
    using namespace preshow;
    const auto &d = dlg.m_pageDisplay;
    const auto &c = dlg.m_pageColor;
    g.m_ptStart = QPoint(int(d.m_nX), int(d.m_nY)); // the end point follows at the next draw
    Set(g, {{Mode, d.m_nMode}});
    Set(g, {{FontHeight, d.m_nFontHeight},
            {AsciiLib, d.m_nAsciiLib},
            {NonAsciiLib, d.m_nNonAsciiLib},
            {Length, d.m_nLength}});
    Set(g, {{PinyinGap, d.m_nPinyinGap}, {CandidateGap, d.m_nCandGap}});
    Set(g, {{DisplayMode, d.m_nDisplayMode}});
    Set(g, {{Semi, c.m_bSemi}});
    g.m_pColor[ColorBack] = c.m_clrBack;
    g.m_pColor[ColorText] = c.m_clrText;
    SetControlName(g, dlg.m_pageName.m_strName);
}

// The position is the click point, handed over in the same unsigned form that UnpackPreshowBox
// uses.
void PresetPreshowBox(CYuxiankuangDlg &dlg, QPoint at)
{
    dlg.m_pageDisplay.m_nX = unsigned(at.x());
    dlg.m_pageDisplay.m_nY = unsigned(at.y());
    dlg.m_pageName.m_strName = QStringLiteral("预显框控件");
}

// ---- Text edit ---------------------------------------------------------------------------

void UnpackTextEdit(const CDrawTypeGraph &g, CWenbenBianjiDlg &dlg)
{
    using namespace textedit;
    // The text editor has no separate input page: its input flag and keyboard page sit on the font
    // page and come from the textedit layout, so unpackInput is not used.
    auto &p = dlg.m_pageGeneral;
    auto &r = dlg.m_pageRegister;
    auto &f = dlg.m_pageFont;
    auto &c = dlg.m_pageColor;
    p.m_nX = unsigned(g.m_ptStart.x());
    p.m_nY = unsigned(g.m_ptStart.y());
    c.m_bSemi = Get(g, Semi);
    f.m_nNonAsciiCharset = int(Get(g, NonAsciiCharset));
    c.m_bBorder = Get(g, Border);
    c.m_bSelShow = Get(g, SelShow);
    c.m_bFloat = Get(g, Float);
    f.m_nFontHeight = int(Get(g, FontHeight));
    f.m_nAsciiLib = int(Get(g, AsciiLib));
    f.m_nNonAsciiLib = int(Get(g, NonAsciiLib));
    f.m_bInputEnabled = Get(g, InputEnabled);
    f.m_nKeyboardPage = unsigned(Get(g, KeyboardPage));
    // Three related numbers: the string registers in use, the length of a line and the lines on a
    // page. They are stored independently, and nothing here derives one from another.
    p.m_nStringRegsUsed = unsigned(Get(g, StringRegsUsed));
    p.m_nLineLength = unsigned(Get(g, LineLength));
    p.m_nLinesPerPage = unsigned(Get(g, LinesPerPage));
    r.m_nRowRegister = unsigned(Get(g, RowRegister));
    r.m_nStringRegister = unsigned(Get(g, StringRegister));
    f.m_nLineSpacing = unsigned(Get(g, LineSpacing));
    c.m_clrBack = g.m_pColor[ColorBack];
    c.m_clrText = g.m_pColor[ColorText];
    c.m_clrSelBack = g.m_pColor[ColorSelBack];
    c.m_clrBorder = g.m_pColor[ColorBorder];
    unpackName(g, dlg.m_pageName);
}

// Like the pre-show box, this writes the start corner but no size. The casts to int bring back a
// negative coordinate that was wrapped by the unsigned cast when unpacking.
void PackTextEdit(const CWenbenBianjiDlg &dlg, CDrawTypeGraph &g)
{
    using namespace textedit;
    const auto &p = dlg.m_pageGeneral;
    const auto &r = dlg.m_pageRegister;
    const auto &f = dlg.m_pageFont;
    const auto &c = dlg.m_pageColor;
    g.m_ptStart = QPoint(int(p.m_nX), int(p.m_nY)); // the end point follows at the next draw
    Set(g, {{Semi, c.m_bSemi},
            {NonAsciiCharset, f.m_nNonAsciiCharset},
            {Border, c.m_bBorder},
            {SelShow, c.m_bSelShow},
            {Float, c.m_bFloat}});
    Set(g, {{FontHeight, f.m_nFontHeight}, {AsciiLib, f.m_nAsciiLib}, {NonAsciiLib, f.m_nNonAsciiLib}});
    Set(g, {{InputEnabled, f.m_bInputEnabled}, {KeyboardPage, f.m_nKeyboardPage}});
    Set(g, {{StringRegsUsed, p.m_nStringRegsUsed}, {LineLength, p.m_nLineLength}, {LinesPerPage, p.m_nLinesPerPage}});
    // Here the string register is written to one field only, unlike the kinds that keep a
    // WriteAddress beside Address.
    Set(g, {{RowRegister, r.m_nRowRegister}, {StringRegister, r.m_nStringRegister}});
    Set(g, {{LineSpacing, f.m_nLineSpacing}});
    g.m_pColor[ColorBack] = c.m_clrBack;
    g.m_pColor[ColorText] = c.m_clrText;
    g.m_pColor[ColorSelBack] = c.m_clrSelBack;
    g.m_pColor[ColorBorder] = c.m_clrBorder;
    SetControlName(g, dlg.m_pageName.m_strName);
}

// Sets corner and name for a new editor; lines, registers and fonts start from the dialog's
// initial values.
void PresetTextEdit(CWenbenBianjiDlg &dlg, QPoint at)
{
    dlg.m_pageGeneral.m_nX = unsigned(at.x());
    dlg.m_pageGeneral.m_nY = unsigned(at.y());
    dlg.m_pageName.m_strName = QStringLiteral("文本编辑框");
}

// ---- Registration ------------------------------------------------------------------------

namespace
{
// Adapts the plain functions above to MakeHandlers, whose preset and unpack steps also receive a
// WidgetContext. The text kinds do not need it, so the lambdas drop it, and pack already has the
// right signature. The function pointers are captured by value, as the handlers outlive this call.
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

// Each kind constant appears twice: as the key in the registry and as the kind written into new
// records. The two must match, or a created widget would later be edited through another kind's
// dialog.
void RegisterTextKinds()
{
    RegisterWidgetKind(KIND_NUMBER,
                       handlers<CShuzhiShuruXianshiDlg>(KIND_NUMBER, PresetNumber, UnpackNumber, PackNumber));
    RegisterWidgetKind(KIND_ASCII,
                       handlers<CASCIIShuruXianshiDlg>(KIND_ASCII, PresetAscii, UnpackAscii, PackAscii));
    // The final true marks a kind whose pack sets only the start point. Creation then puts the end
    // at start + (10, 10): clicked at (50, 60) but moved to (200, 100) in the dialog, the record
    // ends at (210, 110), where otherwise it would keep (60, 70).
    RegisterWidgetKind(KIND_TIME,
                       handlers<CShijianXianshiDlg>(KIND_TIME, PresetTime, UnpackTime, PackTime, true));
    RegisterWidgetKind(KIND_TABLE,
                       handlers<CLiebiaoShuruXianshiDlg>(KIND_TABLE, PresetTable, UnpackTable, PackTable));
    RegisterWidgetKind(KIND_DYNAMIC_TEXT, handlers<CGBKShuruXianshiDlg>(KIND_DYNAMIC_TEXT, PresetDynamicText,
                                                                        UnpackDynamicText, PackDynamicText));
    // Content sized too, because PackPreshowBox never touches the end point.
    RegisterWidgetKind(KIND_PRESHOW_BOX, handlers<CYuxiankuangDlg>(KIND_PRESHOW_BOX, PresetPreshowBox,
                                                                   UnpackPreshowBox, PackPreshowBox, true));
    RegisterWidgetKind(KIND_TEXT_EDIT, handlers<CWenbenBianjiDlg>(KIND_TEXT_EDIT, PresetTextEdit,
                                                                  UnpackTextEdit, PackTextEdit, true));
}

} // namespace editor
