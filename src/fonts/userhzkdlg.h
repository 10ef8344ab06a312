#pragma once
// "用户字库配置": the project's user font numbers 4..255 with the font files bound to them.

#include "fonts/userhzk.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace fonts
{

class CUserHZKDlg : public QDialog
{
    Q_OBJECT

  public:
    // projectDir is the open project's folder; series and colorDepth go to the add dialog.
    CUserHZKDlg(const QString &projectDir, unsigned fontSlots, int series, int colorDepth,
                QWidget *parent = nullptr);

    // Lists the numbers and reads the registry (showing its messages).
    void OnInitDialog();

    const UserFontLibrary &library() const { return m_library; }
    QTableWidget *list() const { return m_pList; }
    QPushButton *addButton() const { return m_pAdd; }
    QPushButton *deleteButton() const { return m_pDelete; }
    QPushButton *clearButton() const { return m_pClear; }
    QPushButton *saveButton() const { return m_pSave; }

    int m_nSelRow = -1;

  public slots:
    void OnAddChange();
    void OnDelete();
    void OnClear();
    void OnSave();
    void OnRowClicked(int row);
    void OnRowDoubleClicked(int row);

  private:
    void showRow(int row);

    UserFontLibrary m_library;
    int m_nSeries;
    int m_nColorDepth;
    QTableWidget *m_pList = nullptr;
    QPushButton *m_pAdd = nullptr;
    QPushButton *m_pDelete = nullptr;
    QPushButton *m_pClear = nullptr;
    QPushButton *m_pSave = nullptr;
};

} // namespace fonts
