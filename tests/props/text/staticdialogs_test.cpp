// The static element dialogs: the order and texts of their checks, the focus on failure, the
// series rules and the picture copy, driven offscreen through the scripted UI.
#include "props/text/jingtaigroupboxdlg.h"
#include "props/text/jingtailinedlg.h"
#include "props/text/jingtaimianbandlg.h"
#include "props/text/jingtaitupiandlg.h"
#include "props/text/jingtaiwenbendlg.h"
#include "props/text/juxingdlg.h"
#include "props/text/staticchecks.h"
#include "props/text/tuoyuandlg.h"

#include "app/velm.h"
#include "platform/binio.h"
#include "support/damagedpictures.h"
#include "support/failingdisk.h"
#include "support/notafile.h"
#include "support/scriptedui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using namespace props;

namespace
{

// Range message for a value that can be read as a number but lies outside 0 to 65535, such as
// 70000 or -1. Text that is no number at all, such as "x", gets the other message, 请输入一个正整数。, so
// the tests can tell the two failures apart by their text.
const QString kRange0 = QStringLiteral("请输入一个 0 至 65535 之间的整数。");

// ParseInt and ParseUInt report success as their result and hand the number back through the
// pointer. The number is compared only after a success, so the 0 in the refused rows is a filler
// and promises nothing about v.
TEST(StaticChecks, NumbersAsTheStandardExchangeReadsThem)
{
    struct Case {
        const char *text;
        bool isUnsigned;
        bool ok;
        long long value;
    };
    // Blanks around the number are accepted, "-1" passes signed reading but not unsigned, and
    // "+0", "abc" and empty text are refused. A number too large for an int still succeeds:
    // 99999999999 is cut to 2147483647, so it is left to a later range check to refuse it.
    const Case cases[] = {
        {"12", false, true, 12},  {" 12 ", false, true, 12},
        {"-1", false, true, -1},  {"0", true, true, 0},
        {"-1", true, false, 0},   {"12a", true, false, 0},
        {"", false, false, 0},    {"+0", false, false, 0},
        {"abc", false, false, 0}, {"99999999999", false, true, 2147483647},
    };
    for (const Case &c : cases) {
        long long v = 0;
        const bool ok = c.isUnsigned ? ParseUInt(QString::fromLatin1(c.text), &v)
                                     : ParseInt(QString::fromLatin1(c.text), &v);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok)
            EXPECT_EQ(v, c.value) << c.text;
    }
    // LeadingNumber cannot fail: it takes the digits up to the first foreign character and gives 0
    // for empty text. "12a" is therefore 12 here, although ParseUInt refuses the same text above.
    // The "12a" panel case further down rests on that difference.
    EXPECT_EQ(LeadingNumber(QStringLiteral("12a")), 12);
    EXPECT_EQ(LeadingNumber(QString()), 0);
    EXPECT_EQ(LeadingNumber(QStringLiteral("-5")), -5);
}

