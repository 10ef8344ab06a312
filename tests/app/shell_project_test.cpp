// The project life cycle end to end: wizard, New/Open/Close Project, and the faults mended
// around them (overwriting, failed opens, cancelled wizards).

#include "shell_fixture.h"

#include "app/projectfile.h"
#include "platform/ui.h"

using namespace platform;
using namespace platform::cmd;

// Follows one set of wizard answers into the application's state, the bytes of the project file,
// the generated folders and the commands. Resolution, orientation and series all differ from the
// fixture's defaults, so a value that was not passed on would be noticed.
TEST_F(ShellTest, WizardCreatesTheProjectFolderAndOpensIt)
{
    NewProject({.name = QStringLiteral("Demo"), .resolution = 5, .portrait = true, .series = 2});
    CVELMApp &app = theApp();
    const QString projectDir = location + QStringLiteral("Demo");
    EXPECT_EQ(app.m_strProjectDir, projectDir);
    EXPECT_EQ(app.m_strProjectFile, projectDir + QStringLiteral("/Demo.kvgc"));
    // Portrait swaps the sides: 1024 wide and 600 high becomes 600 wide and 1024 high.
    EXPECT_EQ(app.m_nWidth, 600u); // 1024*600 shown in portrait
    EXPECT_EQ(app.m_nHeight, 1024u);

    const QByteArray project = ReadAll(app.m_strProjectFile);
    ASSERT_EQ(project.size(), 13318);
    EXPECT_EQ(quint8(project[3]), 5); // resolution index
    EXPECT_EQ(quint8(project[18]), 2); // portrait
    EXPECT_EQ(quint8(project[171]), 2); // series
    EXPECT_TRUE(QFileInfo(projectDir + QStringLiteral("/图片文件")).isDir());
    // The length 10 is given because the data starts with a zero byte; built from the literal
    // alone, the array would end there and be empty.
    EXPECT_EQ(ReadAll(projectDir + QStringLiteral("/Configuration/UserHZK.hex")),
              QByteArray("\x00\x01\x3C\x00\x19\x00\x00\x00\x00\x00", 10));
    // ReadAll returns an empty array for a file it cannot open, so the size of 0 checked next does
    // not prove that the file exists.
    EXPECT_TRUE(QFileInfo::exists(projectDir + QStringLiteral("/Configuration/变量寄存器配置.hex")));
    EXPECT_EQ(ReadAll(projectDir + QStringLiteral("/Configuration/变量寄存器配置.hex")).size(), 0);
    EXPECT_EQ(ReadAll(projectDir + QStringLiteral("/Configuration/字符串寄存器配置.hex")).size(), 0);
    const QByteArray wave = ReadAll(projectDir + QStringLiteral("/Configuration/波形寄存器配置.hex"));
    // 1256 is 6 leading bytes plus 25 records of 50 bytes, which makes record 24, at offset 6 + 24
    // * 50 = 1206, the last one.
    ASSERT_EQ(wave.size(), 1256);
    // Record 24: word register 0x0FFE, kind 171, initial value 1.
    EXPECT_EQ(wave.mid(6 + 24 * 50, 7), QByteArray("\x02\xFE\x0F\x00\x00\xAB\x01", 7));

    EXPECT_EQ(frame->windowTitle(), QStringLiteral("QK7700Builder V3.11 ") + QDir::toNativeSeparators(projectDir));
    EXPECT_EQ(frame->m_wndProjectPane->m_hRoot->text(0), QStringLiteral("Demo"));
    for (int id : {ID_CLOSE_PROJECT, ID_OPEN_ALL_PAGE, ID_SAVE_ALL, ID_NEW_PAGE, ID_OPEN_PAGE})
        EXPECT_TRUE(Enabled(id)) << id;
    // Enabled asks the command's state through Query; this checks that the action shown to the
    // user has been brought into line with it.
    EXPECT_TRUE(frame->m_pCommands->action(ID_NEW_PAGE)->isEnabled());
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The wizard is cancelled first on page 1 with no project open, then on page 3 over an open one.
// Values entered on the earlier pages must not reach the open project.
TEST_F(ShellTest, CancelledWizardLeavesNoProjectAndKeepsThePreviousOne)
{
    ui.dialogHandlers.push_back([](QDialog *) { return int(QDialog::Rejected); });
    theApp().OnNewProject();
    EXPECT_FALSE(theApp().m_bProjectOpen);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("QK7700Builder V3.11 "));
    // The text ends in a space here, unlike the root text after a project has been closed, so the
    // two cases need separate expectations.
    EXPECT_EQ(frame->m_wndProjectPane->m_hRoot->text(0), QStringLiteral("工程 "));
    EXPECT_FALSE(Enabled(ID_NEW_PAGE));
    EXPECT_FALSE(frame->m_pCommands->action(ID_CLOSE_PROJECT)->isEnabled());

    // With a project open, a cancel on page 3 after going back keeps that project whole.
    NewProject({.name = QStringLiteral("Kept"), .resolution = 0});
    const QString title = frame->windowTitle();
    ui.dialogHandlers.push_back([](QDialog *d) {
        static_cast<CNewProjectNameDlg *>(d)->m_editName->setText(QStringLiteral("Other"));
        static_cast<CNewProjectNameDlg *>(d)->OnOK();
        return d->result();
    });
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *page = static_cast<CNewProjectSizeDlg *>(d);
        // Index 13 differs from the open project's index 0, so a size taken over too early would
        // show in the width and height checked below.
        page->m_cmbResolution->setCurrentIndex(13);
        page->OnCbnSelchangeResolution();
        page->OnOK();
        return d->result();
    });
    ui.dialogHandlers.push_back([](QDialog *d) { return int(QDialog::Rejected); });
    theApp().OnNewProject();
    EXPECT_TRUE(theApp().m_bProjectOpen);
    EXPECT_EQ(theApp().m_strProjectName, QStringLiteral("Kept"));
    EXPECT_EQ(theApp().m_nWidth, 320u);
    EXPECT_EQ(theApp().m_nHeight, 240u);
    EXPECT_EQ(frame->windowTitle(), title);
    // Page 1 was confirmed with the name Other, but its folder must not appear when the wizard is
    // cancelled later.
    EXPECT_FALSE(QFileInfo::exists(location + QStringLiteral("Other")));
}

