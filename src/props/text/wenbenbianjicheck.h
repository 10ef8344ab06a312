/*
 * Defines the data passed between the text edit dialog and its check, so that the rules can run
 * without any window.
 */
#pragma once
// The checks of the text edit dialog's "确定", apart from the widgets.

#include "props/text/propertycheck.h"

namespace props::sheet {

// The values index the edits that CWenbenBianjiDlg::OnOK lists for ShowFailure, so both must keep
// the same order.
enum class WenbenBianjiField {
    X, Y, StringRegsUsed, LineLength, LinesPerPage, LineSpacing, KeyboardPage, RowRegister, StringRegister, Count
};

struct WenbenBianjiOk {
    QString name, x, y, stringRegsUsed, lineLength, linesPerPage, lineSpacing, keyboardPage, rowRegister,
        stringRegister, nonAsciiLib, asciiLib, fontHeight;

    // Holds the pages' present values on entry and the accepted ones on return.
    QString m_strName;
    unsigned m_nX = 0, m_nY = 0, m_nStringRegsUsed = 2, m_nLineLength = 10, m_nLinesPerPage = 5, m_nLineSpacing = 0,
             m_nKeyboardPage = 0, m_nRowRegister = 0, m_nStringRegister = 0;
    int m_nNonAsciiLib = 1, m_nAsciiLib = 0, m_nFontHeight = 16;
};

std::optional<Failure> CheckWenbenBianji(WenbenBianjiOk &ok, const SeriesLimits &limits);

} // namespace props::sheet
