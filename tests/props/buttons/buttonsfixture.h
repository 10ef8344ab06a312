#pragma once
// Shared fixture of the button, picture and gauge dialog tests: a fresh application object with
// a series' limits and a project folder with its picture folder, the scripted ui, and a helper
// that types into fields, presses "确定" and reports the box and the focus.

#include "app/velm.h"
#include "props/text/propertydlg.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace buttonstest
{

class ButtonsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CVELMApp::resetInstance();
        ASSERT_TRUE(m_dir.isValid());
        theApp().m_strProjectDir = m_dir.path();
        QDir(m_dir.path()).mkpath(QStringLiteral("图片文件"));
        setSeries(0, 0);
    }
    void TearDown() override { CVELMApp::resetInstance(); }

    void setSeries(int series, int colorDepth)
    {
        theApp().m_nSeries = series;
        theApp().m_nColorDepth = colorDepth;
        theApp().SetSeriesLimits(series);
    }
    QString pictureDir() const { return theApp().PictureDir() + QLatin1Char('/'); }

    // One row of a table of OK cases: what to type where, the box expected (empty: the dialog
    // closes) and the field that must have the focus afterwards (nullptr: unchanged).
    struct OkCase {
        const char *what;
        std::function<void()> type;
        const char *message;
        QWidget *focus;
    };

    // Runs each case on a dialog built, filled and shown by make; checks the box, the focus and
    // whether the dialog closed.
    template <class Dlg> void runOkCases(const std::function<void(Dlg &, std::vector<OkCase> &)> &make)
    {
        for (size_t i = 0;; ++i) {
            Dlg dlg;
            std::vector<OkCase> cases;
            make(dlg, cases);
            if (i >= cases.size())
                break;
            const OkCase &c = cases[i];
            SCOPED_TRACE(c.what);
            dlg.show();
            c.type();
            QWidget *before = dlg.focusWidget();
            ui.messages.clear();
            dlg.okButton()->click();
            if (!c.message || !*c.message) {
                EXPECT_TRUE(ui.messages.isEmpty())
                    << ui.messageTexts().join(QStringLiteral("|")).toStdString();
                EXPECT_EQ(dlg.result(), QDialog::Accepted);
                continue;
            }
            ASSERT_EQ(ui.messages.size(), 1);
            EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(ui.messages[0].icon, platform::ui::Icon::Warning);
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.focusWidget(), c.focus ? c.focus : before);
        }
    }

    QTemporaryDir m_dir;
    testsupport::ScriptedUi ui;
};

} // namespace buttonstest
