#pragma once
// The completion fields shared by the function button's send-back and save pages: write a
// byte register, switch to a page and write a word register when done, with their serial
// return boxes and enabling rules.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

namespace props::buttons
{

class CompletionFields : public QObject
{
    Q_OBJECT

  public:
    // Builds the fields into form from row on; values is the page's member block.
    CompletionFields(props::sheet::PageForm &form, int row, CompletionValues *values, QWidget *page);
    // Fills the fields from the members and applies the rules (the page's OnInitDialog).
    void Init(unsigned varRegBytes);
    void ApplyByteRule();
    void ApplySwitchRule();

    QCheckBox *m_checkWriteByte;
    QLineEdit *m_editByteAddress;
    QLabel *m_labelByteRange;
    QLineEdit *m_editByteValue;
    QCheckBox *m_checkByteReturn;
    QCheckBox *m_checkSwitch;
    QLineEdit *m_editPage;
    QCheckBox *m_checkWriteWord;
    QLineEdit *m_editWordAddress;
    QLabel *m_labelWordRange;
    QCheckBox *m_checkWordReturn;

  private:
    CompletionValues *m_values;
    QLabel *m_labelValue, *m_labelValueRange, *m_labelPageRange;
};

} // namespace props::buttons