// Each check returns an empty result when all values pass, otherwise the message to show and the
// number of the field at fault. Only the first failure is returned, so the inputs often hold
// several bad values to pin down the order.
TEST(StaticChecks, FirstFailureAndItsField)
{
    LineNumbers line;
    // Both values of the second point are wrong. 70000 in X2 must be reported, with the range
    // message, before the "x" in Y2 is mentioned.
    auto f = CheckLine(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("70000"), QStringLiteral("x"),
                       &line);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, kRange0);
    EXPECT_EQ(f->field, LineX2);

    BoxNumbers box;
    // The size of 20 by 20 passes, which lets the check go on to the position and find the -1.
    f = CheckBox(QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("-1"), QStringLiteral("0"), &box);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, kRange0);
    EXPECT_EQ(f->field, BoxX);
    // Three of the four values are unacceptable now, and the size wins over the position. Its
    // message starts at 1 because a size of 0 is refused, whereas a position may be 0.
    f = CheckBox(QStringLiteral("0"), QStringLiteral("x"), QStringLiteral("-1"), QStringLiteral("0"), &box);
    ASSERT_TRUE(f); // the size comes first
    EXPECT_EQ(f->message, QStringLiteral("请输入一个 1 至 65535 之间的整数。"));
    EXPECT_EQ(f->field, BoxHeight);

    FrameNumbers frame;
    struct PanelCase {
        const char *x;
        const char *thickness;
        const char *message;
        int field;
    };
    // A null message marks the row that must pass. The thickness is tried at both edges: 127
    // passes, while 128 and 0 fail. For x, "-3" gets the range message and "12a" the message about
    // the number format.
    const PanelCase panels[] = {
        {"0", "127", nullptr, -1},
        {"0", "128", "请填写1-127之间的正整数！", FrameExtra},
        {"0", "0", "请填写1-127之间的正整数！", FrameExtra},
        {"12a", "5", "请输入一个正整数。", FrameX}, // passes the own check, not the exchange
        {"-3", "5", "请填写0-65535之间的正整数！", FrameX},
    };
    for (const PanelCase &c : panels) {
        // Y and the size stay valid in every row, so only x or the thickness can cause the
        // failure.
        f = CheckPanel(QString::fromLatin1(c.x), QStringLiteral("0"), QStringLiteral("10"),
                       QStringLiteral("10"), QString::fromLatin1(c.thickness), &frame);
        // A passing row has no failure to look into, so the loop moves on before the message and
        // field are read.
        if (!c.message) {
            EXPECT_FALSE(f) << c.thickness;
            continue;
        }
        // ASSERT and not EXPECT, because the next lines dereference f and must not run when it is
        // empty.
        ASSERT_TRUE(f) << c.x << " " << c.thickness;
        EXPECT_EQ(f->message, QString::fromUtf8(c.message));
        EXPECT_EQ(f->field, c.field);
    }
    // The title limit counts encoded bytes, not characters. U+4E2D takes two bytes in GBK, so 25
    // of them make exactly 50 and pass; the extra "a" below makes 51 and is refused.
    EXPECT_FALSE(CheckGroupBox(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                               QStringLiteral("1"), QString(25, QChar(0x4E2D)), &frame));
    f = CheckGroupBox(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                      QString(25, QChar(0x4E2D)) + QLatin1Char('a'), &frame);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, QStringLiteral("标题长度不超过50个字节，请更改"));
}

// The order under test is font face, then presence of the text, then its length, then the numbers.
// Each step repairs the previous fault so that the next check is reached.
TEST(StaticChecks, StaticTextOrder)
{
    TextNumbers n;
    const QString face = QStringLiteral("宋体");
    // Face and text are both empty, and the missing face is reported first. Its field is -1,
    // meaning that no input field belongs to the failure.
    auto f = CheckStaticText(QString(), QString(), QStringLiteral("0"), QStringLiteral("0"),
                             QStringLiteral("0"), QStringLiteral("16"), false, &n);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, QStringLiteral("请完成字体选择"));
    EXPECT_EQ(f->field, -1);
    f = CheckStaticText(face, QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("16"), false, &n);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, QStringLiteral("请完成文本录入"));
    // The text limit is 200 bytes: 100 characters of two bytes each just fit, and one more "a"
    // gives 201 and fails.
    EXPECT_FALSE(CheckStaticText(face, QString(100, QChar(0x4E2D)), QStringLiteral("0"), QStringLiteral("0"),
                                 QStringLiteral("0"), QStringLiteral("16"), false, &n));
    f = CheckStaticText(face, QString(100, QChar(0x4E2D)) + QLatin1Char('a'), QStringLiteral("0"),
                        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("16"), false, &n);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, QStringLiteral("文本长度不超过200个字节，请更改"));
    EXPECT_EQ(f->field, TextText);
    // With face and text in order, the spacing of 40 is the only fault left, as it exceeds the
    // upper limit of 31.
    f = CheckStaticText(face, QStringLiteral("a"), QStringLiteral("40"), QStringLiteral("0"),
                        QStringLiteral("0"), QStringLiteral("16"), false, &n);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, QStringLiteral("请输入一个 0 至 31 之间的整数。"));
    EXPECT_EQ(f->field, TextSpacing);
    // The font-settings mode accepts an empty text and does not read the disabled position.
    EXPECT_FALSE(CheckStaticText(face, QString(), QStringLiteral("0"), QStringLiteral("-8"),
                                 QStringLiteral("-8"), QStringLiteral("16"), true, &n));
}

// Fills the dialog through a handler and presses OK until the dialog closes or the tries end.
int pressOk(QDialog *d, int tries = 1)
{
    // accept() is virtual, so this runs the dialog's own checks. A refused OK leaves result()
    // unchanged, and the loop ends as soon as one try is accepted. The default of one try makes a
    // refusal visible to the caller as a result other than Accepted.
    for (int i = 0; i < tries && d->result() != QDialog::Accepted; ++i)
        d->accept();
    return d->result();
}

