#pragma once
// Progress bar appearance sub-page "外形": style, semi-transparency, "同图片大小", direction,
// move offset and the bar and background colours.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class QRadioButton;

class CZhuzhuangtuYibanWaixingDlg : public props::sheet::CPropertyPage,
                                    public props::buttons::ZhuzhuangtuYibanWaixingValues
{
    Q_OBJECT

  public:
    explicit CZhuzhuangtuYibanWaixingDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    void OnSelchangeStyle(int index);

    QComboBox *m_comboStyle;
    QCheckBox *m_checkSemi, *m_checkSameSize;
    QRadioButton *m_radioDirection[4];
    QLineEdit *m_editOffset;
    props::sheet::SpinButton *m_spinOffset;
    props::sheet::ColorSwatch *m_swatchBar, *m_swatchBack;
    QLabel *m_labelBar, *m_labelBack;

  private:
    // "半透明" by series for the colour style; the background row by series for the picture style.
    void semiBySeries();
    void backgroundBySeries();
};
