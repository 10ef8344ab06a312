#pragma once
// "触摸屏设置": the terminal's system settings in four tabs. The caller fills m_settings, calls
// DoModal and reads m_settings back after IDOK. OK re-reads the five number edits and refuses
// the first one out of range with its message, the focus on that edit.

#include "app/projectsettings.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QTabWidget;
class CSetSystemBeiguangDlg;
class CSetSystemBotelvDlg;
class CSetSystemFenbianlvDlg;
class CSetSystemKaijiDlg;

class CSetSystemDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CSetSystemDlg(QWidget *parent = nullptr);
    ~CSetSystemDlg() override;

    // Fills every page from m_settings (the start-page list from the project file) and shows
    // the tab "系统状态  ".
    void OnInitDialog();
    // OnInitDialog, then the dialog runs modally; IDOK (1) or IDCANCEL (2).
    int DoModal();

    // OK's handler.
    void accept() override;

    // The five edits in the order OK checks them.
    std::array<QLineEdit *, projectsettings::FieldCount> CheckedEdits() const;

    projectsettings::SystemSettings m_settings;

    QTabWidget *m_tab = nullptr; // 1270
    CSetSystemBeiguangDlg *m_dlgBeiguang = nullptr;
    CSetSystemBotelvDlg *m_dlgBotelv = nullptr;
    CSetSystemFenbianlvDlg *m_dlgFenbianlv = nullptr;
    CSetSystemKaijiDlg *m_dlgKaiji = nullptr;
};