// One modal run presses OK three times. The first meets 70000 and "x" and complains about X2, the
// second meets 300 and "x" and complains about Y2, and the third meets 300 and 40 and closes the
// dialog.
TEST(StaticDialogs, LineMessageAndFocusThenAccepts)
{
    CVELMApp::resetInstance();
    testsupport::ScriptedUi ui;
    CJingtaiLineDlg dlg;
    dlg.m_nX2 = 5;
    QWidget *focusAfterFirst = nullptr;
    // The handler plays the user while DoModal is running, and its return value becomes the answer
    // of the dialog. It must be queued before DoModal is called.
    ui.dialogHandlers.push_back([&](QDialog *d) {
        auto *line = static_cast<CJingtaiLineDlg *>(d);
        line->m_editX2->setText(QStringLiteral("70000"));
        line->m_editY2->setText(QStringLiteral("x"));
        line->accept();
        // The focus has to be noted here, since the next refused OK is about another field and may
        // move it.
        focusAfterFirst = line->focusWidget();
        line->m_editX2->setText(QStringLiteral("300"));
        line->accept();
        line->m_editY2->setText(QStringLiteral("40"));
        return pressOk(line);
    });
    EXPECT_EQ(dlg.DoModal(), platform::ui::IDOK);
    EXPECT_EQ(ui.messageTexts(), (QStringList{kRange0, QStringLiteral("请输入一个正整数。")}));
    EXPECT_EQ(ui.messages[0].icon, platform::ui::Icon::Warning);
    EXPECT_EQ(focusAfterFirst, dlg.m_editX2);
    EXPECT_EQ(dlg.m_nX2, 300u);
    EXPECT_EQ(dlg.m_nY2, 40u);
}

// Both flags start at 1, so a flag that the rules forbid must come back as 0 after a plain OK, and
// not merely be shown disabled.
TEST(StaticDialogs, SeriesRulesClearFloatAndSemi)
{
    struct Case {
        int series;
        int depth;
        bool semiEnabled;
        bool floatEnabled;
        int semi;
        int flt;
    };
    // Series 1 and 3 allow neither flag. Series 0 with colour depth 1 keeps only the floating
    // flag, and with depth 0 it keeps both.
    const Case cases[] = {{1, 0, false, false, 0, 0},
                          {3, 0, false, false, 0, 0},
                          {0, 1, false, true, 0, 1},
                          {0, 0, true, true, 1, 1}};
    for (const Case &c : cases) {
        // The application object is shared by all tests. It is reset for each row, and series and
        // depth are set before the dialog is created, so nothing carries over from the row before.
        CVELMApp::resetInstance();
        theApp().m_nSeries = c.series;
        theApp().m_nColorDepth = c.depth;
        testsupport::ScriptedUi ui;
        CJuXingDlg dlg;
        dlg.m_bSemi = 1;
        dlg.m_bFloat = 1;
        // Both start as true, so a row that expects false can pass only if the handler has really
        // run and read the check boxes.
        bool semiEnabled = true, floatEnabled = true;
        ui.dialogHandlers.push_back([&](QDialog *d) {
            semiEnabled = dlg.m_checkSemi->isEnabled();
            floatEnabled = dlg.m_checkFloat->isEnabled();
            return pressOk(d);
        });
        EXPECT_EQ(dlg.DoModal(), platform::ui::IDOK);
        EXPECT_EQ(semiEnabled, c.semiEnabled) << c.series;
        EXPECT_EQ(floatEnabled, c.floatEnabled) << c.series;
        EXPECT_EQ(dlg.m_bSemi, c.semi) << c.series;
        EXPECT_EQ(dlg.m_bFloat, c.flt) << c.series;
    }
}

