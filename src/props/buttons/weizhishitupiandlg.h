#pragma once
// The state-pictures page ("状态", "标识" or "图片") of the button, picture switch, pointer and
// progress bar dialogs: the ordered list of states with one picture each, and the two display
// flags. The list logic lives in StatePicturesValues; this page shows it and runs the pickers.

#include "props/buttons/statepictures.h"
#include "props/text/propertydlg.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CWeiZhishiTupianDlg : public props::sheet::CPropertyPage, public props::buttons::StatePicturesValues
{
    Q_OBJECT

  public:
    explicit CWeiZhishiTupianDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    // The owning sheet's resize before the page is shown.
    void SetStateCount(unsigned n);
    // The pointer's sheet: only the count changes and the rows are renumbered.
    void SetStateCountOnly(unsigned n);

    void OnClickStateList(int row);
    void OnSetStatePicture();
    void OnBatchAddPictures() { OnSetStatePicture(); }
    void OnAddFromFolder();
    void OnReverseOrder();
    void OnMoveUp();
    void OnMoveDown();

    QTableWidget *stateList() const { return m_listState; }
    QLineEdit *pictureEdit() const { return m_editPicture; }
    QCheckBox *floatCheck() const { return m_checkFloat; }
    QCheckBox *semiCheck() const { return m_checkSemi; }
    QPushButton *setPictureButton() const { return m_btnSet; }

  private:
    void fillList();
    void renumber();
    void showRow(unsigned row);
    void addFiles(const QStringList &paths);
    int firstSelectedRow() const;
    void selectOnly(int from, int to);

    QTableWidget *m_listState;
    QPushButton *m_btnBatch;
    QPushButton *m_btnFolder;
    QPushButton *m_btnReverse;
    QPushButton *m_btnUp;
    QPushButton *m_btnDown;
    QPushButton *m_btnSet;
    QLineEdit *m_editPicture;
    QCheckBox *m_checkFloat;
    QCheckBox *m_checkSemi;
};
