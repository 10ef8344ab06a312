/*
 * Reads the texts typed into the property dialogs, converts them to numbers and tests them against
 * fixed ranges, register limits and picture lists. Each dialog check starts with the name, goes on
 * through position and size to its own fields, and returns at the first failure, so the order of
 * the tests decides which message the user sees. The value structs are input as well as output:
 * the caller must set flags, styles, modes and register types beforehand, because they select
 * which texts are read and which range applies. Small helpers for names, boxes, addresses and
 * signed values are shared by the checks, and nothing but constant messages is kept between calls.
 */
#include "props/buttons/buttonchecks.h"

#include "platform/gbk.h"
#include "props/text/propertycheck.h"

#include <limits>

namespace props::buttons
{

namespace
{

// The messages taken from the sheet functions are copied once during static initialisation, so a
// later change in what those functions return does not reach them.
const QString kNameEmpty = sheet::msgNameEmpty();
const QString kNameLong = sheet::msgNameTooLong();
const QString kXY = sheet::msgPosition();
const QString kSize = sheet::msgSize();
const QString kPage = sheet::msgPage();
const QString kWriteAddressEmpty = QStringLiteral("写入地址不能为空！");
const QString kRegisterAddressEmpty = sheet::msgAddressEmpty();
const QString kHex16 = QStringLiteral("请填写在0x0000-0xFFFF范围的十六进制数！");
const QString kPictures = QStringLiteral("请将图片添加完整！");
const QString kS8 = QStringLiteral("请填写-128~127之间的整数！");
const QString kS16 = QStringLiteral("请填写-32768~32767之间的整数！");
const QString k1to255 = QStringLiteral("请填写1-255之间的正整数！");

// Range failures use the default and move the focus to the field. Bad names, empty addresses and
// missing pictures pass false.
CheckFailure fail(const QString &message, int field, bool focus = true)
{
    return {message, field, focus};
}

// Decimal fields compared as unsigned numbers: a negative entry fails every range.
bool unsignedOutside(int32_t value, uint32_t lo, uint32_t hi)
{
    // The cast wraps, so -1 becomes 4294967295 and lies above a hi of 65535.
    const uint32_t u = uint32_t(value);
    return u < lo || u > hi;
}

// Both bounds are inclusive. The 64-bit parameters take any 32-bit value, signed or unsigned,
// without wrapping.
bool signedOutside(int64_t value, int64_t lo, int64_t hi)
{
    return value < lo || value > hi;
}

} // namespace

CheckResult checkName(const QString &text, QString *name, int field)
{
    if (text.isEmpty())
        return fail(kNameEmpty, field, false);
    // The limit counts GBK bytes, not characters: a Chinese character takes two, so ten of them
    // fill 20 bytes. Unlike the numeric fields, the name is written only after both tests pass, so
    // a refused text leaves the old one in place.
    if (platform::gbk::byteLength(text) > sheet::kMaxNameBytes)
        return fail(kNameLong, field, false);
    *name = text;
    return std::nullopt;
}

unsigned buttonStateCount(int style, bool press)
{
    // Zero makes picturesComplete succeed whatever the list holds, so an invisible button can be
    // accepted with no pictures.
    if (style == StyleInvisible)
        return 0;
    return press ? 2 : 1;
}

unsigned bitButtonStateCount(int style, int function, bool press)
{
    if (style == StyleInvisible)
        return 0;
    // The condition groups as (function == BitPopup && !press). A popup without press effect gives
    // 1, a popup with it gives 2, and other functions give 2 whatever press is.
    return function == BitPopup && !press ? 1 : 2;
}

bool picturesComplete(const QStringList &rows, unsigned n)
{
    if (n == 0)
        return true;
    // This test must come before the loop, which indexes rows up to n - 1.
    if (unsigned(rows.size()) < n)
        return false;
    // Rows past the first n are ignored: with n = 1 the list {"a", ""} is complete, with n = 2 it
    // is not.
    for (unsigned i = 0; i < n; ++i)
        if (rows[int(i)].isEmpty())
            return false;
    return true;
}

namespace
{

// X, Y (0..65535) then width and height (1..65535), all read as unsigned numbers.
template <class V>
CheckResult checkBox(const QString &x, const QString &y, const QString &w, const QString &h, V *v, int fx,
                     int fy, int fw, int fh)
{
    // Works for any value struct that has these four members. As an unsigned number -1 is
    // 4294967295, so the upper test alone also refuses negative entries.
    v->m_nX = unsigned(sheet::atoiText(x));
    if (v->m_nX > 65535)
        return fail(kXY, fx);
    v->m_nY = unsigned(sheet::atoiText(y));
    if (v->m_nY > 65535)
        return fail(kXY, fy);
    // A size of 0 is refused here, while a position of 0 is accepted, hence the separate message.
    v->m_nWidth = unsigned(sheet::atoiText(w));
    if (unsignedOutside(int32_t(v->m_nWidth), 1, 65535))
        return fail(kSize, fw);
    v->m_nHeight = unsigned(sheet::atoiText(h));
    if (unsignedOutside(int32_t(v->m_nHeight), 1, 65535))
        return fail(kSize, fh);
    return std::nullopt;
}

// A 16-bit register address: empty is refused without moving the focus.
CheckResult checkAddress16(const QString &text, unsigned *address, int field, const QString &emptyMessage)
{
    // Empty text is caught before the conversion so that it gets the caller's own message instead
    // of being treated as a number.
    if (text.isEmpty())
        return fail(emptyMessage, field, false);
    *address = sheet::strtoulHex(text);
    // FFFF passes and 10000 fails. The converted value is already stored by then, so the caller's
    // member changes even on failure.
    if (*address > 0xFFFF)
        return fail(kHex16, field);
    return std::nullopt;
}

// A signed value of an S8 or S16 register.
CheckResult checkSigned(const QString &text, int32_t *value, bool s8, int field,
                        const QString &s16Message = kS16)
{
    *value = sheet::atoiText(text);
    // The s8 flag picks both the range and the message: 200 fails for an 8-bit register and passes
    // for a 16-bit one. The caller's s16Message replaces only the 16-bit text.
    if (s8 ? signedOutside(*value, -128, 127) : signedOutside(*value, -32768, 32767))
        return fail(s8 ? kS8 : s16Message, field);
    return std::nullopt;
}

} // namespace

// Bit button ----------------------------------------------------------------------------

CheckResult checkWeiAnniu(const WeiAnniuTexts &t, const QStringList &pictures, QString *name,
                          WeiAnniuWaixingValues *v)
{
    // A CheckResult is true when it holds a failure, so this pattern, used throughout, hands the
    // helper's failure on unchanged and continues when there is none.
    if (auto f = checkName(t.name, name, WeiName))
        return f;
    if (auto f = checkBox(t.x, t.y, t.width, t.height, v, WeiX, WeiY, WeiWidth, WeiHeight))
        return f;
    // The page is stored for every function but tested only for the popup function, so an unused
    // page number never blocks the dialog.
    v->m_nPopupPage = unsigned(sheet::atoiText(t.popupPage));
    if (v->m_nFunction == BitPopup && v->m_nPopupPage > 1023)
        return fail(kPage, WeiPopupPage);
    if (auto f = checkAddress16(t.address, &v->m_nAddress, WeiAddress, kWriteAddressEmpty))
        return f;
    // Style, function and press flag are read from v, so they must be set before the call.
    if (!picturesComplete(pictures, bitButtonStateCount(v->m_nStyle, v->m_nFunction, v->m_bPress)))
        return fail(kPictures, WeiStates, false);
    return std::nullopt;
}

// Word button ---------------------------------------------------------------------------

int32_t dataTypeLow(int dataType)
{
    // Types 1 and 3 are the signed 8-bit and 16-bit ranges. Anything else, including an unknown
    // type, starts at 0.
    switch (dataType) {
    case 1:
        return -128;
    case 3:
        return -32768;
    default:
        return 0;
    }
}

// Must use the same type codes as dataTypeLow, since outsideDataType combines the two. An unknown
// type falls back to 0..255, like type 0.
int32_t dataTypeHigh(int dataType)
{
    switch (dataType) {
    case 1:
        return 127;
    case 2:
        return 65535;
    case 3:
        return 32767;
    default:
        return 255;
    }
}

// The limits are written out as text here, so a change to dataTypeLow or dataTypeHigh has to be
// repeated in these labels. The second label starts at Min because the maximum is bounded below by
// the entered minimum, not by the type.
std::array<QString, 4> dataTypeLabels(int dataType)
{
    switch (dataType) {
    case 1:
        return {QStringLiteral("[-128, 127]"), QStringLiteral("[Min, 127]"), QStringLiteral("[-128, 127]"),
                QStringLiteral("[-128, 127]")};
    case 2:
        return {QStringLiteral("[0, 65535]"), QStringLiteral("[Min, 65535]"), QStringLiteral("[0, 65535]"),
                QStringLiteral("[0, 65535]")};
    case 3:
        return {QStringLiteral("[-32768, 32767]"), QStringLiteral("[Min, 32767]"),
                QStringLiteral("[-32768, 32767]"), QStringLiteral("[-32768, 32767]")};
    default:
        return {QStringLiteral("[0, 255]"), QStringLiteral("[Min,255]"), QStringLiteral("[0, 255]"),
                QStringLiteral("[0, 255]")};
    }
}

namespace
{

// The message must name the same range that outsideDataType tests for this type, so the two
// switches change together.
QString dataTypeRangeMessage(int dataType)
{
    switch (dataType) {
    case 1:
        return QStringLiteral("请填写-128-127之间的整数！");
    case 2:
        return QStringLiteral("请填写0-65535之间的正整数！");
    case 3:
        return QStringLiteral("请填写-32768-32767之间的整数！");
    default:
        return QStringLiteral("请填写0-255之间的正整数！");
    }
}

// Used for the maximum field only, whose lower bound is the minimum the user entered.
QString dataTypeMaxMessage(int dataType)
{
    switch (dataType) {
    case 1:
        return QStringLiteral("请填写Min-127之间的整数！");
    case 2:
        return QStringLiteral("请填写Min-65535之间的正整数！");
    case 3:
        return QStringLiteral("请填写Min-32767之间的整数！");
    default:
        return QStringLiteral("请填写Min-255之间的正整数！");
    }
}

bool outsideDataType(int64_t value, int dataType)
{
    // Both ends of the type's range are allowed: type 1 accepts -128 and 127 and refuses 128.
    return signedOutside(value, dataTypeLow(dataType), dataTypeHigh(dataType));
}

} // namespace

CheckResult checkZiAnniu(const ZiAnniuTexts &t, const QStringList &pictures, QString *name,
                         ZiAnniuYibanGongnengValues *look, ZiAnniuYibanFanweiValues *fn)
{
    if (auto f = checkName(t.name, name, ZiName))
        return f;
    if (auto f = checkBox(t.x, t.y, t.width, t.height, look, ZiX, ZiY, ZiWidth, ZiHeight))
        return f;
    if (auto f = checkAddress16(t.address, &look->m_nAddress, ZiAddress, kWriteAddressEmpty))
        return f;
    // The data type comes from look and must be set before the call. It governs the step, minimum,
    // maximum, press value and release value below.
    const int type = look->m_nDataType;
    const bool eightBit = type == 0 || type == 1;
    switch (fn->m_nFunction) {
    case WordIncrement:
    case WordDecrement:
        fn->m_nStep = unsigned(sheet::atoiText(t.step));
        // A step of 0 is refused for both widths. With an 8-bit type 256 fails, with a 16-bit type
        // it passes and the limit is 65535.
        if (eightBit ? fn->m_nStep < 1 || fn->m_nStep > 255 : fn->m_nStep < 1 || fn->m_nStep > 65535)
            return fail(eightBit ? k1to255 : kSize, ZiStep);
        // Both limits are stored before either is tested, so the maximum is updated even when the
        // minimum is refused.
        fn->m_nMin = sheet::atoiText(t.min);
        fn->m_nMax = sheet::atoiText(t.max);
        if (outsideDataType(fn->m_nMin, type))
            return fail(dataTypeRangeMessage(type), ZiMin);
        // Comparing with the minimum is enough for the lower side, because the minimum has already
        // been found inside the type's range. For type 1 with a minimum of -10, a maximum of -20
        // fails, -10 passes and 128 fails.
        if (fn->m_nMax < fn->m_nMin || fn->m_nMax > dataTypeHigh(type))
            return fail(dataTypeMaxMessage(type), ZiMax);
        break;
    case WordPopup:
        fn->m_nPopupPage = unsigned(sheet::atoiText(t.popupPage));
        if (fn->m_nPopupPage > 1023)
            return fail(kPage, ZiPopupPage);
        break;
    case WordFixed:
        fn->m_nPressValue = int64_t(sheet::atoiText(t.pressValue));
        if (outsideDataType(fn->m_nPressValue, type))
            return fail(dataTypeRangeMessage(type), ZiPressValue);
        break;
    // Other functions have no fields of their own, so their texts are neither read nor tested.
    default:
        break;
    }
    // The release value does not depend on the function: it is read whenever the flag is set,
    // after the function's own fields.
    if (fn->m_bRelease) {
        fn->m_nReleaseValue = sheet::atoiText(t.releaseValue);
        if (outsideDataType(fn->m_nReleaseValue, type))
            return fail(dataTypeRangeMessage(type), ZiReleaseValue);
    }
    // Pictures are tested last, so a wrong number is reported before a missing picture.
    if (!picturesComplete(pictures, buttonStateCount(look->m_nStyle, look->m_bPress)))
        return fail(kPictures, ZiStates, false);
    return std::nullopt;
}

// Function button -----------------------------------------------------------------------

namespace
{

// A hexadecimal field that must not be empty and must not exceed top (top may be -1 when
// the project has no registers, so that nothing passes).
CheckResult checkHexUpTo(const QString &text, unsigned *value, int64_t top, int field,
                         const QString &emptyMessage, const QString &rangeMessage)
{
    if (text.isEmpty())
        return fail(emptyMessage, field, false);
    *value = sheet::strtoulHex(text);
    // The comparison is done in signed 64 bits so that a top of -1 refuses even 0. In unsigned
    // arithmetic -1 would become the largest value and let everything through.
    if (int64_t(*value) > top)
        return fail(rangeMessage, field);
    return std::nullopt;
}

// Shared by the send-back and save pages, whose value structs are both passed as CompletionValues.
// Only the parts whose flags are set are read; the rest keep their old values.
CheckResult checkCompletion(const CompletionTexts &t, const RegisterLimits &limits, CompletionValues *c)
{
    // Widened to a signed type so that with no variable registers vb - 1 gives -1 instead of
    // wrapping to 4294967295.
    const int64_t vb = limits.varRegBytes;
    if (c->m_bWriteByte) {
        if (auto f = checkHexUpTo(t.byteAddress, &c->m_nByteAddress, vb - 1, GnByteAddress,
                                  QStringLiteral("完成后写入字节寄存器不能为空！"),
                                  QStringLiteral("完成后写入字节寄存器地址超范围！")))
            return f;
        // The value is read as hexadecimal, so FF is the largest entry accepted and 100 is
        // refused.
        if (auto f = checkHexUpTo(t.byteValue, &c->m_nByteValue, 0xFF, GnByteValue,
                                  QStringLiteral("完成后写入字节寄存器值不能为空！"),
                                  QStringLiteral("完成后写入字节寄存器值超范围！")))
            return f;
    }
    if (c->m_bSwitchPage) {
        c->m_nPage = unsigned(sheet::atoiText(t.page));
        if (c->m_nPage > 1023)
            return fail(kPage, GnSwitchPage);
        // The word write belongs to the page switch, so its flag has no effect when m_bSwitchPage
        // is off.
        if (c->m_bWriteWord) {
            // The limit counts 16-bit words, two bytes each: 1024 bytes give a top of 1024 / 2 - 1
            // = 511, or 0x1FF. With 0 or 1 byte the top is -1 and no address passes.
            if (auto f = checkHexUpTo(t.wordAddress, &c->m_nWordAddress, vb / 2 - 1, GnSwitchWordAddress,
                                      kWriteAddressEmpty, QStringLiteral("换画面写入寄存器地址超范围！")))
                return f;
        }
    }
    return std::nullopt;
}

} // namespace

CheckResult checkGongnengAnniu(const GongnengAnniuTexts &t, const QStringList &pictures,
                               const RegisterLimits &limits, int function, QString *name,
                               GongnengAnniuYibanValues *general, GongnengAnniuGongnengHuamianValues *open,
                               GongnengAnniuGongnengHuichuanValues *sendBack,
                               GongnengAnniuGongnengBaocunValues *save)
{
    if (auto f = checkName(t.name, name, GnName))
        return f;
    if (auto f = checkBox(t.x, t.y, t.width, t.height, general, GnX, GnY, GnWidth, GnHeight))
        return f;
    // Here the pictures are tested before the function's parameters, so a missing picture is
    // reported ahead of a wrong page or address.
    if (!picturesComplete(pictures, buttonStateCount(general->m_nStyle, general->m_bPress)))
        return fail(kPictures, GnStates, false);
    switch (function) {
    case FnOpenPage:
        open->m_nPage = unsigned(sheet::atoiText(t.openPage));
        if (open->m_nPage > 1023)
            return fail(kPage, GnOpenPage);
        if (open->m_bWriteWord) {
            if (auto f = checkAddress16(t.openWordAddress, &open->m_nWordAddress, GnOpenWordAddress,
                                        kWriteAddressEmpty))
                return f;
        } else {
            // With the word write off, the address is still kept but not range-tested, and empty
            // text is stored as 0 instead of being refused.
            open->m_nWordAddress = t.openWordAddress.isEmpty() ? 0 : sheet::strtoulHex(t.openWordAddress);
        }
        break;
    case FnSendVariables:
    case FnSendStrings: {
        // Both texts are tested for being empty before either is converted, so an empty end
        // address is reported ahead of a start address out of range.
        if (t.start.isEmpty())
            return fail(QStringLiteral("起始地址不能为空！"), GnStart, false);
        if (t.end.isEmpty())
            return fail(QStringLiteral("终止地址不能为空！"), GnEnd, false);
        // Variables are addressed by byte and strings by register, so the top is the matching
        // count less one. The cast comes before the subtraction so that a count of 0 gives -1 and
        // refuses every address.
        const int64_t top = function == FnSendVariables ? int64_t(limits.varRegBytes) - 1
                                                        : int64_t(limits.stringRegCount) - 1;
        sendBack->m_nStartAddress = sheet::strtoulHex(t.start);
        sendBack->m_nEndAddress = sheet::strtoulHex(t.end);
        if (int64_t(sendBack->m_nStartAddress) > top)
            return fail(QStringLiteral("起始地址超范围！"), GnStart);
        // The start has already passed, so this completes start <= end <= top. Equal addresses are
        // accepted and send a single one.
        if (sendBack->m_nEndAddress < sendBack->m_nStartAddress || int64_t(sendBack->m_nEndAddress) > top)
            return fail(QStringLiteral("终止地址超范围！"), GnEnd);
        if (auto f = checkCompletion(t.sendBack, limits, sendBack))
            return f;
        break;
    }
    // The four save functions have no range of their own and differ in nothing here, so only the
    // completion fields are checked.
    case FnSaveAll:
    case FnSaveSystem:
    case FnSaveVariables:
    case FnSaveStrings:
        if (auto f = checkCompletion(t.save, limits, save))
            return f;
        break;
    default:
        break;
    }
    return std::nullopt;
}

// Key -----------------------------------------------------------------------------------

CheckResult checkAnjianAnniu(const AnjianAnniuTexts &t, const QStringList &pictures, QString *name,
                             AnjianAnniuYibanGongnengValues *v)
{
    if (auto f = checkName(t.name, name, KeyName))
        return f;
    if (auto f = checkBox(t.x, t.y, t.width, t.height, v, KeyX, KeyY, KeyWidth, KeyHeight))
        return f;
    // The key value follows the rules of a 16-bit address, hexadecimal from 0 to FFFF, with its
    // own message when empty.
    if (auto f = checkAddress16(t.keyValue, &v->m_nKeyValue, KeyValue, QStringLiteral("键值不能为空！")))
        return f;
    // The page is stored in any case, but its range matters only when the key switches pages.
    v->m_nPage = unsigned(sheet::atoiText(t.page));
    if (v->m_bSwitch && v->m_nPage > 1023)
        return fail(kPage, KeyPage);
    if (!picturesComplete(pictures, buttonStateCount(v->m_nStyle, v->m_bPress)))
        return fail(kPictures, KeyStates, false);
    return std::nullopt;
}

// Picture switch ------------------------------------------------------------------------

CheckResult checkTupianQiehuan(const TupianQiehuanTexts &t, const QStringList &pictures, unsigned capacity,
                               QString *name, TupianQiehuanYibanValues *general,
                               TupianQiehuanJicunqiValues *read, TupianQihuanZidongValues *timed)
{
    if (auto f = checkName(t.name, name, TqName))
        return f;
    // Position and size are tested here instead of in checkBox because the size may be skipped
    // and, when it is read, 0 is accepted.
    general->m_nX = sheet::atoiText(t.x);
    if (signedOutside(general->m_nX, 0, 65535))
        return fail(kXY, TqX);
    general->m_nY = sheet::atoiText(t.y);
    if (signedOutside(general->m_nY, 0, 65535))
        return fail(kXY, TqY);
    // With the same-size flag set, the width and height texts are not read and the members keep
    // their earlier values.
    if (!general->m_bSameSize) {
        general->m_nWidth = unsigned(sheet::atoiText(t.width));
        if (general->m_nWidth > 65535)
            return fail(kXY, TqWidth);
        general->m_nHeight = unsigned(sheet::atoiText(t.height));
        if (general->m_nHeight > 65535)
            return fail(kXY, TqHeight);
    }
    const bool timedMode = general->m_nMode != 0;
    // The reference makes the count land in the struct of the active mode, leaving the other
    // mode's count as it was.
    unsigned &count = timedMode ? timed->m_nStateCount : read->m_nStateCount;
    count = unsigned(sheet::atoiText(timedMode ? t.timedStateCount : t.readStateCount));
    // With a capacity of 10, entries 2 to 10 pass. A capacity below 2 refuses every count.
    if (count < 2 || count > capacity)
        return fail(QStringLiteral("请填写2-%1之间的正整数！").arg(capacity), TqStateCount);
    const unsigned n = count;
    // The list may hold more rows than the count; only the first n must have a picture.
    if (!picturesComplete(pictures, n))
        return fail(kPictures, TqStates, false);
    if (timedMode) {
        timed->m_nTime = unsigned(sheet::atoiText(t.time));
        if (timed->m_nTime < 1 || timed->m_nTime > 255)
            return fail(k1to255, TqTime);
        // The play count is read only in play mode 1; otherwise the stored count stays as it was.
        if (timed->m_nPlayMode == 1) {
            timed->m_nPlayCount = unsigned(sheet::atoiText(t.playCount));
            if (timed->m_nPlayCount < 1 || timed->m_nPlayCount > 65535)
                return fail(kSize, TqPlayCount);
        }
        // Without register control the check is finished, and the control address, values and
        // states keep what they held.
        if (!timed->m_bControl)
            return std::nullopt;
        if (auto f = checkAddress16(t.ctrlAddress, &timed->m_nCtrlAddress, TqCtrlAddress, kWriteAddressEmpty))
            return f;
        const int type = timed->m_nCtrlRegType;
        // Applies the range of the control register's type to both the start and the stop value.
        // The return type is spelled out because the branches return a CheckFailure and
        // std::nullopt, from which the compiler could not deduce one type.
        const auto checkValue = [type](const QString &text, int32_t *value, int field) -> CheckResult {
            *value = sheet::atoiText(text);
            if (type == SwitchBit && signedOutside(*value, 0, 1))
                return fail(QStringLiteral("请填写0~1之间的整数！"), field);
            if (type == SwitchByte && signedOutside(*value, -128, 127))
                return fail(kS8, field);
            if (type == SwitchWord && signedOutside(*value, -32768, 32767))
                return fail(kS16, field);
            return std::nullopt;
        };
        if (auto f = checkValue(t.startValue, &timed->m_nStartValue, TqStartValue))
            return f;
        if (auto f = checkValue(t.stopValue, &timed->m_nStopValue, TqStopValue))
            return f;
        if (!timed->m_bFixedStates)
            return std::nullopt;
        // States are numbered from 0, so a count of 5 allows 0 to 4. The earlier count test
        // guarantees n >= 2, so n - 1 cannot wrap.
        const QString stateMessage = QStringLiteral("请填写0~%1之间的整数！").arg(n - 1);
        timed->m_nStartState = unsigned(sheet::atoiText(t.startState));
        if (timed->m_nStartState > n - 1)
            return fail(stateMessage, TqStartState);
        timed->m_nStopState = unsigned(sheet::atoiText(t.stopState));
        if (timed->m_nStopState > n - 1)
            return fail(stateMessage, TqStopState);
        // Timed mode ends here, so the read mode's address and limits below are neither read nor
        // changed.
        return std::nullopt;
    }
    if (auto f = checkAddress16(t.address, &read->m_nAddress, TqAddress, kWriteAddressEmpty))
        return f;
    // For a bit register both limits are stored without a range test.
    if (read->m_nRegType == SwitchBit) {
        read->m_nLower = sheet::atoiText(t.lower);
        read->m_nUpper = sheet::atoiText(t.upper);
        return std::nullopt;
    }
    // A byte register limits both values to -128..127; the remaining types use the 16-bit range.
    const bool s8 = read->m_nRegType == SwitchByte;
    if (auto f = checkSigned(t.lower, &read->m_nLower, s8, TqLower))
        return f;
    if (auto f = checkSigned(t.upper, &read->m_nUpper, s8, TqUpper))
        return f;
    return std::nullopt;
}

// Pointer -------------------------------------------------------------------------------

CheckResult checkZhizhen(const ZhizhenTexts &t, const QStringList &pictures, QString *name,
                         ZhizhenYibanWaixingValues *g, ZhizhenJicunqiValues *reg)
{
    if (auto f = checkName(t.name, name, ZzName))
        return f;
    g->m_nX = sheet::atoiText(t.x);
    if (signedOutside(g->m_nX, 0, 65535))
        return fail(kXY, ZzX);
    g->m_nY = sheet::atoiText(t.y);
    if (signedOutside(g->m_nY, 0, 65535))
        return fail(kXY, ZzY);
    // When the size is read, 0 is accepted, unlike in checkBox.
    if (!g->m_bSameSize) {
        g->m_nWidth = unsigned(sheet::atoiText(t.width));
        if (g->m_nWidth > 65535)
            return fail(kXY, ZzWidth);
        g->m_nHeight = unsigned(sheet::atoiText(t.height));
        if (g->m_nHeight > 65535)
            return fail(kXY, ZzHeight);
    }
    g->m_nCentreX = unsigned(sheet::atoiText(t.centreX));
    if (g->m_nCentreX > 65535)
        return fail(kXY, ZzCentreX);
    g->m_nCentreY = unsigned(sheet::atoiText(t.centreY));
    if (g->m_nCentreY > 65535)
        return fail(kXY, ZzCentreY);
    // Register type 0 selects the 8-bit range for both the start and the end value.
    const bool s8 = reg->m_nRegType == 0;
    // Same range as kS16 but a different wording, used by this dialog for its 16-bit values only.
    const QString s16 = QStringLiteral("请填写-32768-32767之间的整数！");
    if (auto f = checkSigned(t.startValue, &g->m_nStartValue, s8, ZzStartValue, s16))
        return f;
    g->m_nStartAngle = sheet::atoiText(t.startAngle);
    // The start stops at 359 while the end may reach 360, so even the highest start angle leaves
    // room for a larger end angle.
    if (signedOutside(g->m_nStartAngle, -360, 359))
        return fail(QStringLiteral("请填写-360-359之间的整数！"), ZzStartAngle);
    g->m_nAngleStep = unsigned(sheet::atoiText(t.angleStep));
    if (g->m_nAngleStep < 1 || g->m_nAngleStep > 360)
        return fail(QStringLiteral("请填写1-360之间的正整数！"), ZzAngleStep);
    if (auto f = checkSigned(t.endValue, &g->m_nEndValue, s8, ZzEndValue, s16))
        return f;
    g->m_nEndAngle = sheet::atoiText(t.endAngle);
    if (signedOutside(g->m_nEndAngle, -360, 360))
        return fail(QStringLiteral("请填写-360-360之间的整数！"), ZzEndAngle);
    // Compared only once both angles are in range. Equal angles fail: a start of 90 needs an end
    // of at least 91.
    if (g->m_nEndAngle <= g->m_nStartAngle)
        return fail(QStringLiteral("终止角度应大于起始角度！"), ZzEndAngle);
    if (auto f = checkAddress16(t.address, &reg->m_nAddress, ZzAddress, kWriteAddressEmpty))
        return f;
    // Only the first row counts for a pointer. The list is tested for being empty first because
    // first() must not be called on an empty list.
    if (pictures.isEmpty() || pictures.first().isEmpty())
        return fail(kPictures, ZzPicture, false);
    return std::nullopt;
}

// Progress bar --------------------------------------------------------------------------

CheckResult checkZhuzhuangTu(const ZhuzhuangTuTexts &t, const QStringList &pictures, QString *name,
                             ZhuzhuangTuYibanGongnengValues *fn, ZhuzhuangtuYibanWaixingValues *look)
{
    if (auto f = checkName(t.name, name, BarName))
        return f;
    fn->m_nX = sheet::atoiText(t.x);
    // The unsigned comparison refuses a negative position as too large: -1 is seen as 4294967295.
    if (unsignedOutside(fn->m_nX, 0, 65535))
        return fail(kXY, BarX);
    fn->m_nY = sheet::atoiText(t.y);
    if (unsignedOutside(fn->m_nY, 0, 65535))
        return fail(kXY, BarY);
    fn->m_nWidth = unsigned(sheet::atoiText(t.width));
    if (fn->m_nWidth < 1 || fn->m_nWidth > 65535)
        return fail(kSize, BarWidth);
    fn->m_nHeight = unsigned(sheet::atoiText(t.height));
    if (fn->m_nHeight < 1 || fn->m_nHeight > 65535)
        return fail(kSize, BarHeight);
    if (auto f = checkAddress16(t.address, &fn->m_nAddress, BarAddress, kRegisterAddressEmpty))
        return f;
    // Register type 0 means the 8-bit range for both bar limits.
    const bool s8 = fn->m_nRegType == 0;
    if (auto f = checkSigned(t.lower, &fn->m_nLower, s8, BarLower))
        return f;
    if (auto f = checkSigned(t.upper, &fn->m_nUpper, s8, BarUpper))
        return f;
    look->m_nOffset = unsigned(sheet::atoiText(t.offset));
    if (look->m_nOffset > 255)
        return fail(QStringLiteral("请填写0-255之间的正整数！"), BarOffset);
    // Pictures are needed only in the picture style, and then just the first row must be filled.
    if (look->m_nStyle == BarPicture && (pictures.isEmpty() || pictures.first().isEmpty()))
        return fail(kPictures, BarPictures, false);
    return std::nullopt;
}

// Waveform ------------------------------------------------------------------------------

CheckResult saveWaveChannel(const QString &intervalText, const WaveTongdaoValues &shown,
                            WaveChannelSettings *block)
{
    // The open flag is saved before the interval is tested, so it changes even when the interval
    // is then refused.
    block->m_bOpen = shown.m_bOpen;
    if (!shown.m_bOpen)
        return std::nullopt;
    // Held in a local variable, so a refused interval leaves the block's interval, sample bits and
    // colour as they were. A negative entry becomes a huge unsigned number and fails the upper
    // limit.
    const unsigned interval = unsigned(sheet::atoiText(intervalText));
    if (interval < 1 || interval > 255)
        return fail(k1to255, WaveInterval);
    block->m_nInterval = interval;
    block->m_nSampleBits = shown.m_nSampleBits;
    block->m_crWave = shown.m_crWave;
    return std::nullopt;
}

CheckResult checkWave(const WaveTexts &t, QString *name, WaveYibanValues *v)
{
    if (auto f = checkName(t.name, name, WaveName))
        return f;
    if (auto f = checkBox(t.x, t.y, t.width, t.height, v, WaveX, WaveY, WaveWidth, WaveHeight))
        return f;
    v->m_nXSpacing = unsigned(sheet::atoiText(t.xSpacing));
    // Both grid spacings accept 1 to 255; 0 is refused.
    if (v->m_nXSpacing < 1 || v->m_nXSpacing > 255)
        return fail(k1to255, WaveXSpacing);
    v->m_nYSpacing = unsigned(sheet::atoiText(t.ySpacing));
    if (v->m_nYSpacing < 1 || v->m_nYSpacing > 255)
        return fail(k1to255, WaveYSpacing);
    return std::nullopt;
}

// QR code -------------------------------------------------------------------------------

CheckResult checkQRCode(const QRCodeTexts &t, unsigned stringRegCount, QString *name,
                        QRCodeWaixingValues *look, QRCodeJicunqiValues *reg)
{
    if (auto f = checkName(t.name, name, QrName))
        return f;
    look->m_nX = sheet::atoiText(t.x);
    if (signedOutside(look->m_nX, 0, 65535))
        return fail(kXY, QrX);
    look->m_nY = sheet::atoiText(t.y);
    if (signedOutside(look->m_nY, 0, 65535))
        return fail(kXY, QrY);
    look->m_nSide = sheet::atoiText(t.side);
    if (signedOutside(look->m_nSide, 21, 65535))
        return fail(QStringLiteral("请填写21-65535之间的正整数！"), QrSide);
    if (t.address.isEmpty())
        return fail(kRegisterAddressEmpty, QrAddress, false);
    // Hexadecimal input above 7FFFFFFF turns negative in the signed member, which is why the test
    // below also looks for values under 0.
    reg->m_nAddress = int32_t(sheet::strtoulHex(t.address));
    // Shows the highest allowed address as at least four lower-case hexadecimal digits: 127
    // appears as 0x007f.
    const auto addressMessage = [](int64_t top) {
        return QStringLiteral("请填写在0x0000-0x%1范围的十六进制数！")
            .arg(uint32_t(top), 4, 16, QLatin1Char('0'));
    };
    // This first test asks only whether the starting register exists. The count is read
    // afterwards, and the address is then tested again with it.
    if (reg->m_nAddress < 0 || int64_t(reg->m_nAddress) >= int64_t(stringRegCount))
        return fail(addressMessage(int64_t(stringRegCount) - 1), QrAddress);
    reg->m_nCount = sheet::atoiText(t.count);
    if (signedOutside(reg->m_nCount, 1, 3))
        return fail(QStringLiteral("请填写1-3之间的正整数！"), QrCount);
    // The registers used must all exist: the last one is the address plus the count less one,
    // the bound the hint line beside the address shows.
    const int64_t top = int64_t(stringRegCount) - reg->m_nCount;
    // With 128 registers and a count of 3 the top is 125: address 125 uses 125, 126 and 127, while
    // 126 fails. If the count exceeds the number of registers, top is negative and every address
    // fails.
    if (int64_t(reg->m_nAddress) > top)
        return fail(addressMessage(top), QrAddress);
    return std::nullopt;
}

} // namespace props::buttons
