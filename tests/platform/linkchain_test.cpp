// The link check of the safe writer and the safe copy against chains of links: the writer follows
// a chain to its end, so the end is what is judged, whether a file exists there yet or not, and
// whether the folder is reached by its own path or through a linked folder.

#include "platform/binio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

using namespace platform;

namespace
{

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// In a temporary root: the project folder data/proj, the same folder reached through a linked
// folder home -> data, a sibling data/proj2 whose name begins with the project's, and a folder
// outside. Link texts may name "@root", replaced by the root's path.
struct LinkCase {
    const char *name;
    bool throughLinkedFolder;
    // The links made in the project folder, in order: name and link text. Writes go to a.hex.
    std::vector<std::pair<const char *, const char *>> links;
    const char *existing;  // a file made before (relative to the root), or nullptr
    bool leaves;           // the chain ends outside the folder holding the first link
    const char *end;       // where a write through the first link ends (relative to the root)
};

const LinkCase kCases[] = {
    {"ChainToMissingFileBeside", false, {{"a.hex", "hop.hex"}, {"hop.hex", "new.hex"}}, nullptr, false, "data/proj/new.hex"},
    {"ChainToExistingFileBeside", false, {{"a.hex", "hop.hex"}, {"hop.hex", "@root/data/proj/real.hex"}},
     "data/proj/real.hex", false, "data/proj/real.hex"},
    {"ChainToMissingFileOutside", false, {{"a.hex", "hop.hex"}, {"hop.hex", "@root/outside/gone.hex"}}, nullptr, true,
     "outside/gone.hex"},
    {"ChainToExistingFileOutside", false, {{"a.hex", "hop.hex"}, {"hop.hex", "../../outside/victim.hex"}},
     "outside/victim.hex", true, "outside/victim.hex"},
    {"ChainClimbingOutMissing", false, {{"a.hex", "hop.hex"}, {"hop.hex", "../../outside/gone.hex"}}, nullptr, true,
     "outside/gone.hex"},
    {"ChainThroughFolderLinkOutside", false, {{"sub", "@root/outside"}, {"a.hex", "hop.hex"}, {"hop.hex", "sub/gone.hex"}},
     nullptr, true, "outside/gone.hex"},
    {"SiblingWithTheSamePrefixMissing", false, {{"a.hex", "@root/data/proj2/gone.hex"}}, nullptr, true,
     "data/proj2/gone.hex"},
    {"SiblingWithTheSamePrefixExisting", false, {{"a.hex", "../proj2/victim.hex"}}, "data/proj2/victim.hex", true,
     "data/proj2/victim.hex"},
    {"LinkedFolderMissingBesideRelative", true, {{"a.hex", "new.hex"}}, nullptr, false, "data/proj/new.hex"},
    {"LinkedFolderMissingBesideAbsolute", true, {{"a.hex", "@root/home/proj/new.hex"}}, nullptr, false,
     "data/proj/new.hex"},
    {"LinkedFolderChainToMissingBeside", true, {{"a.hex", "hop.hex"}, {"hop.hex", "@root/home/proj/new.hex"}}, nullptr,
     false, "data/proj/new.hex"},
    {"LinkedFolderChainToMissingOutside", true, {{"a.hex", "hop.hex"}, {"hop.hex", "@root/outside/gone.hex"}}, nullptr,
     true, "outside/gone.hex"},
    {"LinkedFolderSiblingWithTheSamePrefix", true, {{"a.hex", "@root/home/proj2/gone.hex"}}, nullptr, true,
     "data/proj2/gone.hex"},
};

void PrintTo(const LinkCase &c, std::ostream *os)
{
    *os << c.name;
}

class LinkChains : public ::testing::TestWithParam<LinkCase>
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char *d : {"data/proj", "data/proj2", "outside"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(d)));
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("data")), root.filePath(QStringLiteral("home"))));
        const LinkCase &c = GetParam();
        folder = root.filePath(c.throughLinkedFolder ? QStringLiteral("home/proj") : QStringLiteral("data/proj"));
        if (c.existing)
            ASSERT_TRUE(binio::replaceFile(root.filePath(QString::fromLatin1(c.existing)), "precious"));
        for (const auto &[name, text] : c.links) {
            QString target = QString::fromLatin1(text);
            target.replace(QStringLiteral("@root"), root.path());
            ASSERT_TRUE(QFile::link(target, QDir(folder).filePath(QString::fromLatin1(name))));
        }
        first = QDir(folder).filePath(QStringLiteral("a.hex"));
        end = root.filePath(QString::fromLatin1(c.end));
        source = root.filePath(QStringLiteral("source.bin"));
        ASSERT_TRUE(binio::replaceFile(source, "copied"));
    }

    // A refused write leaves the end as it was and every link a link.
    void expectRefused(bool written, const QString &error)
    {
        const LinkCase &c = GetParam();
        EXPECT_FALSE(written);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(bytesOf(end), c.existing ? QByteArray("precious") : QByteArray("<missing>"));
        for (const auto &[name, text] : c.links)
            EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QString::fromLatin1(name))).isSymLink()) << name;
    }

    QTemporaryDir root;
    QString folder, first, end, source;
};

} // namespace

TEST_P(LinkChains, TheEndOfTheChainIsJudged)
{
    const LinkCase &c = GetParam();
    EXPECT_EQ(binio::isLinkLeavingFolder(first), c.leaves);

    QString error;
    const bool written = binio::replaceFile(first, "written", &error);
    if (c.leaves) {
        expectRefused(written, error);
        // The message of the refusal names the link the write was asked for.
        EXPECT_TRUE(binio::writeFailedMessage(first, error).contains(QDir::toNativeSeparators(first)));
    } else {
        EXPECT_TRUE(written) << error.toStdString();
        EXPECT_EQ(bytesOf(end), QByteArray("written"));
        EXPECT_TRUE(QFileInfo(first).isSymLink());
    }
}

TEST_P(LinkChains, TheSafeCopyJudgesTheSame)
{
    const LinkCase &c = GetParam();
    QString error;
    const bool copied = binio::copyFile(source, first, &error);
    if (c.leaves) {
        expectRefused(copied, error);
    } else {
        EXPECT_TRUE(copied) << error.toStdString();
        EXPECT_EQ(bytesOf(end), QByteArray("copied"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkChains, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LinkCase> &info) { return std::string(info.param.name); });

// A loop of links has no end: it is refused, and the links stay links (the writer would otherwise
// put a plain file in the place of the link).
TEST(LinkLoops, ALoopIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::link(QStringLiteral("b.hex"), dir.filePath(QStringLiteral("a.hex"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("a.hex"), dir.filePath(QStringLiteral("b.hex"))));
    const QString a = dir.filePath(QStringLiteral("a.hex"));
    EXPECT_TRUE(binio::isLinkLeavingFolder(a));
    QString error;
    EXPECT_FALSE(binio::replaceFile(a, "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(a).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("b.hex"))).isSymLink());
}
