#pragma once
// The checks of the pre-show box dialog's "确定", apart from the widgets.

#include "props/text/propertycheck.h"

namespace props::sheet {

enum class YuxiankuangField { X, Y, PinyinGap, CandGap, Length, Count };

struct YuxiankuangOk {
    QString name, x, y, pinyinGap, candGap, nonAsciiLib, asciiLib, fontHeight, length;
    int mode = 0;
    QString m_strName;
    unsigned m_nX = 0, m_nY = 0, m_nPinyinGap = 5, m_nCandGap = 5, m_nLength = 5;
    int m_nNonAsciiLib = 1, m_nAsciiLib = 0, m_nFontHeight = 16;
};

std::optional<Failure> CheckYuxiankuang(YuxiankuangOk &ok, const SeriesLimits &limits);

} // namespace props::sheet
