#pragma once
// The ASCII text dialog's colour page "颜色"; a black background means semi-transparency.

#include "props/text/propertydlg.h"

#include <cstdint>

class QCheckBox;

class CASCIIYanseDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CASCIIYanseDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    bool m_bFloat = false;
    uint32_t m_clrText = 0x0000FF;
    uint32_t m_clrBack = 0x000000;
    uint32_t m_clrSelBack = 0x000000;
    bool m_bSelShow = false;
    bool m_bSemi = false;

    QCheckBox *m_checkFloat, *m_checkSelShow, *m_checkSemi;
    props::sheet::ColorSwatch *m_swatchText, *m_swatchBack, *m_swatchSelBack;
};

namespace props::sheet {
// The black-background rule of the colour pages: a new background sets semi-transparency to
// "the colour is black" where the series has it (series 1 and 3 keep it off).
void applyBlackBackground(QCheckBox *semiBox, bool *semi, uint32_t background);
} // namespace props::sheet
