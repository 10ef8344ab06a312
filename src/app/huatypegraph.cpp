/*
 * Creates page records, registers their class with the archive's class registry during static
 * initialisation, and stores or loads them. Serialize handles both directions, so the two branches
 * must keep the same order: ten header words, then two colours.
 */
#include "app/huatypegraph.h"

namespace {
const bool registered = [] {
    platform::ClassRegistry::Register(CHuaTypeGraph::kClassName, 1,
                                      [] { return std::make_shared<CHuaTypeGraph>(); });
    return true;
}();
} // namespace

CHuaTypeGraph::CHuaTypeGraph()
{
    (void)registered;
}

CHuaTypeGraph::CHuaTypeGraph(const std::array<int32_t, 10> &header, const std::array<uint32_t, 2> &color)
    : m_pHeader(header), m_pColor(color)
{
}

std::shared_ptr<CHuaTypeGraph> CHuaTypeGraph::Make(int number, int type, int refresh, uint32_t background,
                                                   uint32_t foreground)
{
    std::array<int32_t, 10> header{};
    header[0] = number;
    // Both values are cut to one byte: type 1 with refresh 3 gives 0x0301.
    header[1] = (type & 0xFF) | ((refresh & 0xFF) << 8);
    return std::make_shared<CHuaTypeGraph>(header, std::array<uint32_t, 2>{background, foreground});
}

void CHuaTypeGraph::Serialize(platform::CArchive &ar)
{
    if (ar.IsStoring()) {
        for (int32_t w : m_pHeader)
            ar.WriteI32(w);
        for (uint32_t c : m_pColor)
            ar.WriteU32(c);
        return;
    }
    for (int32_t &w : m_pHeader)
        w = ar.ReadI32();
    for (uint32_t &c : m_pColor)
        c = ar.ReadU32();
}
