/*
 * Turns button records into screen commands. Each encoder starts with the code and corners, writes
 * its fields in a fixed order and ends with the control number. On the way it registers state
 * pictures and, except for keys, checks the register address and lists registers. Only then does
 * it decide whether the command is kept, so a button that is left out has still had these effects
 * on the context.
 */
#include "compiler/encoders.h"

#include "app/drawtypegraph.h"
#include "app/layoutbuttons.h"
#include "compiler/encodecommon.h"
#include "compiler/picturetable.h"

namespace compiler {

using namespace layout;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

bool pressEffect(const CDrawTypeGraph &r) { return Get(r, button::Press); }

// The four bytes of state pictures: FF FF FF FF for an invisible button, otherwise the picture
// numbers of the states in order, FF FF in place of a missing second state.
void putStatePictures(CommandBuffer &b, EncodeContext &ctx, const CDrawTypeGraph &r, int states)
{
    // Returning here means an invisible button adds no pictures to the table and gets no report
    // about missing picture names.
    if (!Get(r, statepictures::Visible)) {
        b.U16(0xFFFF);
        b.U16(0xFFFF);
        return;
    }
    const unsigned semi = unsigned(Get(r, statepictures::Semi));
    // State k takes its picture from name slot k; an empty slot is reported as an error and
    // contributes kNoPicture.
    for (int k = 0; k < states; ++k)
        b.U16(RegisterStatePicture(ctx, r, k, semi, PictureTable::kReuse));
    // Fills the second place so that the fields after the pictures keep their position in the
    // command.
    if (states < 2)
        b.U16(0xFFFF);
}

// Without a press effect the second name slot is never read, so leaving it empty is not reported
// as a lost picture.
int pressStates(const CDrawTypeGraph &r) { return pressEffect(r) ? 2 : 1; }

// The start of every button command: 1B 1B LEN code and the corners.
CommandBuffer begin(uint8_t code, const CDrawTypeGraph &r, const EncodeContext &ctx)
{
    CommandBuffer b(code);
    // The command carries the transformed device corners, while the picture size is taken from the
    // record's own box.
    PutCorners(b, TransformPoints(r, ctx.settings));
    return b;
}

// A popup function on a popup page is an error, on any other page with the touch screen off a
// warning.
EncodeResult popupChecked(EncodeContext &ctx, const CDrawTypeGraph &r, bool popup, const char *error,
                          const char *warning, QByteArray command)
{
    // The page type is tested first, so a popup function on a popup page gives one error and no
    // additional warning when the touch screen is off as well.
    if (popup && ctx.page.pageType == 1)
        return LeaveOutWithError(ctx, r, error, std::move(command));
    if (popup && ctx.touchOff)
        return LeaveOutWithWarning(ctx, r, warning, std::move(command));
    return {std::move(command), true};
}

} // namespace

EncodeResult EncodeBitButton(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const unsigned function = unsigned(Get(r, bitbutton::Function)); // 3: open a popup page
    const uint32_t a = uint32_t(Get(r, bitbutton::Address));
    CommandBuffer b = begin(CodeBitButton, r, ctx);
    CheckRegisterAddress(ctx, r, RegBit, a);
    b.U16(a);
    // Only a popup button without a press effect has a single picture. The other functions use two
    // even when the press effect is off, so pressStates does not fit here.
    putStatePictures(b, ctx, r, function == 3 && !pressEffect(r) ? 1 : 2);
    b.U8(unsigned(Get(r, bitbutton::Mode)));
    b.U8(unsigned(Get(r, bitbutton::Flags)));
    b.U16(Get(r, bitbutton::PopupPage));
    b.U16(ControlNumber(r));

    // Listed before the popup check, so the register appears in the listing even when the command
    // is left out.
    ListBitRegister(ctx, r, a, u("位按钮 "));
    return popupChecked(ctx, r, function == 3, "1>error: 画面%d 位按钮 %s 弹出画面不可再有弹出画面功能！\r\n",
                        "1>warning: 画面%d 位按钮 %s 没有弹出画面功能：工程触摸功能不使能！\r\n", b.Finish());
}

