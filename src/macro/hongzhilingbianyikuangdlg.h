#pragma once
// The macro window ("宏指令编译器"): a modeless, resizable window with the program editor, the
// assembler's output, the line display, the instruction help panel, the COM-port list and the
// download status. Its commands create, open, save and compile the program file, edit the
// controller configuration in it and download it to the controller. Closing only hides it; the
// main window has one, shown again with all it holds.

#include "macro/macroprogramdocument.h"

#include <QDialog>
#include <QList>

class QAction;
class QKeyEvent;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QToolBar;

namespace devicelink
{
class ComPortCombo;
}

namespace macro
{

class MacroDownload;

class CHongzhilingBianyiKuangDlg : public QDialog
{
    Q_OBJECT

  public:
    // Command ids of the window.
    enum Command {
        ID_FILE_NEW = 1451,
        ID_FILE_OPEN = 1452,
        ID_FILE_SAVE = 1442,
        ID_FILE_SAVE_AS = 32947,
        ID_EDIT_INSTRUCTIONS = 1445,
        ID_CONFIG_SYSTEM = 32956,
        ID_CONFIG_INTERFACE = 32957,
        ID_CONFIG_COM1 = 32952,
        ID_CONFIG_COM2 = 32954,
        ID_COMPILE = 1446,
        ID_DOWNLOAD = 1457,
    };

    explicit CHongzhilingBianyiKuangDlg(QWidget *parent = nullptr);
    ~CHongzhilingBianyiKuangDlg() override;

    MacroProgramDocument &document() { return m_doc; }
    MacroDownload &download() { return *m_download; }

    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnCompile();
    void OnDownload();
    void OnConfigSystem();
    void OnConfigCom1();
    void OnConfigCom2();
    void OnConfigInterface();

    void EnumComPorts();
    void OnCbnSelchangePort(int index);
    void FillInstructionCombo(int category);
    void ShowInstructionHelp(int category, int entry);
    void OnCbnSelchangeCategory();
    void OnCbnSelchangeMnemonic();
    // Timer 0: the line display follows the caret.
    void updateLineDisplay();

    QString outputText() const { return m_output; }
    QAction *action(int id) const;

    QPlainTextEdit *editor() const { return m_editor; }
    QPlainTextEdit *outputBox() const { return m_outputBox; }
    QLineEdit *lineDisplay() const { return m_lineDisplay; }
    QLineEdit *statusBox() const { return m_status; }
    QComboBox *portList() const;
    QComboBox *categoryList() const { return m_category; }
    QComboBox *instructionList() const { return m_instruction; }
    QPlainTextEdit *helpBox() const { return m_help; }
    QToolBar *toolBar() const { return m_toolBar; }

    // OK and Cancel (the close box, Esc, Enter outside the editor) only hide the window; changed
    // text is offered for saving first, so no program is left unsaved out of sight.
    void done(int result) override;

  protected:
    // Enter outside the editor hides the window, as Esc and the close box do.
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void build();
    void showOutput(const QString &text);
    bool askNewPath(); // the save dialog of Save and Compile, which writes the text there; false when cancelled or failed
    bool saveText();   // Save; false when cancelled or failed
    // Before New and Open replace the editor text: changes not yet in the file are saved, left
    // or kept on request. False: the command stops and the text stays.
    bool mayReplaceText();
    void markStored();
    void warn(const QString &text);
    void runComDialog(int port);

    MacroProgramDocument m_doc;
    MacroDownload *m_download = nullptr;
    QList<unsigned> m_portSlots;
    int m_portIndex = 0;
    QString m_output;

    QPlainTextEdit *m_editor = nullptr;
    QLineEdit *m_lineDisplay = nullptr;
    QPlainTextEdit *m_outputBox = nullptr;
    devicelink::ComPortCombo *m_ports = nullptr;
    QLineEdit *m_status = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_instruction = nullptr;
    QPlainTextEdit *m_help = nullptr;
    QToolBar *m_toolBar = nullptr;
    QTimer *m_lineTimer = nullptr;
    QList<QAction *> m_actions;
};

// Shows the macro window owned by parent (the main window), raised and active: the one created
// by an earlier call, hidden or not, with its program and its transfer, else a new one. Without
// a parent each call creates a window.
CHongzhilingBianyiKuangDlg *OpenMacroWindow(QWidget *parent);

} // namespace macro
