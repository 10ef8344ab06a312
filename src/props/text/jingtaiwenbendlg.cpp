/*
 * Edits a static text, and also serves as the caption font dialog of the group box. DoModal loads
 * the widgets from the members; accept converts and checks the input before storing it. The font
 * picker and the spin arrows change members at once, so these count only when DoModal returns
 * IDOK. In font-settings mode position, spacing and text are disabled and accept leaves their
 * members alone. Line breaks are carriage return plus line feed in what accept stores and plain
 * line feeds in the editor.
 */
#include "props/text/jingtaiwenbendlg.h"

#include "platform/gbk.h"
#include "platform/ui.h"
#include "props/text/staticchecks.h"
#include "props/text/staticdlgparts.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// A small spin: two arrow buttons stacked right beside an edit already in the grid.
void addSpinButtons(QGridLayout *grid, QLineEdit *edit, const QString &name,
                    const std::function<void(int)> &step)
{
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    // The cell must be read while the edit is still in the grid. The edit then returns to the same
    // cell, inside a row layout that also holds the arrows.
    grid->getItemPosition(grid->indexOf(edit), &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(edit);
    auto *up = new QToolButton;
    up->setArrowType(Qt::UpArrow);
    up->setAccessibleName(name + QStringLiteral(" +"));
    // Keeps the arrows out of the Tab order and leaves the focus where it was when they are
    // clicked.
    up->setFocusPolicy(Qt::NoFocus);
    auto *down = new QToolButton;
    down->setArrowType(Qt::DownArrow);
    down->setAccessibleName(name + QStringLiteral(" -"));
    down->setFocusPolicy(Qt::NoFocus);
    auto *arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    for (QToolButton *b : {up, down}) {
        b->setFixedSize(16, 11);
        arrows->addWidget(b);
    }
    auto *field = new QHBoxLayout;
    field->setSpacing(0);
    field->addWidget(edit, 1);
    field->addLayout(arrows);
    grid->addLayout(field, row, column, rowSpan, columnSpan);
    // The lambda copies step, since the reference parameter is gone by the time of a click.
    QObject::connect(up, &QToolButton::clicked, up, [step] { step(1); });
    QObject::connect(down, &QToolButton::clicked, down, [step] { step(-1); });
}
} // namespace

CJingtaiWenBenDlg::CJingtaiWenBenDlg(QWidget *parent) : QDialog(parent)
{
    auto *grid = new QGridLayout(this);
    QGridLayout *corner = props::addGroup(grid, QStringLiteral("左上角"), 0, 0);
    m_editX = props::addEditRow(corner, 0, QStringLiteral("X:"));
    m_editY = props::addEditRow(corner, 1, QStringLiteral("Y:"));

    auto *font = new QGridLayout;
    grid->addLayout(font, 0, 1);
    m_editFace = props::addEditRow(font, 0, QStringLiteral("字体:"));
    m_editFace->setReadOnly(true);
    m_buttonFont = new QPushButton(QStringLiteral("选择字体"));
    m_buttonFont->setAutoDefault(false);
    font->addWidget(m_buttonFont, 0, 2, 1, 2);
    m_editFontSize = props::addEditRow(font, 1, QStringLiteral("字体大小:"));
    // Stepping keeps the size within 8 to 64; a typed size is not limited here but goes to the
    // check in accept.
    addSpinButtons(font, m_editFontSize, QStringLiteral("字体大小"),
                   [this](int d) { spin(m_editFontSize, &m_nFontSize, d, 8, 64); });
    m_editSpacing = props::addEditRow(font, 2, QStringLiteral("字间距:"));
    addSpinButtons(font, m_editSpacing, QStringLiteral("字间距"),
                   [this](int d) { spin(m_editSpacing, &m_nCharSpacing, d, 0, 255); });

    QGridLayout *colour = props::addGroup(grid, QStringLiteral("颜色"), 1, 0);
    m_swatchBack = props::addSwatchRow(colour, 0, QStringLiteral("背景色:"), &m_clrBack, true);
    m_swatchText = props::addSwatchRow(colour, 1, QStringLiteral("文本色:"), &m_clrText, true);
    m_checkNoBackground = props::addCheck(colour, 2, 0, QStringLiteral("不显示背景色"), &m_bNoBackground);

    QGridLayout *textGroup = props::addGroup(grid, QStringLiteral("文本框"), 1, 1);
    m_editText = new QPlainTextEdit;
    m_editText->setAccessibleName(QStringLiteral("文本框"));
    // Tab moves to the next control, so no tab character can be typed into the text.
    m_editText->setTabChangesFocus(true);
    textGroup->addWidget(m_editText, 0, 0);
    props::addOkCancel(this, grid, 2, 2);
    connect(m_buttonFont, &QPushButton::clicked, this, &CJingtaiWenBenDlg::OnChooseFont);
}

