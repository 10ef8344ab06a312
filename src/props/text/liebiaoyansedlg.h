#pragma once
// The table dialog's colour page "颜色": border, text, background and selection colours, float,
// selection and semi-transparency.

#include "props/text/propertydlg.h"

#include <cstdint>

class QCheckBox;

class CLiebiaoYanseDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CLiebiaoYanseDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    uint32_t m_clrBorder = 0xFF0000;
    uint32_t m_clrText = 0x000000;
    uint32_t m_clrBack = 0xFFFFFF;
    uint32_t m_clrSelBack = 0x0000FF;
    bool m_bFloat = false;
    bool m_bSelShow = false;
    bool m_bSemi = false;

    props::sheet::ColorSwatch *m_swatchBorder, *m_swatchText, *m_swatchBack, *m_swatchSelBack;
    QCheckBox *m_checkFloat, *m_checkSelShow, *m_checkSemi;
};
