#pragma once
// The number dialog's colour page "颜色": colours in and beyond the limits, float, selection and
// semi-transparency, which a WordArt font switches off.

#include "props/text/propertydlg.h"

#include <cstdint>

class QCheckBox;

class CShuzhiYibanYanseDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CShuzhiYibanYanseDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    // Applies the font's encoding (each time the tab is chosen).
    void ApplyEncoding(int E);

    uint32_t m_clrText = 0x0000FF;
    uint32_t m_clrBack = 0x000000;
    uint32_t m_clrSelBack = 0x000000;
    uint32_t m_clrOverText = 0x0000FF;
    uint32_t m_clrOverBack = 0x000000;
    bool m_bOverWarn = false;
    bool m_bFloat = true;
    bool m_bSelShow = false;
    bool m_bSemi = false;

    props::sheet::ColorSwatch *m_swatchText, *m_swatchBack, *m_swatchSelBack, *m_swatchOverText, *m_swatchOverBack;
    QCheckBox *m_checkOverWarn, *m_checkFloat, *m_checkSelShow, *m_checkSemi;
};
