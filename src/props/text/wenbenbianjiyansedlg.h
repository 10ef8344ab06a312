#pragma once
// The text edit dialog's colour page "颜色": border, text, background and selection colours,
// border, semi-transparency, float and selection.

#include "props/text/propertydlg.h"

#include <cstdint>

class QCheckBox;

class CWenbenBianjiYanseDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CWenbenBianjiYanseDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    uint32_t m_clrBorder = 0xFF0000;
    uint32_t m_clrText = 0x000000;
    uint32_t m_clrBack = 0xFFFFFF;
    uint32_t m_clrSelBack = 0x0000FF;
    bool m_bBorder = false;
    bool m_bSemi = false;
    bool m_bFloat = false;
    bool m_bSelShow = false;

    props::sheet::ColorSwatch *m_swatchBorder, *m_swatchText, *m_swatchBack, *m_swatchSelBack;
    QCheckBox *m_checkBorder, *m_checkSemi, *m_checkFloat, *m_checkSelShow;
};
