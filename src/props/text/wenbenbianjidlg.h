#pragma once
// The text edit property dialog "文本编辑" (control kind 0x72): name, general, register,
// characters-and-input and colour pages.

#include "props/text/allkongjianname.h"
#include "props/text/wenbenbianjicheck.h"
#include "props/text/wenbenbianjijicunqidlg.h"
#include "props/text/wenbenbianjiyansedlg.h"
#include "props/text/wenbenbianjiyibandlg.h"
#include "props/text/wenbenbianjizifudlg.h"

class CWenbenBianjiDlg : public props::sheet::CPropertyDlg {
    Q_OBJECT

public:
    enum Tab { TabName, TabGeneral, TabRegister, TabFont, TabColor };

    explicit CWenbenBianjiDlg(QWidget *parent = nullptr);

    CAllKongjianName m_pageName;
    CWenbenBianjiYibanDlg m_pageGeneral;
    CWenbenBianjiYanseDlg m_pageColor;
    CWenbenBianjiZifuDlg m_pageFont;
    CWenbenBianjiJicunqiDlg m_pageRegister;

protected:
    void OnOK() override;
};
