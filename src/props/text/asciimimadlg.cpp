/*
 * Lets the user choose what follows a correct and a wrong password, with the same set of controls
 * built twice. The bool members are the authority: a click handler changes them, then sets the
 * boxes and the enabled state from them. Through members() and the two Side records one piece of
 * code serves both outcomes. Addresses, values and page numbers stay as text in the edits until
 * the host's OK handler reads and tests them.
 */
#include "props/text/asciimimadlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;

CASCIIMimaDlg::CASCIIMimaDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_checkCompare = form.check(QStringLiteral("对比初始值"), 0);
    buildSide(form, m_corr, true, 1);
    buildSide(form, m_wrong, false, 2);
    form.stretch(3);
    form.finish();

    // clicked comes from the user's click and not from setChecked, so setting the box from the
    // member here does not run the handler again.
    connect(m_checkCompare, &QCheckBox::clicked, this, [this] {
        m_bCompare = !m_bCompare;
        m_checkCompare->setChecked(m_bCompare);
        UpdateControlStates(m_bCompare);
    });
    for (bool correct : {true, false}) {
        Side &s = correct ? m_corr : m_wrong;
        // The lambda captures correct by value and looks up the side when clicked, since the
        // loop's own variables are gone by then.
        connect(s.writeByte, &QCheckBox::clicked, this, [this, correct] {
            const Members m = members(correct);
            const Side &side = correct ? m_corr : m_wrong;
            // Switching the write off also drops its serial return, so that flag is not left set
            // behind a disabled box; switching it on again leaves the return off.
            if (*m.writeByte) {
                *m.writeByte = false;
                *m.byteReturn = false;
                side.byteReturn->setChecked(false);
            } else {
                *m.writeByte = true;
            }
            side.writeByte->setChecked(*m.writeByte);
            applyGroups(side, m);
        });
        connect(s.switchPage, &QCheckBox::clicked, this, [this, correct] {
            const Members m = members(correct);
            const Side &side = correct ? m_corr : m_wrong;
            // The word write hangs on the page switch, so clearing the switch clears the write and
            // its return too.
            if (*m.switchPage) {
                *m.switchPage = false;
                *m.writeWord = false;
                *m.wordReturn = false;
                side.writeWord->setChecked(false);
                side.wordReturn->setChecked(false);
            } else {
                *m.switchPage = true;
            }
            side.switchPage->setChecked(*m.switchPage);
            applyGroups(side, m);
        });
        connect(s.writeWord, &QCheckBox::clicked, this, [this, correct] {
            const Members m = members(correct);
            const Side &side = correct ? m_corr : m_wrong;
            if (*m.writeWord) {
                *m.writeWord = false;
                *m.wordReturn = false;
                side.wordReturn->setChecked(false);
            } else {
                *m.writeWord = true;
            }
            side.writeWord->setChecked(*m.writeWord);
            applyGroups(side, m);
        });
        connect(s.byteReturn, &QCheckBox::clicked, this, [this, correct] {
            const Members m = members(correct);
            *m.byteReturn = !*m.byteReturn;
            (correct ? m_corr : m_wrong).byteReturn->setChecked(*m.byteReturn);
        });
        connect(s.wordReturn, &QCheckBox::clicked, this, [this, correct] {
            const Members m = members(correct);
            *m.wordReturn = !*m.wordReturn;
            (correct ? m_corr : m_wrong).wordReturn->setChecked(*m.wordReturn);
        });
    }
}

// Gives pointers into this object, so writing through the result changes the stored flags. The
// initialisers are positional and of one type: a swapped pair would compile and tie a box to the
// wrong flag.
CASCIIMimaDlg::Members CASCIIMimaDlg::members(bool correct)
{
    if (correct)
        return {&m_bCorrWriteByte, &m_bCorrByteReturn, &m_bCorrSwitchPage, &m_bCorrWriteWord, &m_bCorrWordReturn};
    return {&m_bWrongWriteByte, &m_bWrongByteReturn, &m_bWrongSwitchPage, &m_bWrongWriteWord, &m_bWrongWordReturn};
}

