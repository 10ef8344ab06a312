/*
 * Keeps the rectangle's values as public members, which the caller sets before DoModal and reads
 * back after IDOK.
 */
#pragma once
// Properties of a rectangle: top-left corner, size, fill, colour, float and semi-transparency.

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace props
{
class ColorSwatch;
}

class CJuXingDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CJuXingDlg(QWidget *parent = nullptr);

    int DoModal();
    void OnInitDialog();
    void accept() override;

    unsigned m_nHeight = 20;
    unsigned m_nWidth = 20;
    int m_nX = 0;
    int m_nY = 0;
    // Index in the fill list: 0 is hollow, 1 is solid; a value outside the list shows no selection
    // and is kept.
    int m_nFill = 1;
    uint32_t m_clrFore = 0xFFFFFF;
    int m_bSemi = 0;
    int m_bFloat = 0;

    QLineEdit *m_editX;
    QLineEdit *m_editY;
    QLineEdit *m_editWidth;
    QLineEdit *m_editHeight;
    QComboBox *m_comboFill;
    props::ColorSwatch *m_swatchFore;
    QCheckBox *m_checkSemi;
    QCheckBox *m_checkFloat;
};
