#include "platform/ui.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <QPushButton>

namespace platform::ui {

namespace {

QColor toQColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
uint32_t fromQColor(const QColor &c) { return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16); }

class QtUi final : public Ui {
public:
    int messageBox(QWidget *parent, const Message &m) override
    {
        QMessageBox box(parent);
        box.setWindowTitle(m.caption.isEmpty() ? appCaption() : m.caption);
        box.setText(m.text);
        switch (m.icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        }
        struct B { QMessageBox::StandardButton qt; int answer; };
        QList<B> buttons;
        switch (m.buttons) {
        case Buttons::Ok: buttons = {{QMessageBox::Ok, IDOK}}; break;
        case Buttons::OkCancel: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
        case Buttons::YesNo: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
        case Buttons::YesNoCancel:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case Buttons::RetryCancel: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
        }
        for (const B &b : buttons) {
            QPushButton *button = box.addButton(b.qt);
            if (b.answer == m.defaultAnswer)
                box.setDefaultButton(button);
        }
        box.exec();
        const auto clicked = box.standardButton(box.clickedButton());
        for (const B &b : buttons)
            if (b.qt == clicked)
                return b.answer;
        return m.buttons == Buttons::Ok ? IDOK : (m.buttons == Buttons::YesNo ? IDNO : IDCANCEL);
    }

    QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }

    QStringList openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                              const QString &filter) override
    {
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
    }

    QString saveFileName(QWidget *parent, const QString &caption, const QString &path, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, path, filter);
    }

    QString folder(QWidget *parent, const QString &caption, const QString &dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }

    std::optional<uint32_t> color(QWidget *parent, uint32_t initial) override
    {
        const QColor c = QColorDialog::getColor(toQColor(initial), parent);
        if (!c.isValid())
            return std::nullopt;
        return fromQColor(c);
    }

    std::optional<QFont> font(QWidget *parent, const QFont &initial) override
    {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, parent);
        if (!ok)
            return std::nullopt;
        return f;
    }

    int runModal(QDialog *dialog) override { return dialog->exec(); }
};

QtUi &qtUi()
{
    static QtUi ui;
    return ui;
}

Ui *g_installed = nullptr;

void box(const QString &text, Icon icon, QWidget *parent)
{
    Message m;
    m.text = text;
    m.icon = icon;
    current().messageBox(parent, m);
}

} // namespace

Ui &current() { return g_installed ? *g_installed : qtUi(); }

void install(Ui *ui) { g_installed = ui; }

QString appCaption() { return QStringLiteral("QK7700Builder"); }

bool installQtTranslation()
{
    // The program speaks Chinese whatever the desktop's language, and so do Qt's own dialogs.
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void WarningBox(const QString &text, QWidget *parent) { box(text, Icon::Warning, parent); }
void InfoBox(const QString &text, QWidget *parent) { box(text, Icon::Information, parent); }
void ErrorBox(const QString &text, QWidget *parent) { box(text, Icon::Critical, parent); }
void PlainBox(const QString &text, QWidget *parent) { box(text, Icon::None, parent); }

int Ask(const QString &text, Buttons buttons, int defaultAnswer, Icon icon, QWidget *parent)
{
    Message m;
    m.text = text;
    m.buttons = buttons;
    m.icon = icon;
    m.defaultAnswer = defaultAnswer;
    return current().messageBox(parent, m);
}

} // namespace platform::ui
