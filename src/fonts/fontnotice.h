#pragma once
// What the font logic asks its dialog to show: a message and the kind of box it goes in.
// The logic never shows anything itself; the widgets pass these to the ui seam.

#include <QString>

#include <vector>

namespace fonts
{

struct FontNotice {
    enum Kind { Plain, Exclamation, Question };
    Kind kind = Plain;
    QString text;
    bool operator==(const FontNotice &) const = default;
};

using FontNotices = std::vector<FontNotice>;

inline FontNotice plainNotice(const QString &text)
{
    return {FontNotice::Plain, text};
}
inline FontNotice warningNotice(const QString &text)
{
    return {FontNotice::Exclamation, text};
}

// True when both paths name the same existing file (after resolving links and dots).
bool isSameFile(const QString &a, const QString &b);

} // namespace fonts
