#pragma once
// The checks of the number dialog's "确定", apart from the widgets: the digit rules by register
// and display type, the limits by register type and signedness, and the complemented input mode.

#include "props/text/propertycheck.h"

namespace props::sheet {

enum class ShuzhiField { X, Y, Width, Height, Total, Decimals, KeyboardPage, Address, Upper, Lower, Count };

// Register types and the hexadecimal display type.
enum { RegBit = 0, RegByte = 1, RegWord = 2, RegDword = 3, RegFloat = 4 };
constexpr int kDisplayHex = 3;

struct ShuzhiOk {
    QString name, x, y, width, height, total, decimals, fontLib, fontHeight, fontWidth, keyboardPage, address, upper,
        lower;
    int registerType = RegByte; // R
    int dataType = 0;           // T
    bool inputEnabled = false;

    QString m_strName;
    int m_nX = 0, m_nY = 0;
    unsigned m_nWidth = 100, m_nHeight = 50, m_nTotalDigits = 4, m_nDecimals = 0;
    bool m_bLeadingZero = false;
    int m_nFontLib = 0, m_nFontHeight = 16, m_nFontWidth = 0;
    unsigned m_nKeyboardPage = 0, m_nAddress = 0;
    int m_nUpperLimit = 127, m_nLowerLimit = 0;
    int m_nInputMode = 0;
};

std::optional<Failure> CheckShuzhi(ShuzhiOk &ok);

} // namespace props::sheet
