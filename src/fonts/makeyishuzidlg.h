/*
 * Declares a dialog that edits one ArtFontMaker held by value: its slots react to the widgets,
 * change the maker and refresh the display through the private show functions. Accessors hand out
 * the widgets themselves and a read-only view of the maker.
 */
#pragma once
// "制作数值控件艺术字字库": the art-numeral font maker's dialog over ArtFontMaker.

#include "fonts/artfontmaker.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace fonts
{

class CMakeYishuZiDlg : public QDialog
{
    Q_OBJECT

  public:
    // portrait is the project's portrait setting, the initial point order.
    explicit CMakeYishuZiDlg(bool portrait, QWidget *parent = nullptr);

    // Already run by the constructor; a further call empties all glyph slots.
    void OnInitDialog();

    const ArtFontMaker &maker() const { return m_maker; }

    // Widgets, for the keyboard and for tests.
    QToolButton *glyphFrame(int slot) const { return m_frames[size_t(slot)]; }
    // slot is not checked and must lie between 0 and kArtGlyphCount - 1, as in the other per-slot
    // functions.
    QToolButton *glyphDelete(int slot) const { return m_deletes[size_t(slot)]; }
    QLabel *glyphLabel(int slot) const { return m_labels[size_t(slot)]; }
    QCheckBox *customSizeCheck() const { return m_pCustomSize; }
    QCheckBox *verticalCheck() const { return m_pVertical; }
    QCheckBox *semiCheck() const { return m_pSemi; }
    QLineEdit *widthEdit() const { return m_pWidth; }
    QLineEdit *heightEdit() const { return m_pHeight; }
    QComboBox *colourFormatCombo() const { return m_pFormat; }
    QLineEdit *pathEdit() const { return m_pPath; }
    QProgressBar *progressBar() const { return m_pProgress; }
    QPushButton *openButton() const { return m_pOpen; }
    QPushButton *fileNameButton() const { return m_pChooseName; }
    QPushButton *makeButton() const { return m_pMake; }

  public slots:
    void LoadGlyphPicture(int slot);
    void OnGlyphDelete(int slot);
    void OnCustomSizeToggled();
    void OnVerticalToggled();
    void OnSemiTransparentToggled();
    // Expects the combo box index, which serves directly as the colour format after clamping.
    void OnColourFormatChanged(int index);
    void OnChooseFileName();
    void OnOpenArtFont();
    void OnMakeArtFont();

  private:
    // These functions copy from the maker to the widgets, so change the maker first and call them
    // afterwards.
    void EnableSizeEdits();
    void ApplyColourFormatRules();
    void showOptions();
    void showSizes();
    void showGlyph(int slot);
    void showEmptyGlyph(int slot, const QString &label);

    // The one place where options and slots are kept; the widgets only mirror it.
    ArtFontMaker m_maker;
    // Indexed by slot number. Qt's parent-child tree owns the widgets behind these and the
    // following pointers, so they are not deleted here.
    std::array<QToolButton *, kArtGlyphCount> m_frames{};
    std::array<QToolButton *, kArtGlyphCount> m_deletes{};
    std::array<QLabel *, kArtGlyphCount> m_labels{};
    QPushButton *m_pOpen = nullptr;
    QCheckBox *m_pCustomSize = nullptr;
    QLineEdit *m_pWidth = nullptr;
    QLineEdit *m_pHeight = nullptr;
    QComboBox *m_pFormat = nullptr;
    QCheckBox *m_pVertical = nullptr;
    QCheckBox *m_pSemi = nullptr;
    QPushButton *m_pChooseName = nullptr;
    QLineEdit *m_pPath = nullptr;
    QPushButton *m_pMake = nullptr;
    QProgressBar *m_pProgress = nullptr;
};

} // namespace fonts
