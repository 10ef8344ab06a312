#pragma once
// Properties of a static text: position, font (from the font chooser), size, spacing, colours,
// transparent background and the text. With the caption "字体设置" the same dialog edits a
// group box caption's font: position, spacing and text are disabled and not checked.

#include <QDialog>
#include <QString>

#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace props
{
class ColorSwatch;
}

class CJingtaiWenBenDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CJingtaiWenBenDlg(QWidget *parent = nullptr);

    int DoModal();
    void OnInitDialog();
    // "选择字体": the font chooser; size and colour of the choice are not used.
    void OnChooseFont();
    void accept() override;
    bool IsFontSettingsMode() const { return m_strCaption == QStringLiteral("字体设置"); }
    // The text shown in "字体:": face with ",粗体", ",斜体", ",下划线", ",删除线" as they apply.
    QString FontDescription() const;

    // The text keeps CR LF line breaks as the record stores them; the edit shows plain lines.
    static QString TextForEdit(const QString &text);
    static QString TextFromEdit(const QString &text);

    QString m_strCaption = QStringLiteral("静态文本");
    int m_bItalic = 0;
    int m_bUnderline = 0;
    int m_bStrikeOut = 0;
    int m_nCharset = 134;
    int m_nWeight = 400;
    QString m_strFaceName = QStringLiteral("宋体");
    uint32_t m_clrBack = 0x000000;
    uint32_t m_clrText = 0xFFFFFF;
    unsigned m_nCharSpacing = 0;
    int m_nX = 0;
    int m_nY = 0;
    QString m_strText;
    int m_bNoBackground = 1;
    unsigned m_nFontSize = 16;

    QLineEdit *m_editX;
    QLineEdit *m_editY;
    QLineEdit *m_editFace;
    QPushButton *m_buttonFont;
    QLineEdit *m_editFontSize;
    QLineEdit *m_editSpacing;
    props::ColorSwatch *m_swatchBack;
    props::ColorSwatch *m_swatchText;
    QCheckBox *m_checkNoBackground;
    QPlainTextEdit *m_editText;

  private:
    void spin(QLineEdit *edit, unsigned *member, int step, unsigned lo, unsigned hi);
};
