#include "props/buttons/wavexianshidlg.h"

#include "app/velm.h"
#include "props/buttons/buttonchecks.h"

#include <QLayout>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace props::sheet;
using namespace props::buttons;

namespace
{

// The tab of one channel: holds the shared channel page while its tab is shown.
class ChannelTab : public CPropertyPage
{
  public:
    ChannelTab(CWaveTongdaoDlg *channel, bool first) : m_channel(channel), m_bFirst(first)
    {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
    }
    void take()
    {
        m_layout->addWidget(m_channel);
        m_channel->show();
    }
    // The channel page shows its own values until a channel tab is first opened.
    void OnInitDialog() override
    {
        if (m_bFirst)
            m_channel->OnInitDialog();
    }

  private:
    CWaveTongdaoDlg *m_channel;
    bool m_bFirst;
    QVBoxLayout *m_layout;
};

} // namespace

CWaveXianshiDlg::CWaveXianshiDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("波形"), parent)
{
    setObjectName(QStringLiteral("CWaveXianshiDlg"));
    m_nChannelTabs = theApp().m_nSeries == 5 ? 8 : 4;
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageGeneral, QStringLiteral("一般"));
    addPage(&m_pageColor, QStringLiteral("颜色"));
    for (int i = 0; i < m_nChannelTabs; ++i) {
        auto tab = std::make_unique<ChannelTab>(&m_pageChannel, i == 0);
        if (i == 0)
            tab->take();
        addPage(tab.get(), QStringLiteral("通道%1").arg(i));
        m_channelTabs.push_back(std::move(tab));
    }
    setOpeningTab(TabGeneral);
    // Every tab in view without scrolling: the dialog is as wide as the whole tab bar, plus the
    // tab widget's frame and the dialog's margins.
    const QMargins margins = layout()->contentsMargins();
    setMinimumWidth(tabs()->tabBar()->sizeHint().width() + margins.left() + margins.right() + 8);
}

CWaveXianshiDlg::~CWaveXianshiDlg()
{
    // The channel page is a member: take it out of the tab that holds it before that goes.
    m_pageChannel.setParent(nullptr);
}

void CWaveXianshiDlg::OnInitPages()
{
    // The colour page is filled for the general page's lines.
    m_pageColor.m_bBorderCopy = m_pageGeneral.m_bBorder;
    m_pageColor.m_bGridCopy = m_pageGeneral.m_bGrid;
    m_nPrevTab = m_nCurTab = TabGeneral;
}

bool CWaveXianshiDlg::SwitchChannel(int t)
{
    const int p = m_nPrevTab;
    if (p >= TabChannel0) {
        const CheckResult r = saveWaveChannel(m_pageChannel.m_editInterval->text(), m_pageChannel,
                                              &m_arrChannel[size_t(p - TabChannel0)]);
        if (r) {
            ShowFailure(sheetFailure(*r), {m_pageChannel.m_editInterval});
            return false;
        }
    }
    if (t >= TabChannel0) {
        const WaveChannelSettings &block = m_arrChannel[size_t(t - TabChannel0)];
        m_pageChannel.m_bOpen = block.m_bOpen;
        m_pageChannel.m_nInterval = block.m_nInterval;
        m_pageChannel.m_nSampleBits = block.m_nSampleBits;
        m_pageChannel.m_crWave = block.m_crWave;
        static_cast<ChannelTab *>(m_channelTabs[size_t(t - TabChannel0)].get())->take();
        m_pageChannel.LoadChannel();
    }
    return true;
}

void CWaveXianshiDlg::OnTabSelecting(int index)
{
    if (m_bReverting)
        return;
    m_nCurTab = index;
    if (!SwitchChannel(index)) {
        // The rejected values stay on their own channel: its tab stays selected until the
        // interval is valid.
        m_bReverting = true;
        tabs()->setCurrentIndex(m_nPrevTab);
        m_bReverting = false;
        m_nCurTab = m_nPrevTab;
        m_pageChannel.m_editInterval->setFocus();
        return;
    }
    if (index == TabColor) {
        m_pageColor.m_bBorderCopy = m_pageGeneral.m_bBorder;
        m_pageColor.m_bGridCopy = m_pageGeneral.m_bGrid;
        m_pageColor.ApplyLines();
    }
    m_nPrevTab = m_nCurTab;
}

void CWaveXianshiDlg::OnOK()
{
    m_nCurTab = currentTab();
    if (!SwitchChannel(m_nCurTab))
        return;
    CWaveYibanDlg &g = m_pageGeneral;
    const WaveTexts t{m_pageName.nameEdit()->text(), g.m_editX->text(),      g.m_editY->text(),
                      g.m_editWidth->text(),         g.m_editHeight->text(), g.m_editXSpacing->text(),
                      g.m_editYSpacing->text()};
    if (const CheckResult r = checkWave(t, &m_pageName.m_strName, &g)) {
        ShowFailure(sheetFailure(*r),
                    {m_pageChannel.m_editInterval, m_pageName.nameEdit(), g.m_editX, g.m_editY, g.m_editWidth,
                     g.m_editHeight, g.m_editXSpacing, g.m_editYSpacing});
        return;
    }
    EndOk();
}
