/*
 * Combines a property page with its value struct, so that the completion fields can edit the
 * page's own members.
 */
#pragma once
// Function button save parameters "保存设置": the completion fields.

#include "props/buttons/completionfields.h"

class CGongnengAnniuGongnengBaocunDlg : public props::sheet::CPropertyPage,
                                        public props::buttons::GongnengAnniuGongnengBaocunValues
{
    Q_OBJECT

  public:
    explicit CGongnengAnniuGongnengBaocunDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    // Created in the constructor; OnInitDialog relies on it.
    props::buttons::CompletionFields *m_completion;
};
