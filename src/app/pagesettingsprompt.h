#pragma once
// The page settings New Page asks for (number, name, type, refresh type), until the full page
// settings dialog with its colour swatches takes its place.

#include <QDialog>

struct PageSettingsValues;
class QButtonGroup;
class QComboBox;
class QLineEdit;

class CPageSettingsPrompt : public QDialog {
    Q_OBJECT

public:
    explicit CPageSettingsPrompt(const PageSettingsValues &values, QWidget *parent = nullptr);

    // Reads the fields; false (with the message shown) when a value is refused.
    bool Read(PageSettingsValues *values);
    // Runs the prompt through the ui seam; false when cancelled.
    static bool Run(PageSettingsValues &values);

    QLineEdit *m_editName = nullptr;
    QLineEdit *m_editNumber = nullptr;
    QButtonGroup *m_grpType = nullptr;
    QComboBox *m_cmbRefresh = nullptr;
};
