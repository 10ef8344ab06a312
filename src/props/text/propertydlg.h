#pragma once
// The tabbed property dialog shared by every active control kind, and the pieces its pages are
// built from.
//
// A dialog derives from CPropertyDlg, holds its pages by value (QWidget members), adds them in
// tab order with addPage and names the tab that opens first. The caller writes the pages' value
// members, runs the dialog with platform::ui::RunModal and reads the members back when the
// result is QDialog::Accepted. Each page fills its controls from its members once, when the
// dialog is first shown (OnInitDialog); afterwards its handlers keep the members in step and
// the dialog's OnOK reads the remaining controls, calls its validator and either accepts or
// reports the first failure (ShowFailure: warning box, focus on the field).

#include "props/text/propertycheck.h"

#include <QAbstractButton>
#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QValidator;

namespace props::sheet {

// A page of a property dialog: builds its controls in its constructor and fills them from its
// members in OnInitDialog, which the dialog calls once when it is first shown.
class CPropertyDlg;
class CPropertyPage : public QWidget {
    Q_OBJECT

public:
    explicit CPropertyPage(QWidget *parent = nullptr);
    ~CPropertyPage() override;
    virtual void OnInitDialog() {}

private:
    friend class CPropertyDlg;
    CPropertyDlg *m_pOwner = nullptr;
};

class CPropertyDlg : public QDialog {
    Q_OBJECT

public:
    explicit CPropertyDlg(const QString &caption, QWidget *parent = nullptr);
    ~CPropertyDlg() override;

    // Runs every page's OnInitDialog and selects the opening tab; done once, by the first show
    // (tests and callers that never show the dialog may call it themselves).
    void InitDialog();
    bool initialised() const { return m_bInitialised; }

    QTabWidget *tabs() const { return m_tab; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    // Selects a tab as a click on it does (the dialog's preparations run first).
    void SelectTab(int index);
    int currentTab() const;
    // Caption of tab index, without its two trailing blanks.
    QString tabCaption(int index) const;

    // "确定": runs OnOK, which ends the dialog through EndOk when every check passes.
    void accept() override;

protected:
    // Adds a page as the next tab; the caption is given without the two trailing blanks.
    void addPage(CPropertyPage *page, const QString &caption);
    // Tab shown first (1 for every dialog with a name page).
    void setOpeningTab(int index) { m_nOpeningTab = index; }

    // Called once before the pages fill their controls (a dialog hands values between pages).
    virtual void OnInitPages() {}
    // Called before a tab's page is shown, when the user chooses it.
    virtual void OnTabSelecting(int index) { Q_UNUSED(index); }
    // The checks of "确定".
    virtual void OnOK() { EndOk(); }
    void EndOk();
    // Shows the failure in a warning box and, when it names a field, moves the focus there
    // (field indexes the list; the field's page is brought to the front first).
    void ShowFailure(const Failure &failure, std::initializer_list<QWidget *> fields);
    void ShowFailure(const Failure &failure, const std::vector<QWidget *> &fields);

    void showEvent(QShowEvent *event) override;

private:
    void onCurrentChanged(int index);

    QTabWidget *m_tab;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    std::vector<CPropertyPage *> m_pages;
    int m_nOpeningTab = 1;
    bool m_bInitialised = false;
    bool m_bSelecting = false;
    friend class CPropertyPage;
    bool m_bClosing = false; // the pages are going: tab changes are no choice of the user
};

// Validator that refuses typing beyond maxBytes GBK bytes (text set by the program is shown as
// it is; the OK handler tests it).
QValidator *gbkLengthValidator(int maxBytes, QObject *parent);
// Validator that keeps an edit to hexadecimal digits, shown in upper case.
QValidator *hexValidator(QObject *parent);
// Validator that keeps an edit to decimal digits.
QValidator *digitsValidator(QObject *parent);

// An up/down spin beside an edit (its buddy): arrow keys in the edit or the two buttons move
// the position inside the range and write it into the edit ("%d", or "%04X" in base 16, as the
// upper-case address edits show it).
class SpinButton : public QWidget {
    Q_OBJECT

public:
    SpinButton(QLineEdit *buddy, QWidget *parent = nullptr);
    void SetRange(int lower, int upper);
    void SetPos(int pos);
    void SetBase(int base) { m_nBase = base; }
    int GetPos() const { return m_nPos; }
    int lower() const { return m_nLower; }
    int upper() const { return m_nUpper; }
    QLineEdit *buddy() const { return m_buddy; }
    // One step as the buttons and arrow keys do it: from the number typed into the buddy when
    // it is a whole number of the spin's base inside the range (an empty buddy reads 0), else
    // from the last position.
    void step(int delta);
    QString format(int value) const;

signals:
    // The position changed by a step (not by SetPos).
    void moved(int pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool buddyValue(int *value) const;

    QLineEdit *m_buddy;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nBase = 10;
};

// A colour swatch: shows its colour inside a one-pixel margin; a click (or Space) runs the
// colour chooser on the colour (full form) and takes the choice.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT

public:
    explicit ColorSwatch(uint32_t *member, QWidget *parent = nullptr);
    uint32_t color() const { return *m_member; }
    // Runs the chooser; true when a colour was chosen.
    bool pick();
    QSize sizeHint() const override;

signals:
    void picked(uint32_t colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    uint32_t *m_member;
};

// Building a page: labelled fields in a grid, each label its field's buddy, fields created in
// their order (so the Tab order follows it).
class PageForm {
public:
    explicit PageForm(QWidget *page);
    QGridLayout *grid() const { return m_grid; }

