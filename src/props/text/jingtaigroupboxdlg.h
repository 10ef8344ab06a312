#pragma once
// Properties of a group box: frame position and size, edge colours, caption and caption font
// (edited through the static text dialog in its font-settings mode).

#include <QDialog>
#include <QString>

#include <cstdint>

class QLineEdit;
class QPushButton;

namespace props
{
class ColorSwatch;
}

class CJingtaiGroupBoxDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CJingtaiGroupBoxDlg(QWidget *parent = nullptr);

    int DoModal();
    void OnInitDialog();
    // "字体设置": the caption font in the static text dialog.
    void OnFontSettings();
    // "确定": own checks of X, Y, 宽, 高 and the caption, then the standard exchange.
    void accept() override;

    uint32_t m_clrLight = 0xFFFFFF;
    uint32_t m_clrDark = 0xC0C0C0;
    uint32_t m_clrTitleText = 0xFFFFFF;
    uint32_t m_clrTitleBack = 0x000000;
    int m_bItalic = 0;
    int m_bUnderline = 0;
    int m_bStrikeOut = 0;
    int m_nCharset = 134;
    int m_nFontSize = 16;
    int m_bNoBackground = 1;
    int m_nWeight = 400;
    int m_nCharSpacing = 0;
    QString m_strFaceName = QStringLiteral("宋体");
    QString m_strTitle = QStringLiteral("Cstatic");
    unsigned m_nHeight = 50;
    unsigned m_nWidth = 100;
    unsigned m_nX = 0;
    unsigned m_nY = 0;

    QLineEdit *m_editX;
    QLineEdit *m_editY;
    QLineEdit *m_editWidth;
    QLineEdit *m_editHeight;
    props::ColorSwatch *m_swatchLight;
    props::ColorSwatch *m_swatchDark;
    QLineEdit *m_editTitle;
    QPushButton *m_buttonFont;
};
