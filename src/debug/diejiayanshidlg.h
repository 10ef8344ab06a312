#pragma once
// "显示效果": the display-effect chooser. Lists the project's normal and drawing pages in one
// box and its popup pages in the other; OK hands the page number, the popup page number and
// the popup flag ("选择弹出画面") to the preview.

#include "debug/terminalrenderpreview.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

class CDiejiaYanshiDlg : public QDialog
{
    Q_OBJECT

  public:
    // The open project's page lists.
    explicit CDiejiaYanshiDlg(QWidget *parent = nullptr);
    CDiejiaYanshiDlg(const debug::PreviewProject &project, QWidget *parent = nullptr);

    // Fills both lists and preselects their first entries; a missing project file shows
    // "无法找到" with its path and leaves the lists empty.
    void OnInitDialog();
    // Reads both boxes and takes the check box's state; nothing else is checked.
    void accept() override;

    QComboBox *m_comboPage = nullptr;  // 1154
    QCheckBox *m_checkPopup = nullptr; // 1207
    QComboBox *m_comboPopup = nullptr; // 1155

    int m_nPage = debug::kNoPage;
    int m_nPopupPage = debug::kNoPage;
    bool m_bPopup = false;

  private:
    // A box's page number from the text it shows; an empty box keeps the number it had.
    static void ReadPageNumber(const QComboBox *box, int *number);

    debug::PreviewProject m_project;
};
