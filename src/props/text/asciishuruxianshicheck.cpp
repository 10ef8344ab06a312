/*
 * Turns the dialog's texts into numbers without touching a widget, and gives up early if the
 * general fields or the register address fail. Results go straight into the members of the passed
 * struct, so a failed run can leave some of them updated. Both outcomes of the password comparison
 * run through checkSide. The returned value is empty when the tested fields are valid.
 */
#include "props/text/asciishuruxianshicheck.h"

namespace props::sheet {

namespace {

// A scoped enum does not convert to int by itself; the number is also the index into the dialog's
// list of widgets.
int f(ASCIIField field) { return int(field); }

// Bundles one outcome's fields as references into the caller's struct, so it must not outlive the
// call. It is filled by position, and a swap of two fields of the same type would compile
// unnoticed.
struct CompareSide {
    const char16_t *side; // "正确" or "错误"
    bool writeByte, switchPage, writeWord;
    const QString &byteAddr, &byteValue, &page, &wordAddr;
    unsigned &mByteAddr, &mByteValue, &mPage, &mWordAddr;
    ASCIIField fByteAddr, fByteValue, fPage, fWordAddr;
};

void checkSide(Checks &c, const CompareSide &s, const SeriesLimits &limits)
{
    const QString side = QString::fromUtf16(s.side);
    if (s.writeByte) {
        if (s.byteAddr.isEmpty())
            c.fail(QStringLiteral("对比%1后写入字节寄存器不能为空！").arg(side));
        c.hexAtMost(s.byteAddr, s.mByteAddr, highestOf(limits.varRegBytes),
                    QStringLiteral("对比%1后写入字节寄存器地址超范围！").arg(side), f(s.fByteAddr));
        // The ok() test keeps an empty value from being reported on top of an address failure.
        if (c.ok() && s.byteValue.isEmpty())
            c.fail(QStringLiteral("对比%1后写入字节寄存器值不能为空！").arg(side));
        c.hexAtMost(s.byteValue, s.mByteValue, 0xFF, QStringLiteral("对比%1后写入字节寄存器值超范围！").arg(side),
                    f(s.fByteValue));
    }
    if (s.switchPage) {
        c.unsignedIn(s.page, s.mPage, 0, 1023, QStringLiteral("对比%1换画面编号请填写0-1023之间的正整数！").arg(side),
                     f(s.fPage));
        if (s.writeWord) {
            if (c.ok() && s.wordAddr.isEmpty())
                c.fail(QStringLiteral("对比%1换画面写入地址不能为空！").arg(side));
            c.hexAtMost(s.wordAddr, s.mWordAddr, highestOf(limits.varRegBytes / 2),
                        QStringLiteral("对比%1换画面写入寄存器地址超范围！").arg(side), f(s.fWordAddr));
        }
    }
}

} // namespace

std::optional<Failure> CheckASCIIShuruXianshi(ASCIIShuruXianshiOk &o, const SeriesLimits &limits)
{
    Checks c;
    c.name(o.name, o.m_strName);
    c.unsignedIn(o.x, o.m_nX, 0, 65535, msgPosition(), f(ASCIIField::X));
    c.unsignedIn(o.y, o.m_nY, 0, 65535, msgPosition(), f(ASCIIField::Y));
    c.unsignedIn(o.width, o.m_nWidth, 1, 65535, msgSize(), f(ASCIIField::Width));
    c.unsignedIn(o.height, o.m_nHeight, 1, 65535, msgSize(), f(ASCIIField::Height));
    c.unsignedIn(o.textLength, o.m_nTextLength, 1, limits.stringRegLength, msgTextLength(limits.stringRegLength),
                 f(ASCIIField::TextLength));
    if (!c.ok())
        return c.failure();
    o.m_nFontLib = fontLibNumber(o.fontLib);
    o.m_nXDots = atoiText(o.xDots);
    o.m_nYDots = atoiText(o.yDots);
    // The count becomes a top address: 128 registers allow 0x0000 to 0x007F.
    c.address(o.regAddr, o.m_nRegAddr, highestOf(limits.stringRegCount), msgAddressEmpty(),
              msgAddressRange(highestOf(limits.stringRegCount)), f(ASCIIField::RegAddr));
    if (!c.ok())
        return c.failure();
    // Stored even when input is off, but then not tested, so a number in a disabled edit cannot
    // block OK.
    o.m_nKeyboardPage = atoiUnsigned(o.keyboardPage);
    if (o.inputEnabled)
        c.require(o.m_nKeyboardPage <= 1023, msgPage(), f(ASCIIField::KeyboardPage));
    // Mode 1 is password display; in the other mode the compare members keep the values they came
    // with.
    if (c.ok() && o.displayMode == 1) {
        checkSide(c,
                  {u"正确", o.corrWriteByte, o.corrSwitchPage, o.corrWriteWord, o.corrByteAddr, o.corrByteValue,
                   o.corrPage, o.corrWordAddr, o.m_nCorrByteAddr, o.m_nCorrByteValue, o.m_nCorrPage,
                   o.m_nCorrWordAddr, ASCIIField::CorrByteAddr, ASCIIField::CorrByteValue, ASCIIField::CorrPage,
                   ASCIIField::CorrWordAddr},
                  limits);
        checkSide(c,
                  {u"错误", o.wrongWriteByte, o.wrongSwitchPage, o.wrongWriteWord, o.wrongByteAddr, o.wrongByteValue,
                   o.wrongPage, o.wrongWordAddr, o.m_nWrongByteAddr, o.m_nWrongByteValue, o.m_nWrongPage,
                   o.m_nWrongWordAddr, ASCIIField::WrongByteAddr, ASCIIField::WrongByteValue,
                   ASCIIField::WrongPage, ASCIIField::WrongWordAddr},
                  limits);
    }
    return c.failure();
}

} // namespace props::sheet
