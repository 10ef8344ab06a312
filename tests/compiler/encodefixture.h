/*
 * Turns short index and value lists into full records and ties one set of output objects to an
 * EncodeContext. Encoders run on the same ctx add to the same pictures, listing and messages, so a
 * test that needs a clean start makes another Fixture. The text helpers bring literals into the
 * form in which results are compared.
 */
#pragma once
// Shared fixture of the encoder tests: a control record built from attribute and colour lists,
// and the compile context an encoder writes into.

#include "app/drawtypegraph.h"
#include "compiler/buildlog.h"
#include "compiler/downloadimage.h"
#include "compiler/picturetable.h"
#include "compiler/projectcompiler.h"
#include "compiler/recordlisting.h"
#include "platform/gbk.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace encodetest {

using namespace compiler;

inline QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
inline QByteArray gbk(const char *utf8) { return platform::gbk::fromUnicode(QString::fromUtf8(utf8)); }
inline QString u(const char *utf8) { return QString::fromUtf8(utf8); }

inline CDrawTypeGraph record(int kind, QPoint start, QPoint end, std::initializer_list<std::pair<int, uint32_t>> attrs,
                      const char *name = "", QList<QByteArray> pictures = {},
                      std::initializer_list<std::pair<int, uint32_t>> colours = {{3, 0x0000FF}})
{
    // Attributes that are not named stay 0. Indexes must lie in 0 to 29, and entries for 28 and 29
    // are overwritten below.
    std::array<int32_t, 30> a{};
    a[0] = kind;
    for (auto [i, v] : attrs)
        a[size_t(i)] = int32_t(v);
    a[28] = std::max<int>(1, int(pictures.size()));
    a[29] = 1;
    std::array<uint32_t, 10> c{};
    for (auto [i, v] : colours)
        c[size_t(i)] = v;
    CDrawTypeGraph r(start, end, a, c);
    r.SetTextSlot(0, gbk(name));
    for (int i = 0; i < pictures.size(); ++i)
        r.SetNameSlot(i, pictures[i]);
    return r;
}

struct Fixture {
    CompileSettings settings;
    PageState page;
    QStringList lines;
    // The callback captures this, so a Fixture must stay where it was built.
    BuildLog log{[this](const QString &l) { lines << l; }};
    PictureTable pictures{16};
    RecordListing listing;
    DownloadImageWriter image;
    // Declared last because members are initialised in declaration order and this one is built
    // from those above.
    EncodeContext ctx{settings, page, log, pictures, listing, image, QString()};

    explicit Fixture(int series = 0, int pageType = 0, bool touchOff = false)
    {
        settings.series = series;
        settings.width = 800;
        settings.height = 480;
        settings.varRegBytes = 8192;
        settings.stringRegCount = 384;
        page.pageNumber = 3;
        page.pageType = pageType;
        ctx.touchOff = touchOff;
        log.Reset();
    }
};


} // namespace encodetest
