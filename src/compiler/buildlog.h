#pragma once
// The Build list of a compile run: every progress line, error and warning goes through here, and
// errors and warnings are counted as they are reported.

#include <QString>

#include <functional>

namespace compiler {

class BuildLog {
public:
    using Sink = std::function<void(const QString &line)>;

    explicit BuildLog(Sink sink = {}) : m_sink(std::move(sink)) {}

    // Starts a run: error counter 1 (it always holds the error count plus one), no warnings,
    // no success.
    void Reset()
    {
        m_nErrors = 1;
        m_nWarnings = 0;
        m_nSucceeded = 0;
    }

    // A line exactly as given (the lines carry their own "1>" prefixes and line ends).
    void Line(const QString &line)
    {
        if (m_sink)
            m_sink(line);
    }
    void Error(const QString &line)
    {
        Line(line);
        ++m_nErrors;
    }
    void Warning(const QString &line)
    {
        Line(line);
        ++m_nWarnings;
    }
    // Counts an error whose line was already written.
    void CountError() { ++m_nErrors; }

    unsigned ErrorCount() const { return m_nErrors - 1; }
    bool HasErrors() const { return m_nErrors != 1; }

    unsigned m_nErrors = 1;
    unsigned m_nWarnings = 0;
    unsigned m_nSucceeded = 0;

private:
    Sink m_sink;
};

} // namespace compiler