// Two dialogs with two wrong fields each show which fault is reported first and where the focus
// goes.
TEST(StaticDialogs, PanelAndEllipseFieldOrder)
{
    CVELMApp::resetInstance();
    testsupport::ScriptedUi ui;
    CJingtaiMianbanDlg panel;
    // The first OK reports the thickness of 128 although x holds "12a", because the panel's own
    // check lets "12a" through. Once the thickness is 127, the stricter number reading refuses
    // "12a" and puts the focus on x. The third OK succeeds with 12.
    ui.dialogHandlers.push_back([&](QDialog *d) {
        panel.m_editX->setText(QStringLiteral("12a"));
        panel.m_editThickness->setText(QStringLiteral("128"));
        d->accept();
        panel.m_editThickness->setText(QStringLiteral("127"));
        d->accept();
        EXPECT_EQ(d->focusWidget(), panel.m_editX);
        panel.m_editX->setText(QStringLiteral("12"));
        return pressOk(d);
    });
    EXPECT_EQ(panel.DoModal(), platform::ui::IDOK);
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("请填写1-127之间的正整数！"),
                                              QStringLiteral("请输入一个正整数。")}));
    EXPECT_EQ(panel.m_nThickness, 127u);
    EXPECT_EQ(panel.m_nX, 12u);

    CTuoyuanDlg ellipse;
    // The -1 in x is out of range too, but the half axis of 0 is reported first and gets the
    // focus. The handler then gives up with Rejected, which DoModal turns into IDCANCEL.
    ui.dialogHandlers.push_back([&](QDialog *d) {
        ellipse.m_editX->setText(QStringLiteral("-1"));
        ellipse.m_editHalfX->setText(QStringLiteral("0"));
        d->accept();
        EXPECT_EQ(d->focusWidget(), ellipse.m_editHalfX);
        return QDialog::Rejected;
    });
    // The panel's two messages are still recorded, so they are dropped before the ellipse dialog
    // adds its own.
    ui.messages.clear();
    EXPECT_EQ(ellipse.DoModal(), platform::ui::IDCANCEL);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请输入一个 1 至 65535 之间的整数。")});
}

// Follows the text and the font description from the stored members into the fields and back
// again.
TEST(StaticDialogs, StaticTextKeepsLineBreaksAndFont)
{
    CVELMApp::resetInstance();
    testsupport::ScriptedUi ui;
    CJingtaiWenBenDlg dlg;
    // The stored text uses CR LF. The edit field holds a plain LF while the dialog is open, and OK
    // must restore the CR LF, otherwise editing would change the stored bytes of an untouched
    // text.
    dlg.m_strText = QStringLiteral("AB\r\nC");
    dlg.m_nWeight = 700;
    dlg.m_bItalic = 1;
    // This font answers the font chooser opened by OnChooseFont. Its normal weight and upright
    // style must replace the bold and italic set above, and its underline must be added.
    QFont chosen(QStringLiteral("黑体"));
    chosen.setWeight(QFont::Normal);
    chosen.setUnderline(true);
    chosen.setPixelSize(40);
    ui.fonts.push_back(chosen);
    QString shownBefore, shownAfter, fontSize;
    ui.dialogHandlers.push_back([&](QDialog *d) {
        shownBefore = dlg.m_editFace->text();
        EXPECT_EQ(dlg.m_editText->toPlainText(), QStringLiteral("AB\nC"));
        dlg.OnChooseFont();
        shownAfter = dlg.m_editFace->text();
        fontSize = dlg.m_editFontSize->text();
        return pressOk(d);
    });
    EXPECT_EQ(dlg.DoModal(), platform::ui::IDOK);
    EXPECT_EQ(shownBefore, QStringLiteral("宋体,粗体,斜体"));
    EXPECT_EQ(shownAfter, QStringLiteral("黑体,下划线"));
    // The chosen font is 40 pixels high, yet the size field still shows 16: the chooser supplies
    // face and style, while the size belongs to its own field.
    EXPECT_EQ(fontSize, QStringLiteral("16"));
    EXPECT_EQ(dlg.m_strText, QStringLiteral("AB\r\nC"));
    EXPECT_EQ(dlg.m_nFontSize, 16u);
}