// Slot 7 serves as a marker in the old project file. It survives when the question is answered No
// and is gone when Yes lets the wizard write a new file.
TEST_F(ShellTest, NewProjectOverAnExistingProjectAsksAndDefaultsToNo)
{
    NewProject();
    const QString file = theApp().m_strProjectFile;
    QList<projectfile::PageSlot> none;
    ASSERT_TRUE(projectfile::WriteSlot(file, 7, true, QByteArray("Main")));
    // The project is closed first, so after the refusal below no project is open at all.
    theApp().OnCloseProject();

    QueueWizard({});
    theApp().OnNewProject(); // the question gets its default answer
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].defaultAnswer, ui::IDNO);
    EXPECT_FALSE(theApp().m_bProjectOpen);
    bool used = false;
    QByteArray name;
    ASSERT_EQ(projectfile::ReadSlot(file, 7, &used, &name), projectfile::Status::Ok);
    // The variable started as false, so true can only have been read from the file, which shows
    // that the old project was left alone.
    EXPECT_TRUE(used);

    // The first run used up its three handlers and the folder, so the wizard is queued again for
    // the second.
    QueueWizard({});
    ui.answers.push_back(ui::IDYES);
    theApp().OnNewProject();
    EXPECT_TRUE(theApp().m_bProjectOpen);
    ASSERT_EQ(projectfile::ReadSlot(file, 7, &used, &name), projectfile::Status::Ok);
    // The variable still held true from the earlier read; false now shows that the slot is empty
    // in the new file.
    EXPECT_FALSE(used);
}

