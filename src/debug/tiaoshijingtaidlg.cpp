/*
 * Lets the user pick a drawing command and a display layer, and turns the entered parameters into
 * one request body. The command index steers everything: it is stored first, then decides which of
 * the three stacked pages is on top, and later goes into the request. The pages are created once
 * and live as long as the tab. When a body is asked for, the widgets of the pages are read into a
 * DrawRequest, and drawRequestBody does the encoding.
 */
#include "debug/tiaoshijingtaidlg.h"

#include "debug/debugwidgets.h"
#include "debug/drawcommands.h"
#include "debug/tiaoshijingtaihuitudlg.h"
#include "debug/tiaoshijingtaishezhidlg.h"
#include "debug/tiaoshijingtaixiezidlg.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace debug {

CTiaoshiJingtaiDlg::CTiaoshiJingtaiDlg(const DebugContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    commandCombo = new QComboBox(this);
    layerCombo = new QComboBox(this);
    frame = new QStackedWidget(this);
    figurePage = new CTiaoshiJingtaiHuituDlg(context.series, frame);
    stringPage = new CTiaoshiJingtaiXieziDlg(context.series, context.projectDir, frame);
    picturePage = new CTiaoshiJingtaiShezhiDlg(context.projectDir, frame);
    frame->addWidget(figurePage);
    frame->addWidget(stringPage);
    frame->addWidget(picturePage);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(labelled(QStringLiteral("命令"), commandCombo, this));
    top->addWidget(labelled(QStringLiteral("层"), layerCombo, this));
    layout->addLayout(top);
    layout->addWidget(frame, 1);
    connect(commandCombo, &QComboBox::activated, this, [this](int i) { setCommand(i); });
    connect(layerCombo, &QComboBox::activated, this, [this](int i) { m_layer = i; });

    // The lists are filled after the connects, yet m_layer and m_command keep their 0: QComboBox
    // emits activated for a user's choice, not for addItems or setCurrentIndex.
    layerCombo->addItems(displayLayerNames(context.series));
    layerCombo->setCurrentIndex(m_layer);
    commandCombo->addItems(drawCommandNames());
    commandCombo->setCurrentIndex(m_command);
    ShowCommandPage();
}

// Serves the list's signal as well as calls from code, so it sets the list too; that does not lead
// back here, because activated is not emitted for it.
void CTiaoshiJingtaiDlg::setCommand(int index)
{
    m_command = index;
    commandCombo->setCurrentIndex(index);
    ShowCommandPage();
}

void CTiaoshiJingtaiDlg::ShowCommandPage()
{
    switch (m_command) {
    case 0:
    case 2:
        picturePage->SetMode(m_command);
        frame->setCurrentWidget(picturePage);
        break;
    case 1:
        frame->setCurrentWidget(stringPage);
        break;
    default:
        // Command 3, for example, gets its labels and styles here before its page comes to the
        // front.
        figurePage->SetDrawMode(m_command);
        frame->setCurrentWidget(figurePage);
        break;
    }
}

// Reads the pages whatever the command is, so the request also carries the values of pages that
// are not on top.
QByteArray CTiaoshiJingtaiDlg::RequestBody()
{
    DrawRequest r;
    r.command = m_command;
    r.layer = m_layer;
    r.series = m_context.series;
    r.colorDepth = m_context.colorDepth;
    r.pictureSlots = m_context.pictureSlots;
    for (int i = 0; i < 7; ++i)
        r.values[i] = figurePage->valueText(i);
    r.style = figurePage->styleSelection();
    r.colour = figurePage->colourSwatch->colour();
    // A box can be disabled and still be ticked, so both states must hold before the option
    // counts.
    r.semi = figurePage->semiCheck->isEnabled() && figurePage->semiCheck->isChecked();
    r.x = stringPage->xEdit->text();
    r.y = stringPage->yEdit->text();
    r.width = stringPage->widthEdit->text();
    r.foreground = stringPage->foreground->colour();
    r.background = stringPage->background->colour();
    r.stringSemi = stringPage->semiCheck->isEnabled() && stringPage->semiCheck->isChecked();
    r.nonAsciiFontText = stringPage->nonAsciiCombo->currentText();
    r.asciiFontText = stringPage->asciiCombo->currentText();
    r.asciiHeightText = stringPage->asciiHeight->currentText();
    r.charSpacing = stringPage->charSpacingEdit->text();
    r.lineSpacing = stringPage->lineSpacingEdit->text();
    r.backgroundMode = stringPage->backgroundMode();
    r.text = multiLineText(stringPage->textEdit);
    r.pictureX = picturePage->xEdit->text();
    r.pictureY = picturePage->yEdit->text();
    r.pictureNumber = picturePage->numberEdit->text();
    const DrawBody body = drawRequestBody(r);
    // The message only informs; the body is returned either way.
    if (body.pictureClamped)
        platform::ui::PlainBox(QStringLiteral("图片编号范围超出,调用最大编号"), this);
    return body.body;
}

} // namespace debug
