#pragma once
// "COM1触摸屏端口配置": the controller's port to the terminal.

#include "macro/hongzhilingpeizhicomdlg.h"

namespace macro
{

class CHongzhilingPeizhiCOM1Dlg : public CHongzhilingPeizhiComDlg
{
  public:
    explicit CHongzhilingPeizhiCOM1Dlg(const MacroComConfig &config, QWidget *parent = nullptr)
        : CHongzhilingPeizhiComDlg(1, config, parent)
    {
    }
};

} // namespace macro
