#pragma once
// Function button send-back parameters "回传设置": the register range sent back and the
// completion fields.

#include "props/buttons/completionfields.h"

class CGongnengAnniuGongnengHuichuanDlg : public props::sheet::CPropertyPage,
                                          public props::buttons::GongnengAnniuGongnengHuichuanValues
{
    Q_OBJECT

  public:
    explicit CGongnengAnniuGongnengHuichuanDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    // Rewrites the labels for function code 1 (variable registers) or 2 (string registers).
    void SetLabels(int function, unsigned varRegBytes, unsigned stringRegCount);

    QLabel *m_labelStart, *m_labelStartRange, *m_labelEnd, *m_labelEndRange;
    QLineEdit *m_editStart, *m_editEnd;
    props::buttons::CompletionFields *m_completion;
};
