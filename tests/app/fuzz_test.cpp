// Bounded random-input runs of the page-file reader and the register-file block walk (run
// under the sanitizers by the test build): mutated and random inputs must fail cleanly or
// read back to records that store and re-read to the same bytes.
#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/registerconfig.h"
#include "app/velmdoc.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The four records differ in a[0], and no two share the same pair of a[28] and a[29]: the pairs
// are 0/0, 1/1, 0/2 and 1/0.
QByteArray seedPage()
{
    QList<std::shared_ptr<CDrawTypeGraph>> graph;
    for (int i = 0; i < 4; ++i) {
        std::array<int32_t, 30> a{};
        a[0] = 0x62 + i;
        a[28] = i % 2;
        a[29] = i % 3;
        graph.append(std::make_shared<CDrawTypeGraph>(QPoint(i, i), QPoint(20 + i, 30), a,
                                                      std::array<uint32_t, 10>{}));
    }
    // Appending the same pointer again gives five list entries over four objects, hence the 5 the
    // reader test expects.
    graph.append(graph[1]); // a back reference
    return CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(1, 0, 0, 0xFFFFFF, 0), graph);
}

// Applies one to four edits, each to the result of the one before. The data comes by value, so the
// caller's seed stays whole, while the shared generator moves on and damages the next copy
// differently.
QByteArray mutate(QByteArray data, std::mt19937 &rng)
{
    std::uniform_int_distribution<int> op(0, 5);
    const int steps = 1 + int(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        // Taken anew in every step, since an earlier one may have emptied the data; position 0
        // then avoids a modulo by zero.
        const qsizetype n = data.size();
        const qsizetype at = n ? qsizetype(rng() % n) : 0;
        switch (op(rng)) {
        case 0: // flip a bit
            if (n)
                data[at] = char(data[at] ^ (1 << (rng() % 8)));
            break;
        case 1: // truncate
            // The position lies below n, so data that isn't empty loses at least one byte, and all
            // of it at position 0.
            data.truncate(at);
            break;
        case 2: // an extreme 32-bit value (counts, slot counts)
            if (n >= 4) {
                const uint32_t values[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x10000u, 1025u};
                const uint32_t v = values[rng() % 5];
                // Stops at n - 4 so that four bytes fit: with n = 10, p is 0 to 6. The low byte
                // goes first, so 0x10000 is written as 00 00 01 00.
                const qsizetype p = qsizetype(rng() % (n - 3));
                for (int k = 0; k < 4; ++k)
                    data[p + k] = char(v >> (8 * k));
            }
            break;
        case 3: // insert random bytes
            // One random value, repeated one to eight times.
            data.insert(at, QByteArray(int(rng() % 8) + 1, char(rng())));
            break;
        case 4: // a random tag
            if (n >= 2) {
                const uint16_t tags[] = {0xFFFF, 0x8001, 0x8003, 0x8004, 0x0002, 0x0004, 0x7FFF, 0x0000};
                const uint16_t t = tags[rng() % 8];
                // Low byte first: 0x8001 becomes 01 80. On the last byte only the low half is
                // written.
                data[at] = char(t);
                if (at + 1 < n)
                    data[at + 1] = char(t >> 8);
            }
            break;
        default: // duplicate a slice
            data.append(data.mid(at, qsizetype(rng() % 64)));
            break;
        }
    }
    return data;
}

} // namespace

TEST(Fuzz, PageFileReaderSurvivesDamagedInput)
{
    const QByteArray original = seedPage();
    std::shared_ptr<CHuaTypeGraph> page;
    QList<std::shared_ptr<CDrawTypeGraph>> graph;
    // The undamaged seed has to read, or the refusals below would say nothing about the damage.
    ASSERT_TRUE(CVELMDoc::ReadPageFile(original, &page, &graph));
    ASSERT_EQ(graph.size(), 5);

    std::mt19937 rng(20240607);
    int accepted = 0;
    for (int i = 0; i < 4000; ++i) {
        QByteArray input;
        // Every tenth input, 400 of the 4000, is pure noise of 0 to 599 bytes; the rest start from
        // the valid page.
        if (i % 10 == 0) {
            input.resize(qsizetype(rng() % 600));
            for (char &c : input)
                c = char(rng());
        } else {
            input = mutate(original, rng);
        }
        page.reset();
        graph.clear();
        if (!CVELMDoc::ReadPageFile(input, &page, &graph))
            continue;
        ++accepted;
        // Whatever reads cleanly stores again and reads back to the same bytes.
        ASSERT_TRUE(page);
        const QByteArray stored = CVELMDoc::PageFileBytes(page, graph);
        std::shared_ptr<CHuaTypeGraph> page2;
        QList<std::shared_ptr<CDrawTypeGraph>> graph2;
        ASSERT_TRUE(CVELMDoc::ReadPageFile(stored, &page2, &graph2)) << i;
        // Compared with the stored bytes and not with the input, which may differ from what the
        // writer makes of the same records.
        EXPECT_EQ(CVELMDoc::PageFileBytes(page2, graph2), stored) << i;
        for (const auto &g : graph) {
            EXPECT_EQ(g->m_pNameSlots.size(), qsizetype(26) * g->NameCount());
            EXPECT_EQ(g->m_pTextSlots.size(), qsizetype(255) * g->TextCount());
        }
    }
    // With nothing accepted, the loop would have skipped every round-trip check and still passed.
    EXPECT_GT(accepted, 0); // some mutations (colours, points) still read
}

TEST(Fuzz, RegisterBlockWalkSurvivesDamagedInput)
{
    std::mt19937 rng(7700);
    const QByteArray original = registerconfig::StandardWaveformBlock() + registerconfig::BlockHeader(3, 1, 400) +
                            QByteArray(400, 'a') + registerconfig::BlockHeader(4, 0, 50);
    for (int i = 0; i < 3000; ++i) {
        QByteArray input = mutate(original, rng);
        QList<registerconfig::Block> blocks;
        qsizetype valid = 0;
        // The result is ignored because damaged data may be refused; the blocks and the valid
        // length must hold either way.
        registerconfig::ParseBlocks(input, &blocks, &valid);
        ASSERT_LE(valid, input.size());
        for (const auto &b : blocks)
            ASSERT_EQ(b.records.size(), qsizetype(b.count) * b.size);
        // Pages 0 to 7 cover the seed's pages 3 and 4 as well as numbers it may not hold.
        const int page = int(rng() % 8);
        registerconfig::TakenBlock taken = registerconfig::TakePageBlock(input, page);
        ASSERT_TRUE(registerconfig::ParseBlocks(input, nullptr)); // what stays is whole blocks
        ASSERT_EQ(taken.records.size(), qsizetype(taken.count) * taken.size);
        // The cap of four keeps the work small when damage has raised the count. The parsed values
        // are dropped: the size may be damaged too, so this only checks that both parsers cope
        // with slices of unexpected length.
        for (int r = 0; r < taken.count && r < 4; ++r) {
            registerconfig::VariableRecord::Parse(taken.records.mid(qsizetype(r) * taken.size, taken.size));
            registerconfig::StringRecord::Parse(taken.records.mid(qsizetype(r) * taken.size, taken.size));
        }
    }
}