// The group box edits its title font through a nested static text dialog, so two modal dialogs are
// open at once.
TEST(StaticDialogs, GroupBoxFontSettingsKeepSpacing)
{
    CVELMApp::resetInstance();
    testsupport::ScriptedUi ui;
    CJingtaiGroupBoxDlg dlg;
    dlg.m_nCharSpacing = 7;
    dlg.m_nX = 10;
    dlg.m_nY = 3; // below half the font size: the font settings still confirm
    // Handlers are used in the order they are queued. This one serves the group box; while it is
    // inside OnFontSettings, the nested dialog opens and takes the second handler.
    ui.dialogHandlers.push_back([&](QDialog *d) {
        dlg.OnFontSettings();
        return pressOk(d);
    });
    QString caption;
    bool textEnabled = true;
    int nestedX = 0;
    // Runs for the nested dialog, which is why the cast to the static text dialog holds. The
    // values are read before OK because the nested dialog exists only during OnFontSettings.
    ui.dialogHandlers.push_back([&](QDialog *d) {
        auto *font = static_cast<CJingtaiWenBenDlg *>(d);
        caption = font->windowTitle();
        textEnabled = font->m_editText->isEnabled();
        nestedX = font->m_editX->text().toInt();
        font->m_editFontSize->setText(QStringLiteral("24"));
        font->m_clrText = 0x0000FF;
        font->m_checkNoBackground->setChecked(false);
        return pressOk(d);
    });
    EXPECT_EQ(dlg.DoModal(), platform::ui::IDOK);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(caption, QStringLiteral("字体设置"));
    EXPECT_FALSE(textEnabled);
    // The nested dialog receives the title's position, not that of the frame: x of 10 becomes 15,
    // 5 to the right of the frame's left edge.
    EXPECT_EQ(nestedX, 15);
    // Size, colour and background flag travel back from the nested dialog, whereas the character
    // spacing of 7 must survive the trip unchanged.
    EXPECT_EQ(dlg.m_nFontSize, 24);
    EXPECT_EQ(dlg.m_clrTitleText, 0x0000FFu);
    EXPECT_EQ(dlg.m_bNoBackground, 0);
    EXPECT_EQ(dlg.m_nCharSpacing, 7);
}

// Gives each picture test an empty project and a separate folder outside it, both removed when the
// test ends. A test queues the file to be chosen in ui.files, opens the dialog and then looks at
// the dialog's members, the recorded messages and the picture folder.
struct PictureFixture : ::testing::Test {
    QTemporaryDir project, outside;
    testsupport::ScriptedUi ui;
    void SetUp() override
    {
        // The reset comes first, since it would discard a project directory set before it. The
        // picture folder is created here because saving an image does not create missing folders.
        CVELMApp::resetInstance();
        theApp().m_strProjectDir = project.path();
        QDir(project.path()).mkpath(QStringLiteral("图片文件"));
    }
    // Writes a real PNG filled with one colour and returns its full path. Different sizes or
    // colours give files with different contents under the same name.
    QString makePng(const QString &dir, const QString &name, int w, int h, QRgb fill)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(fill);
        const QString path = dir + QLatin1Char('/') + name;
        EXPECT_TRUE(img.save(path, "PNG"));
        return path;
    }
    // Chooses the queued file and presses OK once. The handler refers to dlg by reference, which
    // is sound because it runs within the DoModal call below.
    int choose(CJingtaiTuPianDlg &dlg)
    {
        ui.dialogHandlers.push_back([&](QDialog *d) {
            dlg.OnOpenPicture();
            return pressOk(d);
        });
        return dlg.DoModal();
    }
};

TEST_F(PictureFixture, OutsidePictureIsCopiedAndSized)
{
    // 480 by 272 differs from the dialog's starting size, so the numbers checked below can only
    // come from the picture.
    ui.files.push_back(makePng(outside.path(), QStringLiteral("pic.png"), 480, 272, qRgb(1, 2, 3)));
    CJingtaiTuPianDlg dlg;
    EXPECT_EQ(choose(dlg), platform::ui::IDOK);
    // Only the bare file name is kept, without the path of the outside folder.
    EXPECT_EQ(dlg.m_strPicture, QStringLiteral("pic.png"));
    EXPECT_EQ(dlg.m_nWidth, 480u);
    EXPECT_EQ(dlg.m_nHeight, 272u);
    EXPECT_TRUE(QFile::exists(theApp().PictureDir() + QStringLiteral("/pic.png")));
}

