/*
 * Collects the numbers, style and colour of a figure in one form that is relabelled for each
 * drawing mode. SetDrawMode asks figureForm for the labels and styles and enables just the fields
 * that have a label. The numbers live in m_value, which is written by a spin step and by
 * valueText, and is put back into the edits on a mode change.
 */
#include "debug/tiaoshijingtaihuitudlg.h"

#include "debug/debugwidgets.h"
#include "debug/drawcommands.h"
#include "debug/registercommand.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace debug {

CTiaoshiJingtaiHuituDlg::CTiaoshiJingtaiHuituDlg(int series, QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    styleLabel = new QLabel(QStringLiteral("模式"), this);
    styleCombo = new QComboBox(this);
    styleLabel->setBuddy(styleCombo);
    grid->addWidget(styleLabel, 0, 0);
    grid->addWidget(styleCombo, 0, 1, 1, 2);
    for (int i = 0; i < 7; ++i) {
        valueLabel[i] = new QLabel(this);
        valueEdit[i] = new QLineEdit(QStringLiteral("0"), this);
        valueLabel[i]->setBuddy(valueEdit[i]);
        valueSpin[i] = new SpinButton(this);
        grid->addWidget(valueLabel[i], 1 + i, 0);
        grid->addWidget(valueEdit[i], 1 + i, 1);
        grid->addWidget(valueSpin[i], 1 + i, 2);
        // The link runs one way: a step of the spin button rewrites the edit, while typed text
        // reaches m_value through valueText.
        connect(valueSpin[i], &QSpinBox::valueChanged, this, [this, i](int v) {
            m_value[i] = v;
            valueEdit[i]->setText(QString::number(v));
        });
    }
    auto *colourLabel = new QLabel(QStringLiteral("前景色:"), this);
    colourSwatch = new ColorSwatch(0x0000FF, this);
    colourLabel->setBuddy(colourSwatch);
    colourSwatch->setAccessibleName(QStringLiteral("前景色:"));
    semiCheck = new QCheckBox(QStringLiteral("半透明"), this);
    grid->addWidget(colourLabel, 8, 0);
    grid->addWidget(colourSwatch, 8, 1);
    grid->addWidget(semiCheck, 9, 0, 1, 2);
    connect(styleCombo, &QComboBox::activated, this, [this](int i) { m_style = i; });

    // The series is fixed for the page's life, so this is decided once and mode changes leave it
    // alone.
    semiCheck->setEnabled(semiTransparentAvailable(series));
    SetDrawMode(m_mode);
}

void CTiaoshiJingtaiHuituDlg::SetDrawMode(int mode)
{
    m_mode = mode;
    const FigureForm form = figureForm(mode);
    // An empty label marks a field the mode does not use; it is greyed and keeps its old label and
    // text.
    for (int i = 0; i < 7; ++i) {
        const bool used = !form.labels[i].isEmpty();
        valueLabel[i]->setEnabled(used);
        valueEdit[i]->setEnabled(used);
        valueSpin[i]->setEnabled(used);
        if (used) {
            valueLabel[i]->setText(form.labels[i]);
            valueSpin[i]->setRange(0, 65535);
            valueSpin[i]->setPosition(int(m_value[i]));
            valueEdit[i]->setText(QString::number(m_value[i]));
        }
    }
    const bool styles = !form.styles.isEmpty();
    styleLabel->setEnabled(styles);
    styleCombo->setEnabled(styles);
    if (styles) {
        styleCombo->clear();
        styleCombo->addItems(form.styles);
        // Set by hand because setCurrentIndex does not emit activated, and m_style would otherwise
        // keep the index from the previous list.
        styleCombo->setCurrentIndex(0);
        m_style = 0;
    }
}

// Returns the text as typed and stores its number, so a later SetDrawMode shows that value again.
QString CTiaoshiJingtaiHuituDlg::valueText(int i)
{
    const QString text = valueEdit[i]->text();
    m_value[i] = readDecimal(text);
    return text;
}

} // namespace debug
