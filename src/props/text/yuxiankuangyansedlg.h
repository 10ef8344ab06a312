/*
 * Keeps the colours and the semi-transparency flag as public members, to whose addresses the
 * page's widgets are bound.
 */
#pragma once
// The pre-show box's colour page "颜色".

#include "props/text/propertydlg.h"

#include <cstdint>

class QCheckBox;

class CYuxiankuangYanseDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CYuxiankuangYanseDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    uint32_t m_clrText = 0x0000FF;
    uint32_t m_clrBack = 0x000000;
    bool m_bSemi = false;

    // Without initialisers: the constructor assigns them before OnInitDialog uses the check box.
    props::sheet::ColorSwatch *m_swatchText, *m_swatchBack;
    QCheckBox *m_checkSemi;
};
