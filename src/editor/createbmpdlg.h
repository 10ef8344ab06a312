#pragma once
// "生成BMP": the whole page or a rectangle of it, and the path of the bitmap file to write.
// The caller sets the page size; after OK it reads the mode, the rectangle and the path.

#include <QDialog>
#include <QString>

class QLineEdit;
class QRadioButton;

class CCreateBMPDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CCreateBMPDlg(QWidget *parent = nullptr);

    // Fields from the members; the rectangle is the whole page and its fields are disabled.
    void OnInitDialog();
    int DoModal();
    // "满幅画面": the whole page, fields disabled. "截取画面": the fields enabled as they are.
    void OnWholePage();
    void OnClipPage();
    // "保存路径": a save-file dialog; its path, ending in ".bmp", goes into the path field.
    void OnBrowse();
    // "确定": the fields checked in order; a failure shows its warning and keeps the dialog open.
    void accept() override;

    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    QString m_strPath;
    unsigned m_nClipHeight = 100;
    unsigned m_nClipWidth = 100;
    unsigned m_nClipX = 0;
    unsigned m_nClipY = 0;
    int m_nClipMode = 0;

    QLineEdit *m_editHeight = nullptr;
    QLineEdit *m_editWidth = nullptr;
    QLineEdit *m_editX = nullptr;
    QLineEdit *m_editY = nullptr;
    QLineEdit *m_editPath = nullptr;
    QRadioButton *m_radioWhole = nullptr;
    QRadioButton *m_radioClip = nullptr;

  private:
    void EnableFields(bool enable);
    QLineEdit *FieldEdit(int field) const;
};