TEST_F(PictureFixture, PictureInsideTheFolderIsNeitherDeletedNorCopied)
{
    // Mere existence would not prove much, as a file deleted and copied back exists as well. The
    // modification time and the birth time are therefore recorded before the dialog runs and
    // compared afterwards.
    const QString inside = makePng(theApp().PictureDir(), QStringLiteral("in.png"), 30, 20, qRgb(9, 9, 9));
    const QDateTime before = QFileInfo(inside).lastModified();
    const auto inode = QFileInfo(inside).fileTime(QFileDevice::FileBirthTime);
    ui.files.push_back(inside);
    CJingtaiTuPianDlg dlg;
    EXPECT_EQ(choose(dlg), platform::ui::IDOK);
    EXPECT_TRUE(QFile::exists(inside));
    EXPECT_EQ(QFileInfo(inside).lastModified(), before);
    EXPECT_EQ(QFileInfo(inside).fileTime(QFileDevice::FileBirthTime), inode);
    EXPECT_EQ(dlg.m_nWidth, 30u);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(PictureFixture, DifferentPictureOfTheSameNameIsReplacedOnlyWhenConfirmed)
{
    const QString existing =
        makePng(theApp().PictureDir(), QStringLiteral("same.png"), 10, 10, qRgb(255, 0, 0));
    // The bytes are read before the dialog opens, to compare them with the file after the answer
    // No.
    const QByteArray old = [&] {
        QFile f(existing);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QString other = makePng(outside.path(), QStringLiteral("same.png"), 20, 20, qRgb(0, 255, 0));
    ui.files.push_back(other);
    // Answers the question about replacing the picture. With No the old file keeps its bytes and
    // the dialog keeps an empty picture name, but OK still closes it.
    ui.answers.push_back(platform::ui::IDNO);
    CJingtaiTuPianDlg dlg;
    EXPECT_EQ(choose(dlg), platform::ui::IDOK);
    // The size is asserted because the next line reads the first message.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].buttons, platform::ui::Buttons::YesNo);
    EXPECT_TRUE(dlg.m_strPicture.isEmpty());
    QFile f(existing);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), old);
    f.close();

    // The same choice is repeated with Yes, and now the file in the picture folder grows from 10
    // to 20 pixels in width.
    ui.files.push_back(other);
    ui.answers.push_back(platform::ui::IDYES);
    CJingtaiTuPianDlg again;
    EXPECT_EQ(choose(again), platform::ui::IDOK);
    EXPECT_EQ(again.m_nWidth, 20u);
    EXPECT_EQ(QImage(existing).width(), 20);
}

// The file system accepts both names, so the files can be created; it is the dialog that must
// refuse them, each with its own reason, and leave the picture folder alone.
TEST_F(PictureFixture, NamesThatAreNoFileNameOrNotGbkAreRefusedWithTheirReason)
{
    struct Case {
        QString name;
        QString message;
    } const cases[] = {
        {QStringLiteral("a..b.png"),
         QStringLiteral("名称“a..b.png”不能用作文件名：名称不得为空，不得含有“..”、“/”、“\\”、“:”或控制字符，请更改")},
        {QStringLiteral("Größe.png"), QStringLiteral("名称“Größe.png”含有GBK编码无法保存的字符，请更改")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ui.messages.clear();
        ui.files.push_back(makePng(outside.path(), c.name, 4, 4, qRgb(0, 0, 0)));
        CJingtaiTuPianDlg dlg;
        // OK is not pressed, so the result stays at its initial Rejected and DoModal gives
        // IDCANCEL. The test thus looks at the choice of the file alone.
        ui.dialogHandlers.push_back([&](QDialog *d) {
            dlg.OnOpenPicture();
            return d->result();
        });
        EXPECT_EQ(dlg.DoModal(), platform::ui::IDCANCEL);
        EXPECT_EQ(ui.messageTexts(), QStringList{c.message});
        EXPECT_FALSE(QFile::exists(theApp().PictureDir() + QLatin1Char('/') + c.name));
        EXPECT_TRUE(dlg.m_strPicture.isEmpty());
    }
}

TEST_F(PictureFixture, LongNameIsRefusedAndNothingCopied)
{
    // The limit lies between these two names: 21 letters plus ".png" make 25 bytes, and one letter
    // more makes 26.
    const QString name = QStringLiteral("abcdefghijklmnopqrstu.png");      // 25 bytes: fine
    const QString longName = QStringLiteral("abcdefghijklmnopqrstuv.png"); // 26 bytes
    ui.files.push_back(makePng(outside.path(), longName, 4, 4, qRgb(0, 0, 0)));
    CJingtaiTuPianDlg dlg;
    ui.dialogHandlers.push_back([&](QDialog *d) {
        dlg.OnOpenPicture();
        return d->result();
    });
    EXPECT_EQ(dlg.DoModal(), platform::ui::IDCANCEL);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("图片名称过长，请更改")});
    EXPECT_FALSE(QFile::exists(theApp().PictureDir() + QLatin1Char('/') + longName));
    // The refused picture is 4 pixels wide, but the width is still 320: a refusal must not touch
    // the size fields either.
    EXPECT_EQ(dlg.m_nWidth, 320u);
    ui.files.push_back(makePng(outside.path(), name, 4, 4, qRgb(0, 0, 0)));
    CJingtaiTuPianDlg ok;
    EXPECT_EQ(choose(ok), platform::ui::IDOK);
    EXPECT_EQ(ok.m_strPicture, name);
}

