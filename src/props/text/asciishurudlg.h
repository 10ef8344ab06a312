#pragma once
// The input page "输入" shared by the ASCII text, number, dynamic text and table dialogs:
// whether the operator may enter a value on the terminal, whether it goes back over the serial
// port, how it is shown and entered, and which page pops up as the keyboard. The host dialog
// may forbid input and may withhold the direct-show option; the host's OK handler reads and
// tests the keyboard page.

#include "props/text/propertydlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CASCIIShuruDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CASCIIShuruDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    // Enables or disables the input group together; with m_bTableHost "录入直接显示" is switched
    // off and disabled whatever bEnable says.
    void EnableInputGroup(bool bEnable);
    // Applies the host flags again (when the host shows the tab).
    void ApplyHostFlags();

    bool m_bInputEnabled = false;
    bool m_bReturnToPort = false;
    int m_nDisplayMode = 0;
    int m_nInputMode = 0;
    unsigned m_nKeyboardPage = 0;
    bool m_bDirectShow = false;
    bool m_bInputForbidden = false;
    bool m_bTableHost = false;

    QCheckBox *inputCheck() const { return m_checkInput; }
    QCheckBox *returnCheck() const { return m_checkReturn; }
    QComboBox *displayCombo() const { return m_comboDisplay; }
    QComboBox *inputModeCombo() const { return m_comboInputMode; }
    QLineEdit *keyboardEdit() const { return m_editKeyboard; }
    QCheckBox *directShowCheck() const { return m_checkDirect; }

private:
    void OnBnClickedInput();

    QCheckBox *m_checkInput;
    QCheckBox *m_checkReturn;
    QLabel *m_labelDisplay;
    QComboBox *m_comboDisplay;
    QLabel *m_labelInputMode;
    QComboBox *m_comboInputMode;
    QLabel *m_labelKeyboard;
    QLineEdit *m_editKeyboard;
    QCheckBox *m_checkDirect;
};
