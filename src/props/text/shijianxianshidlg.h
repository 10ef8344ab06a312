#pragma once
// The time property dialog "时间" (control kind 0x6D): a general page and a font-and-colour
// page; no name page, and it opens on its first tab.

#include "props/text/shijiancheck.h"
#include "props/text/shijianxianshiyibandlg.h"
#include "props/text/shijianxianshizifudlg.h"

class CShijianXianshiDlg : public props::sheet::CPropertyDlg {
    Q_OBJECT

public:
    enum Tab { TabGeneral, TabFont };

    explicit CShijianXianshiDlg(QWidget *parent = nullptr);

    CShijianXianshiYibanDlg m_pageGeneral;
    CShijianXianshiZifuDlg m_pageFont;

protected:
    void OnTabSelecting(int index) override;
    void OnOK() override;
};
