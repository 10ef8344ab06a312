/*
 * Defines the structure that carries the table dialog's texts and values through the check, so the
 * rules can run without any widget.
 */
#pragma once
// The checks of the table dialog's "确定", apart from the widgets.

#include "props/text/propertycheck.h"

namespace props::sheet {

// The values travel as int with a failure, and the dialog lists its edits in this same order; add
// or move both together.
enum class LiebiaoField {
    X, Y, Width, Height, Rows, Columns, ShownRows, ShownColumns, RowRegister, ColumnRegister, StringRegister,
    KeyboardPage, Count
};

// The texts are input. The m_ members start with the pages' current values and receive the
// converted ones, so a value that is not converted survives.
struct LiebiaoOk {
    QString name, x, y, width, height, rows, columns, shownRows, shownColumns, rowRegister, columnRegister,
        stringRegister, nonAsciiLib, asciiLib, fontHeight, keyboardPage;
    int charsetIndex = -1; // selection of the charset list (-1: none)
    bool inputEnabled = false;

    QString m_strName;
    unsigned m_nX = 0, m_nY = 0, m_nWidth = 100, m_nHeight = 100, m_nRows = 3, m_nColumns = 2, m_nShownRows = 3,
             m_nShownColumns = 2;
    unsigned m_nRowRegister = 0, m_nColumnRegister = 0, m_nStringRegister = 0;
    int m_nNonAsciiLib = 1, m_nAsciiLib = 0, m_nFontHeight = 16, m_nNonAsciiCharset = 0;
    unsigned m_nKeyboardPage = 0;
};

constexpr unsigned kMaxTableCells = 2048;

std::optional<Failure> CheckLiebiao(LiebiaoOk &ok, const SeriesLimits &limits);

} // namespace props::sheet
