#pragma once
// The checks of the dynamic text dialog's "确定", apart from the widgets.

#include "props/text/propertycheck.h"

namespace props::sheet {

enum class GBKField { X, Y, Width, Height, RegAddr, TextLength, Spacing, KeyboardPage, Count };

struct GBKOk {
    QString name, x, y, width, height, regAddr, textLength, spacing, nonAsciiLib, asciiLib, fontHeight,
        keyboardPage;
    int encodingIndex = -1; // selected index of the encoding list (-1: none)
    bool inputEnabled = false;

    QString m_strName;
    unsigned m_nX = 0, m_nY = 0, m_nWidth = 100, m_nHeight = 50, m_nRegAddr = 0, m_nTextLength = 10, m_nSpacing = 0;
    int m_nNonAsciiLib = 1, m_nAsciiLib = 0, m_nFontHeight = 16, m_nEncoding = 0;
    unsigned m_nKeyboardPage = 0;
};

std::optional<Failure> CheckGBK(GBKOk &ok, const SeriesLimits &limits);

} // namespace props::sheet
