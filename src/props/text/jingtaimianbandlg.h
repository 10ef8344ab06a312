#pragma once
// Properties of a panel: position, size, raised or sunken state, bevel thickness and colours.

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLineEdit;

namespace props
{
class ColorSwatch;
}

class CJingtaiMianbanDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CJingtaiMianbanDlg(QWidget *parent = nullptr);

    int DoModal();
    void OnInitDialog();
    // "确定": own checks of X, Y, 宽, 高 and 厚度, then the standard exchange.
    void accept() override;

    uint32_t m_clrPanel = 0x808080;
    uint32_t m_clrLight = 0xFFFFFF;
    uint32_t m_clrDark = 0xC0C0C0;
    int m_nState = 0;
    unsigned m_nHeight = 50;
    unsigned m_nWidth = 100;
    unsigned m_nX = 0;
    unsigned m_nY = 0;
    unsigned m_nThickness = 5;

    QLineEdit *m_editX;
    QLineEdit *m_editY;
    QLineEdit *m_editWidth;
    QLineEdit *m_editHeight;
    QComboBox *m_comboState;
    QLineEdit *m_editThickness;
    props::ColorSwatch *m_swatchPanel;
    props::ColorSwatch *m_swatchLight;
    props::ColorSwatch *m_swatchDark;
};
