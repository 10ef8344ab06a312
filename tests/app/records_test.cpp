/*
 * Checks the byte form of the control and page records by writing them through an archive into
 * memory and reading them back. makeRecord builds a control record with chosen slot counts and
 * store turns one object into bytes. The tests compare those bytes with fixed hex, restore an
 * object written twice, and damage single bytes at computed offsets. The offsets count from the
 * end of a 20-byte class header, so they hold for CDrawTypeGraph alone.
 */
#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

namespace {

// Attributes 28 and 29 are the numbers of name and text slots, so they decide how many bytes
// follow the fixed body.
std::shared_ptr<CDrawTypeGraph> makeRecord(int kind, int names, int texts)
{
    std::array<int32_t, 30> attr{};
    attr[0] = kind;
    attr[28] = names;
    attr[29] = texts;
    std::array<uint32_t, 10> color{};
    color[0] = 0x00112233;
    return std::make_shared<CDrawTypeGraph>(QPoint(10, 20), QPoint(-5, 40), attr, color);
}

QByteArray store(const std::shared_ptr<platform::CObject> &object)
{
    QByteArray out;
    platform::CArchive ar(&out);
    ar.WriteObject(object);
    return out;
}

} // namespace

TEST(Records, SerialisedSizesAndLayout)
{
    // A record body is 176 bytes plus its slots; the class header adds 20 bytes.
    EXPECT_EQ(store(makeRecord(0x31, 0, 0)).size(), 20 + 176);
    // Three name slots of 26 bytes and two text slots of 255: 176 + 78 + 510 = 764.
    EXPECT_EQ(store(makeRecord(0x67, 3, 2)).size(), 20 + 764);

    const QByteArray bytes = store(makeRecord(0x31, 0, 0));
    // FFFF announces a new class, then come schema 1, name length 14 and the name: 6 + 14 = 20
    // bytes.
    EXPECT_EQ(bytes.left(20), QByteArray::fromHex("FFFF01000E00") + QByteArray("CDrawTypeGraph"));
    // x1 = 10, y1 = 20, x2 = -5, y2 = 40, then attribute 0.
    EXPECT_EQ(bytes.mid(20, 20), QByteArray::fromHex("0A00000014000000FBFFFFFF2800000031000000"));

    const auto page = CHuaTypeGraph::Make(7, 1, 0, 0xFFFFFF, 0);
    const QByteArray pageBytes = store(page);
    // The class name has 13 letters here, so the header is one byte shorter.
    EXPECT_EQ(pageBytes.size(), 19 + 48);
    EXPECT_EQ(pageBytes.mid(19, 8), QByteArray::fromHex("0700000001000000"));

    CDrawTypeGraph empty;
    EXPECT_EQ(empty.m_ptStart, QPoint(0, 0));
    EXPECT_EQ(empty.m_ptEnd, QPoint(0, 0));
}

TEST(Records, RoundTripWithSlotsAndBackReference)
{
    auto rec = makeRecord(0x67, 3, 2);
    rec->SetNameSlot(1, "pic.bmp");
    rec->SetTextSlot(0, "name");
    QByteArray out;
    {
        platform::CArchive ar(&out);
        ar.WriteObject(rec);
        ar.WriteObject(rec); // second occurrence: a back reference to object index 2
    }
    EXPECT_EQ(out.right(2), QByteArray::fromHex("0200"));

    platform::CArchive in(out);
    auto a = in.Read<CDrawTypeGraph>();
    auto b = in.Read<CDrawTypeGraph>();
    ASSERT_TRUE(in.ok());
    EXPECT_EQ(*a, *rec);
    // Shared pointers compare by address, so both reads must give the same object, not two equal
    // ones.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->NameSlot(1), QByteArray("pic.bmp"));
    EXPECT_EQ(a->TextSlot(0), QByteArray("name"));
    EXPECT_EQ(a->TextSlot(5), QByteArray());
}

TEST(Records, DamagedInputFailsCleanly)
{
    const QByteArray good = store(makeRecord(0x73, 1, 2));
    // Every truncation fails without crashing.
    for (qsizetype n = 0; n < good.size(); ++n) {
        platform::CArchive in(good.left(n));
        EXPECT_FALSE(in.Read<CDrawTypeGraph>()) << n;
        EXPECT_FALSE(in.ok());
    }
    struct Case { const char *what; QByteArray bytes; };
    QByteArray absurd = good;
    // Offset 3 is the highest byte of the little-endian attribute: the count 1 becomes 0x7F000001.
    absurd[20 + 16 + 28 * 4 + 3] = char(0x7F); // attribute 28 becomes huge
    QByteArray negative = good;
    negative[20 + 16 + 29 * 4 + 3] = char(0xFF); // attribute 29 negative
    QByteArray longName = good;
    // A slot's first byte is its length, which leaves 25 bytes for the name.
    longName[20 + 176] = char(26); // name slot 0 claims 26 bytes of a 26-byte slot
    QByteArray longText = good;
    longText[20 + 176 + 26 + 255] = char(255); // text slot 1 claims 255 bytes
    QByteArray wrongSchema = good;
    wrongSchema[2] = 2;
    QByteArray wrongName = good;
    wrongName[6] = 'X';
    // In the last case 0380 is 0x8003: the top bit marks a class reference, here to index 3, which
    // nothing has defined.
    const Case cases[] = {{"absurd count", absurd}, {"negative count", negative},
                          {"name length beyond its slot", longName}, {"text length beyond its slot", longText},
                          {"schema", wrongSchema}, {"class name", wrongName},
                          {"unknown back reference", QByteArray::fromHex("0500")},
                          {"unknown class reference", QByteArray::fromHex("0380")}};
    for (const Case &c : cases) {
        platform::CArchive in(c.bytes);
        EXPECT_FALSE(in.Read<CDrawTypeGraph>()) << c.what;
        EXPECT_FALSE(in.ok()) << c.what;
    }
    // A page record where a control record is expected is a format error.
    platform::CArchive in(store(CHuaTypeGraph::Make(0, 0, 0, 0, 0)));
    EXPECT_FALSE(in.Read<CDrawTypeGraph>());
}
