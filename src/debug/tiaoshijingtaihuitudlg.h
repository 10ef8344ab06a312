#pragma once
// The figure sub-page of the drawing commands: up to seven values, a style, a colour and the
// 半透明 choice; the labels and the fields in use follow the drawing mode (command 3 to 8).

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace debug {

class ColorSwatch;
class SpinButton;

class CTiaoshiJingtaiHuituDlg : public QWidget
{
    Q_OBJECT

public:
    explicit CTiaoshiJingtaiHuituDlg(int series, QWidget *parent = nullptr);

    QLabel *styleLabel = nullptr;   // 1395 "模式"
    QComboBox *styleCombo = nullptr; // 1611
    QLabel *valueLabel[7] = {};
    QLineEdit *valueEdit[7] = {};
    SpinButton *valueSpin[7] = {};
    ColorSwatch *colourSwatch = nullptr; // 1049
    QCheckBox *semiCheck = nullptr;      // 1207 "半透明"

    void SetDrawMode(int mode);
    int drawMode() const { return m_mode; }
    int styleSelection() const { return m_style; }
    // The edits' texts (also stored back as the page's values).
    QString valueText(int i);

private:
    int m_mode = 3;
    int m_style = 0;
    long m_value[7] = {0, 0, 0, 0, 0, 0, 0};
};

} // namespace debug
