// What a user meets first: Qt's own dialog texts in Chinese (a real question box and the real
// Open Project dialog), the macro window reachable from the menu, a status bar that promises no
// help, and wizard fields that can be read.

#include "shell_fixture.h"

#include "macro/hongzhilingbianyikuangdlg.h"
#include "platform/ui.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

using namespace platform;
using namespace platform::cmd;

namespace {

// Texts of the visible push buttons and labels of a window.
QStringList Texts(QWidget *w)
{
    QStringList out;
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->isVisible())
            out << b->text();
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisible())
            out << l->text();
    return out;
}

// With QK_SHELL_SCREENSHOT_DIR set, the window's picture is kept there for a look.
void KeepPicture(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QK_SHELL_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Runs action while a timer looks at the first modal window it opens, records its texts and
// closes it as its close box does.
QStringList TextsOfTheModalWindow(const std::function<void()> &action, QString *kind)
{
    QStringList texts;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll.stop();
        *kind = QString::fromLatin1(modal->metaObject()->className());
        texts = Texts(modal);
        KeepPicture(modal, *kind);
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->button(QMessageBox::Cancel) ? box->button(QMessageBox::Cancel)->click() : box->reject();
        else
            modal->close();
    });
    poll.start();
    action();
    return texts;
}

} // namespace

TEST_F(ShellTest, QtDialogTextsAreChinese)
{
    ASSERT_TRUE(platform::ui::installQtTranslation());
    platform::ui::install(nullptr); // the real Qt dialogs
    QString kind;

    const QStringList box = TextsOfTheModalWindow(
        [] {
            platform::ui::Ask(QStringLiteral("是否保存当前工程？"), platform::ui::Buttons::YesNoCancel,
                              platform::ui::IDYES);
        },
        &kind);
    EXPECT_EQ(kind, QStringLiteral("QMessageBox"));
    EXPECT_TRUE(box.contains(QStringLiteral("是(&Y)"))) << box.join('|').toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("否(&N)"))) << box.join('|').toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("取消"))) << box.join('|').toStdString();

    const QStringList open = TextsOfTheModalWindow([this] { frame->m_pCommands->Execute(ID_OPEN_PROJECT); }, &kind);
    EXPECT_EQ(kind, QStringLiteral("QFileDialog"));
    EXPECT_TRUE(open.contains(QStringLiteral("打开(&O)"))) << open.join('|').toStdString();
    EXPECT_TRUE(open.contains(QStringLiteral("取消"))) << open.join('|').toStdString();
    EXPECT_TRUE(open.contains(QStringLiteral("文件名称(&N)："))) << open.join('|').toStdString();
    EXPECT_TRUE(open.contains(QStringLiteral("文件类型："))) << open.join('|').toStdString();
    EXPECT_FALSE(theApp().m_bProjectOpen);

    platform::ui::install(&this->ui);
    for (QTranslator *t : qApp->findChildren<QTranslator *>())
        QCoreApplication::removeTranslator(t);
}

TEST_F(ShellTest, TheMacroWindowOpensFromItsMenuItem)
{
    frame->show();
    QMenu *debug = nullptr;
    for (QAction *top : frame->menuBar()->actions())
        if (top->text() == QStringLiteral("调试(&T)"))
            debug = top->menu();
    ASSERT_NE(debug, nullptr);
    QAction *item = nullptr;
    for (QAction *a : debug->actions())
        if (a->text() == QStringLiteral("宏指令编译器"))
            item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->data().toInt(), ID_MACRO_COMPILER);
    EXPECT_FALSE(item->toolTip().isEmpty());
    EXPECT_EQ(item->statusTip(), item->toolTip());
    frame->m_pCommands->UpdateAll();
    EXPECT_TRUE(item->isEnabled()); // no project needed

    item->trigger();
    const auto windows = frame->findChildren<macro::CHongzhilingBianyiKuangDlg *>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral("宏指令编译器"));
    QCoreApplication::processEvents();
    KeepPicture(windows[0], QStringLiteral("macro-window"));
}

TEST_F(ShellTest, IdleStatusTextPromisesNoHelp)
{
    frame->show();
    const QLabel *idle = frame->statusBar()->findChild<QLabel *>(QStringLiteral("idleText"));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->text(), QStringLiteral("就绪"));
    EXPECT_FALSE(Enabled(ID_HELP));
}

// Page 1 shows the whole location (its tooltip too); page 2's width and height look read-only.
TEST_F(ShellTest, WizardFieldsCanBeRead)
{
    theApp().m_strProjectLocation = QStringLiteral("/home/engineer/projects/terminals/line-3/hall-b/K7700-panels/");
    CNewProjectNameDlg names;
    names.show();
    QCoreApplication::processEvents();
    const QLineEdit *location = names.m_editLocation;
    EXPECT_EQ(location->text(), theApp().m_strProjectLocation);
    EXPECT_EQ(location->toolTip(), theApp().m_strProjectLocation);
    EXPECT_GE(location->width(), location->fontMetrics().horizontalAdvance(location->text()) + 8);

    KeepPicture(&names, QStringLiteral("wizard-page1"));

    CNewProjectSizeDlg size;
    size.show();
    QCoreApplication::processEvents();
    KeepPicture(&size, QStringLiteral("wizard-page2"));
    for (const QLineEdit *field : {size.m_editWidth, size.m_editHeight}) {
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(field->palette().color(QPalette::Base), field->palette().color(QPalette::Window));
    }
}

// Every toolbar button carries a drawn icon: a shaded shape on a transparent ground, and a
// greyed form of that shape when it is disabled (no plain block filling the button).
TEST_F(ShellTest, EveryToolbarButtonHasADrawnIcon)
{
    const auto colours = [](const QImage &image, bool *transparent) {
        QSet<QRgb> seen;
        const QImage img = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                if (qAlpha(c) < 32)
                    *transparent = true;
                else
                    seen.insert(c);
            }
        return seen.size();
    };
    int checked = 0;
    for (QToolBar *bar : {frame->m_wndToolBar, frame->m_wndControlToolBar}) {
        for (QAction *a : bar->actions()) {
            if (a->isSeparator())
                continue;
            ++checked;
            ASSERT_FALSE(a->icon().isNull()) << a->toolTip().toStdString();
            bool transparent = false, transparentDisabled = false;
            EXPECT_GE(colours(a->icon().pixmap(32, 32).toImage(), &transparent), 3) << a->toolTip().toStdString();
            EXPECT_TRUE(transparent) << a->toolTip().toStdString();
            EXPECT_GE(colours(a->icon().pixmap(32, 32, QIcon::Disabled).toImage(), &transparentDisabled), 2)
                << a->toolTip().toStdString();
            EXPECT_TRUE(transparentDisabled) << a->toolTip().toStdString();
        }
    }
    EXPECT_GT(checked, 20);
}
