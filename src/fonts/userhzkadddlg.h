#pragma once
// "添加用户字库": binds a font file to a user font number with its size and encoding.

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace fonts
{

class CUserHZKAddDlg : public QDialog
{
    Q_OBJECT

  public:
    // series and colorDepth are the project's, for the art-font colour check.
    CUserHZKAddDlg(int series, int colorDepth, QWidget *parent = nullptr);

    // Fills the fields from the members; the caller presets the members first.
    void OnInitDialog();

    QString m_strFilePath;
    QString m_strFileName;
    unsigned m_nWidth = 24;
    unsigned m_nHeight = 24;
    int m_nEncoding = 0;

    // Widgets, for the keyboard and for tests.
    QPushButton *fileButton() const { return m_pFileButton; }
    QLineEdit *fileNameEdit() const { return m_pFileName; }
    QLineEdit *widthEdit() const { return m_pWidth; }
    QLineEdit *heightEdit() const { return m_pHeight; }
    QSpinBox *widthSpin() const { return m_pWidthSpin; }
    QSpinBox *heightSpin() const { return m_pHeightSpin; }
    QComboBox *encodingCombo() const { return m_pEncoding; }

  public slots:
    void OnChooseFontFile();
    void OnEncodingChanged(int index);
    // OK: checks the fields in order; the first failure shows its message and takes the focus.
    void OnOK();

  private:
    void enableSizes(bool enabled);
    void rereadSizes();

    int m_nSeries;
    int m_nColorDepth;
    QPushButton *m_pFileButton = nullptr;
    QLineEdit *m_pFileName = nullptr;
    QLineEdit *m_pWidth = nullptr;
    QSpinBox *m_pWidthSpin = nullptr;
    QLineEdit *m_pHeight = nullptr;
    QSpinBox *m_pHeightSpin = nullptr;
    QComboBox *m_pEncoding = nullptr;
};

} // namespace fonts
