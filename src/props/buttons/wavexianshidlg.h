#pragma once
// The waveform property dialog "波形" (control kind 0x6C): name, general and colour pages and
// one tab per channel (four, eight on K7700X), all channel tabs showing one channel page that
// is loaded from and saved into the channel blocks.

#include "props/buttons/wavetongdaodlg.h"
#include "props/buttons/waveyansedlg.h"
#include "props/buttons/waveyibandlg.h"
#include "props/text/allkongjianname.h"

#include <array>
#include <memory>

class CWaveXianshiDlg : public props::sheet::CPropertyDlg
{
    Q_OBJECT

  public:
    enum Tab { TabName, TabGeneral, TabColor, TabChannel0 };

    explicit CWaveXianshiDlg(QWidget *parent = nullptr);
    ~CWaveXianshiDlg() override;

    CAllKongjianName m_pageName;
    CWaveYibanDlg m_pageGeneral;
    CWaveYanseDlg m_pageColor;
    int m_nPrevTab = TabGeneral;
    int m_nCurTab = TabGeneral;
    std::array<props::buttons::WaveChannelSettings, props::buttons::kWaveChannels> m_arrChannel;

    // Number of channel tabs (by the series when the dialog was built).
    int channelTabs() const { return m_nChannelTabs; }

    void OnSelchangeTab(int index) { OnTabSelecting(index); }
    // Saves the channel shown (when the previous tab is a channel tab) and loads channel t - 3
    // (when t is a channel tab). False when the shown interval was refused.
    bool SwitchChannel(int t);

  private:
    std::vector<std::unique_ptr<props::sheet::CPropertyPage>> m_channelTabs;

  public:
    CWaveTongdaoDlg m_pageChannel; // after its tab holders: it leaves them before they go

  protected:
    void OnInitPages() override;
    void OnTabSelecting(int index) override;
    void OnOK() override;

  private:
    int m_nChannelTabs;
    bool m_bReverting = false;
};
