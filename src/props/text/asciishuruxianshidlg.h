#pragma once
// The ASCII text property dialog "ASCII文本" (control kind 0x64): name, display, font, input,
// colour and compare pages.

#include "props/text/allkongjianname.h"
#include "props/text/asciimimadlg.h"
#include "props/text/asciishurudlg.h"
#include "props/text/asciiyansedlg.h"
#include "props/text/asciiyibandlg.h"
#include "props/text/asciizifudlg.h"
#include "props/text/asciishuruxianshicheck.h"

class CASCIIShuruXianshiDlg : public props::sheet::CPropertyDlg {
    Q_OBJECT

public:
    enum Tab { TabName, TabDisplay, TabFont, TabInput, TabColor, TabCompare };

    explicit CASCIIShuruXianshiDlg(QWidget *parent = nullptr);

    CAllKongjianName m_pageName;
    CASCIIYibanDlg m_pageDisplay;
    CASCIIYanseDlg m_pageColor;
    CASCIIShuruDlg m_pageInput;
    CASCIIZifuDlg m_pageFont;
    CASCIIMimaDlg m_pageCompare;

    // The control that gets the focus for a field of the checks.
    QWidget *fieldWidget(props::sheet::ASCIIField field) const;

protected:
    void OnTabSelecting(int index) override;
    void OnOK() override;
};
