#pragma once
// A started program for the shell tests: a fresh application object with its main frame
// (offscreen), a scripted ui, a temporary folder as project location, and helpers that drive
// the new-project wizard through the scripted dialog runner.

#include "app/childfrm.h"
#include "app/fileview.h"
#include "app/mainfrm.h"
#include "app/newprojectnamedlg.h"
#include "app/newprojectotherdlg.h"
#include "app/newprojectsizedlg.h"
#include "app/outputwnd.h"
#include "app/pagedoctemplate.h"
#include "app/newhuamiandlg.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "support/scriptedui.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QMdiArea>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The lines of the output pane's build list, in order.
inline QStringList BuildLines(CMainFrame *frame)
{
    QStringList lines;
    COutputList *list = frame->m_wndOutput->m_wndOutputBuild;
    for (int i = 0; i < list->GetCount(); ++i)
        lines << list->GetText(i);
    return lines;
}

struct WizardInput {
    QString name = QStringLiteral("Demo");
    int resolution = 3;
    bool portrait = false;
    int series = 0;
    QString refresh = QStringLiteral("1");
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The program's settings (recent files, layout) live in the test's own folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + QStringLiteral("/settings"));
        CVELMApp::resetInstance();
        ASSERT_TRUE(theApp().InitInstance({QStringLiteral("qk7700builder")}, false));
        frame = theApp().m_pMainWnd;
        ASSERT_NE(frame, nullptr);
        location = dir.path() + QLatin1Char('/');
    }
    void TearDown() override { CVELMApp::resetInstance(); }

    // Queues the three wizard pages: page 1 takes the location from the folder picker.
    void QueueWizard(const WizardInput &in)
    {
        ui.folders.push_back(dir.path());
        ui.dialogHandlers.push_back([in](QDialog *d) {
            auto *page = dynamic_cast<CNewProjectNameDlg *>(d);
            EXPECT_NE(page, nullptr);
            page->m_editName->setText(in.name);
            page->OnBnClickedBrowse();
            page->OnOK();
            return d->result();
        });
        ui.dialogHandlers.push_back([in](QDialog *d) {
            auto *page = dynamic_cast<CNewProjectSizeDlg *>(d);
            EXPECT_NE(page, nullptr);
            page->m_cmbResolution->setCurrentIndex(in.resolution);
            page->OnCbnSelchangeResolution();
            if (in.portrait)
                page->OnBnClickedRotate90();
            page->OnOK();
            return d->result();
        });
        ui.dialogHandlers.push_back([in](QDialog *d) {
            auto *page = dynamic_cast<CNewProjectOtherDlg *>(d);
            EXPECT_NE(page, nullptr);
            page->m_cmbSeries->setCurrentIndex(in.series);
            page->OnCbnSelchangeSeries();
            page->m_editRefresh->setText(in.refresh);
            page->OnOK();
            return d->result();
        });
    }

    void NewProject(const WizardInput &in = {})
    {
        QueueWizard(in);
        frame->m_pCommands->Execute(platform::cmd::ID_NEW_PROJECT);
        ASSERT_TRUE(theApp().m_bProjectOpen);
    }

    // Queues the page settings dialog "画面设置" with the given values (the proposal is kept
    // where unset) and confirms it through its own OK checks.
    void QueuePage(std::optional<unsigned> number = {}, std::optional<QString> name = {}, int type = 0,
                   QString *proposedName = nullptr, unsigned *proposedNumber = nullptr)
    {
        ui.dialogHandlers.push_back([=](QDialog *d) {
            auto *dlg = dynamic_cast<CNewHuamianDlg *>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(QDialog::Rejected);
            if (proposedName)
                *proposedName = dlg->m_editName->text();
            if (proposedNumber)
                *proposedNumber = dlg->m_editNumber->text().toUInt();
            if (number)
                dlg->m_editNumber->setText(QString::number(*number));
            if (name)
                dlg->m_editName->setText(*name);
            QAbstractButton *radio = type == 1 ? static_cast<QAbstractButton *>(dlg->m_radPopup)
                                     : type == 2 ? static_cast<QAbstractButton *>(dlg->m_radDrawing)
                                                 : static_cast<QAbstractButton *>(dlg->m_radNormal);
            radio->click();
            dlg->accept();
            return dlg->result();
        });
    }

    bool Enabled(int id) const { return frame->m_pCommands->Query(id).m_bEnabled; }
    QList<CChildFrame *> Frames() const { return frame->ChildFrames(); }

    static QByteArray ReadAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString location;
    testsupport::ScriptedUi ui;
    CMainFrame *frame = nullptr;
};