// One good open is followed by two that fail while a project is open. Each failure has to leave
// the state of a closed project, not the previous project and not a partly loaded one.
TEST_F(ShellTest, OpenProjectFillsTheTreeAndFailuresLeaveNoProject)
{
    NewProject({.name = QStringLiteral("Proj"), .series = 1});
    const QString file = theApp().m_strProjectFile;
    // The slots are filled in the order 2, 0, 1023, so the ascending list expected in the tree
    // cannot come from the order of writing.
    ASSERT_TRUE(projectfile::WriteSlot(file, 2, true, QByteArray("Second")));
    ASSERT_TRUE(projectfile::WriteSlot(file, 0, true, QByteArray("First")));
    ASSERT_TRUE(projectfile::WriteSlot(file, 1023, true, QByteArray("ABCDEFGHIJ")));
    // This leftover line shows whether opening a project empties the build list.
    frame->m_wndOutput->AddBuildString(QStringLiteral("1>old line"));

    ui.files.push_back(file);
    theApp().OnOpenProject();
    EXPECT_TRUE(theApp().m_bProjectOpen);
    EXPECT_EQ(theApp().m_nSeries, 1);
    EXPECT_EQ(frame->m_wndProjectPane->PageItemTexts(),
              QStringList({QStringLiteral("0000:First"), QStringLiteral("0002:Second"), QStringLiteral("1023:ABCDEFGHIJ")}));
    EXPECT_EQ(frame->m_wndOutput->m_wndOutputBuild->GetCount(), 0);
    EXPECT_FALSE(Enabled(ID_DISPLAY_EFFECT)); // not connected yet, and series 1

    // A missing file: the project closes, the message names the path, nothing is half open.
    const QString missing = location + QStringLiteral("nowhere/None.kvgc");
    ui.files.push_back(missing);
    theApp().OnOpenProject();
    EXPECT_FALSE(theApp().m_bProjectOpen);
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("无法找到") + missing);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("QK7700Builder V3.11 "));
    EXPECT_EQ(frame->m_wndProjectPane->m_hRoot->text(0), QStringLiteral("工程"));
    EXPECT_TRUE(frame->m_wndProjectPane->PageItemTexts().isEmpty());

    // A damaged (truncated) file likewise.
    const QString damaged = location + QStringLiteral("Broken.kvgc");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 3000 of the 13318 bytes are kept: the file exists and starts correctly but ends early, so it
    // fails on its format instead of on a missing path.
    f.write(ReadAll(file).left(3000));
    f.close();
    ui.files.push_back(damaged);
    theApp().OnOpenProject();
    EXPECT_FALSE(theApp().m_bProjectOpen);
    // Only the start of the message is compared; what follows it is left open.
    EXPECT_TRUE(ui.messageTexts().last().startsWith(QStringLiteral("意外的文件格式。")));
    EXPECT_FALSE(Enabled(ID_NEW_PAGE));
}