// The picture is sized by the decode the page's drawing and the compile make of it, not by a
// reader of its headers alone: a top-down bitmap (a negative height in its header) and bitmaps
// with 16-, 52- and 56-byte headers have their size, and a picture the program refuses is sized
// as a file that is no picture, which OK then refuses.
TEST_F(PictureFixture, PictureIsSizedByTheDecodeTheProgramMakes)
{
    for (const testsupport::PictureToSize &c : testsupport::picturesToSize()) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        const QString path = outside.filePath(c.name);
        // The prepared bytes are written as they are, without an image writer, so that unusual
        // headers and damaged contents reach the dialog unchanged.
        ASSERT_TRUE(platform::binio::replaceFile(path, c.file));
        ui.files.push_back(path);
        CJingtaiTuPianDlg dlg;
        QString width, height;
        ui.dialogHandlers.push_back([&](QDialog *d) {
            dlg.OnOpenPicture();
            // The fields are read before OK is pressed, because the size has to appear as soon as
            // the picture is chosen.
            width = dlg.m_editWidth->text();
            height = dlg.m_editHeight->text();
            return pressOk(d);
        });
        // A width of 0 in the table marks a picture that does not decode. The fields then show 0
        // and OK fails at the lower bound of 1, which accounts for the single message expected
        // below.
        const bool decodes = c.width != 0;
        EXPECT_EQ(dlg.DoModal(), decodes ? platform::ui::IDOK : platform::ui::IDCANCEL);
        EXPECT_EQ(width, QString::number(c.width));
        EXPECT_EQ(height, QString::number(c.height));
        EXPECT_EQ(ui.messageTexts(),
                  decodes ? QStringList() : QStringList{QStringLiteral("请输入一个 1 至 65535 之间的整数。")});
        if (decodes) {
            EXPECT_EQ(dlg.m_nWidth, unsigned(c.width));
            EXPECT_EQ(dlg.m_nHeight, unsigned(c.height));
        }
        // The name is taken over even when the picture cannot be decoded; it is the size that
        // keeps OK from closing the dialog.
        EXPECT_EQ(dlg.m_strPicture, QString::fromLatin1(c.name));
    }
}

// A chosen name that is no regular file, or a file that holds more than it reports, fails at
// once and is named as the source that cannot be read: the dialog neither waits for a writer to a
// pipe nor copies a device or a /proc file that never ends.
TEST_F(PictureFixture, ChosenNameThatIsNoFileIsNotCopied)
{
    const QString path = outside.filePath(QStringLiteral("nofile.bmp"));
    const QString readFailed = QStringLiteral("无法读取图片 %1").arg(QDir::toNativeSeparators(path));
    // Makers and labels are filled side by side and share their index, so every maker needs
    // exactly one label. All makers use the same path, each replacing what the one before it left
    // there.
    QList<std::function<bool()>> makers;
    QStringList labels;
    for (const testsupport::NotAFile kind : testsupport::kNotAFiles) {
        labels << QString::fromLatin1(testsupport::notAFileLabel(kind));
        makers << [kind, path] { return testsupport::makeNotAFile(kind, path); };
    }
    for (const QString &misreporting : {testsupport::endlessFileReportingNothing(), testsupport::fileHoldingMoreThanReported()}) {
        // An empty name means that this system offers no such file, and the case is left out.
        if (misreporting.isEmpty())
            continue;
        labels << QStringLiteral("a link to ") + misreporting;
        // Both names are captured by value, because the maker runs in the later loop, when the
        // loop variable is gone. The old entry must be removed first, as a link cannot be made
        // over an existing name, and a folder needs its own way of removal.
        makers << [misreporting, path] {
            if (QFileInfo(path).isDir())
                QDir(path).removeRecursively();
            QFile::remove(path);
            return QFile::link(misreporting, path);
        };
    }
    for (qsizetype i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(labels[i].toStdString());
        ui.messages.clear();
        if (!makers[i]()) {
            // A kind that cannot be made counts as a failure, but the remaining kinds are still
            // tried.
            ADD_FAILURE() << "cannot make it here";
            continue;
        }
        // Guards against a dialog that hangs on opening the pipe. fired() is checked at the end,
        // so a dialog that had to be freed this way fails the test instead of blocking it.
        testsupport::PipeReleaser releaser({path});
        ui.files.push_back(path);
        CJingtaiTuPianDlg dlg;
        ui.dialogHandlers.push_back([&](QDialog *d) {
            dlg.OnOpenPicture();
            return d->result();
        });
        EXPECT_EQ(dlg.DoModal(), platform::ui::IDCANCEL);
        EXPECT_EQ(ui.messageTexts(), QStringList{readFailed});
        EXPECT_TRUE(dlg.m_strPicture.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(theApp().PictureDir() + QStringLiteral("/nofile.bmp")));
        EXPECT_FALSE(releaser.fired()) << "the dialog waited for a writer to the pipe";
    }
}

