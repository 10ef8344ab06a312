#pragma once
// Page record: ten header words (0 the page number, 1 the type word: page type in bits 0..7,
// refresh type in bits 8..15; 2..9 reserved zero) and two colours (background, foreground).

#include "platform/archive.h"

#include <array>
#include <cstdint>

class CHuaTypeGraph : public platform::CObject {
public:
    static constexpr const char *kClassName = "CHuaTypeGraph";
    enum PageType { NormalPage = 0, PopupPage = 1, DrawingPage = 2 };

    CHuaTypeGraph();
    CHuaTypeGraph(const std::array<int32_t, 10> &header, const std::array<uint32_t, 2> &color);
    // A page record for page number, type and refresh type with the two colours.
    static std::shared_ptr<CHuaTypeGraph> Make(int number, int type, int refresh, uint32_t background,
                                               uint32_t foreground);

    const char *ClassName() const override { return kClassName; }
    void Serialize(platform::CArchive &ar) override;

    int PageNumber() const { return m_pHeader[0]; }
    int PageTypeByte() const { return m_pHeader[1] & 0xFF; }
    int RefreshType() const { return (m_pHeader[1] >> 8) & 0xFF; }
    // Several parts test the whole type word against 2 to recognise a drawing page.
    bool IsDrawingPage() const { return m_pHeader[1] == DrawingPage; }

    bool operator==(const CHuaTypeGraph &other) const
    {
        return m_pHeader == other.m_pHeader && m_pColor == other.m_pColor;
    }

    std::array<int32_t, 10> m_pHeader{};
    std::array<uint32_t, 2> m_pColor{};
};
