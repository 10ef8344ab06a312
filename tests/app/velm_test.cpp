/*
 * Checks the application object's start values and its lookup setters, calling them in turn on one
 * shared instance, so each expectation reads what the latest call left behind.
 */
#include "app/velm.h"

#include <gtest/gtest.h>

TEST(VelmApp, DefaultsAndTables)
{
    CVELMApp::resetInstance();
    CVELMApp &app = theApp();
    EXPECT_EQ(app.m_strTitlePrefix, QStringLiteral("QK7700Builder V3.11 "));
    EXPECT_EQ(app.m_nHeaderSize, 2048u);
    EXPECT_EQ(app.m_nPageSlots, 1024u);
    EXPECT_EQ(app.m_nPictureSlots, 1440u);
    EXPECT_FALSE(app.m_bProjectOpen);

    // The flag swaps the sides: index 15 gives 1080 x 1200 without it and 1200 x 1080 with it.
    app.SetResolutionByIndex(15, false);
    EXPECT_EQ(app.m_nWidth, 1080u);
    EXPECT_EQ(app.m_nHeight, 1200u);
    app.SetResolutionByIndex(15, true);
    EXPECT_EQ(app.m_nWidth, 1200u);
    EXPECT_EQ(app.m_nHeight, 1080u);
    // Index 17 is accepted although the name list checked below has 17 entries, the last at 16.
    app.SetResolutionByIndex(17, false);
    EXPECT_EQ(app.m_nWidth, 1200u);
    EXPECT_EQ(app.m_nHeight, 1080u);

    // Code 7 follows code 4, so its 1600 has to replace 648 and cannot be a leftover.
    const std::pair<int, unsigned> capacities[] = {{0, 1600}, {1, 3648}, {2, 7744}, {3, 15776}, {4, 648}, {7, 1600}};
    for (auto [code, p] : capacities) {
        app.SetPictureCapacity(code);
        EXPECT_EQ(app.m_nPictureSlots, p) << code;
    }

    app.SetSeriesLimits(3);
    EXPECT_EQ(app.m_nVarRegBytes, 2048u);
    EXPECT_EQ(app.m_nStringRegCount, 320u);
    EXPECT_EQ(app.m_nStringRegLength, 32u);
    // Zeroed first so that the 50 below can only come from the call for series 6.
    app.m_nVarRecordSize = 0;
    app.SetSeriesLimits(6);
    EXPECT_EQ(app.m_nVarRegBytes, 2048u);
    EXPECT_EQ(app.m_nVarRecordSize, 50u);
    app.SetSeriesLimits(5);
    EXPECT_EQ(app.m_nStringRegLength, 255u);
    EXPECT_EQ(app.m_nStringRegCount, 1024u);

    EXPECT_EQ(CVELMApp::ResolutionNames().size(), 17);
    EXPECT_EQ(CVELMApp::ResolutionNames().first(), QStringLiteral("320*240"));
    EXPECT_EQ(CVELMApp::ResolutionNames().last(), QStringLiteral("1280*768"));

    app.PageViewDestroyed();
    EXPECT_EQ(app.m_nOpenPages, 0u); // never wraps below zero
}
