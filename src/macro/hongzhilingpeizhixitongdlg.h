#pragma once
// "系统配置": the controller model, its own station address, the three timers and four user
// bytes. OK checks the station and user bytes (0 to 255) in field order; the first failure shows
// its message and takes the focus.

#include "macro/macroconfig.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace macro
{

class CHongzhilingPeizhiXitongDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CHongzhilingPeizhiXitongDlg(const MacroSystemConfig &config, QWidget *parent = nullptr);

    const MacroSystemConfig &config() const { return m_config; }

    void accept() override; // OnOK
    void OnCbnSelchangeModel();
    void ShowModelText(int model);

    QComboBox *modelList() const { return m_model; }
    QLineEdit *modelDescription() const { return m_description; }
    QLineEdit *stationEdit() const { return m_station; }
    QComboBox *timerList(int i) const { return m_timers[size_t(i)]; }
    QLineEdit *userEdit(int i) const { return m_user[size_t(i)]; }

  private:
    MacroSystemConfig m_config;
    QComboBox *m_model = nullptr;
    QLineEdit *m_description = nullptr;
    QLineEdit *m_station = nullptr;
    std::array<QComboBox *, 3> m_timers{};
    std::array<QLineEdit *, 4> m_user{};
};

} // namespace macro
