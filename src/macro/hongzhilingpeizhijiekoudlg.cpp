/*
 * Shows the pin pages of a controller model in tabs and gathers them on OK. The pages read the
 * configuration while they are built and write nothing back until accept calls their collect, so a
 * cancelled dialog still holds the configuration it was given.
 */
#include "macro/hongzhilingpeizhijiekoudlg.h"

#include "macro/hongzhilingpeizhijiekouxing0xdlg.h"
#include "macro/hongzhilingpeizhijiekouxing0ydlg.h"
#include "macro/macrodialogparts.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace macro
{

CHongzhilingPeizhiJiekouDlg::CHongzhilingPeizhiJiekouDlg(int model, const MacroInterfaceConfig &config,
                                                         QWidget *parent)
    : QDialog(parent), m_model(model), m_config(config)
{
    setObjectName(QStringLiteral("CHongzhilingPeizhiJiekouDlg"));
    setWindowTitle(QStringLiteral("接口配置"));
    m_tabs = new QTabWidget(this);
    // Any other model gets an empty tab widget and null page pointers; accept then skips both
    // pages and m_config goes out unchanged.
    if (model == 0) {
        m_inputs = new CHongzhilingPeizhiJiekouXing0XDlg(m_config, m_tabs);
        m_outputs = new CHongzhilingPeizhiJiekouXing0YDlg(m_config, m_tabs);
        m_tabs->addTab(m_inputs, QStringLiteral("型号0_X输入  "));
        m_tabs->addTab(m_outputs, QStringLiteral("型号0_Y输出  "));
        m_tabs->setCurrentIndex(0);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(okCancelButtons(this));
}

void CHongzhilingPeizhiJiekouDlg::accept()
{
    if (m_inputs)
        m_inputs->collect(m_config);
    if (m_outputs)
        m_outputs->collect(m_config);
    QDialog::accept();
}

} // namespace macro