// The pages are built directly and their handlers called by hand, without the wizard's sequence.
// They exchange values through the application object, so the test sets its fields before building
// a page and reads them afterwards.
TEST_F(ShellTest, WizardPagesCheckTheirFields)
{
    CVELMApp &app = theApp();
    // Cleared before the page is built, so that its name field starts empty and the first check
    // fails on the name.
    app.m_strProjectName.clear();
    app.m_strProjectLocation = location;
    {
        CNewProjectNameDlg page;
        page.OnOK();
        EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("工程名称不得为空!"));
        EXPECT_EQ(ui.messages.last().icon, ui::Icon::None);
        page.m_editName->setText(QStringLiteral("A"));
        // The location is cleared in the page's member, not in its edit field, and OnOK has to
        // notice that. The name is filled by now, so the second check is reached.
        page.m_strLocation.clear();
        page.OnOK();
        EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("工程位置不得为空!"));
    }
    // Picker: a root folder gives a doubled separator.
    {
        CNewProjectNameDlg page;
        ui.folders.push_back(QStringLiteral("/"));
        page.OnBnClickedBrowse();
        // A separator is added to the picked folder, as with any other: "/" becomes "//".
        EXPECT_EQ(page.m_editLocation->text(), QStringLiteral("//"));
    }
    // Page 2: 1024*600, portrait swaps, 180 changes nothing.
    {
        // Index 3 is the 800 wide resolution, which the page has to show as soon as it is built.
        app.m_nResolutionIndex = 3;
        CNewProjectSizeDlg page;
        EXPECT_EQ(page.m_editWidth->text(), QStringLiteral("800"));
        EXPECT_EQ(page.m_nResolutionCount, 17);
        page.m_cmbResolution->setCurrentIndex(5);
        page.OnCbnSelchangeResolution();
        page.OnBnClickedRotate90();
        EXPECT_EQ(page.m_editWidth->text(), QStringLiteral("600"));
        EXPECT_EQ(page.m_editHeight->text(), QStringLiteral("1024"));
        page.OnBnClickedRotate180();
        EXPECT_EQ(page.m_editWidth->text(), QStringLiteral("600"));
        // Going back to normal portrait undoes the swap and gives 1024 again, not the 800 the page
        // started with.
        page.OnBnClickedPortraitNormal();
        EXPECT_EQ(page.m_editWidth->text(), QStringLiteral("1024"));
    }
    // Page 3: series presets and the two ranges of the refresh interval.
    {
        CNewProjectOtherDlg page;
        // Series 0 comes after series 4, so the colour box has to be enabled again after having
        // been locked.
        const struct { int series; QString flash, colour; bool colourEnabled; } presets[] = {
            {1, QStringLiteral("1Gbit"), QStringLiteral("16位"), true},
            {4, QStringLiteral("2Gbit"), QStringLiteral("24位"), false},
            {0, QStringLiteral("2Gbit"), QStringLiteral("16位"), true},
        };
        for (const auto &p : presets) {
            // The test calls the change handler itself after setting the index, as the wizard
            // helpers in the fixture do.
            page.m_cmbSeries->setCurrentIndex(p.series);
            page.OnCbnSelchangeSeries();
            EXPECT_EQ(page.m_cmbFlash->currentText(), p.flash) << p.series;
            EXPECT_EQ(page.m_cmbColor->currentText(), p.colour) << p.series;
            EXPECT_EQ(page.m_cmbColor->isEnabled(), p.colourEnabled) << p.series;
        }
        // 20 is the highest value accepted, while 0 and 30 lie outside the range. Text counts by
        // its leading digits: "7abc" is read as 7, whereas "x5" and an empty field give no number.
        const struct { QString text; bool finish; bool accepted; } cases[] = {
            {QStringLiteral("30"), true, false}, {QStringLiteral("0"), true, false},
            {QString(), true, false},            {QStringLiteral("x5"), true, false},
            {QStringLiteral("20"), true, true},  {QStringLiteral("7abc"), true, true},
        };
        for (const auto &c : cases) {
            app.m_bWizardDone = false;
            ui.messages.clear();
            // -1 is neither Accepted nor Rejected, so no result from the previous case is carried
            // over.
            page.setResult(-1);
            page.m_editRefresh->setText(c.text);
            page.OnOK();
            EXPECT_EQ(app.m_bWizardDone, c.accepted) << c.text.toStdString();
            // value(0) gives an empty string when no message was shown, so a missing refusal fails
            // the comparison instead of reading past the list.
            if (!c.accepted)
                EXPECT_EQ(ui.messageTexts().value(0), QStringLiteral("请填写1-20之间的正整数！"));
        }
        // "上一步" takes up to 65535 (then page 2 runs; the scripted runner cancels it).
        ui.messages.clear();
        page.m_editRefresh->setText(QStringLiteral("30"));
        page.OnBnClickedBack();
        EXPECT_TRUE(ui.messages.isEmpty());
        // 30 was refused by OnOK above but is stored when going back, since that button checks the
        // wider range.
        EXPECT_EQ(app.m_nRefreshInterval, 30u);
        // One above the upper limit: the page refuses and names the range up to 65535, not the one
        // up to 20.
        page.m_editRefresh->setText(QStringLiteral("65536"));
        page.OnBnClickedBack();
        EXPECT_EQ(ui.messageTexts().value(0), QStringLiteral("请填写1-65535之间的正整数！"));
    }
}
