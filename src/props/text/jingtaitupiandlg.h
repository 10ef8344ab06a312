#pragma once
// Properties of a static picture: the picture file (copied into the project's picture folder
// when chosen, its size taken from the picture), position, size, float and semi-transparency.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CJingtaiTuPianDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CJingtaiTuPianDlg(QWidget *parent = nullptr);

    int DoModal();
    void OnInitDialog();
    // "打开图片": choose a picture, bring it into the picture folder and take its size.
    void OnOpenPicture();
    void accept() override;

    int m_nX = 0;
    int m_nY = 0;
    QString m_strPicture;
    unsigned m_nWidth = 320;
    unsigned m_nHeight = 240;
    int m_bSemi = 0;
    int m_bFloat = 0;

    QLineEdit *m_editX;
    QLineEdit *m_editY;
    QLineEdit *m_editPicture;
    QPushButton *m_buttonOpen;
    QLineEdit *m_editWidth;
    QLineEdit *m_editHeight;
    QCheckBox *m_checkSemi;
    QCheckBox *m_checkFloat;
};
