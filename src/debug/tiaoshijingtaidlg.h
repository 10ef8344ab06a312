#pragma once
// Tab 3 of the linked debugging: drawing commands the terminal executes at once on a display
// layer. The command list chooses which of the three sub-pages collects the parameters.

#include "debug/debugcontext.h"

#include <QWidget>

class QComboBox;
class QStackedWidget;

namespace debug {

class CTiaoshiJingtaiHuituDlg;
class CTiaoshiJingtaiShezhiDlg;
class CTiaoshiJingtaiXieziDlg;

class CTiaoshiJingtaiDlg : public QWidget
{
    Q_OBJECT

public:
    CTiaoshiJingtaiDlg(const DebugContext &context, QWidget *parent = nullptr);

    CTiaoshiJingtaiHuituDlg *figurePage = nullptr;
    CTiaoshiJingtaiXieziDlg *stringPage = nullptr;
    CTiaoshiJingtaiShezhiDlg *picturePage = nullptr;
    QComboBox *commandCombo = nullptr; // 1605
    QComboBox *layerCombo = nullptr;   // 1606
    QStackedWidget *frame = nullptr;   // 1639

    void ShowCommandPage();
    void setCommand(int index);
    // The body of the chosen command; shows "图片编号范围超出,调用最大编号" when the picture number
    // is beyond the project's capacity.
    QByteArray RequestBody();

private:
    DebugContext m_context;
    int m_command = 0;
    int m_layer = 0;
};

} // namespace debug
