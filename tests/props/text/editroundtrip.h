#pragma once
// Drives the editor's "properties" path of an existing control through its real dialog: the
// record is unpacked into the dialog, the dialog is shown (its pages fill their controls), the
// given changes are typed or clicked, and OK or Cancel is pressed; the record is then compared
// byte for byte with what it should hold.

#include "app/drawtypegraph.h"
#include "editor/kindregistry.h"
#include "platform/archive.h"
#include "platform/gbk.h"
#include "props/text/propertydlg.h"
#include "support/scriptedui.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace roundtrip
{

// The record as the page file stores it.
inline QByteArray bytesOf(CDrawTypeGraph g)
{
    QByteArray out;
    platform::CArchive ar(&out);
    g.Serialize(ar);
    return out;
}

inline CDrawTypeGraph makeRecord(int kind, QPoint a, QPoint b,
                                 std::initializer_list<std::pair<int, uint32_t>> attrs,
                                 std::initializer_list<std::pair<int, uint32_t>> colors, const char *text,
                                 QStringList names = {})
{
    std::array<int32_t, 30> attr{};
    std::array<uint32_t, 10> color{};
    attr[0] = kind;
    for (auto [i, v] : attrs)
        attr[size_t(i)] = int32_t(v);
    for (auto [i, v] : colors)
        color[size_t(i)] = v;
    CDrawTypeGraph g(a, b, attr, color);
    g.SetSlotCounts(int(names.size()), 1);
    g.SetTextSlot(0, platform::gbk::fromUnicode(QString::fromUtf8(text)));
    for (int k = 0; k < names.size(); ++k)
        g.SetNameSlot(k, platform::gbk::fromUnicode(names[k]));
    return g;
}

// The page of tab `tab` of a shown property dialog.
inline QWidget *page(QDialog *d, int tab)
{
    auto *sheet = static_cast<props::sheet::CPropertyDlg *>(d);
    sheet->SelectTab(tab);
    return sheet->tabs()->widget(tab);
}

// The page whose tab reads `caption` (without its two blanks), selected as a click does.
inline QWidget *page(QDialog *d, const char *caption)
{
    auto *sheet = static_cast<props::sheet::CPropertyDlg *>(d);
    for (int t = 0; t < sheet->tabs()->count(); ++t)
        if (sheet->tabCaption(t) == QString::fromUtf8(caption))
            return page(d, t);
    ADD_FAILURE() << "no tab " << caption;
    return sheet->tabs()->widget(0);
}

// The field whose label reads `label` on a page (the label is the field's buddy).
template <class W> W *field(QWidget *page, const char *label)
{
    const QString text = QString::fromUtf8(label);
    for (QLabel *l : page->findChildren<QLabel *>())
        if (l->text() == text && l->buddy())
            if (auto *w = qobject_cast<W *>(l->buddy()))
                return w;
    ADD_FAILURE() << "no field " << label;
    return nullptr;
}

inline void type(QWidget *page, const char *label, const char *text)
{
    if (auto *e = field<QLineEdit>(page, label))
        e->setText(QString::fromUtf8(text));
}
inline void typeCombo(QWidget *page, const char *label, const char *text)
{
    if (auto *c = field<QComboBox>(page, label))
        c->setEditText(QString::fromUtf8(text));
}
inline void choose(QWidget *page, const char *label, int index)
{
    if (auto *c = field<QComboBox>(page, label)) {
        c->setCurrentIndex(index);
        emit c->activated(index); // as a choice by the user
    }
}
// Clicks the n-th check box (or button) captioned `text` on the page.
inline void click(QWidget *page, const char *text, int n = 0)
{
    const QString caption = QString::fromUtf8(text);
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
        if (b->text() == caption && n-- == 0) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << text;
}

using Change = std::function<void(QDialog *)>;

// Fiddles with every field of every tab: texts typed, every check box clicked, every list moved
// to its first item (as a choice by the user).
inline void fiddleWithEverything(QDialog *d)
{
    auto *sheet = static_cast<props::sheet::CPropertyDlg *>(d);
    for (int t = 0; t < sheet->tabs()->count(); ++t) {
        sheet->SelectTab(t);
        QWidget *w = sheet->tabs()->widget(t);
        for (QLineEdit *e : w->findChildren<QLineEdit *>())
            e->setText(QStringLiteral("1"));
        for (QCheckBox *c : w->findChildren<QCheckBox *>())
            if (c->isEnabled())
                c->click();
        for (QComboBox *c : w->findChildren<QComboBox *>())
            if (c->isEnabled() && c->count() > 0) {
                c->setCurrentIndex(0);
                emit c->activated(0);
            }
    }
}

// Chooses every tab, from the last to the first and back to the one that opened.
inline void visitEveryTab(QDialog *d)
{
    auto *sheet = static_cast<props::sheet::CPropertyDlg *>(d);
    const int opened = sheet->currentTab();
    for (int t = sheet->tabs()->count() - 1; t >= 0; --t)
        sheet->SelectTab(t);
    sheet->SelectTab(opened);
}

// Runs the kind's edit with a dialog handler that applies `change` and presses OK (or Cancel);
// returns whether the edit reported a change. Every box shown is left in ui.messages.
inline bool edit(testsupport::ScriptedUi &ui, CDrawTypeGraph &g, const Change &change, bool ok = true,
                 editor::WidgetContext context = {})
{
    ui.dialogHandlers.push_back([change, ok](QDialog *d) {
        auto *sheet = static_cast<props::sheet::CPropertyDlg *>(d);
        d->show();
        if (change)
            change(d);
        (ok ? sheet->okButton() : sheet->cancelButton())->click();
        return d->result();
    });
    const editor::WidgetKindHandlers *h = editor::FindWidgetKind(g.m_pAttr[0]);
    EXPECT_TRUE(h && h->edit);
    return h && h->edit && h->edit(g, context);
}

} // namespace roundtrip

namespace roundtrip
{

// A record of the kind whose every attribute and colour has all bits set (as a damaged or foreign
// file may hold); opening its dialog, visiting every tab and pressing OK must not crash.
inline void openDamaged(testsupport::ScriptedUi &ui, int kind, int names, editor::WidgetContext context = {})
{
    std::array<int32_t, 30> attr;
    attr.fill(-1);
    attr[0] = kind;
    std::array<uint32_t, 10> color;
    color.fill(0xFFFFFFFFu);
    CDrawTypeGraph g(QPoint(-1, -1), QPoint(-70000, 70000), attr, color);
    g.SetSlotCounts(names, 1);
    g.SetTextSlot(0, QByteArray(254, '\xB0'));
    for (int k = 0; k < names; ++k)
        g.SetNameSlot(k, QByteArray(25, 'x'));
    const QByteArray before = bytesOf(g);
    auto visitAll = [](QDialog *d) {
        auto *sheet = static_cast<props::sheet::CPropertyDlg *>(d);
        for (int t = sheet->tabs()->count() - 1; t >= 0; --t)
            sheet->SelectTab(t);
    };
    EXPECT_FALSE(edit(ui, g, visitAll, false, context));
    EXPECT_EQ(bytesOf(g), before);
    edit(ui, g, visitAll, true, context);
    ui.messages.clear();
}

} // namespace roundtrip
