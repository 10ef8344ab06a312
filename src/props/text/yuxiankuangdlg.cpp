/*
 * Assembles the three pages and handles confirmation. OnOK copies the edit texts and current
 * members into a YuxiankuangOk, lets CheckYuxiankuang parse them, copies the results back, and
 * then either reports the failure or ends the dialog.
 */
#include "props/text/yuxiankuangdlg.h"

#include <QComboBox>
#include <QLineEdit>

using namespace props::sheet;

CYuxiankuangDlg::CYuxiankuangDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("预显框"), parent)
{
    // The order must match the Tab enum, because setOpeningTab gets TabDisplay, which is 1.
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageDisplay, QStringLiteral("显示"));
    addPage(&m_pageColor, QStringLiteral("颜色"));
    setOpeningTab(TabDisplay);
}

void CYuxiankuangDlg::OnOK()
{
    CYuxiankuangYibanDlg &d = m_pageDisplay;
    YuxiankuangOk o;
    o.name = m_pageName.nameEdit()->text();
    o.x = d.m_editX->text();
    o.y = d.m_editY->text();
    o.pinyinGap = d.m_editPinyinGap->text();
    o.candGap = d.m_editCandGap->text();
    o.nonAsciiLib = comboText(d.m_comboNonAscii);
    o.asciiLib = comboText(d.m_comboAscii);
    o.fontHeight = comboText(d.m_comboHeight);
    o.length = d.m_editLength->text();
    o.mode = d.m_nMode;
    // The check may stop early, so the current values go in first; otherwise the copy back would
    // overwrite unreached fields with the struct's defaults.
    o.m_strName = m_pageName.m_strName;
    o.m_nX = d.m_nX, o.m_nY = d.m_nY, o.m_nPinyinGap = d.m_nPinyinGap, o.m_nCandGap = d.m_nCandGap;
    o.m_nLength = d.m_nLength, o.m_nNonAsciiLib = d.m_nNonAsciiLib, o.m_nAsciiLib = d.m_nAsciiLib;
    o.m_nFontHeight = d.m_nFontHeight;

    const auto failure = CheckYuxiankuang(o, SeriesLimits::current());

    // Done before the failure is looked at, so values stored ahead of a failure remain in the
    // pages.
    m_pageName.m_strName = o.m_strName;
    d.m_nX = o.m_nX, d.m_nY = o.m_nY, d.m_nPinyinGap = o.m_nPinyinGap, d.m_nCandGap = o.m_nCandGap;
    d.m_nLength = o.m_nLength, d.m_nNonAsciiLib = o.m_nNonAsciiLib, d.m_nAsciiLib = o.m_nAsciiLib;
    d.m_nFontHeight = o.m_nFontHeight;
    if (failure) {
        // Same order as YuxiankuangField: CandGap is 3 and m_editCandGap is at index 3.
        ShowFailure(*failure, {d.m_editX, d.m_editY, d.m_editPinyinGap, d.m_editCandGap, d.m_editLength});
        return;
    }
    EndOk();
}
