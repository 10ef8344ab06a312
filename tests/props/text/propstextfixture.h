#pragma once
// Shared fixture of the property dialog tests: a fresh application object with a series' limits
// and colour depth, a project folder whose Configuration/UserHZK.hex holds the given fonts, and
// the scripted ui that records every box.

#include "app/velm.h"
#include "fonts/userhzk.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace propstest {

// A user font for the registry: number, file name, width, height, encoding.
inline fonts::UserFontRow font(int number, const char *fileName, unsigned width, unsigned height, int encoding)
{
    fonts::UserFontRow row;
    row.number = number;
    row.fileName = QString::fromUtf8(fileName);
    row.pageCount = 1;
    row.width = width;
    row.height = height;
    row.encoding = encoding;
    return row;
}

class PropsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVELMApp::resetInstance();
        ASSERT_TRUE(m_dir.isValid());
        theApp().m_strProjectDir = m_dir.path();
        QDir(m_dir.path()).mkpath(QStringLiteral("Configuration"));
        setSeries(0, 0);
        setFonts({});
    }
    void TearDown() override { CVELMApp::resetInstance(); }

    void setSeries(int series, int colorDepth)
    {
        theApp().m_nSeries = series;
        theApp().m_nColorDepth = colorDepth;
        theApp().SetSeriesLimits(series);
    }
    // Writes the registry with these fonts.
    void setFonts(std::vector<fonts::UserFontRow> rows)
    {
        const auto bytes = fonts::buildUserHZK(fonts::UserHZKHeader{}, std::move(rows));
        ASSERT_TRUE(bytes.has_value());
        QFile file(registryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(*bytes);
    }
    void removeFonts() { QFile::remove(registryPath()); }
    QString registryPath() const { return m_dir.path() + QStringLiteral("/Configuration/UserHZK.hex"); }

    QTemporaryDir m_dir;
    testsupport::ScriptedUi ui;
};

} // namespace propstest