    // A group box spanning columns at (row, column) with its own grid; later fields go into it
    // until endGroup.
    QGroupBox *beginGroup(const QString &title, int row, int column, int rowSpan = 1, int columnSpan = 1);
    void endGroup();

    QLineEdit *edit(const QString &label, int row, int column = 0);
    // An edit with a spin on its right.
    QLineEdit *spinEdit(const QString &label, int row, int column, SpinButton **spin);
    QComboBox *combo(const QString &label, const QStringList &items, int row, int column = 0, bool editable = false);
    QCheckBox *check(const QString &text, int row, int column = 0, int columnSpan = 2);
    ColorSwatch *swatch(const QString &label, uint32_t *member, int row, int column = 0);
    QLabel *note(const QString &text, int row, int column = 0, int columnSpan = 2);
    // The label made for the last field (for enabling it with its field).
    QLabel *lastLabel() const { return m_lastLabel; }
    // Fixes the Tab order to the order the fields were made.
    void finish();
    // Stretch below everything.
    void stretch(int row);

private:
    QGridLayout *current() const;
    void track(QWidget *field);

    QWidget *m_page;
    QGridLayout *m_grid;
    QGridLayout *m_groupGrid = nullptr;
    QLabel *m_lastLabel = nullptr;
    std::vector<QWidget *> m_fields;
};

// Puts a check box in step with its member: it shows the member, a click flips it.
void bindCheck(QCheckBox *box, bool *member);
// Selects a combo box item (nothing when index is outside the list).
void selectIndex(QComboBox *combo, int index);
// The combo box's current text ("" when nothing is chosen and nothing typed).
QString comboText(const QComboBox *combo);
// Shows the messages in plain boxes, in order.
void showMessages(const QStringList &messages, QWidget *parent);
// Replaces a combo box's items and selects position (nothing when outside the list).
void fillCombo(QComboBox *combo, const QStringList &items, int position);
// Enables or disables several widgets together.
void enableAll(std::initializer_list<QWidget *> widgets, bool enable);

// The series and colour-depth rules of the float and semi-transparency boxes:
// series 1 and 3: both off and disabled; other series: float enabled, and semi enabled at 16-bit
// colour; at 24-bit colour semi is disabled and, with blackRule, set to "background is black"
// (otherwise switched off). A null floatBox leaves the float rule out.
void applySeriesRules(QCheckBox *semiBox, bool *semi, QCheckBox *floatBox, bool *floating, bool blackRule,
                      uint32_t background);

} // namespace props::sheet