void CASCIIMimaDlg::buildSide(PageForm &form, Side &s, bool correct, int row)
{
    form.beginGroup(correct ? QStringLiteral("正确") : QStringLiteral("错误"), row, 0, 1, 2);
    s.writeByte = form.check(correct ? QStringLiteral("正确后写入字节寄存器   (0x)")
                                     : QStringLiteral("错误后写入字节寄存器   (0x)"),
                             0, 0, 1);
    QGridLayout *g = form.grid();
    Q_UNUSED(g);
    s.byteAddr = form.edit(QString(), 0, 1);
    // The edit has no label text of its own, so its check box names it for screen readers.
    s.byteAddr->setAccessibleName(s.writeByte->text());
    s.byteAddr->setValidator(hexValidator(s.byteAddr));
    // Left empty because the highest address depends on the current series; OnInitDialog writes
    // it.
    s.byteRange = form.note(QString(), 0, 3, 1);
    s.byteValue = form.edit(QStringLiteral("值  (0x)"), 1, 1);
    s.valueLabel = form.lastLabel();
    s.byteValue->setValidator(hexValidator(s.byteValue));
    s.valueRange = form.note(QStringLiteral("[0x00--0xFF]"), 1, 3, 1);
    s.byteReturn = form.check(QStringLiteral("数据返回串口"), 2, 1, 2);
    s.switchPage = form.check(correct ? QStringLiteral("正确后切换画面编号") : QStringLiteral("错误后切换画面编号"),
                              3, 0, 1);
    s.page = form.edit(QString(), 3, 1);
    s.page->setAccessibleName(s.switchPage->text());
    s.pageRange = form.note(QStringLiteral("[0-1023]"), 3, 3, 1);
    s.writeWord = form.check(QStringLiteral("写入字寄存器地址   (0x)"), 4, 0, 1);
    s.wordAddr = form.edit(QString(), 4, 1);
    s.wordAddr->setAccessibleName(s.writeWord->text());
    s.wordAddr->setValidator(hexValidator(s.wordAddr));
    s.wordRange = form.note(QString(), 4, 3, 1);
    s.wordReturn = form.check(QStringLiteral("数据返回串口"), 5, 1, 2);
    form.endGroup();
}

void CASCIIMimaDlg::OnInitDialog()
{
    const SeriesLimits limits = SeriesLimits::current();
    // Pads to the width but does not cut: 0x1A becomes 001A, and a larger number keeps its extra
    // digits.
    auto hex4 = [](unsigned v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); };
    auto hex2 = [](unsigned v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); };
    m_corr.byteAddr->setText(hex4(m_nCorrByteAddr));
    m_wrong.byteAddr->setText(hex4(m_nWrongByteAddr));
    m_corr.byteValue->setText(hex2(m_nCorrByteValue));
    m_wrong.byteValue->setText(hex2(m_nWrongByteValue));
    m_corr.page->setText(QString::number(m_nCorrPage));
    m_wrong.page->setText(QString::number(m_nWrongPage));
    m_corr.wordAddr->setText(hex4(m_nCorrWordAddr));
    m_wrong.wordAddr->setText(hex4(m_nWrongWordAddr));
    // A word takes two bytes, so 0x1000 bytes give the top addresses 0x0fff and 0x07ff. The zero
    // tests keep the unsigned subtraction from wrapping.
    const unsigned bytes = limits.varRegBytes ? limits.varRegBytes - 1 : 0;
    const unsigned words = limits.varRegBytes / 2 ? limits.varRegBytes / 2 - 1 : 0;
    for (Side *s : {&m_corr, &m_wrong}) {
        s->byteRange->setText(QStringLiteral("[0x0000--0x%1]").arg(bytes, 4, 16, QLatin1Char('0')));
        s->wordRange->setText(QStringLiteral("[0x0000--0x%1]").arg(words, 4, 16, QLatin1Char('0')));
    }
    m_checkCompare->setChecked(m_bCompare);
    UpdateControlStates(m_bCompare);
}

// Switching the comparison off clears the ten action flags but not the addresses, values or page
// numbers, so switching it on again starts with no action chosen and the old numbers still shown.
// The clearing must come before the second loop, which copies the flags to the boxes.
void CASCIIMimaDlg::UpdateControlStates(bool bCompare)
{
    enableAll({m_corr.writeByte, m_corr.switchPage, m_wrong.writeByte, m_wrong.switchPage}, bCompare);
    if (!bCompare) {
        for (bool correct : {true, false}) {
            const Members m = members(correct);
            *m.writeByte = *m.byteReturn = *m.switchPage = *m.writeWord = *m.wordReturn = false;
        }
    }
    for (bool correct : {true, false}) {
        const Members m = members(correct);
        const Side &s = correct ? m_corr : m_wrong;
        s.writeByte->setChecked(*m.writeByte);
        s.byteReturn->setChecked(*m.byteReturn);
        s.switchPage->setChecked(*m.switchPage);
        s.writeWord->setChecked(*m.writeWord);
        s.wordReturn->setChecked(*m.wordReturn);
        applyGroups(s, m);
    }
}

// Enabling follows the flags, not the boxes, so callers must update the flags first.
void CASCIIMimaDlg::applyGroups(const Side &s, const Members &m)
{
    enableAll({s.byteAddr, s.byteRange, s.valueLabel, s.byteValue, s.valueRange, s.byteReturn}, *m.writeByte);
    enableAll({s.page, s.pageRange, s.writeWord}, *m.switchPage);
    // Both flags are tested because the word write belongs to the page switch and has no effect on
    // the controls without it.
    enableAll({s.wordAddr, s.wordRange, s.wordReturn}, *m.switchPage && *m.writeWord);
}
