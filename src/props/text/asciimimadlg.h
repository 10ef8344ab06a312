#pragma once
// The ASCII text dialog's compare page "密码设置": when a password entry is compared with the
// string register's initial value, what a correct and a wrong entry do (write a byte register,
// switch to a page and write a word register with it).

#include "props/text/propertydlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class CASCIIMimaDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CASCIIMimaDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    // Applies the compare state to the action checks and their groups.
    void UpdateControlStates(bool bCompare);

    bool m_bCompare = false;
    bool m_bCorrWriteByte = false;
    unsigned m_nCorrByteAddr = 0;
    unsigned m_nCorrByteValue = 0;
    bool m_bCorrByteReturn = false;
    bool m_bCorrSwitchPage = false;
    unsigned m_nCorrPage = 0;
    bool m_bCorrWriteWord = false;
    unsigned m_nCorrWordAddr = 0;
    bool m_bCorrWordReturn = false;
    bool m_bWrongWriteByte = false;
    unsigned m_nWrongByteAddr = 0;
    unsigned m_nWrongByteValue = 0;
    bool m_bWrongByteReturn = false;
    bool m_bWrongSwitchPage = false;
    unsigned m_nWrongPage = 0;
    bool m_bWrongWriteWord = false;
    unsigned m_nWrongWordAddr = 0;
    bool m_bWrongWordReturn = false;

    // One side's controls (correct entry, wrong entry).
    struct Side {
        QCheckBox *writeByte, *byteReturn, *switchPage, *writeWord, *wordReturn;
        QLineEdit *byteAddr, *byteValue, *page, *wordAddr;
        QLabel *byteRange, *valueLabel, *valueRange, *pageRange, *wordRange;
    };
    QCheckBox *m_checkCompare;
    Side m_corr{};
    Side m_wrong{};

private:
    struct Members {
        bool *writeByte, *byteReturn, *switchPage, *writeWord, *wordReturn;
    };
    Members members(bool correct);
    void buildSide(props::sheet::PageForm &form, Side &side, bool correct, int row);
    void applyGroups(const Side &side, const Members &m);
};
