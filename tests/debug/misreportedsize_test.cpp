// Register files and a font registry whose size the system misreports (a link to a /proc file
// that reports nothing and reads on without end, or that reports nothing and holds a few lines):
// the linked dialog's pages and the write-string page's font lists take them as files that
// cannot be read, at once, reading no more of them than one byte past what they reported.

#include "debug/debugcontext.h"
#include "debug/drawcommands.h"
#include "debug/lianjitiaoshidlg.h"
#include "debug/tiaoshibianliangdlg.h"
#include "debug/tiaoshizifuchuandlg.h"
#include "app/registerconfig.h"
#include "support/notafile.h"
#include "support/scriptedui.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace debug;
using namespace testsupport;

TEST(DebugRegisterFiles, FilesThatMisreportTheirSizeFillNoListAndAreReadNoFurther)
{
    const QString misreporting[] = {endlessFileReportingNothing(), fileHoldingMoreThanReported()};
    int tried = 0;
    for (const QString &target : misreporting) {
        if (target.isEmpty())
            continue;
        ++tried;
        SCOPED_TRACE(target.toStdString());
        ScriptedUi ui;
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("Configuration"));
        ASSERT_TRUE(QDir().mkpath(config));
        for (const QString &name : {registerconfig::VariableFilePath(config), registerconfig::StringFilePath(config),
                                    QDir(config).filePath(QStringLiteral("UserHZK.hex"))})
            ASSERT_TRUE(QFile::link(target, name));
        DebugContext context;
        context.projectDir = dir.path();
        context.projectFile = dir.filePath(QStringLiteral("p.kvgc"));
        context.pictureSlots = 1600;
        const std::optional<qint64> readBefore = bytesReadByProcess();
        {
            CLianjiTiaoshiDlg dlg(context);
            EXPECT_EQ(dlg.variablePage->registerCombo->count(), 0);
            EXPECT_EQ(dlg.stringPage->registerCombo->count(), 0);
        }
        // The font lists: the terminal's own fonts only.
        const FontLists fonts = readFontLists(dir.path());
        EXPECT_EQ(fonts.nonAscii.size(), 3);
        EXPECT_EQ(fonts.ascii.size(), 1);
        if (const std::optional<qint64> readAfter = bytesReadByProcess(); readBefore && readAfter)
            EXPECT_LT(*readAfter - *readBefore, qint64(1) << 20);
    }
    if (tried == 0)
        GTEST_SKIP() << "no file here misreports its size";
}