// A picture that can be read but not written into the picture folder names the folder, and says
// why in Chinese.
TEST_F(PictureFixture, APictureFolderThatCannotBeWrittenIsNamedWithTheReason)
{
    ui.files.push_back(makePng(outside.path(), QStringLiteral("pic.png"), 48, 27, qRgb(1, 2, 3)));
    // The object must live until the dialog is done, since the folder is to be read-only during
    // the copy. The source picture is made beforehand and lies outside, so reading it still works.
    testsupport::ReadOnlyFolder ro(theApp().PictureDir());
    if (!ro.active())
        GTEST_SKIP() << "no folder can be made read-only here";
    CJingtaiTuPianDlg dlg;
    ui.dialogHandlers.push_back([&](QDialog *d) {
        dlg.OnOpenPicture();
        return d->result();
    });
    EXPECT_EQ(dlg.DoModal(), platform::ui::IDCANCEL);
    // Permission bits do not stop root, so for root the failure must come from a read-only file
    // system; any other user gets the reason about missing permission.
    const QString reason = ::geteuid() == 0 ? QStringLiteral("只读文件系统") : QStringLiteral("没有权限");
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("无法复制图片到 %1\n%2").arg(QDir::toNativeSeparators(theApp().PictureDir()), reason)});
    EXPECT_TRUE(dlg.m_strPicture.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(theApp().PictureDir() + QStringLiteral("/pic.png")));
}

} // namespace

namespace
{

// The next widget that Tab reaches.
QWidget *nextTab(QWidget *w)
{
    QWidget *n = w->nextInFocusChain();
    // The focus chain is a ring that also holds labels and other widgets that Tab skips. The
    // comparison with w ends the search after one full round, in which case w itself is returned.
    while (n != w && !(n->focusPolicy() & Qt::TabFocus))
        n = n->nextInFocusChain();
    return n;
}

// The dialogs are only constructed and never opened, so no scripted handler is needed.
TEST(StaticDialogs, LabelsAreBuddiesAndTabFollowsTheFields)
{
    CVELMApp::resetInstance();
    CJingtaiTuPianDlg dlg;
    const QList<QWidget *> order = {dlg.m_editX,
                                    dlg.m_editY,
                                    dlg.m_buttonOpen,
                                    dlg.m_editPicture,
                                    dlg.m_editWidth,
                                    dlg.m_editHeight,
                                    static_cast<QWidget *>(dlg.m_checkSemi),
                                    static_cast<QWidget *>(dlg.m_checkFloat)};
    // Compares neighbours only, hence the i + 1 in the condition; where Tab goes after the last
    // check box is not tested.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(nextTab(order[i]), order[i + 1]) << i;
    // The accessible name is the label's text, including its colon, so a change of the label
    // changes this name too.
    EXPECT_EQ(dlg.m_editWidth->accessibleName(), QStringLiteral("宽:"));
    int buddies = 0;
    for (QLabel *label : dlg.findChildren<QLabel *>())
        buddies += label->buddy() != nullptr;
    EXPECT_EQ(buddies, 4);
    CJingtaiLineDlg line;
    // Y1 must follow X1, and the line style must come right after the last coordinate.
    EXPECT_EQ(nextTab(line.m_editX1), line.m_editY1);
    EXPECT_EQ(nextTab(line.m_editY2), static_cast<QWidget *>(line.m_comboStyle));
}

} // namespace
