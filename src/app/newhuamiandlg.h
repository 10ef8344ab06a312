#pragma once
// "画面设置": a page's name, number, type, refresh type and colours, for a new page or for the
// page being edited. The caller writes the value members, calls DoModal and reads them after
// IDOK. A page edited here never changes between the drawing type and the other two.

#include <QDialog>
#include <QString>

#include <cstdint>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class CNewHuamianDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CNewHuamianDlg(QWidget *parent = nullptr);

    // Value members, in constructor order.
    bool m_bEditPage = false;
    QString m_strName;
    uint32_t m_clrBack = 0; // 0x00BBGGRR
    uint32_t m_clrFore = 0xFFFFFF;
    unsigned m_nNumber = 0;
    int m_nType = 0;
    int m_nRefreshType = 0;

    // Controls.
    QLineEdit *m_editName = nullptr;   // 1015
    QPushButton *m_stcBack = nullptr;  // 1013
    QPushButton *m_stcFore = nullptr;  // 1014
    QLineEdit *m_editNumber = nullptr; // 1016
    QToolButton *m_spinUp = nullptr;   // spin 1183
    QToolButton *m_spinDown = nullptr;
    QRadioButton *m_radNormal = nullptr;  // 1095
    QRadioButton *m_radPopup = nullptr;   // 1096
    QRadioButton *m_radDrawing = nullptr; // 1097
    QComboBox *m_cmbRefresh = nullptr;    // 1154

    void OnInitDialog();
    int DoModal();
    void UpdateControls(bool editPage, int type);
    void OnTypeClicked(int type);
    void OnColorClicked(bool back);
    void OnSpin(int delta);

    // The "确定" handler.
    void accept() override;

  private:
    void ShowColors();
};
