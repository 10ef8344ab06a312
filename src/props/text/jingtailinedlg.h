#pragma once
// Properties of a line: its two end points, line style, colour, float and semi-transparency.

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace props
{
class ColorSwatch;
}

class CJingtaiLineDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CJingtaiLineDlg(QWidget *parent = nullptr);

    // Fills the controls from the members and applies the series rules, then runs the dialog
    // modally; returns IDOK or IDCANCEL.
    int DoModal();
    void OnInitDialog();
    // "确定": the standard exchange; the dialog stays open on the first failure.
    void accept() override;

    int m_nLineStyle = 0;
    uint32_t m_clrFore = 0xFFFFFF;
    unsigned m_nX1 = 0;
    unsigned m_nY1 = 0;
    unsigned m_nX2 = 100;
    unsigned m_nY2 = 100;
    int m_bSemi = 0;
    int m_bFloat = 0;

    QLineEdit *m_editX1;
    QLineEdit *m_editY1;
    QLineEdit *m_editX2;
    QLineEdit *m_editY2;
    QComboBox *m_comboStyle;
    props::ColorSwatch *m_swatchFore;
    QCheckBox *m_checkSemi;
    QCheckBox *m_checkFloat;
};
