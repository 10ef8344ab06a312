#pragma once
// The checks of the ASCII text dialog's "确定", apart from the widgets: the texts of the fields,
// the switches that decide which fields are tested, and the members as they are stored.

#include "props/text/propertycheck.h"

namespace props::sheet {

enum class ASCIIField {
    X, Y, Width, Height, TextLength, RegAddr, KeyboardPage,
    CorrByteAddr, CorrByteValue, CorrPage, CorrWordAddr,
    WrongByteAddr, WrongByteValue, WrongPage, WrongWordAddr,
    Count
};

struct ASCIIShuruXianshiOk {
    // Texts of the controls.
    QString name, x, y, width, height, textLength, fontLib, xDots, yDots, regAddr, keyboardPage;
    QString corrByteAddr, corrByteValue, corrPage, corrWordAddr;
    QString wrongByteAddr, wrongByteValue, wrongPage, wrongWordAddr;
    // Switches.
    bool inputEnabled = false;
    int displayMode = 0;
    bool corrWriteByte = false, corrSwitchPage = false, corrWriteWord = false;
    bool wrongWriteByte = false, wrongSwitchPage = false, wrongWriteWord = false;
    // Members, stored as they are read.
    QString m_strName;
    unsigned m_nX = 0, m_nY = 0, m_nWidth = 100, m_nHeight = 50, m_nTextLength = 10;
    int m_nFontLib = 0, m_nXDots = 8, m_nYDots = 16;
    unsigned m_nRegAddr = 0, m_nKeyboardPage = 0;
    unsigned m_nCorrByteAddr = 0, m_nCorrByteValue = 0, m_nCorrPage = 0, m_nCorrWordAddr = 0;
    unsigned m_nWrongByteAddr = 0, m_nWrongByteValue = 0, m_nWrongPage = 0, m_nWrongWordAddr = 0;
};

std::optional<Failure> CheckASCIIShuruXianshi(ASCIIShuruXianshiOk &ok, const SeriesLimits &limits);

// Highest address of a count of registers (0 when there are none).
inline unsigned highestOf(unsigned count) { return count ? count - 1 : 0; }
// "起始对应字符串寄存器地址范围0x0000-0x%1！" for the highest start a block of string registers
// may have.
inline QString startRangeMessage(unsigned highestStart)
{
    return QStringLiteral("起始对应字符串寄存器地址范围0x0000-0x%1！").arg(highestStart, 4, 16, QLatin1Char('0'));
}

} // namespace props::sheet