// Steps from what the edit shows, so typed but unsaved input counts; text that does not parse
// falls back to the member. With limits 8 and 64, "63" steps up to 64 and stays there, "200" steps
// down straight to 64, and "abc" with a member of 16 steps up to 17.
void CJingtaiWenBenDlg::spin(QLineEdit *edit, unsigned *member, int step, unsigned lo, unsigned hi)
{
    long long v = 0;
    if (!props::ParseUInt(edit->text(), &v))
        v = *member;
    // Done in signed 64-bit, so a step down from 0 gives -1 and is clamped to the lower limit;
    // unsigned arithmetic would wrap to a huge number.
    v = std::clamp<long long>(v + step, lo, hi);
    *member = unsigned(v);
    edit->setText(QString::number(v));
}

QString CJingtaiWenBenDlg::TextForEdit(const QString &text)
{
    QString t = text;
    // The pairs must go first: replacing single carriage returns before them would turn each pair
    // into two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString CJingtaiWenBenDlg::TextFromEdit(const QString &text)
{
    QString t = text;
    // Carriage returns already present are dropped first, so that none is doubled. "a", line feed,
    // "b" becomes four characters, with both line end characters between the letters.
    t.remove(QLatin1Char('\r'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

QString CJingtaiWenBenDlg::FontDescription() const
{
    QString s = m_strFaceName;
    // Only a weight of exactly 700 is named as bold; 600 or 900 adds no word, though the member
    // keeps the weight.
    if (m_nWeight == 700)
        s += QStringLiteral(",粗体");
    if (m_bItalic)
        s += QStringLiteral(",斜体");
    if (m_bUnderline)
        s += QStringLiteral(",下划线");
    if (m_bStrikeOut)
        s += QStringLiteral(",删除线");
    return s;
}

void CJingtaiWenBenDlg::OnInitDialog()
{
    setWindowTitle(m_strCaption);
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editSpacing->setText(QString::number(m_nCharSpacing));
    m_editFontSize->setText(QString::number(m_nFontSize));
    m_editText->setPlainText(TextForEdit(m_strText));
    m_checkNoBackground->setChecked(m_bNoBackground != 0);
    m_editFace->setText(FontDescription());
    // Size, font, colours and the background box stay usable in both modes; the four widgets below
    // do not apply to a caption font.
    const bool fontMode = IsFontSettingsMode();
    m_editX->setEnabled(!fontMode);
    m_editY->setEnabled(!fontMode);
    m_editSpacing->setEnabled(!fontMode);
    m_editText->setEnabled(!fontMode);
}

int CJingtaiWenBenDlg::DoModal()
{
    OnInitDialog();
    return platform::ui::RunModal(this) == QDialog::Accepted ? platform::ui::IDOK : platform::ui::IDCANCEL;
}

void CJingtaiWenBenDlg::OnChooseFont()
{
    QFont initial(m_strFaceName);
    // QFont needs a pixel size above zero and a weight from 1 to 1000, so members outside are
    // pulled in for the picker's starting font without being changed themselves.
    initial.setPixelSize(int(std::clamp<unsigned>(m_nFontSize, 1, 1000)));
    initial.setWeight(QFont::Weight(std::clamp(m_nWeight, 1, 1000)));
    initial.setItalic(m_bItalic != 0);
    initial.setUnderline(m_bUnderline != 0);
    initial.setStrikeOut(m_bStrikeOut != 0);
    const auto chosen = platform::ui::current().font(this, initial);
    if (!chosen)
        return;
    // The picked size is not taken over; the size comes from its own edit and spin.
    m_bItalic = chosen->italic() ? 1 : 0;
    m_bUnderline = chosen->underline() ? 1 : 0;
    m_bStrikeOut = chosen->strikeOut() ? 1 : 0;
    m_nWeight = chosen->weight();
    // The face travels in a 32-byte buffer: at most 31 bytes of it are kept.
    m_strFaceName = platform::gbk::toUnicode(
        platform::gbk::truncateToBytes(platform::gbk::fromUnicode(chosen->family()), 31));
    // Rebuilt from the shortened name, so the edit shows the face as it will be stored.
    m_editFace->setText(FontDescription());
}

void CJingtaiWenBenDlg::accept()
{
    // Converted before the check, so CheckStaticText judges the text in its stored form, where a
    // line break takes two characters.
    const QString text = TextFromEdit(m_editText->toPlainText());
    props::TextNumbers n;
    // The face is passed from the member, because its edit shows a description with style words
    // added.
    if (auto failure =
            props::CheckStaticText(m_strFaceName, text, m_editSpacing->text(), m_editX->text(),
                                   m_editY->text(), m_editFontSize->text(), IsFontSettingsMode(), &n)) {
        props::showFailure(this, *failure, {m_editSpacing, m_editX, m_editY, m_editText, m_editFontSize});
        return;
    }
    // In font-settings mode these members keep what the caller put in, while background flag and
    // size below are stored in either mode.
    if (!IsFontSettingsMode()) {
        m_strText = text;
        m_nCharSpacing = unsigned(n.spacing);
        m_nX = int(n.x);
        m_nY = int(n.y);
    }
    m_bNoBackground = m_checkNoBackground->isChecked() ? 1 : 0;
    m_nFontSize = unsigned(n.fontSize);
    QDialog::accept();
}
