#pragma once
// "接口配置": the pins of the controller in a tab dialog, one page for the inputs and one for the
// outputs of model 0. OK collects the pages into the configuration; the command writes it.

#include "macro/macroconfig.h"

#include <QDialog>

class QTabWidget;

namespace macro
{

class CHongzhilingPeizhiJiekouXing0XDlg;
class CHongzhilingPeizhiJiekouXing0YDlg;

class CHongzhilingPeizhiJiekouDlg : public QDialog
{
    Q_OBJECT

  public:
    CHongzhilingPeizhiJiekouDlg(int model, const MacroInterfaceConfig &config, QWidget *parent = nullptr);

    int model() const { return m_model; }
    // False for a model without pages: there is nothing to write.
    bool hasPages() const { return m_inputs != nullptr; }
    const MacroInterfaceConfig &config() const { return m_config; }
    void accept() override; // OnOK

    QTabWidget *tabs() const { return m_tabs; }
    CHongzhilingPeizhiJiekouXing0XDlg *inputPage() const { return m_inputs; }
    CHongzhilingPeizhiJiekouXing0YDlg *outputPage() const { return m_outputs; }

  private:
    int m_model;
    MacroInterfaceConfig m_config;
    QTabWidget *m_tabs = nullptr;
    CHongzhilingPeizhiJiekouXing0XDlg *m_inputs = nullptr;
    CHongzhilingPeizhiJiekouXing0YDlg *m_outputs = nullptr;
};

} // namespace macro
