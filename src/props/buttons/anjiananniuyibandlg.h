#pragma once
// Key general page "一般": an inner tab with the single tab "功能" holding the function page.

#include "props/buttons/anjiananniuyibangongnengdlg.h"

class QTabWidget;

class CAnjianAnniuYibanDlg : public props::sheet::CPropertyPage
{
    Q_OBJECT

  public:
    explicit CAnjianAnniuYibanDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    CAnjianAnniuYibanGongnengDlg m_pageFunction;
    QTabWidget *m_tabInner;
};
