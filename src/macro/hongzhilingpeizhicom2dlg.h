#pragma once
// "COM2用户设备端口配置": the controller's port to the user's device.

#include "macro/hongzhilingpeizhicomdlg.h"

namespace macro
{

class CHongzhilingPeizhiCOM2Dlg : public CHongzhilingPeizhiComDlg
{
  public:
    explicit CHongzhilingPeizhiCOM2Dlg(const MacroComConfig &config, QWidget *parent = nullptr)
        : CHongzhilingPeizhiComDlg(2, config, parent)
    {
    }
};

} // namespace macro
