#pragma once
// The dialog both controller ports share: group "通信参数" with the baud list, group "其他" with
// the station address and the communication time. OK reads the two edits as unsigned decimals
// (no range test: the area keeps their low bits).

#include "macro/macroconfig.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace macro
{

class CHongzhilingPeizhiComDlg : public QDialog
{
    Q_OBJECT

  public:
    // port 1 (the terminal's port) or 2 (the user device's).
    CHongzhilingPeizhiComDlg(int port, const MacroComConfig &config, QWidget *parent = nullptr);

    int port() const { return m_port; }
    const MacroComConfig &config() const { return m_config; }
    void accept() override; // OnOK

    QComboBox *baudList() const { return m_baud; }
    QLineEdit *stationEdit() const { return m_station; }
    QLineEdit *timeEdit() const { return m_time; }

  private:
    int m_port;
    MacroComConfig m_config;
    QComboBox *m_baud = nullptr;
    QLineEdit *m_station = nullptr;
    QLineEdit *m_time = nullptr;
};

} // namespace macro