EncodeResult EncodeWordButton(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const unsigned function = unsigned(Get(r, wordbutton::Function)); // 2: open a popup page
    // Decides both the kind of address check and how the address is listed further down.
    const bool byteData = Get(r, wordbutton::DataType) <= 1; // unsigned or signed 8 bits
    const uint32_t a = uint32_t(Get(r, wordbutton::Address));
    CommandBuffer b = begin(CodeWordButton, r, ctx);
    CheckRegisterAddress(ctx, r, byteData ? RegByte : RegWord, a);
    b.U16(a);
    putStatePictures(b, ctx, r, pressStates(r));
    b.U16(Get(r, wordbutton::Step));
    b.U16(Get(r, wordbutton::Min));
    b.U16(Get(r, wordbutton::Max));
    b.U8(unsigned(Get(r, wordbutton::Mode)));
    b.U8(unsigned(Get(r, wordbutton::Flags)));
    b.U16(Get(r, wordbutton::PopupPage));
    PutU32(b, uint32_t(Get(r, wordbutton::Values)));
    b.U16(ControlNumber(r));

    // The listing works in byte addresses: a byte register is listed as it stands, while word 100
    // is listed as 200. The command itself keeps the unscaled address in both cases.
    if (byteData)
        ListRegister(ctx, r, "", a, u("字按钮 字节寄存器 "));
    else
        ListRegister(ctx, r, "", 2 * a, u("字按钮 字寄存器 "));
    return popupChecked(ctx, r, function == 2, "1>error: 画面%d 字按钮 %s 弹出画面不可再有弹出画面功能！\r\n",
                        "1>warning: 画面%d 字按钮 %s 没有弹出画面功能：工程触摸功能不使能！\r\n", b.Finish());
}

EncodeResult EncodeFunctionButton(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    using namespace functionbutton;
    const unsigned code = unsigned(Get(r, Code));
    const uint32_t a = uint32_t(Get(r, WordAddress));
    CommandBuffer b = begin(CodeFunctionButton, r, ctx);
    CheckRegisterAddress(ctx, r, RegWord, a);
    b.U16(a);
    putStatePictures(b, ctx, r, pressStates(r));
    b.U16(Get(r, Page));
    b.U8(unsigned(Get(r, Mode)));
    b.U8(unsigned(Get(r, Flags)));
    b.U8(code);
    b.Skip(1);
    b.U16(Get(r, StartAddress));
    b.U16(Get(r, EndAddress));
    // The completion fields go into the command for every function code; the code only decides
    // below which registers are listed.
    b.U8(unsigned(Get(r, Shifted(completion::Actions, kCompletionRow))));
    b.U8(unsigned(Get(r, Shifted(completion::ByteValue, kCompletionRow))));
    b.U16(Get(r, Shifted(completion::ByteAddress, kCompletionRow)));
    b.U16(Get(r, Shifted(completion::Page, kCompletionRow)));
    b.U16(Get(r, Shifted(completion::WordAddress, kCompletionRow)));
    b.U16(ControlNumber(r));

    // Code 0 lists the word address when writing it is enabled, and codes 1, 2 and 8 to 11 list
    // their completion writes. Other codes list nothing, although their address was still checked
    // and written.
    if (code == 0) {
        if (Get(r, WriteWord))
            ListRegister(ctx, r, "", 2 * a, u("功能按钮打开画面写入地址 字寄存器 "));
    } else if (code == 1 || code == 2 || (code >= 8 && code <= 11)) {
        if (Get(r, Shifted(completion::WriteByte, kCompletionRow)))
            ListRegister(ctx, r, "_OKB", uint32_t(Get(r, Shifted(completion::ByteAddress, kCompletionRow))),
                         u("功能按钮完成写变量 字节寄存器 "));
        // Independent of the byte write above, so one button can list both; the suffixes _OKB and
        // _OKH tell the two entries apart. The word address is doubled into a byte address, so
        // word 50 is listed as 100.
        if (Get(r, Shifted(completion::WriteWord, kCompletionRow)))
            ListRegister(ctx, r, "_OKH", uint32_t(2 * Get(r, Shifted(completion::WordAddress, kCompletionRow))),
                         u("功能按钮完成写画面 字寄存器 "));
    }
    // Applies to every function code, unlike the bit and word buttons, which are left out for this
    // reason only when they open a popup page.
    if (ctx.touchOff)
        return LeaveOutWithWarning(ctx, r, "1>warning: 画面%d 功能按钮 %s 无法实现功能：工程触摸功能不使能！\r\n",
                                   b.Finish());
    return {b.Finish(), true};
}

EncodeResult EncodeKey(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    CommandBuffer b = begin(CodeKey, r, ctx);
    b.U16(Get(r, key::ValueWord));
    putStatePictures(b, ctx, r, pressStates(r));
    b.U16(Get(r, key::Page));
    b.U8(unsigned(Get(r, key::Mode)));
    b.Skip(1);
    b.U16(ControlNumber(r));

    // Tested before the touch setting, so a key on a page of type 0 counts as an error and not as
    // a warning.
    if (ctx.page.pageType == 0)
        return LeaveOutWithError(ctx, r, "1>error: 画面%d 按键 %s 普通画面不能添加！\r\n", b.Finish());
    if (ctx.touchOff)
        return LeaveOutWithWarning(ctx, r, "1>warning: 画面%d 按键 %s 无操作功能：工程触摸功能不使能！\r\n", b.Finish());
    return {b.Finish(), true};
}

} // namespace compiler
