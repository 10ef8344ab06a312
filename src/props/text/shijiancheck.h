#pragma once
// The checks of the time dialog's "确定", apart from the widgets, and the rule that decides from
// the format whether Chinese characters are shown.

#include "props/text/propertycheck.h"

namespace props::sheet {

enum class ShijianField { X, Y, Format, Count };

struct ShijianOk {
    QString x, y, format, asciiLib, xDots, nonAsciiLib;
    bool needNonAscii = false;

    int m_nX = 0, m_nY = 0;
    QString m_strFormat = QStringLiteral("Y-M-D H:F:S W");
    int m_nAsciiLib = 0, m_nXDots = 8, m_nNonAsciiLib = 1;
};

std::optional<Failure> CheckShijian(ShijianOk &ok);

// A format with a GBK character (a byte of 0xA0 or above) or the code X needs a Chinese font.
bool formatNeedsChinese(const QString &format);

} // namespace props::sheet
